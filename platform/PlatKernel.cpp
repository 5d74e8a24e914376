// POSIX implementation of the tick count, sleep, thread ids and named mutexes; the
// process's heap set-up.
#include "platform/PlatKernel.h"
#include "platform/PlatKernelInternal.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <thread>

namespace {

std::chrono::steady_clock::time_point ProcessStart()
{
    static const std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    return start;
}
// Taken at load time so the tick counts from process start, not from the first query.
const auto g_startInit = ProcessStart();

// glibc raises its threshold for giving a block a mapping of its own to the size of
// the first such block freed.  After that the backdrop picture and its file that each
// level start loads and frees (about 1 MB) come from the heap, which keeps that much
// resident.  A fixed threshold keeps large blocks mapped, so freeing them gives the
// memory back to the system.
int FixMmapThreshold()
{
#if defined(__GLIBC__)
    return mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#else
    return 0;
#endif
}
const int g_mmapThresholdInit = FixMmapThreshold();

std::atomic<uint32_t> g_nextThreadId{1};

} // namespace

std::atomic<int> g_platTestClockOn{0};
std::atomic<uint32_t> g_platTestClock{0};

uint32_t PlatGetTickCount()
{
    if (g_platTestClockOn.load())
        return g_platTestClock.load();
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - ProcessStart())
                  .count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

int PlatIsTestClock() { return g_platTestClockOn.load(); }

void PlatSleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

uint32_t PlatGetCurrentThreadId()
{
    thread_local uint32_t id = 0;
    if (id == 0) {
        id = g_nextThreadId.fetch_add(1);
        if (id == 0xFFFFFFFFu)
            id = g_nextThreadId.fetch_add(2);
    }
    return id;
}

// ---- named mutexes ----

struct PlatMutex {
    std::string name;
    int refs = 1;
    std::mutex guard;
    std::condition_variable freed;
    uint32_t owner = 0; // thread id, 0 = free
    int depth = 0;
};

namespace {
std::mutex& RegistryLock()
{
    static std::mutex* lock = new std::mutex; // never destroyed: usable during static shutdown
    return *lock;
}
std::map<std::string, PlatMutex*>& Registry()
{
    static auto* reg = new std::map<std::string, PlatMutex*>;
    return *reg;
}
} // namespace

PlatMutex* PlatMutexOpen(const char* name, int initialOwner)
{
    PlatMutex* m = nullptr;
    bool existed = false;
    {
        std::lock_guard<std::mutex> lock(RegistryLock());
        if (name && *name) {
            auto it = Registry().find(name);
            if (it != Registry().end()) {
                m = it->second;
                m->refs++;
                existed = true;
            }
        }
        if (!m) {
            m = new (std::nothrow) PlatMutex;
            if (!m)
                return nullptr; // the caller's mutex then does nothing
            if (name && *name) {
                m->name = name;
                Registry()[m->name] = m;
            }
        }
    }
    // As with the system's named mutexes, the flag counts only for a new mutex.
    if (initialOwner && !existed)
        PlatMutexWait(m, -1);
    return m;
}

void PlatMutexClose(PlatMutex* m)
{
    if (!m)
        return;
    std::lock_guard<std::mutex> lock(RegistryLock());
    if (--m->refs > 0)
        return;
    if (!m->name.empty())
        Registry().erase(m->name);
    delete m;
}

int PlatMutexWait(PlatMutex* m, int32_t timeoutMs)
{
    if (!m)
        return 0;
    uint32_t self = PlatGetCurrentThreadId();
    std::unique_lock<std::mutex> lock(m->guard);
    auto available = [&] { return m->owner == 0 || m->owner == self; };
    if (!available()) {
        if (timeoutMs == 0)
            return 0;
        if (timeoutMs < 0)
            m->freed.wait(lock, available);
        else if (!m->freed.wait_for(lock, std::chrono::milliseconds(timeoutMs), available))
            return 0;
    }
    m->owner = self;
    m->depth++;
    return 1;
}

int PlatMutexRelease(PlatMutex* m)
{
    if (!m)
        return 0;
    uint32_t self = PlatGetCurrentThreadId();
    std::unique_lock<std::mutex> lock(m->guard);
    if (m->owner != self || m->depth <= 0)
        return 0;
    if (--m->depth == 0) {
        m->owner = 0;
        lock.unlock();
        m->freed.notify_one();
    }
    return 1;
}
