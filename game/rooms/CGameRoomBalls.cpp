// The playfield room's balls: creating each kind, dropping and loading them,
// breaking them, and the physics tick with its per-tick rules.
#include "game/rooms/CGameRoom.h"

#include <algorithm>
#include "game/app/CDriftfallApp.h"
#include "game/play/RockField.h"
#include "game/play/VerticalMeter.h"
#include "foundation/CxSysInfo.h"

namespace {

// Half of this, 20, is the inset DropBalls keeps from each side wall when it picks a ball's x.
const float kDropMargin = 40.0f;
const float kEndBallY = -420.0f;
const float kSideBallY = -81.0f;
const int32_t kFrozenBallsMax = 256;
const uint32_t kDebrisMs = 1500;

} // namespace

// The ball is attached to the room but is in neither the physics nor m_Balls yet. The caller must
// add it to both, or call Destroy and delete it.
ColoredBall* CGameRoom::NewBall(float x, float y, float vx, float vy, int bSimulated, int32_t nColor, int bLarge)
{
    ColoredBall* ball = new ColoredBall;
    ball->AttachTo(this);
    ball->Setup(x, y, vx, vy, bSimulated, nColor, bLarge);
    return ball;
}

// On false the physics holds no pointer to the body and the caller still owns the ball. On true it
// keeps a pointer into the ball, so RemoveSphere must run before the ball is deleted.
bool CGameRoom::PlaceBody(ColoredBall* pBall)
{
    if (m_Physics.Overlaps(pBall->GetBody()))
        return false;
    m_Physics.m_Spheres.AddTail(&pBall->GetBody());
    return true;
}

float CGameRoom::SideDropX() const
{
    return RandomFloat() > 0.5f ? m_Playfield.left + BALL_LARGE_RADIUS : m_Playfield.right - BALL_LARGE_RADIUS;
}

void CGameRoom::PlaceAboveOthers(ColoredBall* pBall)
{
    SphereBody& body = pBall->GetBody();
    // Y grows downwards, so this steps up until the spot is free, for example from -81 to -86 and
    // -91. The ball is moved, not given up as in DropBalls.
    while (m_Physics.Overlaps(body))
        body.y -= 5.0f;
    pBall->Show();
    m_Physics.m_Spheres.AddTail(&body);
}

ColoredBall* CGameRoom::AddBigEndBall()
{
    ColoredBall* ball = NewBall(m_Playfield.gapX, m_Playfield.gapY, 0.0f, 0.0f, 0, BALL_END, 1);
    ball->GetBody().mass = g_Rules.fBigEndBallMass;
    PlaceBody(ball);
    m_Balls.AddTail(ball);
    // CheckEndBallsLinked starts its chain from this pointer, and breaking this ball is what wins
    // the level in BreakQueuedBalls. Code that deletes the ball must clear it.
    m_pBigEndBall = ball;
    return ball;
}

void CGameRoom::AddEndBalls(int32_t n)
{
    if (n <= 0)
        return;
    // n balls share n + 1 equal gaps, so none starts at a wall: 3 balls in a width of 400 stand at
    // 100, 200 and 300 from the left.
    const float spacing = m_Playfield.width / static_cast<float>(n + 1);
    for (int32_t i = 1; i <= n; i++) {
        ColoredBall* ball =
            NewBall(m_Playfield.left + static_cast<float>(i) * spacing, kEndBallY, 0.0f, 0.0f, 1, BALL_END, 0);
        ball->GetBody().mass = g_Rules.fEndBallMass;
        ball->GetBody().flags |= SPHERE_MAGNET;
        PlaceBody(ball);
        m_Balls.AddTail(ball);
    }
}

ColoredBall* CGameRoom::AddEarthquakeBall()
{
    ColoredBall* ball = NewBall(SideDropX(), kSideBallY, 0.0f, 0.0f, 1, BALL_EARTHQUAKE, 1);
    m_pEarthquakeBall = ball;
    PlaceAboveOthers(ball);
    m_Balls.AddTail(ball);
    return ball;
}

// Being large with an ordinary colour is what marks this kind; no pointer to it is kept.
// OnBallClicked and StepPhysics recognise it by those two properties.
ColoredBall* CGameRoom::AddColorRemoveBall()
{
    const float x = SideDropX();
    const uint32_t colors = static_cast<uint32_t>(GetLevelSettings().nNumBallColors);
    const int32_t color = static_cast<int32_t>(colors ? Random() % colors : 0);
    ColoredBall* ball = NewBall(x, kSideBallY, 0.0f, 0.0f, 1, color, 1);
    PlaceAboveOthers(ball);
    m_Balls.AddTail(ball);
    return ball;
}

// A ball queued for removal stays in m_Balls until BreakQueuedBalls reaches it, so the list's own
// count would be too high.
int32_t CGameRoom::CountLiveBalls() const
{
    int32_t n = 0;
    for (const CxListNode<ColoredBall*>* b = m_Balls.GetHead(); b; b = b->m_pNext)
        n += b->m_Data->IsBeingRemoved() ? 0 : 1;
    return n;
}

