// CDriftfallApp: the game's application: full screen or window, the game's image
// and font loaders and its text font, the title screen before the first room, the
// room factory, pausing and muting while the window is inactive, and the switch
// between full screen and window.
#pragma once
#include "app/frame/CxGameApp.h"

#include <cstdint>

// Set by the options dialog before a display restart: the next Start goes straight
// to the main menu.  The main menu clears it.
extern int g_bSkipTitleScreen;

// The configuration flags of a framed, centred window with a system menu.
const uint32_t DRIFT_CFG_WINDOW = KIV_CFG_FRAMED | KIV_CFG_CENTERED | KIV_CFG_SYSMENU;

class CDriftfallApp : public CxGameApp {
public:
    // "Driftfall", "Driftfall.ini", 640 x 480 x 16, DirectDraw; the version text
    // is the game's build stamp.
    CDriftfallApp();
    ~CDriftfallApp() override;

    // [Engine] UseDirectDraw 0 chooses the window.
    int32_t Init() override;
    // Sound, the ".tga" and ".ttf" loaders, the dialog pictures' check (a missing one
    // ends the start), the game font, the engine's start, the title screen (unless
    // skipped) and the main menu as the pending room.
    int32_t Start() override;
    // The rooms go: the room paused by a deactivation is forgotten with them.
    int32_t EndRun() override;
    // The engine's stop, then the font, the loaders and sound.
    int32_t Stop() override;
    // Resumes the room that the deactivation paused (also when another room has
    // become current since) and restores the volume.
    void OnActivate() override;
    // Pauses the current room once, remembers it and mutes.
    void OnDeactivate() override;
    // 0 the main menu, 1 the playfield, null for any other id.
    CxGameWindow* CreateRoom(int32_t nId) override;

    // Requests a restart in the other display mode and records it in [Engine]
    // UseDirectDraw; full screen stays on a desktop of 8 bits per pixel or fewer.
    // 1 when the restart was requested, 0 when nothing changed.
    int ToggleFullScreen();
    // The title picture until a key, a left click or [Driftfall] TitleScreenTimeOut ms.
    void ShowTitleScreen();
    // The dialogs' frame and OK button pictures, without which no dialog can be
    // answered: 0, or a missing one reported and its code (9) as the error.
    int32_t CheckDialogPictures();

    int32_t GetSavedVolume() const { return m_nSavedVolume; }
    int IsActiveFlag() const { return m_bActive; }
    int32_t GetFontID() const { return m_nGameFontID; }

    // The game's text font for texts to use: the loaded game font, or the default
    // font (-1) when it is missing or the application is another one.
    static int32_t GetGameFontID();
    // The screen's pixel value of the colour (16-bit 5-6-5 without a screen).
    static int32_t GameColor(int32_t r, int32_t g, int32_t b);

protected:
    int32_t m_nSavedVolume; // 0..127; 0 = nothing saved
    int m_bActive;
    CxGameWindow* m_pPausedRoom; // borrowed: the room the deactivation paused
    int32_t m_nGameFontID;
};

// The game mode: 0 "Classic", 1 "Puzzle", 2 "Tactics".
extern int32_t g_nGameMode;
const int32_t DRIFT_MODE_COUNT = 3;
// The mode's name, which names its rules file, header picture and high-score file;
// "Classic" for a mode outside 0 to 2.
const char* GetGameModeName(int32_t nMode);
