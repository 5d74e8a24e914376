// The game's application.
#include "game/app/CDriftfallApp.h"
#include "game/app/CTitleScreen.h"
#include "game/dialogs/CommonDialog.h"
#include "game/rooms/CGameRoom.h"
#include "game/rooms/CMainMenu.h"
#include "app/frame/KivGamePath.h"
#include "app/sound/CxWave.h"
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"
#include "graphics/KivImageFilters.h"

#include <cstdio>
#include <new>

// Connects the game to the engine's application frame, from choosing the display to creating
// rooms. m_dwConfig carries the display choice, set in Init from the settings or changed by
// ToggleFullScreen ahead of a restart. Start sets up the loaders, font and sound that Stop later
// releases, and m_nGameFontID is valid between the two. m_bActive and m_nSavedVolume tie each
// deactivation to the activation that follows it.
int g_bSkipTitleScreen = 0;
int32_t g_nGameMode = 0;

const char* GetGameModeName(int32_t nMode)
{
    static const char* const kNames[DRIFT_MODE_COUNT] = {"Classic", "Puzzle", "Tactics"};
    return nMode >= 0 && nMode < DRIFT_MODE_COUNT ? kNames[nMode] : kNames[0];
}

namespace {

const ST_APP_PARAMS kParams = {"Driftfall", "Driftfall.ini", 0, 0, 640, 480, 16, KIV_CFG_DIRECTDRAW};
const int32_t kTitleTimeOut = 3000;
const int32_t kMaxVolume = 127;
// Every dialog of the game shows the frame picture and is answered by its OK button.
const char* const kDialogPictures[] = {DRIFT_DIALOG_FRAME_PICTURE, DRIFT_OK_BUTTON_PICTURE};

} // namespace

CDriftfallApp::CDriftfallApp()
    : CxGameApp(kParams),
      m_nSavedVolume(0),
      m_bActive(0),
      m_pPausedRoom(nullptr),
      m_nGameFontID(0)
{
    // The game's own build stamp, "Mmm dd yyyy hh:mm:ss".
    std::snprintf(m_szVersion, sizeof(m_szVersion), "%.63s", __DATE__ " " __TIME__);
}

CDriftfallApp::~CDriftfallApp() {}

int32_t CDriftfallApp::Init()
{
    // The flag already in m_dwConfig is both the initial value and the default, so without the
    // setting the constructor's full-screen choice stands.
    int32_t useDirectDraw = (m_dwConfig & KIV_CFG_DIRECTDRAW) ? 1 : 0;
    GetInt("Engine", "UseDirectDraw", &useDirectDraw, useDirectDraw);
    if (useDirectDraw == 0)
        m_dwConfig = DRIFT_CFG_WINDOW;
    return CxGameApp::Init();
}

int32_t CDriftfallApp::Start()
{
    StartSound(nullptr);
    RegisterImageFilter(".tga", LoadTarga, nullptr);
    RegisterFontFilter(".ttf", CreateFreeTypeFont);
    if (CheckDialogPictures() != 0)
        return m_nError; // before any room or dialog is built: one report, no main loop
    LoadFont(BuildGamePath("$INSTALLPATH\\RES\\pakenham.ttf"), &m_nGameFontID);
    CxGameApp::Start();
    if (!g_bSkipTitleScreen)
        ShowTitleScreen();
    PushRoom(0);
    return m_nError;
}

int32_t CDriftfallApp::EndRun()
{
    // Forgotten once the rooms are gone: leaving them may still pass focus messages.
    const int32_t result = CxGameApp::EndRun();
    m_pPausedRoom = nullptr;
    return result;
}

int32_t CDriftfallApp::Stop()
{
    CxGameApp::Stop();
    m_pPausedRoom = nullptr; // a run ended by a thrown error deletes its rooms here
    RemoveFont(m_nGameFontID);
    m_nGameFontID = 0;
    UnregisterFontFilter("*");
    UnregisterImageFilter("*");
    StopSound();
    return m_nError;
}

