// The full-screen layer's injection points: every library call counts itself and
// takes an injected failure when a test set one.
#include "platform/PlatDDrawInternal.h"

PlatDDTestState& PlatDDTestStateOf()
{
    static PlatDDTestState* s = new PlatDDTestState; // used until the process ends
    return *s;
}

PlatDDResult PlatDDInjected(PlatDDTestCall call)
{
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    PlatDDInjection& i = t.calls[call];
    i.calls++;
    if (i.remaining == 0)
        return PLAT_DD_OK;
    if (i.remaining > 0)
        i.remaining--;
    // The library calls fail with null; any non-zero value says so.
    return i.result ? i.result : PLAT_DDERR_GENERIC;
}

void PlatDDMasks16(uint32_t masks[3])
{
    PlatDDTestState& t = PlatDDTestStateOf();
    std::lock_guard<std::mutex> lock(t.lock);
    for (int c = 0; c < 3; ++c)
        masks[c] = t.masks16[c];
}
