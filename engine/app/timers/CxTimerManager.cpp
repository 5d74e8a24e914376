// CxTimerManager: the global list of timers, polled once per main-loop pass.
#include "app/timers/CxTimerManager.h"
#include "app/timers/CxTimerCallBack.h"
#include "platform/PlatKernel.h"

namespace {
CxTimerManager* g_pTimerManager = nullptr;
}

CxTimerManager* CxTimerManager::Get(int bCreate)
{
    if (!g_pTimerManager && bCreate)
        g_pTimerManager = new CxTimerManager;
    return g_pTimerManager;
}

CxTimerManager::~CxTimerManager()
{
    if (g_pTimerManager == this)
        g_pTimerManager = nullptr;
}

void CxTimerManager::Register(CxTimerCallBack* pTimer)
{
    CxTimerManager* manager = Get(1);
    if (!manager)
        return; // without memory the timer is never polled
    manager->m_Timers.Add(pTimer);
    manager->DeleteIfUnused(); // when even the node could not be had
}

void CxTimerManager::Unregister(CxTimerCallBack* pTimer)
{
    CxTimerManager* manager = Get(0);
    if (!manager)
        return;
    manager->m_Timers.Remove(pTimer);
    manager->DeleteIfUnused();
}

int CxTimerManager::CountTimers()
{
    CxTimerManager* manager = Get(0);
    return manager ? manager->m_Timers.GetCount() : 0;
}

void CxTimerManager::DeleteIfUnused()
{
    if (m_Timers.IsEmpty() && !m_Timers.IsWalking())
        delete this;
}

void CxTimerManager::OnMainLoop()
{
    {
        CxDispatchList<CxTimerCallBack>::Walk walk(m_Timers);
        // The next entry is read after each call; removed entries stay as null
        // nodes until the walk ends, so a listener may delete any timer.
        for (CxListNode<CxTimerCallBack*>* node = m_Timers.GetHead(); node; node = node->m_pNext) {
            CxTimerCallBack* timer = node->m_Data;
            if (!timer || !timer->IsRunning() || timer->m_nPauseCount >= 1 || !timer->GetListener())
                continue;
            timer->Poll(PlatGetTickCount());
        }
    }
    DeleteIfUnused(); // the last timer may have gone during the walk
}
