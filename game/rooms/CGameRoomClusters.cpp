// The playfield room's clicks and clusters: what a click on each kind of ball does,
// collecting touching balls of one colour, scoring and queueing them, the bad-click
// penalty, the cascade's removal of every cluster and the test for one left.
#include "game/rooms/CGameRoom.h"
#include "game/app/CDriftfallApp.h"
#include "game/play/RisingText.h"
#include "game/play/RockField.h"
#include "foundation/CxSysInfo.h"

namespace {

// RemoveCluster starts this delay in game mode 2, and StepPhysics skips the loss test while it
// runs, so newly dropped balls get time to fall.
const uint32_t kScheduleMs = 2000;
// BreakQueuedBalls takes one ball per group and tick, so with groups of ten, 35 balls are gone in
// ten ticks instead of 35.
const int32_t kColorRemoveGroup = 10;
const int32_t kMinCluster = 3;

// The colour indexes the table directly and must be from 0 to BALL_END - 1; RemoveCluster tests it
// before calling.
int32_t TextColor(int32_t nColor)
{
    static const int32_t rgb[BALL_END][3] = {{255, 255, 255}, {0, 0, 255}, {0, 255, 0}, {255, 255, 0}, {255, 0, 0}};
    return CDriftfallApp::GameColor(rgb[nColor][0], rgb[nColor][1], rgb[nColor][2]);
}

uint32_t Seconds(int32_t n) { return n > 0 ? static_cast<uint32_t>(n) * 1000u : 0u; }

int32_t TableEntry(const int32_t* table, int32_t n)
{
    if (n < 0)
        return 0;
    // Counts past the end use the last entry, so a huge cluster earns as much as the longest one
    // listed.
    return table[n < DRIFT_SCORE_LENGTHS ? n : DRIFT_SCORE_LENGTHS - 1];
}

} // namespace

void CGameRoom::OnBallClicked(ColoredBall* pBall)
{
    // A marked ball already sits in a removal group; queueing it again would delete it twice.
    if (pBall->IsBeingRemoved())
        return;
    if (pBall == m_pEarthquakeBall) {
        if (m_nPlayState != DRIFT_PLAY_PLAYING)
            return;
        StartEarthquake();
        pBall->SetBallFlags(pBall->GetBallFlags() | BALL_REMOVING);
        CBallGroup* group = new CBallGroup;
        group->AddTail(pBall);
        m_RemovalQueue.AddTail(group);
        // Cleared before the ball is broken, so StartDraining will not explode a ball that has
        // been used.
        m_pEarthquakeBall = nullptr;
        m_EarthquakeBallTimer.Start(RandomRange(Seconds(m_nEarthquakeStart), Seconds(m_nEarthquakeStop)));
        return;
    }
    const int32_t color = pBall->GetColor();
    if (color == BALL_END) {
        if (CxString(g_Rules.szBreakEndBalls).CompareNoCase("MANUAL") == 0)
            CheckEndBallsLinked();
        return;
    }
    if (color < BALL_WHITE || color > BALL_RED)
        return;
    if (!pBall->IsLarge()) {
        CBallGroup candidates;
        for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext)
            if (n->m_Data->GetColor() == color && !n->m_Data->IsLarge())
                candidates.AddTail(n->m_Data);
        CBallGroup* group = new CBallGroup;
        // The heap group passes to RemoveCluster when it is large enough. Otherwise it is deleted
        // here, which frees the list only; the balls stay in m_Balls.
        CollectCluster(pBall, candidates, *group);
        if (group->GetCount() >= kMinCluster) {
            RemoveCluster(group);
        } else {
            PenalizeBadClick();
            delete group;
        }
        return;
    }
    // A colour-remove ball: it and every small ball of its colour, in groups of ten.
    CBallGroup* group = new CBallGroup;
    // This path does not go through RemoveCluster, so it adds nothing to the score or the meter.
    // With 24 small balls of the colour, the clicked one makes 25, queued as 10, 10 and 5.
    pBall->SetBallFlags(pBall->GetBallFlags() | BALL_REMOVING);
    group->AddTail(pBall);
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        ColoredBall* ball = n->m_Data;
        if (ball->GetColor() != color || ball->IsLarge() || ball->IsBeingRemoved())
            continue;
        if (group->GetCount() >= kColorRemoveGroup) {
            m_RemovalQueue.AddTail(group);
            group = new CBallGroup;
        }
        ball->SetBallFlags(ball->GetBallFlags() | BALL_REMOVING);
        group->AddTail(ball);
    }
    if (group->IsEmpty())
        delete group;
    else
        m_RemovalQueue.AddTail(group);
    Scatter(pBall, 10, 16.0f);
    m_aSounds[DRIFT_SND_MEDIUM_CLEAR].Play();
}

// A breadth-first fill: result is both the output and the work list, since balls appended in the
// loop are visited by it later. If A touches B and B touches C, starting at A gives all three.
// Colour is not tested, so candidates must hold one colour only.
void CGameRoom::CollectCluster(ColoredBall* pStart, CBallGroup& candidates, CBallGroup& result)
{
    // Taking the start out even when it is marked keeps the callers' loops over candidates moving
    // towards empty.
    if (CxListNode<ColoredBall*>* n = candidates.Find(pStart))
        candidates.Remove(n);
    result.AddTail(pStart);
    if (pStart->IsBeingRemoved())
        return;
    const float tolerance = g_Rules.fTouchingTolerance;
    for (CxListNode<ColoredBall*>* r = result.GetHead(); r; r = r->m_pNext) {
        CxListNode<ColoredBall*>* c = candidates.GetHead();
        while (c) {
            CxListNode<ColoredBall*>* next = c->m_pNext;
            ColoredBall* ball = c->m_Data;
            if (!ball->IsBeingRemoved() && r->m_Data->IsTouching(*ball, tolerance)) {
                candidates.Remove(c);
                result.AddTail(ball);
            }
            c = next;
        }
    }
}

