// CFader: the screen fade.  RunFade shows a picture of a display object in place of
// the object, inside a modal loop, and steps the picture's mix with a colour once per
// step interval until it has gone from one end to the other; then the object returns.
#pragma once
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimer.h"
#include "app/widgets/CxDialogBox.h"
#include "graphics/CxSurf.h"

#include <cstdint>

class CFader : public CxDialogBox, public CxMainLoopHook {
public:
    CFader();
    ~CFader() override;

    // One level step when the step timer has run out; past either end the fader
    // draws nothing more and ends its modal loop.
    void OnMainLoop() override;

    CxTimer& GetStepTimer() { return m_StepTimer; }

private:
    CxTimer m_StepTimer;
};

// From the colour alone to the object (step +5 from level 0).
void FadeIn(int32_t nColor, CxDisplayObject* pObject);
// From the object to the colour alone (step -5 from level 255).
void FadeOut(int32_t nColor, CxDisplayObject* pObject);
// Runs one fade of the object (in its parent, at the parent's (0, 0)) and returns
// when it has ended; the object is back in its parent afterwards.
void RunFade(int32_t nColor, CxDisplayObject* pObject, int32_t nStep, int32_t nStartLevel);
// The mixing callback for a picture of that width: the MMX one for a multiple of 4
// on a processor with MMX, else the plain one.
PFN_BLT_CALLBACK ChooseFadeBlend(int32_t nWidth);
