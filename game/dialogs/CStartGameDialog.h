// CStartGameDialog: one game mode's panel in the main menu: the mode's header, its
// instructions, its high-score table, and the Start and Cancel buttons.  It is not
// run modally; the menu slides it in and out and hears its close request.
#pragma once
#include "game/dialogs/CommonDialog.h"
#include "game/play/CHighScore.h"
#include "app/display/CxDrawText.h"
#include "app/display/CxSprite.h"
#include "app/sound/CxWave.h"
#include "app/widgets/CxButton.h"

#include <cstdint>

// A dialog asks its parent to close it (no sender, code 0, data 0).
const int32_t DRIFT_NOTIFY_CLOSE_DIALOG = 0x10000000;
// The high-score files were deleted (no sender, code 0, data 0).
const int32_t DRIFT_NOTIFY_SCORES_CLEARED = 0x20000000;

class CStartGameDialog : public CommonDialog {
public:
    static const int32_t kRows = 5;

    // The Start and Cancel buttons and the start sound; Setup fills the rest.
    explicit CStartGameDialog(int32_t nFontID);
    ~CStartGameDialog() override;

    // Start: the mode becomes the game's, the playfield is pushed and the start
    // sound plays.  Cancel: the parent is asked to close the dialog.
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    // Fills the dialog for a mode: header, instruction text from the mode's rules
    // file, and the table of its high-score file (none when there is no file).
    virtual void Setup(int32_t nMode);

    int32_t GetMode() const { return m_nMode; }
    CxButton& GetStartButton() { return m_StartButton; }
    CxButton& GetCancelButton() { return m_CancelButton; }
    CxDrawText& GetInstructionText() { return m_Instructions; }
    CxDrawText& GetTableTitle() { return m_TableTitle; }
    CHighScore& GetRow(int32_t i) { return m_aRows[i < 0 ? 0 : i >= kRows ? kRows - 1 : i]; }
    CxSprite& GetHeader() { return m_Header; }
    CxWave& GetStartSound() { return m_StartSound; }

private:
    // The five rows from the table's records.
    void ShowRows(const class HighScoreFile& table);

    CxButton m_StartButton;
    CxButton m_CancelButton;
    CxDrawText m_Instructions;
    CxDrawText m_TableTitle;
    CHighScore m_aRows[kRows];
    CxSprite m_Header;
    CxWave m_StartSound;
    int32_t m_nMode;
};
