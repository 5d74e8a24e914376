// CxTimerManager: the one main-loop hook that polls every CxTimerCallBack; it
// exists exactly while at least one timer does, and owns none of them.
#pragma once
#include "foundation/CxDispatchList.h"
#include "app/timers/CxMainLoopHook.h"

class CxTimerCallBack;

class CxTimerManager : public CxMainLoopHook {
public:
    // The manager, made when absent; null without memory.
    static CxTimerManager* Get(int bCreate);
    static void Register(CxTimerCallBack* pTimer);
    static void Unregister(CxTimerCallBack* pTimer);
    // Timers registered now (0 without manager).
    static int CountTimers();

    // Polls each running, unpaused timer with a listener, in registration order.
    void OnMainLoop() override;

private:
    CxTimerManager() {}
    ~CxTimerManager() override;
    // Deletes the manager once no timer is left and no poll walks the list.
    void DeleteIfUnused();

    CxDispatchList<CxTimerCallBack> m_Timers;
};
