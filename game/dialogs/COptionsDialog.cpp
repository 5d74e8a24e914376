// COptionsDialog: the volume previews, the saved settings, the display switch, the
// high-score clearing and the credits.
#include "game/dialogs/COptionsDialog.h"
#include "game/app/CDriftfallApp.h"
#include "game/data/HighScoreFile.h"
#include "game/dialogs/CCreditsDialog.h"
#include "game/dialogs/CStartGameDialog.h"
#include "game/dialogs/YesNoDialog.h"
#include "app/frame/CxApp.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxBuffer.h"

#include <algorithm>

namespace {

// 168 wide at x 100: the raising end stays inside the frame's inner line (x 272).
const int32_t kBarWidth = 168;
const int32_t kBarHeight = 34;
const int32_t kPageStep = 10;

// Without a window application this counts as windowed.
bool IsFullScreen()
{
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    return app && (app->GetConfig() & KIV_CFG_DIRECTDRAW) != 0;
}

} // namespace

// The clamp guards against values edited by hand: 300 becomes 127 and -5 becomes 0. Without an
// application the default is used. CStartGameDialog also calls this for its start sound.
int32_t COptionsDialog::ReadVolume(const char* pszKey)
{
    int32_t volume = KIV_DEFAULT_VOLUME;
    if (g_pApp)
        g_pApp->GetInt("Driftfall", pszKey, &volume, KIV_DEFAULT_VOLUME);
    return std::clamp(volume, 0, KIV_MAX_VOLUME);
}

COptionsDialog::COptionsDialog(int32_t nFontID)
    : CommonDialog(nFontID),
      m_pMusic(nullptr),
      m_pWind(nullptr),
      m_nMusicVolume(ReadVolume("MusicVolume")),
      m_nEffectVolume(ReadVolume("SoundEffectVolume"))
{
    MakeButton(m_OkButton, DRIFT_OK_BUTTON_PICTURE, 175, 272);
    MakeButton(m_CancelButton, "cancelbtn.tga", 47, 271);
    MakeButton(m_CreditsButton, "creditsbtn.tga", 86, 204);
    MakeButton(m_ClearButton, "clearbtn.tga", 35, 155);

    m_FullScreenCheck.Load(BuildGamePath("$INSTALLPATH\\RES\\screentoggle.tga"), 2);
    m_FullScreenCheck.SetStateFrames(0, 1, 0, 1, 0);
    m_FullScreenCheck.SetCheck(IsFullScreen());
    m_FullScreenCheck.AttachTo(this);
    m_FullScreenCheck.Show(187, 118, KIV_ANCHOR_TOPLEFT);

    m_FreezeSound.Load(BuildGamePath("$INSTALLPATH\\RES\\ballsfreeze.wav"));
    m_ExplosionSound.Load(BuildGamePath("$INSTALLPATH\\RES\\explode2.wav"));

    m_Header.SetZ(KIV_Z_BOTTOM);
    LoadPicture(m_Header, "hdr_options.tga");
    m_Header.Show(24, 16, KIV_ANCHOR_TOPLEFT);

    MakeBar(m_MusicBar, 100, 53, "musicvol_thumb.tga", m_nMusicVolume);
    MakeBar(m_EffectsBar, 100, 81, "sfxvol_thumb.tga", m_nEffectVolume);
}

COptionsDialog::~COptionsDialog() {}

void COptionsDialog::MakeBar(CxHorizontalScrollBar& bar, int32_t x, int32_t y, const char* pszThumb, int32_t nPos)
{
    bar.Create(x, y, kBarWidth, kBarHeight, nullptr, 0);
    // The lowering end shows a minus, the raising end a plus.
    bar.LoadLeftButton(BuildGamePath("$INSTALLPATH\\RES\\scrollbtn.tga"));
    bar.LoadRightButton(BuildGamePath("$INSTALLPATH\\RES\\scrollbtn_plus.tga"));
    bar.LoadThumb(BuildGamePath("$INSTALLPATH\\RES\\%s", pszThumb));
    for (CxSprite* part :
         {static_cast<CxSprite*>(bar.GetDecButton()), static_cast<CxSprite*>(bar.GetIncButton()), bar.GetThumb()}) {
        if (part)
            part->SetColorKeyFromPixel(nullptr);
    }
    bar.SetScrollRange(0, KIV_MAX_VOLUME);
    bar.SetScrollPos(nPos);
    bar.SetLineStep(1);
    bar.SetPageStep(kPageStep);
    bar.PlaceAbove(&m_Header);
    bar.AttachTo(this);
    bar.Show(x, y, KIV_ANCHOR_TOPLEFT);
}

// Call this before the panel is shown again: Close puts back only the music's volume, and it is
// here that bar positions left over from a cancelled visit are replaced.
void COptionsDialog::Setup(CxWave* pMusic, CxWave* pWind)
{
    m_pMusic = pMusic;
    m_pWind = pWind;
    m_nMusicVolume = ReadVolume("MusicVolume");
    m_nEffectVolume = ReadVolume("SoundEffectVolume");
    m_MusicBar.SetScrollPos(m_nMusicVolume);
    m_EffectsBar.SetScrollPos(m_nEffectVolume);
}

