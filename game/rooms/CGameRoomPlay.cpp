// The playfield room's tick and play states, pausing, keys, buttons, the mouse,
// the yes/no question and the help dialog, a new game and leaving.
#include "game/rooms/CGameRoom.h"
#include "game/app/CDriftfallApp.h"
#include "game/app/CFader.h"
#include "game/play/RisingText.h"
#include "game/play/RockField.h"
#include "game/play/SnowField.h"
#include "app/display/KivKeyCodes.h"
#include "app/frame/CxGameApp.h"
#include "app/frame/CxWindowApp.h"
#include "app/screen/CxCursor.h"
#include "foundation/CxSysInfo.h"

#include <initializer_list>

namespace {

const uint32_t kGoMs = 500;
const uint32_t kCascadeStepMs = 100;
const int32_t kButtonClicked = 10;
const int32_t kKeyEscape = 27;

// The cascade's meter blink acts at every third step, counted for the whole program.
int32_t s_nCascadePhase = 0;

bool NoTimeLeft(const CxTimer& t) { return t.GetRemaining() <= 0; }
// A stopped timer never counts as expired here, so an event whose timer was not started, or was
// stopped after firing, stays off. NoTimeLeft leaves the running test to its caller.
bool Expired(const CxTimer& t) { return t.IsRunning() && t.GetRemaining() <= 0; }

// Zero and negative settings give 0, so -3 does not turn into a huge unsigned wait; 5 gives 5000.
uint32_t Seconds(int32_t n) { return n > 0 ? static_cast<uint32_t>(n) * 1000u : 0u; }

} // namespace

// Runs at most one tick per call, chosen by the play state. A state set inside a handler takes
// effect at the next tick, though StepPhysics still follows UpdatePlaying in the same one. The
// rising texts and the base update run on every call, even while the tick timer is paused.
void CGameRoom::OnUpdate()
{
    if (m_UpdateTimer.IsRunning() && m_UpdateTimer.m_nPauseCount <= 0 && NoTimeLeft(m_UpdateTimer)) {
        switch (m_nPlayState) {
        case DRIFT_PLAY_READY:
            UpdateReady();
            break;
        case DRIFT_PLAY_PLAYING:
            UpdatePlaying();
            StepPhysics();
            break;
        case DRIFT_PLAY_END_SEQUENCE:
            UpdateEndSequence();
            break;
        case DRIFT_PLAY_DRAINING:
            UpdateDraining();
            StepPhysics();
            break;
        case DRIFT_PLAY_LEVEL_END:
            // Balls still queued go on breaking until the debris time is over; the first tick
            // after that ends the level.
            if (m_DebrisTimer.IsRunning() && m_DebrisTimer.GetRemaining() > 0)
                BreakQueuedBalls();
            else
                EndLevel();
            break;
        case DRIFT_PLAY_CASCADE:
            UpdateCascade();
            break;
        default:
            break;
        }
        // Whole milliseconds: 30 ticks a second gives 33. The timer starts again after the work,
        // so a late tick is not made up for. nFPS must not be 0.
        m_UpdateTimer.Start(static_cast<uint32_t>(1000 / g_Rules.nFPS));
    }
    CollectRisingTexts();
    CxGameWindow::OnUpdate();
}

void CGameRoom::UpdateReady()
{
    // Set on every tick, which also puts the caption back after Pause has replaced it.
    m_CenterText.SetText(DRIFT_TEXT_READY);
    if (Expired(m_StatusTimer))
        StartPlay();
}

