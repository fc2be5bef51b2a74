// Improved Perlin noise over a permutation table built from a seed.
#pragma once

#include <cstdint>

namespace siv
{
class PerlinNoise
{
public:
    explicit PerlinNoise(uint32_t seed = 0);

    void reseed(uint32_t seed);

    // Noise in -1 .. 1; the shorter forms pass 0 for the missing coordinates.
    double noise(double x) const;
    double noise(double x, double y) const;
    double noise(double x, double y, double z) const;

    // The doubled permutation table (first 256 entries repeated).
    const uint8_t* table() const { return p; }

private:
    uint8_t p[512];
};
} // namespace siv
