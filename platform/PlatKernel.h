// Kernel services the engine asks of the operating system: the tick count (with a
// test clock), sleeping, thread ids and named mutexes.  Implemented over POSIX.
#pragma once
#include <cstddef>
#include <cstdint>

// Milliseconds since the process started (monotonic), or the test clock's value
// while the test clock is on.  Wraps like a 32-bit tick count.
uint32_t PlatGetTickCount();
// Test clock: while on, PlatGetTickCount returns its value and only
// PlatAdvanceTestClock moves it.  The two setters are in the test library
// (kivplatform_testing): only test programs can call them.
void PlatSetTestClock(int enable, uint32_t startMs);
void PlatAdvanceTestClock(uint32_t ms);
int PlatIsTestClock();

// Suspends the calling thread (real time, also while the test clock is on).
void PlatSleep(uint32_t ms);

// A small, stable id of the calling thread (never 0 and never 0xFFFFFFFF).
uint32_t PlatGetCurrentThreadId();

// Named, recursive mutexes, local to the process: two opens of one name give the
// same mutex.  Null or empty names give a mutex of their own.
struct PlatMutex;
PlatMutex* PlatMutexOpen(const char* name, int initialOwner);
void PlatMutexClose(PlatMutex* mutex);
// Waits for the mutex: timeoutMs < 0 waits without limit, 0 only tries.
// Returns 1 when the calling thread now owns it (one more level), else 0.
int PlatMutexWait(PlatMutex* mutex, int32_t timeoutMs);
// Releases one level; returns 0 when the calling thread does not own it.
int PlatMutexRelease(PlatMutex* mutex);
