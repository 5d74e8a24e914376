// CxTimerCallBack: registration with the manager and the per-pass poll.
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerManager.h"

CxTimerCallBack::CxTimerCallBack()
    : m_pListener(nullptr),
      m_nPeriod(KIV_TIMER_END_ONLY),
      m_nLastCall(0),
      m_bCalled(0),
      m_nUserValue(0),
      m_nId(0)
{
    CxTimerManager::Register(this);
}

CxTimerCallBack::~CxTimerCallBack() { CxTimerManager::Unregister(this); }

void CxTimerCallBack::Resume()
{
    m_bCalled = 0;
    CxTimer::Resume();
}

void CxTimerCallBack::Poll(uint32_t now)
{
    CxTimerListener* listener = m_pListener;
    if (!listener || !IsRunning())
        return;
    if (HasExpired(now)) {
        Stop();
        listener->OnTimer(this); // nothing of the timer is touched after the call
        return;
    }
    // Periods count from the start until the first call; a call left over from an
    // earlier run (before this start) does not count.
    if (!m_bCalled || static_cast<int32_t>(m_nLastCall - m_nStart) < 0) {
        m_nLastCall = m_nStart;
        m_bCalled = 1;
    }
    if (m_nPeriod == KIV_TIMER_END_ONLY || now - m_nLastCall < m_nPeriod)
        return;
    m_nLastCall = now;
    listener->OnTimer(this);
}
