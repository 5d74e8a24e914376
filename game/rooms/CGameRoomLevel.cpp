// The playfield room's level flow: resetting, starting a level and its intro, the
// cascade, the win test, the won and lost end sequences, draining, the end of a
// level with its bonus, and the game over with the high-score table.
#include "game/rooms/CGameRoom.h"
#include "game/app/CDriftfallApp.h"
#include "game/data/HighScoreFile.h"
#include "game/play/RisingText.h"
#include "game/play/RockField.h"
#include "game/play/SnowField.h"
#include "app/frame/CxApp.h"
#include "app/frame/KivGamePath.h"
#include "foundation/CxSysInfo.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>

namespace {

const uint32_t kReadyMs = 2500;
// UpdateEndSequence divides by 1500 to place its freeze line, so the two must change together.
const uint32_t kLostMs = 1500;
const uint32_t kWonMs = 650;
// A chain of four breaks at about 650, 790, 930 and 1230 ms: kWonMs first, then this step, with
// kChainLastMs before the last ball.
const uint32_t kChainStepMs = 140;
const uint32_t kChainLastMs = 300;
const float kDrainedLine = 80.0f;

// A stopped timer does not count as expired, so stopping one also prevents its action.
bool Expired(const CxTimer& t) { return t.IsRunning() && t.GetRemaining() <= 0; }

} // namespace

// Clears the score here and not in ResetLevel, because StartLevel calls ResetLevel too and the
// score must carry over from level to level.
void CGameRoom::ResetGame()
{
    m_nPlayState = DRIFT_PLAY_IDLE;
    ResetLevel();
    m_Score.SetValue(0);
    RemoveAllBalls();
    m_Physics.RemoveAll();
    m_Physics.SetPhase(g_PlayPhysics);
    m_Meter.SetValue(0);
    DeleteStructures();
}

void CGameRoom::ResetLevel()
{
    if (m_pOpenDialog) {
        CxDialogBox* dialog = m_pOpenDialog;
        dialog->EndModal();
        EndDialog(*dialog);
    }
    m_nLevelPoints = 0;
    m_nCascadeCount = 0;
    m_nPlayTicks = 0;
    // A new game or level started during a cascade ends its banner too.
    m_BannerText.Hide();
    RemoveAllBalls();
    m_nEndBallCount = 0;
    m_Physics.RemoveAll();
    m_fTimeScale = 1.0f;
    m_nSubSteps = PHYSICS_SUB_STEPS;
    m_Physics.m_fSpeedCap = g_Rules.fSpeedCapFactor * 20.0f;
    m_Physics.SetPhase(g_PlayPhysics);
    m_Meter.SetValue(0);
    m_pEarthquakeBall = nullptr;
    for (CxTimer* t : {&m_EarthquakeBallTimer, &m_EndSequenceTimer, &m_ColorRemoveTimer, &m_SnowstormTimer,
                       &m_FreezingTimer, &m_DrainTimer})
        t->Stop();
    DeleteEndChain();
    if (m_pSnowField)
        m_pSnowField->Stop();
    if (m_pRockField) {
        m_pRockField->DeleteRocks();
        m_pRockField->SetPaused(false);
    }
    DeleteRisingTexts();
    m_aSounds[DRIFT_SND_RUMBLE].Stop();
    m_aSounds[DRIFT_SND_RUMBLE].SetVolume(0);
    // The level's structures go with it; the next start builds its own.
    DeleteStructures();
}

