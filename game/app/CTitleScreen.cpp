// The title screen.
#include "game/app/CTitleScreen.h"

// Turns three kinds of event into EndModal; the timer's listener is this screen until the
// destructor clears it, before m_Timer itself is destroyed.
CTitleScreen::CTitleScreen() { m_Timer.SetListener(this); }

CTitleScreen::~CTitleScreen() { m_Timer.SetListener(nullptr); }

void CTitleScreen::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    EndModal();
    CxDisplayObject::OnKeyDown(nKey, nRepeat);
}

int32_t CTitleScreen::OnLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    EndModal();
    return CxDisplayObject::OnLButtonDown(nFlags, pt);
}

void CTitleScreen::OnTimer(CxTimerCallBack*) { EndModal(); }
