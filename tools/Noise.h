// Noise: deterministic random numbers and smooth value noise for painting and sound.
#pragma once
#include <cstdint>

class Rng {
public:
    explicit Rng(uint32_t seed) : m_s(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next()
    {
        m_s ^= m_s << 13;
        m_s ^= m_s >> 17;
        m_s ^= m_s << 5;
        return m_s;
    }
    float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); } // 0 .. 1
    float Signed() { return Uniform() * 2.0f - 1.0f; }               // -1 .. 1
    int Range(int lo, int hi) { return lo + int(Next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t m_s;
};

// Hash of integer lattice coordinates to 0..1.
float Hash2(int x, int y, uint32_t seed);
// Smooth value noise in 0..1; with periodX > 0 it repeats every periodX lattice cells in x.
float ValueNoise(float x, float y, uint32_t seed, int periodX = 0);
// Sum of octaves (each half the amplitude and twice the frequency), normalised to 0..1.
float FractalNoise(float x, float y, uint32_t seed, int octaves, int periodX = 0);