// Returns 1 once all n balls are placed. Returns 0 as soon as one ball finds no free spot in 99
// tries; the balls placed before it stay in play.
int32_t CGameRoom::DropBalls(int32_t n, float h)
{
    // A full field does not end a Tactics level, and small groups bring more balls
    // than they take, so nothing else bounds its field.
    if (g_nGameMode == 2)
        n = std::min(n, std::max(DRIFT_TACTICS_SAFETY_BALLS - CountLiveBalls(), 0));
    const float w = m_Playfield.right - m_Playfield.left - kDropMargin;
    // The band's area grows by 4800 per ball whatever the width: for w = 400 and n = 10 it is 120
    // high, and 120 * 400 is 4800 * 10.
    const float band = 1600.0f / w * static_cast<float>(n) * 3.0f;
    const float limit = m_Playfield.top + 10.0f + static_cast<float>(2 * n);
    const float e = limit < h ? limit : h;
    // The band ends at top + e. With top 20, n 10 and h -50, limit is 50, e is -50 and a band of
    // 120 spans -150 to -30, so the balls start above the field.
    const float bandTop = m_Playfield.top + e - band;
    const uint32_t colors = static_cast<uint32_t>(GetLevelSettings().nNumBallColors);
    for (int32_t i = 0; i < n; i++) {
        for (int32_t attempt = 1;; attempt++) {
            const float x = m_Playfield.left + 20.0f + RandomFloat() * w;
            const float y = bandTop + RandomFloat() * band;
            const float vx = (RandomFloat() - 0.5f) * 2.0f;
            const float vy = (RandomFloat() - 0.5f) * 2.0f;
            const int32_t color = static_cast<int32_t>(colors ? Random() % colors : 0);
            ColoredBall* ball = NewBall(x, y, vx, vy, 1, color, 0);
            if (attempt >= 100) {
                ball->Destroy();
                delete ball;
                return 0;
            }
            if (PlaceBody(ball)) {
                m_Balls.AddTail(ball);
                break;
            }
            ball->Destroy();
            delete ball;
        }
    }
    return 1;
}

// The return value counts only the end balls that found a place. StartLevel builds m_nEndBallCount
// from it, and the chain test needs that count to be exact.
int32_t CGameRoom::LoadFrozenBalls()
{
    static ST_FROZEN_BALL entries[kFrozenBallsMax];
    const int32_t count =
        ReadFrozenBalls(m_RulesReader, m_nCurrentLevel, &m_Playfield, BALL_RADIUS, entries, kFrozenBallsMax);
    int32_t endBalls = 0;
    for (int32_t i = 0; i < count; i++) {
        const ST_FROZEN_BALL& e = entries[i];
        ColoredBall* ball = NewBall(e.x, e.y, 0.0f, 0.0f, 1, e.nColor, 0);
        if (e.nColor != BALL_END)
            ball->SetFrozen(1);
        if (!PlaceBody(ball)) {
            ball->Destroy();
            delete ball;
            continue;
        }
        m_Balls.AddTail(ball);
        if (e.nColor == BALL_END)
            endBalls++;
    }
    return endBalls;
}

void CGameRoom::BreakBall(ColoredBall* pBall)
{
    if (!pBall)
        return;
    m_Physics.RemoveSphere(&pBall->GetBody());
    pBall->Hide();
    pBall->Detach();
    if (CxListNode<ColoredBall*>* n = m_Balls.Find(pBall))
        m_Balls.Remove(n);
    if (m_pBigEndBall == pBall)
        m_pBigEndBall = nullptr;
    if (m_pEarthquakeBall == pBall)
        m_pEarthquakeBall = nullptr;
    delete pBall;
}

void CGameRoom::RemoveAllBalls()
{
    // The queue goes first: its balls are usually in m_Balls too, and BreakBall takes each out of
    // that list, so none is deleted twice. A marked ball that drained off the field is held by its
    // group alone.
    while (!m_RemovalQueue.IsEmpty()) {
        CBallGroup* group = m_RemovalQueue.RemoveHead();
        while (!group->IsEmpty())
            BreakBall(group->RemoveHead());
        delete group;
    }
    while (!m_Balls.IsEmpty())
        BreakBall(m_Balls.GetHead()->m_Data);
    m_pBigEndBall = nullptr;
    m_pEarthquakeBall = nullptr;
}

bool CGameRoom::IsBreakingWithDebris() const
{
    return m_strBreakingEffect.CompareNoCase("ALL") == 0 || m_strBreakingEffect.CompareNoCase("FROZEN") == 0 ||
           m_strBreakingEffect.CompareNoCase("ENDBALL") == 0;
}

void CGameRoom::Scatter(const ColoredBall* pBall, int32_t nCount, float k)
{
    if (m_pRockField)
        ScatterRocks(*m_pRockField, pBall->GetBody().x, pBall->GetBody().y, pBall->GetColor(), nCount, k);
}