void CGameRoom::StartLevel(int32_t n)
{
    const int32_t levels = g_Rules.nLevels > 0 ? g_Rules.nLevels : 1;
    // Wraps any n into 1 to levels. With 50 levels, 51 gives 1, 50 and 0 give 50, and -1 gives 49;
    // adding levels before the second remainder keeps a negative n from staying negative.
    int32_t level = ((n % levels) + levels) % levels;
    if (level == 0)
        level = levels;
    ResetLevel();
    m_nCurrentLevel = level;
    m_nPlayState = DRIFT_PLAY_READY;
    const ST_LEVEL_SETTINGS& settings = GetLevelSettings();

    LoadStructures();

    char background[DRIFT_TEXT_SIZE];
    char section[32];
    std::snprintf(section, sizeof(section), "Level%d", m_nCurrentLevel);
    m_RulesReader.GetString(section, "Background", background, g_Rules.defaults.szBackground, sizeof(background));
    if (m_pImage) {
        CxDrawSurface picture;
        // Aligns the picture with the right edge: 640 wide in an image of 800, it is drawn at x =
        // 160. One that fails to load is not drawn.
        if (picture.Load(BuildGamePath("$INSTALLPATH\\RES\\%s", background), 0) == 0 && picture.IsCreated())
            picture.BltTo(m_pImage, m_pImage->GetWidth() - picture.GetWidth(), 0, nullptr, -1, nullptr);
        Show(); // the room's picture changed
    }

    // Set again for each level because a full meter in game mode 2 overwrites both.
    m_nExtraRemoval = g_Rules.nDriftfallExtraRemoval;
    m_strBreakingEffect = g_Rules.szBreakingEffect;

    const int32_t e = settings.nNumEndBalls - 1;
    const int32_t frozenEndBalls = LoadFrozenBalls();
    if (e >= 0)
        AddBigEndBall();
    AddEndBalls(e);
    // The large end ball is left out. With nNumEndBalls 3, so two small ones, and two frozen end
    // balls this is 4, and CheckEndBallsLinked asks for a chain of 5.
    m_nEndBallCount = frozenEndBalls + (e > 0 ? e : 0);

    m_LevelText.SetText(FormatString("%d", m_nCurrentLevel));
    // Comes after the other balls, so the random ones are fitted around them by the overlap test.
    DropBalls(settings.nNumRandomStartBalls, m_Playfield.bottom - 50.0f);
    m_Meter.SetMax(settings.nMeterMax);

    m_nDropInterval = 0;
    if (settings.nBallDropRate > 0) {
        // Ticks between drops, with the rate counted per ten seconds: 60 frames a second and a
        // rate of 25 give 24. The division can reach 0 for a high rate, hence the lower bound of
        // 1; 0 is kept for a level without a drop rate.
        m_nDropInterval = 10 * g_Rules.nFPS / settings.nBallDropRate;
        if (m_nDropInterval < 1)
            m_nDropInterval = 1;
    }
    for (int32_t i = 0; i < DRIFT_SCORE_LENGTHS; i++)
        m_anPoints[i] = g_Rules.scores[m_nCurrentLevel][i];
    m_bEarthquakeBall = settings.bEarthquakeBall;
    if (m_bEarthquakeBall) {
        m_nEarthquakeStart = settings.nEarthquakeBallStart;
        m_nEarthquakeStop = settings.nEarthquakeBallStop;
    }

    if (m_pSnowField) {
        m_SnowstormTimer.Start(0);
        const CxString area(g_Rules.szSnowArea);
        if (area.CompareNoCase("PLAYFIELD") == 0) {
            m_pSnowField->SetSize(static_cast<int32_t>(m_Playfield.width),
                                  static_cast<int32_t>(m_Playfield.height) + 24);
            m_pSnowField->Show(static_cast<int32_t>(m_Playfield.left), static_cast<int32_t>(m_Playfield.top),
                               KIV_ANCHOR_TOPLEFT);
        } else if (area.CompareNoCase("FULLSCREEN") == 0) {
            m_pSnowField->SetSize(GetWidth() - 6, GetHeight() - 6);
            m_pSnowField->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        }
        m_pSnowField->SetIntensity(-0.5f);
        m_pSnowField->Start();
    }

    if (g_nGameMode == 2)
        ReadBallDropSchedule(m_RulesReader, m_nCurrentLevel, m_anDropSchedule);

    // The timer starts after the dialog has closed, so reading the intro does not use up the ready
    // time.
    ShowIntro();
    m_StatusTimer.Start(kReadyMs);
}

void CGameRoom::ShowIntro()
{
    const ST_LEVEL_SETTINGS& settings = GetLevelSettings();
    if (!settings.szDialogHeader[0] && !settings.szDialogText[0])
        return;
    AddPause();
    m_IntroDialog.Setup(settings.szDialogThumb, settings.szDialogText);
    RunDialog(m_IntroDialog);
    EndDialog(m_IntroDialog);
    RemovePause();
}

