// YesNoDialog: the question, the two buttons and the answer keys.
#include "game/dialogs/YesNoDialog.h"

// Answer keys and button clicks both lead to Answer, which stores 1 or 0 and ends the modal run;
// GetAnswer is meant to be read after DoModal returns.
YesNoDialog::YesNoDialog(int32_t nFontID) : CommonDialog(nFontID), m_nAnswer(0)
{
    MakeText(m_Question, 0, 0, Width() - 40, 100, 0xC9);
    m_Question.Show(20, 80, KIV_ANCHOR_TOPLEFT);
    MakeButton(m_YesButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
    MakeButton(m_NoButton, "cancelbtn.tga", 47, 271);
}

YesNoDialog::~YesNoDialog() {}

int32_t YesNoDialog::DoModal()
{
    m_nAnswer = 0;
    return CommonDialog::DoModal();
}

void YesNoDialog::Answer(int32_t nAnswer)
{
    // Stored before EndModal, so the answer is already in place when the run ends.
    m_nAnswer = nAnswer;
    EndModal();
}

void YesNoDialog::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    switch (nKey) {
    case 'Y':
    case 'y':
        Answer(1);
        break;
    case 'N':
    case 'n':
    case DRIFT_KEY_ESCAPE:
        Answer(0);
        break;
    default:
        // A quit key skips Answer, so the 0 set by DoModal stands.
        if (IsQuitKey(nKey))
            EndModal();
        else
            CxDisplayObject::OnKeyDown(nKey, nRepeat);
        break;
    }
}

void YesNoDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    // On false the parent has already been told, so nothing is left to do here.
    if (!IsButtonNotice(nType, pSender, nCode, nData))
        return;
    if (nCode != KIV_BN_CLICKED)
        return;
    if (pSender == &m_YesButton)
        Answer(1);
    else if (pSender == &m_NoButton)
        Answer(0);
}
