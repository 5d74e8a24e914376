// A worker thread that calls one function over and over until it is asked to stop
// or the function returns non-zero.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxObject.h"

#include <atomic>
#include <cstdint>

struct PlatThread;

class CxThread : public CxObject, public CxError {
public:
    typedef int (*WorkerFunc)(void* param);

    enum {
        kRunning = 1,
        kStopAsked = 2,
        kEnded = 4
    };

    CxThread();
    ~CxThread() override;
    CxThread(const CxThread&) = delete;
    CxThread& operator=(const CxThread&) = delete;

    // Stops any thread first, then starts a new one.  Error 16 without a worker,
    // 13 when the thread cannot be made.
    int32_t Start();
    int32_t Resume();
    // Asks the thread to stop, waits for it and frees it.  Not on the worker itself.
    int32_t Stop();
    void WaitForEnd();
    int32_t Close();

    int32_t GetState() const { return m_nState.load(); }

    // Set by the owner before Start.
    WorkerFunc m_pfnWorker;
    void* m_pParam;
    uint32_t m_nStackSize;

    PlatThread* m_hThread;
    uint32_t m_nThreadId;
    std::atomic<int32_t> m_nState; // written by both threads
    std::atomic<int> m_bSuspended; // read by the worker loop

private:
    static void ThreadProc(void* self);
};