// After OK the member already equals the bar, so calling this again while closing keeps the
// accepted volume.
void COptionsDialog::RestoreMusic()
{
    if (m_pMusic)
        m_pMusic->SetVolume(m_nMusicVolume);
}

int32_t COptionsDialog::Close()
{
    // Closed for another dialog, without OK or Cancel: the previews end as they
    // do by those roads (the menu gives the wind the saved effect volume there).
    RestoreMusic();
    if (m_pWind)
        m_pWind->SetVolume(m_nEffectVolume);
    return CxDisplayObject::Close();
}

void COptionsDialog::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType == KIV_NOTIFY_SCROLLBAR) {
        if (pSender == &m_MusicBar && m_pMusic)
            m_pMusic->SetVolume(nCode);
        else if (pSender == &m_EffectsBar && m_pWind)
            m_pWind->SetVolume(nCode);
        return;
    }
    if (!IsButtonNotice(nType, pSender, nCode, nData))
        return;
    if (pSender == &m_FullScreenCheck) {
        // Checked while windowed, or unchecked in full screen: the display restarts
        // and the next run opens the menu with this panel.  A switch the desktop
        // refuses restarts nothing: the check shows the mode the game is in.
        const bool full = IsFullScreen();
        if ((nCode == KIV_BN_PRESSED && !full) || (nCode == KIV_BN_RELEASED && full)) {
            CDriftfallApp* app = dynamic_cast<CDriftfallApp*>(g_pApp);
            if (app && app->ToggleFullScreen())
                g_bSkipTitleScreen = 1;
            else
                m_FullScreenCheck.SetCheck(full);
        }
        return;
    }
    if (nCode != KIV_BN_CLICKED)
        return;
    if (pSender == &m_OkButton) {
        m_nMusicVolume = m_MusicBar.GetScrollPos();
        m_nEffectVolume = m_EffectsBar.GetScrollPos();
        if (g_pApp) {
            g_pApp->SetInt("Driftfall", "MusicVolume", m_nMusicVolume);
            g_pApp->SetInt("Driftfall", "SoundEffectVolume", m_nEffectVolume);
        }
        if (m_pParent)
            m_pParent->Notify(DRIFT_NOTIFY_CLOSE_DIALOG, nullptr, 0, 0);
    } else if (pSender == &m_CancelButton) {
        RestoreMusic();
        if (m_pParent)
            m_pParent->Notify(DRIFT_NOTIFY_CLOSE_DIALOG, nullptr, 0, 0);
    } else if (pSender == &m_CreditsButton) {
        ShowCredits();
    } else if (pSender == &m_ClearButton) {
        ClearHighScores();
    }
}

void COptionsDialog::ShowCredits()
{
    // The sound follows the wind's present volume, including one being previewed.
    if (m_pWind)
        m_FreezeSound.SetVolume(m_pWind->GetVolume());
    m_FreezeSound.Play();
    {
        CCreditsDialog credits(m_nFontID);
        credits.LoadCredits();
        // The credits have no parent, so the panel's position is converted from the parent's
        // coordinates to the screen's.
        CxPoint at = GetPosition();
        if (m_pParent)
            m_pParent->ClientToScreen(at);
        credits.SetZ(KIV_Z_TOP);
        credits.AttachTo(nullptr);
        credits.Show(at, KIV_ANCHOR_TOPLEFT);
        credits.DoModal();
        credits.Destroy();
    }
    // DoModal returns only when the credits have ended, and the block above has destroyed them
    // before the parent hears the close request.
    if (g_pApp && g_pApp->IsQuitting()) {
        // The player quit from the credits: the panel goes with the menu.
        RestoreMusic();
        if (m_pParent)
            m_pParent->Notify(DRIFT_NOTIFY_CLOSE_DIALOG, nullptr, 0, 0);
    }
}

void COptionsDialog::ClearHighScores()
{
    int32_t answer = 0;
    {
        YesNoDialog question(m_nFontID);
        question.SetQuestion("Are you sure you want to clear the high scores?");
        question.SetZ(KIV_Z_TOP);
        question.AttachTo(this);
        question.Show(0, 0, KIV_ANCHOR_TOPLEFT);
        question.DoModal();
        answer = question.GetAnswer();
        question.Hide();
        question.Detach();
    }
    if (!answer)
        return;
    m_ExplosionSound.Play();
    // The files are where the game keeps them (the data folder when the install
    // folder cannot be written), under any case of their names; a file that is not
    // there is no matter.
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++)
        HighScoreFile::ClearMode(GetGameModeName(mode));
    if (m_pParent)
        m_pParent->Notify(DRIFT_NOTIFY_SCORES_CLEARED, nullptr, 0, 0);
}
