// CxCleaner: queued deletions.
#include "app/frame/CxCleaner.h"
#include "app/timers/CxTimerCallBack.h"

CxCleaner::~CxCleaner() { Clean(); }

CxTimerCallBack* CxCleaner::Add(CxTimerCallBack* pTimer)
{
    if (!pTimer)
        return nullptr;
    // Without a holder or a node the timer is deleted now rather than leaked; the
    // manager's walk keeps its own node (CxDispatchList).
    GenericBase* holder = new Generic<CxTimerCallBack*>(pTimer);
    if (!holder)
        delete pTimer;
    else if (!AddTail(holder))
        delete holder; // and the timer with it
    return pTimer;
}

void CxCleaner::Clean()
{
    while (m_pTail) {
        GenericBase* holder = Remove(m_pTail);
        delete holder;
    }
}
