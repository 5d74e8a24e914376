// CTitleScreen: the title picture shown in its own modal loop before the first
// room; a key, a left click or its timer's end closes it.
#pragma once
#include "app/timers/CxTimerCallBack.h"
#include "app/timers/CxTimerListener.h"
#include "app/widgets/CxDialogBox.h"

#include <cstdint>

class CTitleScreen : public CxDialogBox, public CxTimerListener {
public:
    CTitleScreen();
    ~CTitleScreen() override;

    // Each ends the loop, then passes the event on.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    // The time-out: ends the loop.
    void OnTimer(CxTimerCallBack* pTimer) override;

    CxTimerCallBack& GetTimer() { return m_Timer; }

protected:
    CxTimerCallBack m_Timer;
};
