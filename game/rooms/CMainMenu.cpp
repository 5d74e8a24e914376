// CMainMenu: entry and leave, the sky, the buttons and the dialog slides.
#include "game/rooms/CMainMenu.h"
#include "game/app/CFader.h"
#include "app/frame/CxWindowApp.h"
#include "app/frame/KivGamePath.h"
#include "app/widgets/CxDialogBox.h"
#include "foundation/CxSysInfo.h"

#include <algorithm>
#include <cmath>

// Shared by all menu objects and cleared in OnEnter. An entry that reopens the options panel
// leaves it as it is.
int CMainMenu::s_bFirstEntry = 1;

namespace {

const int32_t kWhite = 0xFFFFFF;
const int32_t kMusicLoops = 999999;
const int32_t kDefaultSkySpeed = 3;
const int32_t kDefaultSkyFrequency = 10;
// SnowRate beyond this only multiplies flakes past what the field can show, and the
// snowfall's sizes and counts, whole numbers made from it, past 32 bits.
const float kMaxSnowRate = 10.0f;

bool IsFullScreenLive()
{
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    return app && (app->GetState() & KIV_STATE_DDRAWLIVE) != 0;
}

// Start and target share the same y, so a dialog moves purely sideways. Fields not set here stay
// zero.
ST_ANIM_ACTION SlideStep(int32_t nFromX, int32_t nToX)
{
    ST_ANIM_ACTION step{};
    step.dwFlags = KIV_ANIM_STOP | KIV_ANIM_SPEED | KIV_ANIM_MOVE | KIV_ANIM_POSITION;
    step.x = nFromX;
    step.y = DRIFT_DIALOG_Y;
    step.nTargetX = nToX;
    step.nTargetY = DRIFT_DIALOG_Y;
    step.fSpeed = DRIFT_DIALOG_SPEED;
    return step;
}

} // namespace

CMainMenu::CMainMenu()
    : m_aStartDialogs{CStartGameDialog(CDriftfallApp::GetGameFontID()),
                      CStartGameDialog(CDriftfallApp::GetGameFontID()),
                      CStartGameDialog(CDriftfallApp::GetGameFontID())},
      m_OptionsDialog(CDriftfallApp::GetGameFontID()),
      m_pOpenDialog(nullptr),
      m_pPendingDialog(nullptr),
      m_nSkySpeed(kDefaultSkySpeed),
      m_nSkyFrequency(kDefaultSkyFrequency),
      m_bSkyLeft(1)
{
}

CMainMenu::~CMainMenu() { m_Cleaner.Clean(); }

// Mode 0 and any number without a case of its own give the classic button, so the result is always
// a real button.
CxRadioButton& CMainMenu::GetModeButton(int32_t nMode)
{
    switch (nMode) {
    case 1:
        return m_PuzzleButton;
    case 2:
        return m_TacticsButton;
    default:
        return m_ClassicButton;
    }
}

// Places the button relative to the menu picture in depth, so OnEnter sets up that picture before
// calling this.
void CMainMenu::LoadButton(CxButton& button, const char* pszPicture, CxDisplayObject* pParent, int32_t x, int32_t y)
{
    button.Load(BuildGamePath("$INSTALLPATH\\RES\\%s", pszPicture), 3);
    button.PlaceAbove(&m_MenuPicture);
    button.AttachTo(pParent);
    button.SetStateFrames(0, 2, 1, 2, 0);
    button.Show(x, y, KIV_ANCHOR_TOPLEFT);
}