void CGameRoom::StartPlay()
{
    const ST_LEVEL_SETTINGS& level = GetLevelSettings();
    m_aSounds[DRIFT_SND_CHEER].Play();
    m_CenterText.SetText(DRIFT_TEXT_GO);
    // The same timer that counted down the ready state now times the "go" caption, which
    // UpdatePlaying hides when it runs out.
    m_StatusTimer.Start(kGoMs);
    m_SpeedupTimer.Start(Seconds(g_Rules.nSpeedupTime));
    m_fSpeedFactor = 1.0f;
    if (level.bColorRemoveBalls)
        m_ColorRemoveTimer.Start(Seconds(level.nColorRemoveTime));
    if (m_bEarthquakeBall)
        m_EarthquakeBallTimer.Start(RandomRange(Seconds(m_nEarthquakeStart), Seconds(m_nEarthquakeStop)));
    m_nPlayState = DRIFT_PLAY_PLAYING;
    m_aSounds[DRIFT_SND_RUMBLE].Play();
}

// The strength climbs in a straight line from -0.5 while the speed factor is 1. With a build-up
// time of 60 s, it reaches 0 after 10 s, 1.0 after 30 s and 2.5 after 60 s. A higher speed factor
// steepens the climb: 1.3 multiplies the rising part by 1.1. There is no upper limit here;
// UpdatePlaying caps the result.
float CGameRoom::StormStrength() const
{
    const int32_t stormTime = GetLevelSettings().nSnowstormTime;
    // A level without a build-up time has its full storm at once.
    if (stormTime <= 0)
        return 2.5f;
    return (static_cast<float>(m_SnowstormTimer.GetElapsed()) * 0.001f / static_cast<float>(stormTime)) *
               (m_fSpeedFactor * 0.33333334f + 0.6666667f) * 3.0f -
           0.5f;
}

void CGameRoom::UpdatePlaying()
{
    const ST_LEVEL_SETTINGS& level = GetLevelSettings();
    m_nPlayTicks++;

    // The rumble grows with the ball count. With a maximum of 200, a start share of 0.5 and an
    // effect volume of 80, it is silent up to 100 balls and has volume 40 at 150. The start <
    // maxBalls test also keeps the divisor above 0, and the clamp covers a count beyond the
    // maximum.
    const int32_t count = m_Balls.GetCount();
    const int32_t maxBalls = g_Rules.nMaxPlayingBalls;
    const int32_t start = static_cast<int32_t>(static_cast<float>(maxBalls) * m_fRumbleStart);
    int32_t volume = 0;
    if (start < maxBalls && count > start) {
        const int64_t v = static_cast<int64_t>(count - start) * m_nEffectVolume / (maxBalls - start);
        volume = static_cast<int32_t>(v < 0 ? 0 : (v > m_nEffectVolume ? m_nEffectVolume : v));
    }
    m_aSounds[DRIFT_SND_RUMBLE].SetVolume(volume);

    // Mode 2 does not end through the ball count. The rest of this tick still runs after the end
    // sequence has been started.
    if (g_nGameMode != 2 && count >= maxBalls)
        StartEndSequence(nullptr);
    if (CxString(g_Rules.szBreakEndBalls).CompareNoCase("AUTO") == 0)
        CheckEndBallsLinked();
    if (NoTimeLeft(m_StatusTimer))
        m_CenterText.Hide();
    // Happens once per StartPlay: without the Stop the timer would stay expired and add a ball on
    // every tick. The colour remove timer below is started again instead, so that ball keeps
    // coming.
    if (Expired(m_EarthquakeBallTimer)) {
        AddEarthquakeBall();
        m_EarthquakeBallTimer.Stop();
    }
    if (Expired(m_ColorRemoveTimer)) {
        AddColorRemoveBall();
        m_ColorRemoveTimer.Start(Seconds(level.nColorRemoveTime));
    }

    // Exactly 1.0 marks the wait before the speed-up, which is why StartPlay assigns that very
    // value. When the wait ends, the timer is restarted as a stopwatch and the factor grows from
    // 1.01. With nSpeedupRate 100 it is 1.51 after 50 s; with a rate of 0 or less it stays at
    // 1.01.
    if (m_fSpeedFactor == 1.0f) {
        if (NoTimeLeft(m_SpeedupTimer)) {
            m_SpeedupTimer.Start(0);
            m_fSpeedFactor = 1.01f;
        }
    } else {
        const float rate = static_cast<float>(g_Rules.nSpeedupRate) * 1000.0f;
        if (rate > 0.0f)
            m_fSpeedFactor = 1.01f + static_cast<float>(m_SpeedupTimer.GetElapsed()) / rate;
    }

    const bool held = m_HoldTimer.IsRunning() && m_HoldTimer.GetRemaining() > 0;

    // nBallDropRate counts balls per ten seconds. At 30 ticks a second, a rate of 20 gives 300 /
    // 20 = 15 ticks between drops, and a speed factor of 1.5 brings that down to 10. An interval
    // of 0 means no drops and 1 is already the fastest, so neither is worked out again.
    if (m_nDropInterval > 1) {
        const int32_t rate = static_cast<int32_t>(static_cast<float>(level.nBallDropRate) * m_fSpeedFactor);
        if (rate > 0) {
            m_nDropInterval = 10 * g_Rules.nFPS / rate;
            // Faster than one ball a tick still drops one a tick.
            if (m_nDropInterval < 1)
                m_nDropInterval = 1;
        }
    }
    // The zero test must come before the modulo. A drop that falls due during a hold is skipped,
    // not put off. When DropBalls returns 0 the next try uses a height 50 lower (50, 0, -50 and so
    // on), until one succeeds or the tries run out.
    if (m_nDropInterval != 0 && m_nPlayTicks % m_nDropInterval == 0 && !held) {
        float h = 50.0f;
        for (int32_t i = 0; i < DRIFT_DROP_RETRIES && !DropBalls(1, h); i++)
            h -= 50.0f;
    }

    if (m_pSnowField) {
        float s = StormStrength();
        if (s > 2.5f) {
            s = 2.5f;
            // The first tick above the cap only starts the timer, so the first freeze comes one
            // interval later. Unlike a drop, a freeze that falls due during a hold is put off: the
            // timer stays expired until the hold ends.
            if (!m_FreezingTimer.IsRunning()) {
                m_FreezingTimer.Start(Seconds(level.nFreezingInterval));
            } else if (Expired(m_FreezingTimer) && !held) {
                FreezeBalls();
                m_FreezingTimer.Start(Seconds(level.nFreezingInterval));
            }
        }
        m_pSnowField->SetIntensity(s);
    }
}

