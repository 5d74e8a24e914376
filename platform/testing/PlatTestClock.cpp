// The test clock: PlatGetTickCount answers its value while it is on.
#include "platform/PlatKernelInternal.h"
#include "platform/PlatKernel.h"

void PlatSetTestClock(int enable, uint32_t startMs)
{
    g_platTestClock.store(startMs);
    g_platTestClockOn.store(enable ? 1 : 0);
}

void PlatAdvanceTestClock(uint32_t ms) { g_platTestClock.fetch_add(ms); }
