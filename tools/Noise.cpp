/*
 * Turns lattice points into repeatable pseudo-random values by integer mixing, blends neighbouring
 * values into smooth noise and stacks octaves of it, with no state kept between calls.
 */
#include "Noise.h"

#include <cmath>

float Hash2(int x, int y, uint32_t seed)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return (h & 0xFFFFFF) / 16777215.0f;
}

static int Wrap(int v, int period)
{
    if (period <= 0)
        return v;
    // The remainder keeps its sign in C++: -1 % 5 is -1, moved here to 4.
    v %= period;
    return v < 0 ? v + period : v;
}

float ValueNoise(float x, float y, uint32_t seed, int periodX)
{
    int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - ix, fy = y - iy;
    float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    int x0 = Wrap(ix, periodX), x1 = Wrap(ix + 1, periodX);
    float a = Hash2(x0, iy, seed), b = Hash2(x1, iy, seed);
    float c = Hash2(x0, iy + 1, seed), d = Hash2(x1, iy + 1, seed);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

float FractalNoise(float x, float y, uint32_t seed, int octaves, int periodX)
{
    float sum = 0, amp = 1, norm = 0, f = 1;
    for (int o = 0; o < octaves; ++o) {
        // The period doubles with the frequency: periodX 8 gives 8, 16, 32 cells, which all span
        // the same width.
        sum += amp * ValueNoise(x * f, y * f, seed + uint32_t(o) * 101u, periodX > 0 ? int(periodX * f) : 0);
        norm += amp;
        amp *= 0.5f;
        f *= 2;
    }
    return sum / norm;
}