void CGameRoom::UpdateCascade()
{
    // Tested before the step timer, so the cascade ends on the first tick that finds the queue
    // empty, without waiting out the last step.
    if (m_RemovalQueue.IsEmpty()) {
        EndDriftfall();
        return;
    }
    if (m_CascadeStepTimer.IsRunning() && m_CascadeStepTimer.GetRemaining() > 0)
        return;
    BreakQueuedBalls();
    // Any value other than 0 goes to 0, and 0 goes to the maximum, so the meter flips about every
    // 300 ms while the steps run.
    if (s_nCascadePhase == 0)
        m_Meter.SetValue(m_Meter.GetValue() == 0 ? m_Meter.GetMax() : 0);
    s_nCascadePhase = (s_nCascadePhase + 1) % 3;
    m_CascadeStepTimer.Start(kCascadeStepMs);
}

// Adds one pause to each listed timer, and Resume takes one from each. The two lists must stay the
// same, or a timer would remain paused or lose a pause it never got.
void CGameRoom::Pause()
{
    PauseRisingTexts();
    m_CenterText.SetText(DRIFT_TEXT_PAUSED);
    for (CxTimer* t : {&m_UpdateTimer, &m_StatusTimer, &m_EarthquakeBallTimer, &m_ColorRemoveTimer, &m_SpeedupTimer,
                       &m_SnowstormTimer, &m_EndSequenceTimer, &m_ScheduleTimer, &m_DrainTimer})
        t->AddPause();
    m_aSounds[DRIFT_SND_RUMBLE].Pause();
    if (m_pSnowField) {
        m_pSnowField->SetHalted(true);
        m_pSnowField->GetWindSound().Pause();
    }
    if (m_pRockField) {
        m_pRockField->Hide();
        m_pRockField->GetTickTimer().AddPause();
        m_pRockField->SetPaused(true);
    }
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext)
        n->m_Data->Hide();
}

