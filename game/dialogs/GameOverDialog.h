// GameOverDialog: the final score and the mode's five best scores, with a name box
// in the row of a score that entered the table; Enter, Esc or OK end it.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "game/play/CHighScore.h"
#include "app/display/CxDrawText.h"
#include "app/widgets/CxButton.h"
#include "app/widgets/CxCommonEdit.h"
#include "foundation/CxString.h"

class HighScoreFile;

class GameOverDialog : public CommonDialog {
public:
    static const int32_t kRows = 5;
    static const int32_t kRowHeight = 32;
    static const int32_t kMaxNameLength = 16;

    explicit GameOverDialog(int32_t nFontID);
    ~GameOverDialog() override;

    // With the name box shown, the focus goes on to it: typing goes straight in.
    void OnSetFocus() override;
    // Enter, Esc and the quit keys end the dialog; other keys go to the parent.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;

    // Lays the dialog out for the end of a game: the header, "Final score: %d", the
    // OK button and the table's five rows; with nRank 0 to 4 an empty name box of
    // at most 16 characters in that row, else no name box.
    void Setup(int32_t nScore, const HighScoreFile& table, int32_t nRank);
    // The text of the name box.
    CxString GetPlayerName() const;

    const CxDrawText& GetScoreText() const { return m_ScoreText; }
    const CxCommonEdit& GetNameBox() const { return m_NameBox; }
    CHighScore& GetRow(int32_t i) { return m_aRows[i < 0 ? 0 : i >= kRows ? kRows - 1 : i]; }

private:
    CxButton m_OkButton;
    CxSprite m_Header;
    CxDrawText m_ScoreText;
    CxCommonEdit m_NameBox;
    CHighScore m_aRows[kRows];
};
