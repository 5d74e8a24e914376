// CxGameWindow: room operations and numbered room timers.
#include "app/frame/CxGameWindow.h"
#include "app/timers/CxTimerCallBack.h"
#include "foundation/kivmisc.h"

CxGameWindow::CxGameWindow() : m_nRoomID(KIV_NO_ROOM) {}

CxGameWindow::~CxGameWindow()
{
    // A room deleted without leaving would otherwise leave its timers calling a
    // freed listener.
    KillAllTimers();
    m_Cleaner.Clean();
}

int32_t CxGameWindow::OnPreEnter() { return m_nError; }

int32_t CxGameWindow::OnEnter() { return m_nError; }

int32_t CxGameWindow::OnPostEnter() { return m_nError; }

int32_t CxGameWindow::OnPreLeave() { return m_nError; }

int32_t CxGameWindow::OnLeave()
{
    KillAllTimers();
    m_Cleaner.Clean();
    return m_nError;
}

int32_t CxGameWindow::OnPostLeave() { return m_nError; }

void CxGameWindow::OnUpdate() { m_Cleaner.Clean(); }

void CxGameWindow::OnQuit() {}

void CxGameWindow::Pause() {}

void CxGameWindow::Resume() {}

void CxGameWindow::OnTimer(CxTimerCallBack*) {}

// ---------------------------------------------------------------------------
// Timers

int32_t CxGameWindow::SetTimer(int32_t nId, uint32_t nPeriod, int32_t nUserValue)
{
    KillTimer(nId);
    CxTimerCallBack* timer = new CxTimerCallBack;
    if (!timer) {
        SetError(this, KIV_ERR_NOMEMORY, "%s", "");
        return m_nError;
    }
    timer->SetListener(this);
    timer->SetPeriod(nPeriod);
    timer->SetUserValue(nUserValue);
    timer->SetId(nId);
    if (!m_Timers.AddTail(timer)) {
        delete timer; // not started: it never fired
        SetError(this, KIV_ERR_NOMEMORY, "%s", "");
        return m_nError;
    }
    timer->Start(0); // runs until killed
    return m_nError;
}

CxTimerCallBack* CxGameWindow::FindTimer(int32_t nId) const
{
    for (CxListNode<CxTimerCallBack*>* node = m_Timers.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data->GetId() == nId)
            return node->m_Data;
    }
    return nullptr;
}

void CxGameWindow::Retire(CxListNode<CxTimerCallBack*>* pNode)
{
    CxTimerCallBack* timer = m_Timers.Remove(pNode);
    // Stopped now, deleted later: it may be the timer whose call is running.
    timer->Stop();
    m_Cleaner.Add(timer);
}

int32_t CxGameWindow::KillTimer(int32_t nId)
{
    for (CxListNode<CxTimerCallBack*>* node = m_Timers.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data->GetId() == nId) {
            Retire(node);
            break;
        }
    }
    return m_nError;
}

int32_t CxGameWindow::KillAllTimers()
{
    while (m_Timers.GetTail())
        Retire(m_Timers.GetTail());
    return m_nError;
}

int32_t CxGameWindow::PauseTimer(int32_t nId)
{
    CxTimerCallBack* timer = FindTimer(nId);
    if (timer)
        timer->AddPause();
    return m_nError;
}

int32_t CxGameWindow::ResumeTimer(int32_t nId)
{
    CxTimerCallBack* timer = FindTimer(nId);
    // A count below 0 would make the next pause do nothing.
    if (timer && timer->GetPauseCount() > 0)
        timer->RemovePause();
    return m_nError;
}