void CGameRoom::Resume()
{
    ResumeRisingTexts();
    m_CenterText.Hide();
    for (CxTimer* t : {&m_UpdateTimer, &m_StatusTimer, &m_EarthquakeBallTimer, &m_ColorRemoveTimer, &m_SpeedupTimer,
                       &m_SnowstormTimer, &m_EndSequenceTimer, &m_ScheduleTimer, &m_DrainTimer})
        t->RemovePause();
    m_aSounds[DRIFT_SND_RUMBLE].Resume();
    // A pause during the end sequence leaves the snow and its wind halted afterwards.
    if (m_pSnowField && m_nPlayState != DRIFT_PLAY_END_SEQUENCE) {
        m_pSnowField->SetHalted(false);
        m_pSnowField->GetWindSound().Resume();
    }
    if (m_pRockField) {
        m_pRockField->Show();
        m_pRockField->GetTickTimer().RemovePause();
        m_pRockField->SetPaused(false);
    }
    // The physics step shows the balls again, but not every state steps it: a pause
    // in the intro, the end sequence or the level end would leave them hidden.
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext)
        n->m_Data->Show();
}

void CGameRoom::TogglePause()
{
    // A room dialog holds its own pause; the dialog's answer ends it.  Taking it
    // away would run the room behind the dialog (and run a level end again).
    if (m_pOpenDialog)
        return;
    if (m_nPauseCount <= 0)
        AddPause();
    else
        RemovePause();
}

// Escape has two uses. With a dialog open it ends the modal loop that RunDialog is waiting in;
// otherwise it asks before leaving for the menu.
void CGameRoom::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    if (nKey == KIV_KEY_PAUSE) {
        TogglePause();
    } else if (nKey == kKeyEscape) {
        if (m_pOpenDialog)
            m_pOpenDialog->EndModal();
        else if (AskYesNo(DRIFT_ASK_MENU))
            if (CxGameApp* app = CxGameApp::GetGameApp())
                app->PopRoom();
    } else {
        CxGameWindow::OnKeyDown(nKey, nRepeat);
    }
}

void CGameRoom::OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData)
{
    if (nType != 0) {
        CxGameWindow::OnNotify(nType, pSender, nCode, nData);
        return;
    }
    // Other codes of type 0 stop here and do not reach the base class.
    if (nCode != kButtonClicked)
        return;
    if (pSender == &m_HelpButton) {
        ShowHelp();
    } else if (pSender == &m_PauseButton) {
        TogglePause();
    } else if (pSender == &m_NewGameButton) {
        // In the idle state no question is asked. Otherwise AskYesNo has already taken back its
        // own pause when NewGame runs.
        if (m_nPlayState == DRIFT_PLAY_IDLE || AskYesNo(DRIFT_ASK_NEW_GAME))
            NewGame();
    } else if (pSender == &m_MenuButton) {
        if (m_nPlayState == DRIFT_PLAY_IDLE || AskYesNo(DRIFT_ASK_MENU))
            if (CxGameApp* app = CxGameApp::GetGameApp())
                app->PopRoom();
    }
}

int32_t CGameRoom::OnMouseMove(uint32_t nFlags, const CxPoint& pt)
{
    SetCursorType(0);
    return CxGameWindow::OnMouseMove(nFlags, pt);
}

