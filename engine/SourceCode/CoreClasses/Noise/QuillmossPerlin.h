// A seeded noise generator that answers 0 until it is booted. The program
// keeps one shared instance in xgStatic, made during start-up.
#pragma once

#include <cstdint>

namespace siv
{
class PerlinNoise;
}

class QuillmossPerlin
{
public:
    QuillmossPerlin();
    ~QuillmossPerlin();
    QuillmossPerlin(const QuillmossPerlin&) = delete;
    QuillmossPerlin& operator=(const QuillmossPerlin&) = delete;

    static QuillmossPerlin* xgStatic;

    void SetSeed(uint32_t seed);
    void SetFrequency(float frequency);
    void SetOctaves(int octaves);
    void Boot();

    bool IsBooted() const { return mIsBooted != 0; }
    uint32_t GetSeed() const { return mSeed; }
    float GetFrequency() const { return mFrequency; }
    int GetOctaves() const { return mOctaves; }

    // Noise in -1 .. 1, or 0 when not booted.
    float Roll(float x);
    float Roll(float x, float y);
    float Roll(float x, float y, float z);
    // Noise mapped to 0 .. 1, or 0 when not booted.
    float RollClamped(float x);
    float RollClamped(float x, float y);
    float RollClamped(float x, float y, float z);

private:
    uint8_t mIsBooted = 0;
    uint32_t mSeed = 0;
    float mFrequency = 0.0f; // stored; no noise call reads it
    int32_t mOctaves = 0;    // stored; no noise call reads it
    siv::PerlinNoise* mGenerator = nullptr;
};
