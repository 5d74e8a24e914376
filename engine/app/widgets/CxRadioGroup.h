// CxRadioGroup: a sprite that is the parent of radio buttons and keeps at most one
// of them down: when one is pressed, every other enabled one goes up.
#pragma once
#include "app/display/CxSprite.h"

class CxButton;

class CxRadioGroup : public CxSprite {
public:
    CxRadioGroup();
    ~CxRadioGroup() override;

    // A press of a child radio button sets the group's other enabled radio buttons
    // up; every notification then goes on to the group's parent.
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    // Enables every disabled radio child, then the group.
    int32_t Enable() override;
    // Disables every enabled radio child, then the group.
    int32_t Disable() override;

protected:
    // The child as a radio button, or null when it is none.
    static CxButton* AsRadio(CxDisplayObject* pChild);
};
