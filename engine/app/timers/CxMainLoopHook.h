// CxMainLoopHook: an object called once per main-loop pass.  Construction
// registers it and destruction unregisters it; DispatchMainLoopHooks calls them
// all in creation order.
#pragma once

class CxMainLoopHook {
public:
    CxMainLoopHook();
    virtual ~CxMainLoopHook();
    CxMainLoopHook(const CxMainLoopHook&) = delete;
    CxMainLoopHook& operator=(const CxMainLoopHook&) = delete;

    virtual void OnMainLoop() = 0;
};

// The per-pass callback: calls every registered hook in creation order.  A hook
// may destroy itself or any other hook during its call, also from a nested loop.
void DispatchMainLoopHooks();
// Hooks registered now.
int CountMainLoopHooks();