int32_t CDriftfallApp::CheckDialogPictures()
{
    for (const char* name : kDialogPictures) {
        const CxString path = BuildGamePath("$INSTALLPATH\\RES\\%s", name);
        if (!FileExists(path)) {
            SetError(this, KIV_ERR_NOTFOUND,
                     "%s is missing.\nThe game's dialogs cannot be shown or answered without it,\nso the game "
                     "cannot go on: install the game again.",
                     static_cast<const char*>(path));
            return m_nError;
        }
    }
    return 0;
}

void CDriftfallApp::OnActivate()
{
    if (m_bActive)
        return;
    m_bActive = 1;
    if (m_nSavedVolume != 0)
        SetMasterVolume(m_nSavedVolume);
    // The room switch may have happened meanwhile (the menu's leave fade): the
    // room that was paused is the one that owes a resume.
    CxGameWindow* room = m_pPausedRoom;
    m_pPausedRoom = nullptr;
    if (room && room->GetPauseCount() > 0)
        room->RemovePause();
}

void CDriftfallApp::OnDeactivate()
{
    if (!m_bActive)
        return;
    m_bActive = 0;
    m_pPausedRoom = GetCurrentRoom();
    if (m_pPausedRoom)
        m_pPausedRoom->AddPause();
    // Only a volume of the sound library's scale is worth restoring later.
    const int32_t volume = GetMasterVolume();
    if (volume >= 0 && volume <= kMaxVolume)
        m_nSavedVolume = volume;
    SetMasterVolume(0);
}

CxGameWindow* CDriftfallApp::CreateRoom(int32_t nId)
{
    switch (nId) {
    case 0:
        // A failed allocation gives null, the same answer as an unknown id.
        return new (std::nothrow) CMainMenu;
    case 1:
        return new (std::nothrow) CGameRoom;
    default:
        return nullptr;
    }
}

int CDriftfallApp::ToggleFullScreen()
{
    if (!(m_dwConfig & KIV_CFG_DIRECTDRAW)) {
        m_dwConfig = KIV_CFG_DIRECTDRAW;
        SetInt("Engine", "UseDirectDraw", 1);
    } else {
        if (GetDesktopDepth() <= 8)
            return 0; // a window needs more colours than the desktop has
        m_dwConfig = DRIFT_CFG_WINDOW;
        SetInt("Engine", "UseDirectDraw", 0);
    }
    OnQuit(); // the current room ends the dialog that asked for the switch
    m_bQuit = 1;
    m_bRestart = 1;
    return 1;
}

void CDriftfallApp::ShowTitleScreen()
{
    CTitleScreen title;
    int32_t timeOut = kTitleTimeOut;
    GetInt("Driftfall", "TitleScreenTimeOut", &timeOut, kTitleTimeOut);
    // The timer starts before the picture is loaded, so loading time counts towards the time-out.
    title.GetTimer().Start(static_cast<uint32_t>(timeOut));
    title.Load(BuildGamePath("$INSTALLPATH\\RES\\title_screen.tga"), 1);
    title.AttachTo(nullptr);
    title.Show(0, 0, KIV_ANCHOR_TOPLEFT);
    title.DoModal();
    title.Hide();
    title.Detach();
    title.FreeImage();
}

int32_t CDriftfallApp::GetGameFontID()
{
    CDriftfallApp* app = dynamic_cast<CDriftfallApp*>(g_pApp);
    if (app && app->m_nGameFontID != 0 && FindFont(app->m_nGameFontID))
        return app->m_nGameFontID;
    return -1;
}

int32_t CDriftfallApp::GameColor(int32_t r, int32_t g, int32_t b)
{
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    if (app && app->GetScreen())
        return static_cast<int32_t>(app->MakeScreenColor(r, g, b));
    // For example (255, 128, 0) becomes 31, 32 and 0, giving 0xFC00.
    return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
}
