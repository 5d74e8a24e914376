// System facts the foundation's machine probe asks of the operating system.
#pragma once
#include <cstdint>

// The number of processors this process may run on: the bits set in its
// processor-affinity mask (at least 1).
int PlatGetAffinityProcessorCount();

// How long the processor clock is measured: programMs, unless a test program set a
// shorter measurement (tests that do not look at the figure need no full second).
uint32_t PlatClockMeasureMs(uint32_t programMs);