// Takes over pGroup and hands it to the removal queue, so the caller must not delete it.
void CGameRoom::RemoveCluster(CBallGroup* pGroup)
{
    const int32_t n = pGroup->GetCount();
    int32_t points = TableEntry(m_anPoints, n);
    // The group is marked before the drop, so the drop's safety limit does not count it.
    for (CxListNode<ColoredBall*>* b = pGroup->GetHead(); b; b = b->m_pNext)
        b->m_Data->SetBallFlags(b->m_Data->GetBallFlags() | BALL_REMOVING);
    if (g_nGameMode == 2) {
        DropBalls(TableEntry(m_anDropSchedule, n), -50.0f);
        m_ScheduleTimer.Start(kScheduleMs);
    }
    const bool draining = m_nPlayState == DRIFT_PLAY_DRAINING;
    if (draining)
        points *= 2;
    m_Meter.SetValue(m_Meter.GetValue() + points);
    m_Score.SetValue(m_Score.GetValue() + points);
    m_nLevelPoints += points;

    CxString text;
    if (points > 0) {
        // Points are already doubled here, so the text shows the base: 200 earned while draining
        // reads +100 x2.
        if (draining)
            text.Format("+%d x2", points / 2);
        else
            text.Format("+%d", points);
    }
    ColoredBall* first = pGroup->IsEmpty() ? nullptr : pGroup->GetHead()->m_Data;
    if (first && first->GetColor() >= BALL_WHITE && first->GetColor() < BALL_END) {
        int32_t rise = 30;
        int32_t speed = 70;
        if (points >= 1000) {
            rise = 60;
            speed = 50;
        } else if (points >= 250) {
            rise = 45;
        }
        RisingText* risingText = new RisingText;
        risingText->Init(text, static_cast<int32_t>(first->GetBody().x) - 66,
                         static_cast<int32_t>(first->GetBody().y) - 37, this, CDriftfallApp::GetGameFontID(),
                         TextColor(first->GetColor()), rise, speed);
    }
    m_RemovalQueue.AddTail(pGroup);

    if (n >= 9)
        m_aSounds[DRIFT_SND_BIG_CLEAR].Play();
    else if (n >= 6)
        m_aSounds[DRIFT_SND_MEDIUM_CLEAR].Play();
    else if (n >= 3)
        m_aSounds[DRIFT_SND_SMALL_CLEAR].Play();
    else if (first && first->GetColor() == BALL_END)
        m_aSounds[DRIFT_SND_BIG_CLEAR].Play();
}

void CGameRoom::PenalizeBadClick()
{
    // The meter stops at 0: a value of 5 with a penalty of 8 gives 0, not -3.
    const int32_t value = m_Meter.GetValue() - g_Rules.nBadClickPenalty;
    m_Meter.SetValue(value > 0 ? value : 0);
}

// Works on a snapshot sorted by colour, so balls that RemoveCluster drops meanwhile are not
// examined. Each pass removes at least its start ball, so the loop ends.
void CGameRoom::RemoveAllClusters()
{
    CBallGroup byColor[BALL_END];
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        const int32_t color = n->m_Data->GetColor();
        if (!n->m_Data->IsLarge() && color >= BALL_WHITE && color <= BALL_RED)
            byColor[color].AddTail(n->m_Data);
    }
    const int32_t savedDistance = g_nRisingTextDistance;
    const int32_t savedSpeed = g_nRisingTextSpeed;
    // These globals outlast the call, so both must be restored before it returns; an early return
    // added below would leave them changed for later texts.
    g_nRisingTextDistance = savedDistance * 2;
    g_nRisingTextSpeed = savedSpeed / 2;
    bool first = true;
    for (CBallGroup& candidates : byColor) {
        while (!candidates.IsEmpty()) {
            CBallGroup* group = new CBallGroup;
            CollectCluster(candidates.GetHead()->m_Data, candidates, *group);
            if (group->GetCount() >= kMinCluster) {
                if (first) {
                    m_aSounds[DRIFT_SND_BIG_CLEAR].Play();
                    m_aSounds[DRIFT_SND_MEDIUM_CLEAR].Play();
                    first = false;
                }
                RemoveCluster(group);
            } else {
                delete group;
            }
        }
    }
    g_nRisingTextDistance = savedDistance;
    g_nRisingTextSpeed = savedSpeed;
}

// Marks nothing and queues nothing: the groups are local lists of pointers, dropped on return.
int32_t CGameRoom::HasClusterLeft()
{
    CBallGroup byColor[BALL_END];
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        const int32_t color = n->m_Data->GetColor();
        // Large balls are let in here, unlike in RemoveAllClusters. StepPhysics only asks when it
        // has found no large coloured ball, so its answer rests on small ones.
        if (color >= BALL_WHITE && color <= BALL_RED)
            byColor[color].AddTail(n->m_Data);
    }
    for (CBallGroup& candidates : byColor) {
        while (!candidates.IsEmpty()) {
            CBallGroup group;
            CollectCluster(candidates.GetHead()->m_Data, candidates, group);
            if (group.GetCount() >= kMinCluster)
                return 1;
        }
    }
    return 0;
}
