// System services of the foundation: the one-time probe of the machine queried by
// item, the random-number generator with its range and float draws, and the trace
// output (ConsolePrintf).  The debug settings are in CxLog.h.
#pragma once
#include <cstdint>

// ---- system information ----

// Items of QuerySystemInfo.  Flags are -1 (0xFFFFFFFF) for yes and 0 for no.
enum {
    KIV_SYSINFO_OS = 0,         // operating-system code; 0: not a Windows system
    KIV_SYSINFO_CPU_CLASS = 1,  // vendor << 16 | family << 8 | model (see below)
    KIV_SYSINFO_MMX = 2,        // CPUID function 1 reports MMX (EDX bit 23)
    KIV_SYSINFO_DIRECTDRAW = 3, // "ddraw.dll" can be loaded: never here
    KIV_SYSINFO_CPU_MHZ = 4,    // time-stamp counter ticks over one second / 10^6
    KIV_SYSINFO_SSE = 5,        // always 0
    KIV_SYSINFO_FEATURES = 6,   // CPUID function 1 EDX
    KIV_SYSINFO_SERIAL = 7,     // processor serial number into the caller's pair
    KIV_SYSINFO_CPU_COUNT = 8   // processors in the affinity mask
};

// Vendor codes in the top half of KIV_SYSINFO_CPU_CLASS.
enum {
    KIV_CPU_VENDOR_NONE = 0, // no CPUID: the whole code is 0
    KIV_CPU_VENDOR_OTHER = 1,
    KIV_CPU_VENDOR_INTEL = 2,
    KIV_CPU_VENDOR_AMD = 3
};

// The value of the item; every item is detected together on the first query of
// the process (about one second: the clock is measured over a sleep of 1000 ms),
// later queries return at once.  Item 7 writes the serial number's low part
// (CPUID function 3 ECX) to pOut[0] and its high part (EDX) to pOut[1] when the
// processor has one (function 1 EDX bit 18), else zeros, and gives 0; with a null
// pOut it writes nothing.  Unknown items give 0.
uint32_t QuerySystemInfo(int32_t item, int32_t* pOut);

// ---- random numbers ----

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

// ---- trace output ----

// Formats one trace line (at most 255 characters; longer ones are cut), hands it
// to g_pOutputListener when one is set and writes it to the standard output, ended
// by a line break unless it ends with one.  Nothing for a null format.  Text from outside (scripts, file names) is
// always an argument: ConsolePrintf("%s", text).
void ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
