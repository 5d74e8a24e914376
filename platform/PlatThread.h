// Worker threads over POSIX threads.  A thread is created suspended: it waits on a
// gate until resumed, so whatever its creator sets up before that is seen by it.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlatThread;
typedef void (*PlatThreadFunc)(void* arg);

// Creates a suspended thread that will run fn(arg).  Stacks below the system
// minimum (and below 64 KiB) are raised to it.  *threadId receives the thread's
// PlatGetCurrentThreadId value.  Null on failure.
PlatThread* PlatThreadCreateSuspended(size_t stackSize, PlatThreadFunc fn, void* arg, uint32_t* threadId);
// Opens the gate (once; later calls do nothing).
void PlatThreadResume(PlatThread* thread);
// Waits for the thread to end (resuming it first when it never was) and frees it.
// Must not be called on the thread itself.  Null does nothing.
void PlatThreadClose(PlatThread* thread);
// The stack size a request is raised to.
size_t PlatThreadStackSize(size_t requested);