// Breaks one ball from each group per call, so a group of five is gone after five ticks while
// other groups shrink beside it.
void CGameRoom::BreakQueuedBalls()
{
    CxListNode<CBallGroup*>* node = m_RemovalQueue.GetHead();
    while (node) {
        CxListNode<CBallGroup*>* next = node->m_pNext;
        CBallGroup* group = node->m_Data;
        if (group->IsEmpty()) {
            // An empty group has nothing to break: it goes.
            m_RemovalQueue.Remove(node);
            delete group;
            node = next;
            continue;
        }
        ColoredBall* ball = group->RemoveHead();
        m_Physics.RemoveSphere(&ball->GetBody());
        ball->Destroy();
        if (CxListNode<ColoredBall*>* b = m_Balls.Find(ball))
            m_Balls.Remove(b);
        if (group->IsEmpty()) {
            m_RemovalQueue.Remove(node);
            delete group;
        }
        if (ball == m_pEarthquakeBall)
            m_pEarthquakeBall = nullptr;
        if (ball == m_pBigEndBall) {
            m_pBigEndBall = nullptr;
            if (IsBreakingWithDebris())
                Scatter(ball, KIV_ROCKS_LARGE_END_BALL, KIV_ROCK_SPEED_LARGE_END_BALL);
            m_bWon = 1;
            StartDraining();
        } else if (m_pRockField) {
            if (m_nPlayState == DRIFT_PLAY_CASCADE || m_strBreakingEffect.CompareNoCase("ALL") == 0) {
                Scatter(ball, KIV_ROCKS_BREAK, KIV_ROCK_SPEED_BREAK);
                if (m_nPlayState == DRIFT_PLAY_CASCADE)
                    m_aSounds[DRIFT_SND_EXPLOSION1].Play();
            } else if (m_strBreakingEffect.CompareNoCase("FROZEN") == 0 && ball->IsFrozen()) {
                Scatter(ball, KIV_ROCKS_FROZEN, KIV_ROCK_SPEED_FROZEN);
            }
        }
        delete ball;
        node = next;
    }
}

void CGameRoom::StepPhysics()
{
    m_Physics.Step(m_fTimeScale, m_nSubSteps);
    BreakQueuedBalls();
    m_Meter.Tick();

    // A tick that already left play (the field-full loss) starts no cascade.
    if ((m_nPlayState == DRIFT_PLAY_PLAYING || m_nPlayState == DRIFT_PLAY_DRAINING) && m_Meter.GetMax() != 0 &&
        m_Meter.GetValue() == m_Meter.GetMax()) {
        if (g_nGameMode == 2) {
            m_bWon = 1;
            // 100 percent makes RemoveRandomBalls take every small coloured ball not yet marked,
            // including those RemoveCluster drops during this cascade.
            m_nExtraRemoval = 100;
            m_strBreakingEffect = "ALL";
            m_DebrisTimer.Start(kDebrisMs);
            // Must come before StartDriftfall, which in this mode leaves the play state alone: the
            // state is then no longer draining, so RemoveCluster does not double the points.
            CompleteLevel();
            StartDriftfall();
        } else {
            StartDriftfall();
        }
    }

    bool smallFound = false;
    bool unsettled = false;
    CxListNode<ColoredBall*>* node = m_Balls.GetHead();
    while (node) {
        CxListNode<ColoredBall*>* next = node->m_pNext;
        ColoredBall* ball = node->m_Data;
        SphereBody& body = ball->GetBody();
        if (!ball->IsLarge() && !ball->IsFrozen())
            smallFound = true;
        // A large coloured ball counts as unsettled even at rest, because clicking it can still
        // clear balls; the loss test below waits for it.
        if ((ball->IsLarge() && ball->GetColor() >= BALL_WHITE && ball->GetColor() <= BALL_RED) ||
            (!body.IsResting() && !IsSettled(body)))
            unsettled = true;
        if (m_nPlayState == DRIFT_PLAY_DRAINING && static_cast<float>(GetHeight()) + body.radius <= body.y) {
            ball->Hide();
            ball->Detach();
            m_Physics.RemoveSphere(&body);
            m_Balls.Remove(node);
            if (ball == m_pBigEndBall)
                m_pBigEndBall = nullptr;
            if (ball == m_pEarthquakeBall)
                m_pEarthquakeBall = nullptr;
            // A marked ball is still listed in a removal group, which leads to its deletion later.
            // Deleting it here would leave that group with a dangling pointer.
            if (!ball->IsBeingRemoved())
                delete ball;
        } else {
            ball->Show();
        }
        node = next;
    }

    // Only a field still in play can be lost: not one that filled up, completed or
    // drains this tick.
    if (g_nGameMode == 2 && m_nPlayState == DRIFT_PLAY_PLAYING &&
        !(m_ScheduleTimer.IsRunning() && m_ScheduleTimer.GetRemaining() > 0)) {
        // With no small unfrozen ball the level is lost at once. Otherwise the loss needs every
        // ball settled, no earthquake ball and no cluster; HasClusterLeft stands last because it
        // compares balls pairwise and costs most.
        if (!smallFound)
            StartEndSequence(nullptr);
        else if (!m_pEarthquakeBall && !unsettled && !HasClusterLeft())
            StartEndSequence(nullptr);
    }
}
