// The machine probe, the random-number generator and the trace output.
#include "foundation/CxSysInfo.h"
#include "foundation/CxOutputListener.h"
#include "foundation/kivmisc.h"
#include "platform/PlatSysInfo.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define KIV_HAVE_CPUID 1
#else
#define KIV_HAVE_CPUID 0
#endif

CxOutputListener* g_pOutputListener = nullptr;

namespace {

// ---- system information ----

const uint32_t kYes = 0xFFFFFFFFu;
const uint32_t kItemCount = 9;
const uint32_t kMeasureMs = 1000;

const uint32_t kFeatureTsc = 1u << 4;
const uint32_t kFeatureSerial = 1u << 18;
const uint32_t kFeatureMmx = 1u << 23;

// Plain data filled once; statically zeroed, so usable from any static constructor.
struct SystemInfo {
    uint32_t items[kItemCount];
    uint32_t serialLow;
    uint32_t serialHigh;
};
SystemInfo g_info;
std::once_flag g_detectOnce;

#if KIV_HAVE_CPUID
uint32_t VendorCode()
{
    unsigned eax, ebx, ecx, edx;
    if (!__get_cpuid(0, &eax, &ebx, &ecx, &edx))
        return KIV_CPU_VENDOR_OTHER;
    char vendor[13];
    std::memcpy(vendor, &ebx, 4);
    std::memcpy(vendor + 4, &edx, 4);
    std::memcpy(vendor + 8, &ecx, 4);
    vendor[12] = '\0';
    if (std::strcmp(vendor, "GenuineIntel") == 0)
        return KIV_CPU_VENDOR_INTEL;
    if (std::strcmp(vendor, "AuthenticAMD") == 0)
        return KIV_CPU_VENDOR_AMD;
    return KIV_CPU_VENDOR_OTHER;
}

// Family and model with the extended fields folded in, as the vendors define them.
uint32_t FamilyModel(uint32_t signature)
{
    uint32_t family = (signature >> 8) & 0xFu;
    uint32_t model = (signature >> 4) & 0xFu;
    if (family == 0xFu)
        family += (signature >> 20) & 0xFFu;
    if (family == 6u || family >= 0xFu)
        model += ((signature >> 16) & 0xFu) << 4;
    return (family & 0xFFu) << 8 | (model & 0xFFu);
}

void DetectProcessor()
{
    // __get_cpuid_max tests the processor flags' bit 21 where CPUID may be absent.
    if (__get_cpuid_max(0, nullptr) == 0)
        return;
    unsigned signature, ebx, ecx, features;
    if (!__get_cpuid(1, &signature, &ebx, &ecx, &features))
        return;
    g_info.items[KIV_SYSINFO_CPU_CLASS] = VendorCode() << 16 | FamilyModel(signature);
    g_info.items[KIV_SYSINFO_FEATURES] = features;
    g_info.items[KIV_SYSINFO_MMX] = (features & kFeatureMmx) ? kYes : 0;
    if (features & kFeatureSerial) {
        unsigned eax, edx;
        if (__get_cpuid(3, &eax, &ebx, &ecx, &edx)) {
            g_info.serialLow = ecx;
            g_info.serialHigh = edx;
        }
    }
    if (features & kFeatureTsc) {
        // Ticks over the measurement / 10^6 per second of it.
        const uint32_t ms = PlatClockMeasureMs(kMeasureMs);
        uint64_t before = __rdtsc();
        SleepMs(ms);
        uint64_t after = __rdtsc();
        g_info.items[KIV_SYSINFO_CPU_MHZ] = static_cast<uint32_t>((after - before) / (uint64_t(ms) * 1000u));
    }
}
#else
void DetectProcessor() {}
#endif

void DetectSystemInfo()
{
    // Items 0 (Windows version), 3 (DirectDraw) and 5 (SSE) stay 0: this is not a
    // Windows system, DirectDraw cannot be loaded, and SSE is never reported.
    DetectProcessor();
    g_info.items[KIV_SYSINFO_CPU_COUNT] = static_cast<uint32_t>(PlatGetAffinityProcessorCount());
}

// ---- random numbers ----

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

uint32_t QuerySystemInfo(int32_t item, int32_t* pOut)
{
    std::call_once(g_detectOnce, DetectSystemInfo);
    if (item < 0 || static_cast<uint32_t>(item) >= kItemCount)
        return 0;
    if (item == KIV_SYSINFO_SERIAL) {
        if (pOut) {
            pOut[0] = static_cast<int32_t>(g_info.serialLow);
            pOut[1] = static_cast<int32_t>(g_info.serialHigh);
        }
        return 0;
    }
    return g_info.items[item];
}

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

void ConsolePrintf(const char* format, ...)
{
    if (!format)
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (g_pOutputListener)
        g_pOutputListener->OnOutput(line);
    // Each trace line ends its line on the standard output, so that lines written
    // one after another do not run together.
    std::fputs(line, stdout);
    const size_t length = std::strlen(line);
    if (length == 0 || line[length - 1] != '\n')
        std::fputc('\n', stdout);
    std::fflush(stdout);
}
