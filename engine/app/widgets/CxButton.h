// CxButton: a five-state push button drawn from a five-frame image strip, which
// tells its parent (notification type 0) when it goes up or down, when the pointer
// enters or leaves, when it is disabled and when it is clicked.
#pragma once
#include "app/display/CxSprite.h"

#include <cstdint>

// Button states.
enum : int32_t {
    KIV_BTN_UP = 0,
    KIV_BTN_DOWN = 1,      // latched or checked, pointer away (radio and check buttons)
    KIV_BTN_OVER = 2,      // up with the pointer over it
    KIV_BTN_DOWN_OVER = 3, // pressed
    KIV_BTN_DISABLED = 4,
    KIV_BTN_STATES = 5
};

// Codes of a button notification (type KIV_NOTIFY_BUTTON, data 0).
enum : int32_t {
    KIV_BN_RELEASED = 0, // went up
    KIV_BN_PRESSED = 1,  // went down
    KIV_BN_ENTERED = 2,  // the pointer entered
    KIV_BN_DISABLED = 4,
    KIV_BN_CLICKED = 10, // released inside after a press
    KIV_BN_LEFT = 11     // the pointer left, or released outside
};

// The kind masks of the latching buttons.
const uint32_t KIV_KIND_RADIO_BUTTON = KIV_KIND_SPRITE | KIV_KIND_BUTTON | KIV_KIND_RADIO;
const uint32_t KIV_KIND_CHECK_BUTTON = KIV_KIND_SPRITE | KIV_KIND_BUTTON | KIV_KIND_CHECK;

class CxButton : public CxSprite {
public:
    CxButton();
    ~CxButton() override;

    // Stores the state, shows its frame and notifies the parent of the change.
    // A state outside 0 to 4 is ignored.
    virtual int32_t SetState(int32_t nState);
    virtual int32_t GetState() const;

    // Back to the state kept by Disable (state 0 for a plain button).  A button that
    // is not disabled keeps its state.
    int32_t Enable() override;
    // Releases the capture, keeps the state of a radio or check button and goes to
    // state 4.
    int32_t Disable() override;
    // Gives up any capture this button took, then hides.
    int32_t Hide() override;

    // The button takes every mouse event it gets (the result is 1), also those it
    // ignores because of its state: none climbs to the parent.
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonUp(uint32_t nFlags, const CxPoint& pt) override;

    // The image frames shown in states 0 to 4.
    void SetStateFrames(int32_t n0, int32_t n1, int32_t n2, int32_t n3, int32_t n4);
    int32_t GetStateFrame(int32_t nState) const;
    int32_t GetKeptState() const { return m_nKeptState; }

protected:
    // Whether a point in own coordinates is on the button: its visible rectangle,
    // or its image's pixels with the pixel hit test.
    bool IsInside(const CxPoint& pt);
    // Whether the point lies in (0, 0, width - 1, height - 1).
    bool IsOnButton(const CxPoint& pt) const;
    // Radio and check buttons: the pointer-over part of the state follows the
    // pointer, the down part is kept.
    int32_t LatchingMouseMove(const CxPoint& pt);
    // Sends the codes a change from one state to the other stands for.
    void NotifyStateChange(int32_t nOld, int32_t nNew);
    void NotifyParent(int32_t nCode);

    int32_t m_anStateFrames[KIV_BTN_STATES];
    int32_t m_nState;
    int32_t m_nKeptState; // the state Enable restores, -1 none
};