// Builds the scene from front to back: menu picture, snow, mountains, sky. Each layer is placed
// below the one before it, so the blocks cannot simply be swapped.
int32_t CMainMenu::OnEnter()
{
    m_pOpenDialog = nullptr;
    m_pPendingDialog = nullptr;
    Create(0, 0, 640, 480, nullptr, 0);
    AttachTo(nullptr);
    Show(0, 0, KIV_ANCHOR_TOPLEFT);

    m_MenuPicture.Load(BuildGamePath("$INSTALLPATH\\RES\\mainmenu.tga"), 1);
    // The colour of this pixel becomes the picture's transparent colour, and the layers behind
    // show through wherever it occurs. If the artwork changes, the point must still lie in such an
    // area.
    const CxPoint menuKey(370, 60);
    m_MenuPicture.SetColorKeyFromPixel(&menuKey);
    m_MenuPicture.AttachTo(this);
    m_MenuPicture.Show(0, 0, KIV_ANCHOR_TOPLEFT);

    m_SnowField.Create(312, 0, 325, 479, nullptr, 0);
    m_SnowField.PlaceBelow(&m_MenuPicture);
    m_SnowField.AttachTo(this);
    m_SnowField.Show();
    // Stays at 1 when there is no application object to ask. A setting of 25 becomes 10 and -2
    // becomes 0. The finite test has to come before the clamp, since a NaN fails both comparisons
    // and would pass through it.
    float snowRate = 1.0f;
    if (g_pApp)
        g_pApp->GetFloat("MainMenu", "SnowRate", &snowRate, 1.0f);
    // Below 0 snows as 0 does; a value that is no finite number is the default.
    snowRate = std::isfinite(snowRate) ? std::clamp(snowRate, 0.0f, kMaxSnowRate) : 1.0f;
    m_SnowField.SetIntensity(snowRate);
    m_SnowField.Start();

    m_Mountains.Load(BuildGamePath("$INSTALLPATH\\RES\\mountains.tga"), 1);
    m_Mountains.SetColorKeyFromPixel(nullptr);
    m_Mountains.PlaceBelow(&m_SnowField);
    m_Mountains.AttachTo(this);
    m_Mountains.Show(639, 479, KIV_ANCHOR_BOTTOMRIGHT);

    m_Sky.Create(300, 0, 340, 421, nullptr, 0);
    m_Sky.Load(BuildGamePath("$INSTALLPATH\\RES\\sky.tga"), 1);
    m_Sky.PlaceBelow(&m_Mountains);
    m_Sky.AttachTo(this);
    m_Sky.Show();

    // The present values also serve as the fallbacks, so a setting that is absent leaves the speed
    // or frequency as it was.
    if (g_pApp) {
        g_pApp->GetInt("MainMenu", "SkySpeed", &m_nSkySpeed, m_nSkySpeed);
        g_pApp->GetInt("MainMenu", "SkyUpdateFrequency", &m_nSkyFrequency, m_nSkyFrequency);
    }
    const int32_t effectVolume = COptionsDialog::ReadVolume("SoundEffectVolume");
    // The sky's direction is drawn anew on each entry and kept until the next.
    m_bSkyLeft = Random() % 2 == 0 ? 1 : 0;

    m_ClickSound.Load(BuildGamePath("$INSTALLPATH\\RES\\click.wav"));
    m_RollOverSound.Load(BuildGamePath("$INSTALLPATH\\RES\\rolloverbtns.wav"));
    m_ClickSound.SetVolume(effectVolume);
    m_RollOverSound.SetVolume(effectVolume);

    LoadButton(m_ExitButton, "exit.tga", this, 8, 360);
    LoadButton(m_OptionsButton, "options.tga", &m_MenuPicture, 151, 350);
    LoadButton(m_ClassicButton, "classic_btn.tga", &m_MenuPicture, 51, 112);
    LoadButton(m_PuzzleButton, "puzzle_btn.tga", &m_MenuPicture, 77, 176);
    LoadButton(m_TacticsButton, "tactics_btn.tga", &m_MenuPicture, 65, 241);
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++)
        GetModeButton(mode).SetState(KIV_BTN_UP);
    m_OptionsButton.SetState(KIV_BTN_UP);

    // The dialogs wait at DRIFT_DIALOG_OUT_X, the place where a slide in begins and a slide out
    // ends.
    m_OptionsDialog.SetZ(KIV_Z_TOP);
    m_OptionsDialog.AttachTo(this);
    m_OptionsDialog.Show(DRIFT_DIALOG_OUT_X, DRIFT_DIALOG_Y, KIV_ANCHOR_TOPLEFT);
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++) {
        CStartGameDialog& dialog = m_aStartDialogs[mode];
        dialog.SetZ(KIV_Z_TOP);
        dialog.AttachTo(this);
        dialog.Show(DRIFT_DIALOG_OUT_X, DRIFT_DIALOG_Y, KIV_ANCHOR_TOPLEFT);
        dialog.Setup(mode);
    }

    m_Slide.SetListener(this);
    // OnEnter can run again on the same object; clearing first keeps the list at exactly two
    // steps.
    m_Slide.RemoveAllActions();
    // The order matters: SlideIn starts step 0, SlideOut starts step 1, and OnAnimationEvent
    // recognises a slide out by the number 1.
    const ST_ANIM_ACTION steps[2] = {SlideStep(DRIFT_DIALOG_OUT_X, DRIFT_DIALOG_IN_X),
                                     SlideStep(DRIFT_DIALOG_IN_X, DRIFT_DIALOG_OUT_X)};
    m_Slide.AppendActions(steps, 2);

    m_Music.Load(BuildGamePath("$INSTALLPATH\\RES\\music0.wav"));
    m_Music.m_nLoopCount = kMusicLoops;
    m_Music.SetVolume(COptionsDialog::ReadVolume("MusicVolume"));
    m_Music.Play();

    if (g_bSkipTitleScreen) {
        // Back from a display restart that the options asked for: the panel is open.
        m_OptionsDialog.Setup(&m_Music, &m_SnowField.GetWindSound());
        m_OptionsDialog.Show(DRIFT_DIALOG_IN_X, DRIFT_DIALOG_Y, KIV_ANCHOR_TOPLEFT);
        m_pOpenDialog = &m_OptionsDialog;
    } else {
        // The menu's first appearance in a run of the program never fades in.
        if (!s_bFirstEntry && IsFullScreenLive())
            FadeIn(kWhite, this);
        s_bFirstEntry = 0;
    }
    // The request holds for one entry; the next one takes the normal path.
    g_bSkipTitleScreen = 0;
    StartSkyTimer();
    return m_nError;
}

