// Platform-internal: the processor-clock measurement a test program set (0: the
// program's own).
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<uint32_t> g_platClockMeasureMs;
