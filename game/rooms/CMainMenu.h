// CMainMenu: room 0, the menu the game enters after the title screen and comes back
// to after a game: a scrolling sky behind mountains and snowfall, the menu picture
// with its four latching buttons and the exit button, music, and one dialog at a
// time slid in from the right edge (a start-game dialog per mode, the options).
#pragma once
#include "app/display/CxAnimation.h"
#include "app/display/CxPanorama.h"
#include "app/display/CxSprite.h"
#include "app/frame/CxGameWindow.h"
#include "app/sound/CxWave.h"
#include "app/timers/CxTimer.h"
#include "app/widgets/CxButton.h"
#include "app/widgets/CxRadioButton.h"
#include "app/widgets/CxRadioGroup.h"
#include "game/app/CDriftfallApp.h"
#include "game/dialogs/COptionsDialog.h"
#include "game/dialogs/CStartGameDialog.h"
#include "game/play/SnowField.h"

#include <cstdint>

// Alt+Enter.
const int32_t DRIFT_KEY_ALT_ENTER = 0x1000000D;

// Where a dialog waits off screen and where it stands when open, and its speed.
const int32_t DRIFT_DIALOG_OUT_X = 640;
const int32_t DRIFT_DIALOG_IN_X = 340;
const int32_t DRIFT_DIALOG_Y = 40;
const float DRIFT_DIALOG_SPEED = 1200.0f;

class CMainMenu : public CxGameWindow, public CxAnimationListener {
public:
    // Builds every member; the dialogs make their own pictures and sounds.
    CMainMenu();
    ~CMainMenu() override;

    // Alt+Enter switches between full screen and a window (not while a modal
    // dialog runs); every key then goes on.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    int32_t OnEnter() override;
    int32_t OnLeave() override;
    // Dialog switching, the sky's step, the cleaner.
    void OnUpdate() override;
    // The snowfall halts and the wind pauses while the window is inactive.
    void Pause() override;
    void Resume() override;
    // The end of a slide-out started by a switch closes the dialog it moved.
    void OnAnimationEvent(CxAnimation* pAnimation) override;

    void RequestDialog(CommonDialog* pDialog) { m_pPendingDialog = pDialog; }
    // Shows the dialog off screen and slides it in.
    void SlideIn(CommonDialog* pDialog);
    void SlideOut(CommonDialog* pDialog);
    // A dialog asked to close: it slides out, the buttons go up and the saved
    // effect volume is given to the menu's sounds.
    void OnDialogClosed();
    // The three start dialogs set up again (after the high scores were cleared).
    void ReloadHighScores();

    CStartGameDialog& GetStartDialog(int32_t nMode) { return m_aStartDialogs[nMode < 0 || nMode > 2 ? 0 : nMode]; }
    COptionsDialog& GetOptionsDialog() { return m_OptionsDialog; }
    CommonDialog* GetOpenDialog() const { return m_pOpenDialog; }
    CommonDialog* GetPendingDialog() const { return m_pPendingDialog; }
    CxAnimation& GetSlide() { return m_Slide; }
    CxButton& GetExitButton() { return m_ExitButton; }
    CxRadioButton& GetOptionsButton() { return m_OptionsButton; }
    // The latching button of a mode (0 to 2).
    CxRadioButton& GetModeButton(int32_t nMode);
    CxWave& GetMusic() { return m_Music; }
    CxWave& GetClickSound() { return m_ClickSound; }
    SnowField& GetSnowField() { return m_SnowField; }
    CxRadioGroup& GetMenuPicture() { return m_MenuPicture; }
    CxPanorama& GetSky() { return m_Sky; }
    CxTimer& GetSkyTimer() { return m_SkyTimer; }
    int32_t GetSkySpeed() const { return m_nSkySpeed; }
    int32_t GetSkyFrequency() const { return m_nSkyFrequency; }
    int GetSkyDirection() const { return m_bSkyLeft; }

    // 1 until the first entry that is not a display restart.
    static int IsFirstEntry() { return s_bFirstEntry; }
    static void SetFirstEntry(int bFirst) { s_bFirstEntry = bFirst ? 1 : 0; }

private:
    // Starts the sky timer for one step; a frequency of 0 or less keeps the sky still.
    void StartSkyTimer();
    void LoadButton(CxButton& button, const char* pszPicture, CxDisplayObject* pParent, int32_t x, int32_t y);

    CxAnimation m_Slide;
    CStartGameDialog m_aStartDialogs[DRIFT_MODE_COUNT];
    COptionsDialog m_OptionsDialog;
    CxButton m_ExitButton;
    CxRadioButton m_OptionsButton;
    CxRadioButton m_ClassicButton;
    CxRadioButton m_PuzzleButton;
    CxRadioButton m_TacticsButton;
    CxWave m_ClickSound;
    CxWave m_RollOverSound;
    CxWave m_Music;
    SnowField m_SnowField;
    CxRadioGroup m_MenuPicture;
    CxSprite m_Mountains;
    CxPanorama m_Sky;
    CxTimer m_SkyTimer;
    CommonDialog* m_pOpenDialog;
    CommonDialog* m_pPendingDialog;
    int32_t m_nSkySpeed;
    int32_t m_nSkyFrequency;
    int m_bSkyLeft;

    static int s_bFirstEntry;
};
