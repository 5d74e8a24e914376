// System services of the foundation: the random-number generator with its range
// and float draws.
#pragma once
#include <cstdint>

// An installed generator: draw gives the next raw value, seed restarts it.
typedef int (*RandomDrawFunc)();
typedef void (*RandomSeedFunc)(unsigned int seed);

// Installs the functions (null = the built-in generator) and seeds: the seed
// function when one is installed, else the built-in generator.  Returns 0.
uint32_t SetRandomGenerator(uint32_t seed, RandomDrawFunc draw, RandomSeedFunc seedFn);
// The next raw value: the installed draw function's, else the built-in generator's
// (state = state * 214013 + 2531011, result (state >> 16) & 0x7FFF, per thread).
int Random();
// low + Random() modulo (high - low + 1), in unsigned 32-bit arithmetic; low
// without drawing when that span is 0 (the full range).
uint32_t RandomRange(uint32_t low, uint32_t high);
// RandomRange(0, 9999) * 0.00010001f: 10000 steps from 0 to 1.
float RandomFloat();
