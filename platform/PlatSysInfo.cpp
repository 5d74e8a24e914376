// Processor count from the affinity mask, over sched_getaffinity.
#include "platform/PlatSysInfo.h"
#include "platform/PlatSysInfoInternal.h"

#include <sched.h>
#include <unistd.h>

int PlatGetAffinityProcessorCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int count = CPU_COUNT(&set);
        if (count > 0)
            return count;
    }
    // A mask wider than cpu_set_t (more than 1024 processors) or no answer: the
    // processors online, which is what the mask covers on an unrestricted process.
    long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

std::atomic<uint32_t> g_platClockMeasureMs{0};

uint32_t PlatClockMeasureMs(uint32_t programMs)
{
    const uint32_t test = g_platClockMeasureMs.load();
    return test ? test : programMs;
}
