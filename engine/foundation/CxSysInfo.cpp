// The random-number generator.
#include "foundation/CxSysInfo.h"

#include <atomic>

namespace {

std::atomic<RandomDrawFunc> g_pfnDraw{nullptr};
std::atomic<RandomSeedFunc> g_pfnSeed{nullptr};

// The built-in linear congruence keeps its state per thread, starting at 1.
thread_local uint32_t t_nRandomState = 1;

void BuiltinSeed(unsigned int seed) { t_nRandomState = seed; }

int BuiltinDraw()
{
    t_nRandomState = t_nRandomState * 214013u + 2531011u;
    return static_cast<int>((t_nRandomState >> 16) & 0x7FFFu);
}

} // namespace

uint32_t SetRandomGenerator(uint32_t seed, RandomDrawFunc draw, RandomSeedFunc seedFn)
{
    g_pfnDraw.store(draw);
    g_pfnSeed.store(seedFn);
    if (seedFn)
        seedFn(seed);
    else
        BuiltinSeed(seed);
    return 0;
}

int Random()
{
    RandomDrawFunc draw = g_pfnDraw.load();
    return draw ? draw() : BuiltinDraw();
}

uint32_t RandomRange(uint32_t low, uint32_t high)
{
    uint32_t span = high - low + 1u;
    if (span == 0)
        return low;
    return low + static_cast<uint32_t>(Random()) % span;
}

float RandomFloat() { return static_cast<float>(RandomRange(0, 9999)) * 0.00010001f; }
