// POSIX threads with a start gate.
#include "platform/PlatThread.h"
#include "platform/PlatKernel.h"

#include <climits>
#include <condition_variable>
#include <mutex>
#include <new>
#include <pthread.h>
#include <unistd.h>

// Runs a function on a POSIX thread that is held at a gate. PlatThreadCreateSuspended starts
// ThreadMain and waits until it has published its id; ThreadMain then waits for PlatThreadResume
// before calling fn. Both waits share one condition variable, and lock guards id and open.
// PlatThreadClose joins the thread and deletes the record, so the pointer is dead afterwards.
struct PlatThread {
    pthread_t handle;
    PlatThreadFunc fn;
    void* arg;
    std::mutex lock;
    std::condition_variable changed;
    uint32_t id = 0;   // published by the thread before it waits at the gate
    bool open = false; // the gate
};

namespace {

const size_t kMinStack = 64 * 1024; // room for sanitizer frames

void* ThreadMain(void* p)
{
    PlatThread* t = static_cast<PlatThread*>(p);
    {
        std::unique_lock<std::mutex> lock(t->lock);
        t->id = PlatGetCurrentThreadId();
        t->changed.notify_all();
        // The predicate covers a gate opened before this wait begins, as well as spurious wakeups.
        t->changed.wait(lock, [t] { return t->open; });
    }
    t->fn(t->arg);
    return nullptr;
}

} // namespace

size_t PlatThreadStackSize(size_t requested)
{
    size_t size = requested;
    size_t sysMin = PTHREAD_STACK_MIN;
    if (size < sysMin)
        size = sysMin;
    if (size < kMinStack)
        size = kMinStack;
    long page = sysconf(_SC_PAGESIZE);
    // Rounds up to whole pages: 70000 bytes with 4096-byte pages become 73728.
    if (page > 0)
        size = (size + static_cast<size_t>(page) - 1) / static_cast<size_t>(page) * static_cast<size_t>(page);
    return size;
}

PlatThread* PlatThreadCreateSuspended(size_t stackSize, PlatThreadFunc fn, void* arg, uint32_t* threadId)
{
    if (!fn)
        return nullptr;
    PlatThread* t = new (std::nothrow) PlatThread;
    if (!t)
        return nullptr;
    t->fn = fn;
    t->arg = arg;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) {
        delete t;
        return nullptr;
    }
    int rc = pthread_attr_setstacksize(&attr, PlatThreadStackSize(stackSize));
    if (rc == 0)
        rc = pthread_create(&t->handle, &attr, ThreadMain, t);
    pthread_attr_destroy(&attr);
    if (rc != 0) {
        delete t;
        return nullptr;
    }
    std::unique_lock<std::mutex> lock(t->lock);
    // An id of 0 means not yet published, so this relies on PlatGetCurrentThreadId never returning
    // 0.
    t->changed.wait(lock, [t] { return t->id != 0; });
    if (threadId)
        *threadId = t->id;
    return t;
}

void PlatThreadResume(PlatThread* t)
{
    if (!t)
        return;
    std::lock_guard<std::mutex> lock(t->lock);
    t->open = true;
    t->changed.notify_all();
}

void PlatThreadClose(PlatThread* t)
{
    if (!t)
        return;
    // A thread still at the gate would never end, and the join would wait forever.
    PlatThreadResume(t);
    pthread_join(t->handle, nullptr);
    delete t;
}
