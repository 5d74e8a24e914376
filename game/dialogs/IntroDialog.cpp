// IntroDialog: header, thumbnail and text of a level's start.
#include "game/dialogs/IntroDialog.h"

// The constructor makes the header and button that stay the same, and Setup supplies the thumbnail
// and text of the level. The static EndsOnNotify also serves other dialogs, which pass themselves
// in as the one to end.
IntroDialog::IntroDialog(int32_t nFontID) : CommonDialog(nFontID)
{
    LoadPicture(m_Header, "hdr_getready.tga");
    m_Header.Show(26, 18, KIV_ANCHOR_TOPLEFT);
    MakeButton(m_OkButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
}

IntroDialog::~IntroDialog() {}

bool IntroDialog::EndsOnNotify(CxDialogBox& dialog, int32_t nType, CxDisplayObject* pSender, int32_t nCode,
                               int32_t nData)
{
    if (nType == KIV_NOTIFY_BUTTON) {
        if (nCode == KIV_BN_CLICKED)
            dialog.EndModal();
        // A button notice counts as handled whatever its code, so it is not passed to the parent.
        return true;
    }
    if (CxDisplayObject* parent = dialog.GetParent())
        parent->OnNotify(nType, pSender, nCode, nData);
    return false;
}

void IntroDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    EndsOnNotify(*this, nType, pSender, nCode, nData);
}

void IntroDialog::Setup(const char* pszThumbnail, const char* pszText)
{
    if (pszThumbnail && pszThumbnail[0]) {
        LoadPicture(m_Thumbnail, pszThumbnail);
        m_Thumbnail.Show(82, 145, KIV_ANCHOR_TOPLEFT);
    } else {
        // Otherwise a thumbnail from an earlier Setup would stay on screen.
        m_Thumbnail.Hide();
    }
    MakeText(m_Text, 24, 60, 230, 86, 0xC9);
    m_Text.SetText(pszText);
    m_Text.Show();
}
