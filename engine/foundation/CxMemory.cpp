// The engine allocator and the program's global allocation operators.
#include "foundation/CxMemory.h"
#include "foundation/CxMutex.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
const size_t kGranule = 8;
const uint32_t kPurgeMargin = 1024;
const int kAttempts = 2;

// Plain pointers, not objects with constructors: the allocator runs before and
// after every static constructor and destructor.
CxMutex* g_pMemMutex = nullptr;
std::atomic<MemPurgeFunc> g_pfnPurge{nullptr};
std::atomic<MemHeapFunc> g_pfnHeap{nullptr};

void Purge(size_t rounded)
{
    MemPurgeFunc purge = g_pfnPurge.load();
    uint32_t bytes = rounded > UINT32_MAX - kPurgeMargin ? UINT32_MAX : static_cast<uint32_t>(rounded) + kPurgeMargin;
    CxMutex* mutex = g_pMemMutex;
    if (mutex) {
        if (!mutex->Lock(-1))
            return; // the wait failed: skip this attempt's purge
        if (purge)
            purge(bytes);
        mutex->Unlock();
    } else if (purge) {
        purge(bytes);
    }
}
} // namespace

int MemInit()
{
    if (!g_pMemMutex) {
        void* mem = MemRawAlloc(sizeof(CxMutex));
        if (mem)
            g_pMemMutex = new (mem) CxMutex("KivMem", 0);
    }
    return 0;
}

int MemShutdown()
{
    CxMutex* mutex = g_pMemMutex;
    g_pMemMutex = nullptr;
    if (mutex) {
        mutex->~CxMutex();
        MemRawFree(mutex);
    }
    return 0;
}

void MemSetPurgeFunc(MemPurgeFunc fn) { g_pfnPurge.store(fn); }
void MemSetHeapFunc(MemHeapFunc fn) { g_pfnHeap.store(fn); }

void* MemRawAlloc(size_t size)
{
    MemHeapFunc heap = g_pfnHeap.load();
    return heap ? heap(size) : std::malloc(size);
}

void MemRawFree(void* p) { std::free(p); }

void* Alloc(size_t size, int bZeroFill)
{
    if (size > SIZE_MAX - (kGranule - 1))
        return nullptr;
    size_t rounded = (size + kGranule - 1) & ~(kGranule - 1);
    for (int attempt = 0; attempt < kAttempts; attempt++) {
        // malloc(0) may return null; a request of 0 still deserves a unique block.
        void* p = MemRawAlloc(rounded ? rounded : 1);
        if (p) {
            if (bZeroFill)
                std::memset(p, 0, rounded);
            return p;
        }
        Purge(rounded);
    }
    return nullptr;
}

void Free(void* p) { MemRawFree(p); }

// The program's global allocation operators: never throw, null on failure.
void* operator new(size_t size) { return Alloc(size, 0); }
void* operator new[](size_t size) { return Alloc(size, 0); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Alloc(size, 0); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Alloc(size, 0); }
void operator delete(void* p) noexcept { Free(p); }
void operator delete[](void* p) noexcept { Free(p); }
void operator delete(void* p, size_t) noexcept { Free(p); }
void operator delete[](void* p, size_t) noexcept { Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { Free(p); }