void CMainMenu::StartSkyTimer()
{
    // A frequency of 0 or less has no step interval: the sky stands still.  Above
    // 1000 steps per second the sky steps once per frame.
    if (m_nSkyFrequency <= 0)
        return;
    // A frequency of 10 gives 100 ms and 3 gives 333. At 2000 the division gives 0, which is
    // raised to 1.
    const int32_t interval = 1000 / m_nSkyFrequency;
    m_SkyTimer.Start(static_cast<uint32_t>(interval > 0 ? interval : 1));
}

// The sounds stop first, then the screen fades while the menu can still be drawn, and only then
// are the buttons destroyed. There is no fade when the program is quitting.
int32_t CMainMenu::OnLeave()
{
    m_SnowField.Stop();
    m_SkyTimer.Stop();
    m_Music.Stop();
    m_Music.Unload();
    if (IsFullScreenLive() && !(g_pApp && g_pApp->IsQuitting()))
        FadeOut(kWhite, this);
    m_ExitButton.Destroy();
    m_OptionsButton.Destroy();
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++)
        GetModeButton(mode).Destroy();
    m_RollOverSound.Unload();
    m_ClickSound.Unload();
    // The dialogs are members and outlive the visit, so they are just hidden and taken off the
    // window; OnEnter attaches them again.
    for (CStartGameDialog& dialog : m_aStartDialogs) {
        dialog.Hide();
        dialog.Detach();
    }
    Destroy();
    CxGameWindow::OnLeave(); // every timer, and what the cleaner holds
    return m_nError;
}

void CMainMenu::OnUpdate()
{
    // Changes dialogs one slide at a time. If the options are open and a start dialog is pending,
    // the first idle frame slides the options out, OnAnimationEvent clears m_pOpenDialog at the
    // end of that slide, and the next idle frame slides the start dialog in. A request for the
    // dialog already open is dropped.
    if (!m_Slide.IsRunning() && m_pPendingDialog) {
        if (m_pPendingDialog == m_pOpenDialog) {
            m_pPendingDialog = nullptr;
        } else if (m_pOpenDialog) {
            SlideOut(m_pOpenDialog); // its end closes it; a later frame slides the new one in
        } else {
            SlideIn(m_pPendingDialog);
            m_pOpenDialog = m_pPendingDialog;
            m_pPendingDialog = nullptr;
        }
    }
    // At most one step per frame, so steps missed in a long frame are not made up for. With the
    // timer never started, the running test keeps the sky still.
    if (m_SkyTimer.IsRunning() && m_SkyTimer.GetRemaining() <= 0) {
        if (m_bSkyLeft)
            m_Sky.ScrollLeft(m_nSkySpeed);
        else
            m_Sky.ScrollRight(m_nSkySpeed);
        StartSkyTimer();
    }
    CxGameWindow::OnUpdate();
}

void CMainMenu::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    // A key that climbs here from a modal dialog (the clear question) is not the
    // menu's: a switch would be acted on only after the answer, into a run that
    // does not come back to the options.
    if (nKey == DRIFT_KEY_ALT_ENTER && CxDialogBox::GetModalDepth() == 0) {
        // The cast gives null when there is no application or it is of another class, and the
        // switch is then skipped. The key is passed on below in either case.
        if (CDriftfallApp* app = dynamic_cast<CDriftfallApp*>(g_pApp))
            app->ToggleFullScreen();
    }
    CxDisplayObject::OnKeyDown(nKey, nRepeat);
}

