// EndLevelDialog: header, OK button and the three score lines.
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/IntroDialog.h"
#include "foundation/CxString.h"

// Loads the header and the OK button once, in the constructor, while SetScores builds the three
// score lines from the values it is given. Notices go through IntroDialog::EndsOnNotify, so a
// click on OK ends the dialog.
EndLevelDialog::EndLevelDialog(int32_t nFontID) : CommonDialog(nFontID)
{
    LoadPicture(m_Header, "complete.tga");
    m_Header.Show(Width() / 2, 10, KIV_ANCHOR_TOP);
    MakeButton(m_OkButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
}

EndLevelDialog::~EndLevelDialog() {}

void EndLevelDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    IntroDialog::EndsOnNotify(*this, nType, pSender, nCode, nData);
}

void EndLevelDialog::SetScores(int32_t nLevelPoints, int32_t nBonus, int32_t nTotal)
{
    static const char* const kFormats[3] = {"Level points: %d", "Driftfall bonus: %d", "TOTAL POINTS: %d"};
    const int32_t values[3] = {nLevelPoints, nBonus, nTotal};
    for (int32_t i = 0; i < 3; i++) {
        // The tops fall at y 90, 120 and 150; the box height follows the font, but the step of 30
        // does not.
        MakeText(m_aLines[i], 50, 90 + 30 * i, 180, LineHeight(), 0x40);
        m_aLines[i].SetText(FormatString(kFormats[i], values[i]));
        m_aLines[i].Show();
    }
}