void CGameRoom::StartDriftfall()
{
    m_aSounds[DRIFT_SND_CASCADE].Play();
    if (g_nGameMode != 2) {
        // EndDriftfall restores this state, so a cascade that began while draining goes back to
        // draining.
        m_nSavedState = m_nPlayState;
        m_BannerText.SetText(DRIFT_TEXT_CASCADE);
        m_nPlayState = DRIFT_PLAY_CASCADE;
        if (m_pSnowField) {
            m_pSnowField->SetHalted(true);
            m_pSnowField->GetWindSound().Pause();
        }
    } else if (m_pSnowField) {
        m_SnowstormTimer.Start(0);
        m_pSnowField->SetIntensity(0.0f);
    }
    m_FreezingTimer.Stop();
    // Must follow the state change: RemoveCluster doubles points while draining, and in a cascade
    // it does not.
    RemoveAllClusters();
    if (g_Rules.bDriftfallThawsBalls)
        ThawBalls();
    m_nCascadeCount++;
    // Runs after the clusters are marked, so its percentage applies to the small coloured balls
    // that are left.
    RemoveRandomBalls(m_nExtraRemoval);
    // Cleared after the removals, because RemoveCluster has just added the cascade's points to the
    // meter; they stay in the score.
    m_Meter.SetValue(0);
    // Each cascade raises the goal by half: 1000, 1500, 2250.
    m_Meter.SetMax(3 * m_Meter.GetMax() / 2);
}

void CGameRoom::EndDriftfall()
{
    m_nPlayState = m_nSavedState;
    m_Meter.SetValue(0);
    m_BannerText.Hide();
    if (m_pSnowField) {
        m_pSnowField->SetHalted(false);
        m_pSnowField->GetWindSound().Resume();
        m_SnowstormTimer.Start(0);
        m_pSnowField->SetIntensity(0.0f);
    }
    StartEarthquake();
}

// Picks k balls in one pass: each is taken when a draw from 1 to left is at most k. For 10 balls
// and 30 percent, k is 4, so the first has 4 chances in 10; if none is taken until left is 4, the
// last four all are.
void CGameRoom::RemoveRandomBalls(int32_t nPercent)
{
    if (nPercent <= 0)
        return;
    CBallGroup candidates;
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        const ColoredBall* ball = n->m_Data;
        if (ball->GetColor() >= BALL_WHITE && ball->GetColor() <= BALL_RED && !ball->IsLarge() &&
            !ball->IsBeingRemoved())
            candidates.AddTail(n->m_Data);
    }
    const int32_t count = candidates.GetCount();
    // The extra 1 means at least one ball goes, if there is one, at any positive percentage. At
    // 100 percent k is count + 1, so every draw passes and all go. The 64-bit product prevents
    // overflow.
    int32_t k = static_cast<int32_t>(static_cast<int64_t>(count) * nPercent / 100) + 1;
    CBallGroup* group = new CBallGroup;
    int32_t left = count;
    for (CxListNode<ColoredBall*>* n = candidates.GetHead(); n; n = n->m_pNext, left--) {
        if (static_cast<int32_t>(RandomRange(1, static_cast<uint32_t>(left))) <= k) {
            n->m_Data->SetBallFlags(n->m_Data->GetBallFlags() | BALL_REMOVING);
            group->AddTail(n->m_Data);
            k--;
        }
    }
    // An empty group would only wait in the queue.
    if (group->IsEmpty())
        delete group;
    else
        m_RemovalQueue.AddTail(group);
}

void CGameRoom::CheckEndBallsLinked()
{
    // Without a large end ball there is no chain to link.
    if (!m_pBigEndBall)
        return;
    CBallGroup candidates;
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext)
        if (n->m_Data->GetColor() == BALL_END)
            candidates.AddTail(n->m_Data);
    CBallGroup* chain = new CBallGroup;
    CollectCluster(m_pBigEndBall, candidates, *chain);
    // The chain must hold every end ball, plus 1 for the large one. StartEndSequence then takes
    // the chain over.
    if (chain->GetCount() == m_nEndBallCount + 1)
        StartEndSequence(chain);
    else
        delete chain;
}

