// CCreditsDialog: the credits picture and the keys and clicks that end it.
#include "game/dialogs/CCreditsDialog.h"
#include "app/frame/KivGamePath.h"

CCreditsDialog::CCreditsDialog(int32_t nFontID) : CommonDialog(nFontID) {}

void CCreditsDialog::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    if (!IsQuitKey(nKey))
        CxDisplayObject::OnKeyDown(nKey, nRepeat);
    EndModal();
}

int32_t CCreditsDialog::OnLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    const int32_t result = CxDisplayObject::OnLButtonDown(nFlags, pt);
    EndModal();
    return result;
}

int32_t CCreditsDialog::LoadCredits()
{
    // Load frees the borrowed frame picture without deleting it.
    const int32_t result = Load(BuildGamePath("$INSTALLPATH\\RES\\credits.tga"), 1);
    SetImageBorrowed(0);
    if (GetImage())
        SetColorKeyFromPixel(nullptr);
    return result;
}
