// The global hook list and its dispatcher.
#include "app/timers/CxMainLoopHook.h"
#include "foundation/CxDispatchList.h"

namespace {
// Made by the first hook, so it outlives every static hook made after it.
CxDispatchList<CxMainLoopHook>& Hooks()
{
    static CxDispatchList<CxMainLoopHook> hooks;
    return hooks;
}
} // namespace

CxMainLoopHook::CxMainLoopHook() { Hooks().Add(this); }

CxMainLoopHook::~CxMainLoopHook() { Hooks().Remove(this); }

int CountMainLoopHooks() { return Hooks().GetCount(); }

void DispatchMainLoopHooks()
{
    CxDispatchList<CxMainLoopHook>& hooks = Hooks();
    CxDispatchList<CxMainLoopHook>::Walk walk(hooks);
    CxListNode<CxMainLoopHook*>* next = nullptr;
    for (CxListNode<CxMainLoopHook*>* node = hooks.GetHead(); node; node = next) {
        next = node->m_pNext; // read first: a hook added by the last one waits a pass
        if (node->m_Data)
            node->m_Data->OnMainLoop();
    }
}