// A null chain means the level is lost, any other that it is won. The room keeps the chain in
// m_pEndChain, so the caller must not delete it.
void CGameRoom::StartEndSequence(CBallGroup* pChain)
{
    m_aSounds[DRIFT_SND_RUMBLE].Stop();
    if (!pChain) {
        m_bWon = 0;
        DeleteEndChain();
        m_EndSequenceTimer.Start(kLostMs);
        m_aSounds[DRIFT_SND_BALLS_FREEZE].Play();
        m_nPlayState = DRIFT_PLAY_END_SEQUENCE;
        return;
    }
    m_bWon = 1;
    if (m_pSnowField) {
        m_pSnowField->SetHalted(true);
        m_pSnowField->GetWindSound().Pause();
    }
    PauseRisingTexts();
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        ColoredBall* ball = n->m_Data;
        if (ball->GetColor() == BALL_END) {
            ball->SetBallFlags(ball->GetBallFlags() | BALL_GLOWING);
            ball->SetFrame(1);
        }
    }
    // Passing the stored chain again must not free it just before it is used.
    if (m_pEndChain != pChain)
        DeleteEndChain();
    m_pEndChain = pChain;
    m_EndSequenceTimer.Start(kWonMs);
    m_fTimeScale = g_Rules.fEndAnimMovement;
    m_aSounds[DRIFT_SND_LINKED].Play();
    m_nPlayState = DRIFT_PLAY_END_SEQUENCE;
}

void CGameRoom::UpdateEndSequence()
{
    if (!m_bWon) {
        const bool done = m_EndSequenceTimer.GetRemaining() <= 0;
        const float remaining = static_cast<float>(done ? 0 : m_EndSequenceTimer.GetRemaining());
        // The line runs from 0 to width + height as the time runs out: for a field of 400 by 400
        // it is 400 when 750 ms remain.
        const int32_t line =
            static_cast<int32_t>((m_Playfield.width + m_Playfield.height) * (1.0f - remaining / 1500.0f));
        for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
            ColoredBall* ball = n->m_Data;
            if (ball->GetColor() < BALL_WHITE || ball->GetColor() > BALL_RED)
                continue;
            const SphereBody& b = ball->GetBody();
            // Measures along both sides from the lower left corner, with a random shift of up to
            // 150 either way. A ball 100 right and 200 up, at 300, freezes while the line is
            // between 150 and 450; at the end the rest freeze too.
            if (done || static_cast<int32_t>(RandomFloat() * 300.0f + (b.x - m_Playfield.left) +
                                             (m_Playfield.bottom - b.y) - 150.0f) < line)
                ball->SetFrozen(1);
        }
        if (done)
            CompleteLevel();
        return;
    }

    if (m_fTimeScale != 0.0f) {
        m_Physics.Step(m_fTimeScale, 1);
        for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext)
            n->m_Data->Show();
    }
    if (!Expired(m_EndSequenceTimer))
        return;
    if (!m_pEndChain || m_pEndChain->IsEmpty()) {
        // Nothing left to break: the field drains.
        DeleteEndChain();
        m_EndSequenceTimer.Stop();
        StartDraining();
        return;
    }
    // The tail is the ball CollectCluster found last, so the chain breaks towards the large end
    // ball, which is its head and goes last.
    ColoredBall* ball = m_pEndChain->Remove(m_pEndChain->GetTail());
    const bool final = m_pEndChain->IsEmpty();
    if (IsBreakingWithDebris()) {
        const float speed = final ? 15.0f : 8.0f;
        Scatter(ball, final ? 30 : 7, speed * 2.0f);
        // The field's own update, which acts only when it is due.
        if (m_pRockField)
            m_pRockField->OnMainLoop();
    }
    BreakBall(ball);
    if (final) {
        DeleteEndChain();
        m_aSounds[DRIFT_SND_EXPLOSION2].Play();
        m_EndSequenceTimer.Stop();
        StartDraining();
    } else {
        m_aSounds[DRIFT_SND_EXPLOSION1].Play();
        m_EndSequenceTimer.Start(m_pEndChain->GetCount() > 1 ? kChainStepMs : kChainLastMs);
    }
}

