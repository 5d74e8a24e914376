// CCreditsDialog: the credits picture over the screen until a key or a click.
#pragma once
#include "game/dialogs/CommonDialog.h"

class CCreditsDialog : public CommonDialog {
public:
    explicit CCreditsDialog(int32_t nFontID);

    // The quit keys end the dialog; any other key first goes to the parent, then
    // ends it.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    // The click goes to the base, then the dialog ends.
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;

    // Shows "$INSTALLPATH\RES\credits.tga" in place of the shared frame, for this
    // dialog only: the picture is its own, keyed by its pixel (0, 0).
    int32_t LoadCredits();
};