// Messages from the dialogs are dealt with first, and other types that are not from buttons go to
// the parent. OnEnter attaches the menu to no parent, hence the null test.
void CMainMenu::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType == DRIFT_NOTIFY_CLOSE_DIALOG) {
        OnDialogClosed();
        return;
    }
    if (nType == DRIFT_NOTIFY_SCORES_CLEARED) {
        ReloadHighScores();
        return;
    }
    if (nType != KIV_NOTIFY_BUTTON) {
        if (m_pParent)
            m_pParent->OnNotify(nType, pSender, nCode, nData);
        return;
    }
    const bool modeButton = pSender == &m_ClassicButton || pSender == &m_PuzzleButton || pSender == &m_TacticsButton;
    switch (nCode) {
    case KIV_BN_CLICKED:
        m_ClickSound.Play();
        // Exit acts on the click code, while the options and mode buttons act on the pressed code
        // below.
        if (pSender == &m_ExitButton && g_pApp)
            g_pApp->RequestQuit();
        break;
    case KIV_BN_PRESSED:
        m_ClickSound.Play();
        if (pSender == &m_OptionsButton) {
            // Setup comes before the request, so the panel is filled in before it slides into
            // view. It gets the music and the wind so that it can change their volume while open.
            m_OptionsDialog.Setup(&m_Music, &m_SnowField.GetWindSound());
            RequestDialog(&m_OptionsDialog);
        } else {
            // Finds the mode by comparing addresses; a press from any other button matches nothing
            // and opens no dialog.
            for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++) {
                if (pSender == &GetModeButton(mode))
                    RequestDialog(&m_aStartDialogs[mode]);
            }
        }
        break;
    case KIV_BN_ENTERED:
        if (modeButton)
            m_RollOverSound.Play();
        break;
    default:
        break;
    }
}

// Halts the snow and its wind. The music and the sky timer are not touched here.
void CMainMenu::Pause()
{
    m_SnowField.SetHalted(true);
    m_SnowField.GetWindSound().Pause();
}

void CMainMenu::Resume()
{
    m_SnowField.SetHalted(false);
    m_SnowField.GetWindSound().Resume();
}

// Finishes a slide out that OnUpdate began to make room for another dialog. The end of a slide in
// is step 0 and is ignored. After OnDialogClosed, m_pOpenDialog is already null, so Close is not
// called from here.
void CMainMenu::OnAnimationEvent(CxAnimation* pAnimation)
{
    if (!pAnimation || !m_pOpenDialog || pAnimation->GetCurAction() != 1 || pAnimation->GetTarget() != m_pOpenDialog)
        return;
    m_pOpenDialog->Close(); // the options dialog puts a previewed volume back
    m_pOpenDialog = nullptr;
}

void CMainMenu::SlideIn(CommonDialog* pDialog)
{
    // Put at the outer position before the slide starts, so the dialog does not flash up wherever
    // it last stood.
    pDialog->Show(DRIFT_DIALOG_OUT_X, DRIFT_DIALOG_Y, KIV_ANCHOR_TOPLEFT);
    m_Slide.SetTarget(pDialog);
    m_Slide.Start(0);
}

void CMainMenu::SlideOut(CommonDialog* pDialog)
{
    m_Slide.SetTarget(pDialog);
    m_Slide.Start(1);
}

// Runs when a dialog reports that it was closed. The pointer is cleared at once although the panel
// is still moving; OnUpdate waits for the slide to finish before it brings in another dialog.
void CMainMenu::OnDialogClosed()
{
    if (m_pOpenDialog) {
        SlideOut(m_pOpenDialog);
        m_pOpenDialog = nullptr;
    }
    m_OptionsButton.SetState(KIV_BTN_UP);
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++)
        GetModeButton(mode).SetState(KIV_BTN_UP);
    // The options may have saved a new effect volume, so it is read again and given to the menu's
    // two button sounds and the wind.
    const int32_t volume = COptionsDialog::ReadVolume("SoundEffectVolume");
    m_ClickSound.SetVolume(volume);
    m_RollOverSound.SetVolume(volume);
    m_SnowField.GetWindSound().SetVolume(volume);
}

// Runs the same Setup as OnEnter for every mode, so that no start dialog keeps showing scores from
// before the clearing.
void CMainMenu::ReloadHighScores()
{
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++)
        m_aStartDialogs[mode].Setup(mode);
}
