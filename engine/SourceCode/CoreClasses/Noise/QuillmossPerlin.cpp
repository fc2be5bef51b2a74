/*
 * Wraps a siv::PerlinNoise generator whose seed is fixed at the moment of booting. SetSeed just
 * stores a number, so it takes effect at the next Boot, which replaces the old generator with one
 * built from that seed. The one- and two-coordinate forms pass 0 for the rest and end in the
 * three-coordinate ones.
 */
#include "CoreClasses/Noise/QuillmossPerlin.h"

#include "CoreClasses/Noise/PerlinNoise.h"

QuillmossPerlin* QuillmossPerlin::xgStatic = nullptr;

QuillmossPerlin::QuillmossPerlin() {}

QuillmossPerlin::~QuillmossPerlin() { delete mGenerator; }

void QuillmossPerlin::SetSeed(uint32_t seed) { mSeed = seed; }
void QuillmossPerlin::SetFrequency(float frequency) { mFrequency = frequency; }
void QuillmossPerlin::SetOctaves(int octaves) { mOctaves = octaves; }

void QuillmossPerlin::Boot()
{
    mIsBooted = 1;
    delete mGenerator;
    mGenerator = new siv::PerlinNoise(mSeed);
}

float QuillmossPerlin::Roll(float x) { return Roll(x, 0.0f, 0.0f); }
float QuillmossPerlin::Roll(float x, float y) { return Roll(x, y, 0.0f); }

float QuillmossPerlin::Roll(float x, float y, float z)
{
    if(!mIsBooted || !mGenerator) return 0.0f;
    return static_cast<float>(
        mGenerator->noise(static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)));
}

float QuillmossPerlin::RollClamped(float x) { return RollClamped(x, 0.0f, 0.0f); }
float QuillmossPerlin::RollClamped(float x, float y) { return RollClamped(x, y, 0.0f); }

float QuillmossPerlin::RollClamped(float x, float y, float z)
{
    // Checked here as well as in Roll: an unbooted Roll gives 0, which the mapping below would
    // turn into 0.5 instead of 0.
    if(!mIsBooted || !mGenerator) return 0.0f;
    return Roll(x, y, z) * 0.5f + 0.5f;
}
