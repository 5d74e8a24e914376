// CxDialogBox: a sprite that runs a nested modal loop of application passes, with
// the mouse capture and the focus, until it is ended (or errors pile up).
#pragma once
#include "app/display/CxSprite.h"

#include <cstdint>

// One pass of the application's main loop (at most one message, the per-pass
// callbacks, the frame); nonzero ends the loop.  The application core installs it.
typedef int (*KivModalPassFunc)();
void SetModalPassFunc(KivModalPassFunc pfnPass);
KivModalPassFunc GetModalPassFunc();

// Reported errors at which modal loops (like the main loop) end.
const int32_t KIV_MAX_LOOP_ERRORS = 3;

class CxDialogBox : public CxSprite {
public:
    CxDialogBox();
    ~CxDialogBox() override;

    // Runs passes until EndModal, a pass returning nonzero, the third reported
    // error or the application's close request (CxApp::RequestClose); the focus
    // and the capture are given back afterwards.  Returns m_nError.
    virtual int32_t DoModal();
    // The loop ends after the current pass.
    virtual void EndModal();

    int IsModalEnded() const { return m_bEndModal != 0; }
    // The modal loops running now, nested ones counted (0 outside every loop).
    static int32_t GetModalDepth();

protected:
    int32_t m_bEndModal;
};
