// The engine allocator: every block the program takes for its own objects.
// Sizes are rounded up to 8 bytes, blocks can be zero-filled, and a refused
// request purges the object cache and is tried once more.
#pragma once
#include <cstddef>
#include <cstdint>

int MemInit();
int MemShutdown();
void* Alloc(size_t size, int bZeroFill);
void Free(void* p);

// The purge run after a failed attempt (the object cache installs FreeCacheMemory
// when its first object is made); returns 1 when memory was found.
typedef int (*MemPurgeFunc)(uint32_t bytes);
void MemSetPurgeFunc(MemPurgeFunc fn);

// Heap beneath the allocator (the run-time library's).  Tests replace it to make
// requests fail; null restores malloc.
typedef void* (*MemHeapFunc)(size_t size);
void MemSetHeapFunc(MemHeapFunc fn);
void* MemRawAlloc(size_t size);
void MemRawFree(void* p);
