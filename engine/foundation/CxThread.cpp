#include "foundation/CxThread.h"
#include "foundation/kivmisc.h"
#include "platform/PlatThread.h"

CxThread::CxThread()
    : m_pfnWorker(nullptr),
      m_pParam(nullptr),
      m_nStackSize(4096),
      m_hThread(nullptr),
      m_nThreadId(0),
      m_nState(kEnded),
      m_bSuspended(0)
{
}

CxThread::~CxThread() { Close(); }

int32_t CxThread::Start()
{
    Stop();
    if (!m_pfnWorker) {
        SetError(this, KIV_ERR_ARGUMENT, "No function specified for thread");
        return m_nError;
    }
    // The state is set before the thread can look at it: it waits at its gate.
    m_nState.store(kRunning);
    m_bSuspended.store(1);
    m_hThread = PlatThreadCreateSuspended(m_nStackSize, ThreadProc, this, &m_nThreadId);
    if (!m_hThread) {
        m_nState.store(kEnded);
        m_bSuspended.store(0);
        m_nThreadId = 0;
        SetError(this, KIV_ERR_UNKNOWN, "CreateThread failed");
        return m_nError;
    }
    return Resume();
}

int32_t CxThread::Resume()
{
    if (m_bSuspended.exchange(0) && m_hThread)
        PlatThreadResume(m_hThread);
    return m_nError;
}

int32_t CxThread::Stop()
{
    if (!m_hThread)
        return m_nError;
    // Ask only a thread that has not ended: a plain store could overwrite the
    // worker's own "ended" and leave us waiting for a thread that is gone.
    int32_t state = m_nState.load();
    while (state != kEnded && !m_nState.compare_exchange_weak(state, kStopAsked)) {
    }
    if (state != kEnded)
        WaitForEnd();
    PlatThreadClose(m_hThread);
    m_hThread = nullptr;
    m_nThreadId = 0;
    m_bSuspended.store(0);
    return m_nError;
}

void CxThread::WaitForEnd()
{
    while (m_nState.load() != kEnded)
        SleepMs(1);
}

int32_t CxThread::Close() { return Stop(); }

void CxThread::ThreadProc(void* p)
{
    CxThread* self = static_cast<CxThread*>(p);
    if (!self)
        return;
    for (;;) {
        int32_t state = self->m_nState.load();
        if (state == kStopAsked || state == kEnded)
            break;
        if (self->m_bSuspended.load())
            continue; // between the gate opening and the flag clearing
        if (self->m_pfnWorker(self->m_pParam) != 0)
            break;
    }
    self->m_nState.store(kEnded);
}
