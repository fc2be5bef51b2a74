/*
 * Rebuilds the noise generator's permutation table with a plain shuffle and compares it byte for
 * byte, then checks the noise for repeatability, range and zeros at whole coordinates. The wrapper
 * class is held to a bare generator of the same seed. It takes its settings through setters, but a
 * new seed reaches the rolls only at the next Boot.
 */
#include "CoreClasses/Noise/PerlinNoise.h"
#include "CoreClasses/Noise/QuillmossPerlin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
struct Sample
{
    double x, y, z;
};

std::vector<Sample> SamplePoints()
{
    std::vector<Sample> points;
    for(int i = 0; i < 64; i++) points.push_back({i * 0.37 - 5.0, i * 0.91 + 0.13, i * -0.23 + 2.71});
    return points;
}
} // namespace

TEST(Perlin, TableIsADoubledPermutation)
{
    for(uint32_t seed : {0u, 1u, 12345u, 0xFFFFFFFFu})
    {
        SCOPED_TRACE(seed);
        siv::PerlinNoise noise(seed);
        const uint8_t* p = noise.table();
        std::vector<int> seen(256, 0);
        for(int i = 0; i < 256; i++) seen[p[i]]++;
        for(int i = 0; i < 256; i++) EXPECT_EQ(seen[i], 1);
        // The second half repeats the first, so a nested lookup whose index grows to 255 + 255 =
        // 510 needs no wrapping.
        EXPECT_EQ(memcmp(p, p + 256, 256), 0);
    }
}

TEST(Perlin, SeedZeroTableFollowsTheSequence)
{
    // Seed 0: the first draws are 12345 & 0x7FFF = 12345 -> 57, then
    // (12345 * 1103515245 + 12345) & 0x7FFF.
    uint32_t x = 0;
    uint8_t expected[256];
    for(int i = 0; i < 256; i++) expected[i] = static_cast<uint8_t>(i);
    for(int k = 0; k < 256; k++)
    {
        // The mask keeps the low 15 bits, which the unsigned wrap at 2^32 cannot disturb. The
        // second draw is 5758, so k = 1 swaps with 5758 % 256 = 126.
        x = (x * 1103515245u + 12345u) & 0x7FFFu;
        int j = x % 256;
        std::swap(expected[k], expected[j]);
    }
    siv::PerlinNoise noise(0);
    EXPECT_EQ(memcmp(noise.table(), expected, 256), 0);
    EXPECT_EQ(12345 % 256, 57);
}

TEST(Perlin, SameSeedSameNoiseDifferentSeedDifferentNoise)
{
    siv::PerlinNoise a(77), b(77), c(78);
    siv::PerlinNoise zero(0), one(1);
    EXPECT_NE(memcmp(zero.table(), one.table(), 512), 0);

    int differences = 0;
    for(const Sample& s : SamplePoints())
    {
        double va = a.noise(s.x, s.y, s.z);
        EXPECT_EQ(va, b.noise(s.x, s.y, s.z));
        EXPECT_GE(va, -1.0);
        EXPECT_LE(va, 1.0);
        if(va != c.noise(s.x, s.y, s.z)) differences++;
    }
    // Two tables may agree at some points, so more than half of the 64 samples must differ, not
    // all.
    EXPECT_GT(differences, 32);
}

TEST(Perlin, IntegerCoordinatesGiveZeroAndShortFormsPassZero)
{
    siv::PerlinNoise noise(4242);
    for(int i = -3; i < 4; i++) EXPECT_EQ(noise.noise(i, i * 2, -i), 0.0);
    EXPECT_EQ(noise.noise(1.5), noise.noise(1.5, 0.0, 0.0));
    EXPECT_EQ(noise.noise(1.5, 2.25), noise.noise(1.5, 2.25, 0.0));
    EXPECT_NE(noise.noise(0.5, 0.5, 0.5), 0.0);
}

TEST(Perlin, WrapperAnswersZeroUntilBooted)
{
    QuillmossPerlin perlin;
    EXPECT_FALSE(perlin.IsBooted());
    EXPECT_EQ(perlin.GetSeed(), 0u);
    EXPECT_EQ(perlin.Roll(0.5f, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(perlin.RollClamped(0.5f, 0.5f, 0.5f), 0.0f); // not 0.5

    perlin.SetSeed(9);
    // The rolls below match the bare generator at unscaled coordinates, so neither this frequency
    // nor the octaves enter Roll.
    perlin.SetFrequency(16.0f);
    perlin.SetOctaves(4);
    EXPECT_FLOAT_EQ(perlin.GetFrequency(), 16.0f);
    EXPECT_EQ(perlin.GetOctaves(), 4);
    perlin.Boot();
    ASSERT_TRUE(perlin.IsBooted());

    siv::PerlinNoise reference(9);
    for(const Sample& s : SamplePoints())
    {
        // Narrowed to float first, because the wrapper receives floats; the raw doubles would
        // round differently and break the exact comparison.
        float x = (float)s.x, y = (float)s.y, z = (float)s.z;
        float expected = (float)reference.noise((double)x, (double)y, (double)z);
        EXPECT_EQ(perlin.Roll(x, y, z), expected);
        EXPECT_FLOAT_EQ(perlin.RollClamped(x, y, z), expected * 0.5f + 0.5f);
        EXPECT_EQ(perlin.Roll(x), (float)reference.noise((double)x));
        EXPECT_EQ(perlin.Roll(x, y), (float)reference.noise((double)x, (double)y));
    }
    EXPECT_FLOAT_EQ(perlin.RollClamped(1.0f, 2.0f, 3.0f), 0.5f);
}

TEST(Perlin, SeedChangesWaitForBoot)
{
    QuillmossPerlin perlin;
    perlin.SetSeed(5);
    perlin.Boot();
    siv::PerlinNoise five(5), six(6);
    const float x = 3.3f, y = 1.7f, z = 0.4f;
    float withFive = (float)five.noise(x, y, z);
    float withSix = (float)six.noise(x, y, z);
    // If both seeds agreed at this point, the checks below could not tell a delayed seed from an
    // applied one.
    ASSERT_NE(withFive, withSix);

    perlin.SetSeed(6);
    EXPECT_EQ(perlin.Roll(x, y, z), withFive);
    perlin.Boot();
    EXPECT_EQ(perlin.Roll(x, y, z), withSix);
}