// The base class handles the click first, so the state and pause tests see whatever that changed.
// Frozen balls are passed over, and the first other ball in list order that contains the point
// takes the click.
int32_t CGameRoom::OnLButtonDown(uint32_t nFlags, const CxPoint& pt)
{
    const int32_t result = CxGameWindow::OnLButtonDown(nFlags, pt);
    if ((m_nPlayState != DRIFT_PLAY_PLAYING && m_nPlayState != DRIFT_PLAY_DRAINING) || m_nPauseCount > 0)
        return result;
    const float px = static_cast<float>(pt.x);
    const float py = static_cast<float>(pt.y);
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        ColoredBall* ball = n->m_Data;
        if (ball->IsFrozen())
            continue;
        const SphereBody& b = ball->GetBody();
        const float dx = px - b.x;
        const float dy = py - b.y;
        // Compares squares, which saves a root. With radius 20, an offset of (12, 15) gives 369 <
        // 400 and hits; (12, 16) gives 400, on the rim, and misses.
        if (dx * dx + dy * dy < b.radius * b.radius) {
            OnBallClicked(ball);
            break;
        }
    }
    return result;
}

int32_t CGameRoom::OnRButtonDown(uint32_t nFlags, const CxPoint& pt) { return CxGameWindow::OnRButtonDown(nFlags, pt); }

// m_pOpenDialog is set just for the length of DoModal, because TogglePause and OnKeyDown use it to
// tell that a dialog has the room. The dialog is still attached on return, so the caller must
// follow with EndDialog.
void CGameRoom::RunDialog(CxDialogBox& dialog)
{
    dialog.SetZ(0);
    dialog.AttachTo(this);
    dialog.Show(static_cast<int32_t>(m_Playfield.left + m_Playfield.width * 0.5f),
                static_cast<int32_t>(m_Playfield.top + m_Playfield.height * 0.5f), KIV_ANCHOR_CENTER);
    m_pOpenDialog = &dialog;
    dialog.DoModal();
    m_pOpenDialog = nullptr;
}

void CGameRoom::EndDialog(CxDialogBox& dialog)
{
    dialog.Hide();
    dialog.Detach();
}

// The pause is added before the dialog opens and removed after it is gone, so the caller gets the
// pause count back as it was, including a pause the player had set.
int32_t CGameRoom::AskYesNo(const char* pszQuestion)
{
    AddPause();
    m_YesNoDialog.SetQuestion(pszQuestion);
    RunDialog(m_YesNoDialog);
    const int32_t answer = m_YesNoDialog.GetAnswer();
    EndDialog(m_YesNoDialog);
    RemovePause();
    return answer;
}

void CGameRoom::ShowHelp()
{
    AddPause();
    char text[DRIFT_TEXT_SIZE];
    m_RulesReader.GetString("Driftfall", "HelpText", text, "", sizeof(text));
    m_HelpDialog.SetHelpText(text);
    RunDialog(m_HelpDialog);
    EndDialog(m_HelpDialog);
    RemovePause();
}

void CGameRoom::NewGame()
{
    // The player may start a new game while paused, and the pause may be counted more than once.
    // All of it has to go, or the new level would start paused.
    while (m_nPauseCount > 0)
        RemovePause();
    ResetGame();
    StartLevel(1);
}

void CGameRoom::NextLevel() { StartLevel(m_nCurrentLevel + 1); }

int32_t CGameRoom::OnLeave()
{
    m_Music.Stop();
    m_Music.Unload();
    // Idle comes first, so that a tick arriving from here on does nothing to the play. The fade
    // needs the picture, so it runs before the reset and Destroy.
    m_nPlayState = DRIFT_PLAY_IDLE;
    const CxWindowApp* app = CxWindowApp::GetWindowApp();
    if (app && (app->GetState() & KIV_STATE_DDRAWLIVE) && !app->IsQuitting())
        FadeOut(0xFFFFFF, this);
    ResetGame();
    DeleteEffectFields();
    Destroy();
    CxGameWindow::OnLeave();
    return m_nError;
}
