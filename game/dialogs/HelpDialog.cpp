// HelpDialog: header, help text and OK button.
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/IntroDialog.h"

// Makes the header and the OK button in the constructor; the help text appears only once
// SetHelpText gets a string that is not empty.
HelpDialog::HelpDialog(int32_t nFontID) : CommonDialog(nFontID)
{
    LoadPicture(m_Header, "hdr_help.tga");
    m_Header.Show(25, 25, KIV_ANCHOR_TOPLEFT);
    MakeButton(m_OkButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
}

HelpDialog::~HelpDialog() {}

void HelpDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    IntroDialog::EndsOnNotify(*this, nType, pSender, nCode, nData);
}

void HelpDialog::SetHelpText(const char* pszText)
{
    // Returning before MakeText leaves the text object, and whatever it shows, untouched.
    if (!pszText || !pszText[0])
        return;
    MakeText(m_Text, 24, 70, 230, 190, 0xCC);
    m_Text.SetZ(KIV_Z_BOTTOM);
    m_Text.SetText(pszText);
    m_Text.Show();
}