void CGameRoom::StartDraining()
{
    m_Physics.SetPhase(g_DrainingPhysics);
    m_nSubSteps = PHYSICS_SUB_STEPS;
    if (m_pSnowField) {
        m_pSnowField->SetIntensity(0.0f);
        m_pSnowField->SetHalted(false);
        m_pSnowField->GetWindSound().Resume();
    }
    m_aSounds[DRIFT_SND_RUMBLE].Stop();
    ResumeRisingTexts();
    // After the resume: a text made before it would be resumed once too often
    // and keep rising through a later pause.
    if (m_pEarthquakeBall)
        ExplodeEarthquakeBall();
    // Takes the edges of these pegs out of the physics so that balls can fall past; the structure
    // itself stays in m_Structures.
    for (CxListNode<PolygonalStructure*>* n = m_Structures.GetHead(); n; n = n->m_pNext) {
        if (n->m_Data->GetName().CompareNoCase(DRIFT_CLICK_PEGS) == 0) {
            for (CxListNode<RigidLineBody*>* e = n->m_Data->GetEdges().GetHead(); e; e = e->m_pNext)
                m_Physics.RemoveLine(e->m_Data);
            break;
        }
    }
    ThawBalls();
    m_nPlayState = DRIFT_PLAY_DRAINING;
    m_fTimeScale = g_Rules.fDrainingSpeed;
    // Limits the drain: a ball that gets stuck cannot hold up the end of the level beyond this
    // time.
    m_DrainTimer.Start(DRIFT_DRAIN_TIMEOUT_MS);
}

void CGameRoom::UpdateDraining()
{
    bool done = m_Balls.IsEmpty() || Expired(m_DrainTimer);
    if (!done) {
        bool simulated = false;
        bool above = true;
        for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
            const SphereBody& b = n->m_Data->GetBody();
            if (b.IsSimulated())
                simulated = true;
            // With the bottom at 480, a ball whose y is over 400 is still on its way out and keeps
            // the drain going. Balls that remain higher than that line do not hold up the end.
            if (b.y > m_Playfield.bottom - kDrainedLine)
                above = false;
        }
        done = !simulated || above;
    }
    if (done)
        CompleteLevel();
}

void CGameRoom::CompleteLevel()
{
    m_Meter.Refresh();
    m_nPlayState = DRIFT_PLAY_LEVEL_END;
    m_aSounds[DRIFT_SND_RUMBLE].Stop();
    m_DrainTimer.Stop();
}

void CGameRoom::EndLevel()
{
    if (!m_bWon) {
        GameOver();
        return;
    }
    m_aSounds[DRIFT_SND_LEVEL_COMPLETE].Play();
    // Doubles with each cascade: 1 gives 1000, 2 gives 2000, 4 gives 8000, and none gives 0.
    const int32_t bonus = m_nCascadeCount > 0 ? static_cast<int32_t>(std::ldexp(1.0, m_nCascadeCount - 1)) * 1000 : 0;
    // RemoveCluster has already added the level's points to the score, so only the bonus is added.
    m_Score.SetValue(m_Score.GetValue() + bonus);
    m_EndLevelDialog.SetScores(m_nLevelPoints, bonus, m_nLevelPoints + bonus);
    if (m_pSnowField)
        m_pSnowField->Stop();
    AddPause();
    RunDialog(m_EndLevelDialog);
    EndDialog(m_EndLevelDialog);
    RemovePause();
    if (!(g_pApp && g_pApp->IsQuitting()))
        NextLevel();
}

void CGameRoom::GameOver()
{
    const int32_t score = m_Score.GetValue();
    HighScoreFile table;
    table.LoadMode(GetGameModeName(g_nGameMode));
    // A negative rank means the score is not in the table. The player's name is known only after
    // the dialog, so SetName and Save wait until then.
    const int32_t rank = table.Insert(score);
    m_GameOverDialog.Setup(score, table, rank);
    AddPause();
    RunDialog(m_GameOverDialog);
    if (rank >= 0)
        table.SetName(rank, m_GameOverDialog.GetPlayerName());
    table.Save();
    EndDialog(m_GameOverDialog);
    RemovePause();
    ResetGame();
    SetFocus();
}
