/*
 * Computes repeatable gradient noise in up to three dimensions. reseed shuffles a permutation
 * table, and noise uses it to pick a gradient at each of the eight corners of the cell around a
 * point and blends them.
 */
#include "CoreClasses/Noise/PerlinNoise.h"

#include <cmath>

namespace
{
double Fade(double t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }
double Lerp(double t, double a, double b) { return a + t * (b - a); }

double Grad(int hash, double x, double y, double z)
{
    // The low four bits choose two of the coordinates and their signs.
    int h = hash & 15;
    double u = h < 8 ? x : y;
    double v = h < 4 ? y : ((h == 12 || h == 14) ? x : z);
    return ((h & 1) ? -u : u) + ((h & 2) ? -v : v);
}
} // namespace

namespace siv
{
PerlinNoise::PerlinNoise(uint32_t seed) { reseed(seed); }

void PerlinNoise::reseed(uint32_t seed)
{
    for(int i = 0; i < 256; i++) p[i] = static_cast<uint8_t>(i);

    // A 15-bit linear congruential sequence: the masked value is both the
    // number drawn and the next state.
    uint32_t x = seed;
    for(int k = 0; k < 256; k++)
    {
        x = x * 1103515245u + 12345u;
        // Only the low 15 bits of a seed count: 1 and 32769 give the same table.
        x &= 0x7FFFu;
        int j = static_cast<int>(x % 256u);
        if(j != k)
        {
            uint8_t t = p[k];
            p[k] = p[j];
            p[j] = t;
        }
    }

    // The second copy spares wrapping the sums in noise: the largest index is 255 + 255 + 1 = 511.
    for(int i = 0; i < 256; i++) p[256 + i] = p[i];
}

double PerlinNoise::noise(double x) const { return noise(x, 0.0, 0.0); }
double PerlinNoise::noise(double x, double y) const { return noise(x, y, 0.0); }

double PerlinNoise::noise(double x, double y, double z) const
{
    double fx = std::floor(x), fy = std::floor(y), fz = std::floor(z);
    // The mask wraps negative cells too, -1 becoming 255, so the pattern repeats every 256 units.
    int X = static_cast<int>(static_cast<long long>(fx) & 255);
    int Y = static_cast<int>(static_cast<long long>(fy) & 255);
    int Z = static_cast<int>(static_cast<long long>(fz) & 255);
    x -= fx;
    y -= fy;
    z -= fz;

    double u = Fade(x), v = Fade(y), w = Fade(z);

    int A = p[X] + Y, AA = p[A] + Z, AB = p[A + 1] + Z;
    int B = p[X + 1] + Y, BA = p[B] + Z, BB = p[B + 1] + Z;

    return Lerp(w,
                Lerp(v, Lerp(u, Grad(p[AA], x, y, z), Grad(p[BA], x - 1, y, z)),
                     Lerp(u, Grad(p[AB], x, y - 1, z), Grad(p[BB], x - 1, y - 1, z))),
                Lerp(v, Lerp(u, Grad(p[AA + 1], x, y, z - 1), Grad(p[BA + 1], x - 1, y, z - 1)),
                     Lerp(u, Grad(p[AB + 1], x, y - 1, z - 1), Grad(p[BB + 1], x - 1, y - 1, z - 1))));
}
} // namespace siv
