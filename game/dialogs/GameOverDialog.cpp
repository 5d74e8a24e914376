// GameOverDialog: the final score, the table rows and the name entry.
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/IntroDialog.h"
#include "game/data/HighScoreFile.h"

// Setup fills the dialog for one finished game: pictures are loaded only while missing, and the
// texts and rows are set anew on each call. When the score has a rank, the name box sits in that
// row and takes over the dialog's focus, and GetPlayerName reads what it holds.
GameOverDialog::GameOverDialog(int32_t nFontID) : CommonDialog(nFontID) {}

GameOverDialog::~GameOverDialog() {}

void GameOverDialog::OnSetFocus()
{
    if (m_NameBox.IsShown())
        m_NameBox.SetFocus();
}

void GameOverDialog::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    // Enter and Esc are tested here because the CommonDialog handler ends the dialog only on the
    // quit keys.
    if (nKey == DRIFT_KEY_ENTER || nKey == DRIFT_KEY_ESCAPE || IsQuitKey(nKey)) {
        EndModal();
        return;
    }
    CxDisplayObject::OnKeyDown(nKey, nRepeat);
}

void GameOverDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    IntroDialog::EndsOnNotify(*this, nType, pSender, nCode, nData);
}

void GameOverDialog::Setup(int32_t nScore, const HighScoreFile& table, int32_t nRank)
{
    if (!m_Header.GetImage())
        LoadPicture(m_Header, "hdr_gameover.tga");
    m_Header.Show(25, 23, KIV_ANCHOR_TOPLEFT);
    MakeText(m_ScoreText, 20, 60, Width() - 20, 60, 0x4C);
    m_ScoreText.SetText(FormatString("Final score: %d", nScore));
    m_ScoreText.Show();
    if (!m_OkButton.GetImage())
        MakeButton(m_OkButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
    m_OkButton.Show(175, 272, KIV_ANCHOR_TOPLEFT);
    for (int32_t i = 0; i < kRows; i++) {
        CHighScore& row = m_aRows[i];
        row.SetEntry(i, table.GetName(i), table.GetScore(i));
        row.AttachTo(this);
        row.Show(20, 100 + i * row.GetHeight(), KIV_ANCHOR_TOPLEFT);
    }
    // Ranks 0 to 4 have a row; -1 or 5 gets no box. The Hide also covers a box still shown from an
    // earlier Setup.
    if (nRank < 0 || nRank >= kRows) {
        m_NameBox.Hide();
        return;
    }
    // The row is the box's parent, so rank 2 puts it in the third row.
    m_NameBox.Create(20, 0, 135, kRowHeight, &m_aRows[nRank], 0);
    m_NameBox.SetZ(KIV_Z_TOP);
    m_NameBox.SetMaxLength(kMaxNameLength);
    m_NameBox.SetText("");
    m_NameBox.Show();
}

CxString GameOverDialog::GetPlayerName() const { return CxString(m_NameBox.GetText()); }
