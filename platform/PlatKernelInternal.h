// Platform-internal: the test clock's state, read by PlatGetTickCount and set by the
// test library.
#pragma once
#include <atomic>
#include <cstdint>

extern std::atomic<int> g_platTestClockOn;
extern std::atomic<uint32_t> g_platTestClock;
