// Settings every test process starts with: the processor clock of system detection is
// measured over a short interval instead of a full second.
#include "platform/PlatSysInfoInternal.h"
#include "platform/PlatTest.h"

namespace {

const uint32_t kTestClockMeasureMs = 20;

struct TestProcessSettings {
    TestProcessSettings() { g_platClockMeasureMs.store(kTestClockMeasureMs); }
};
const TestProcessSettings g_testProcessSettings;

} // namespace

void PlatTestSetClockMeasureMs(uint32_t ms) { g_platClockMeasureMs.store(ms); }

uint32_t PlatTestClockMeasureMs() { return g_platClockMeasureMs.load(); }
