// The playfield room's hazards: freezing balls in the storm, thawing them, the
// earthquake and the earthquake ball left on a draining field.
#include "game/rooms/CGameRoom.h"
#include "game/app/CDriftfallApp.h"
#include "game/play/RisingText.h"
#include "game/play/RockField.h"
#include "foundation/CxSysInfo.h"

namespace {

const int32_t kFreezeTries = 50;
const uint32_t kHoldMs = 4000;

} // namespace

// Freezes balls picked at random until nClusterFreezeSize is reached. The first 50 tries accept
// only resting balls, the next 50 moving ones too. Returns 1 only when the full number was frozen;
// after a 0, some balls may still have been frozen.
int32_t CGameRoom::FreezeBalls()
{
    const int32_t count = m_Balls.GetCount();
    // With no balls, count - 1 below would become a huge unsigned bound for the random index.
    if (count == 0)
        return 0;
    int32_t frozen = 0;
    for (int pass = 0; pass < 2; pass++) {
        const bool mustRest = pass == 0;
        for (int32_t i = 0; i < kFreezeTries; i++) {
            ColoredBall* ball = m_Balls.GetAt(static_cast<int>(RandomRange(0, static_cast<uint32_t>(count - 1))));
            const SphereBody& b = ball->GetBody();
            const int32_t color = ball->GetColor();
            if (color >= BALL_WHITE && color <= BALL_RED && !ball->IsFrozen() && !ball->IsBeingRemoved() &&
                b.y > m_Playfield.top && (!mustRest || b.IsResting()) && !ball->IsLarge()) {
                ball->SetFrozen(1);
                if (frozen++ == 0)
                    m_aSounds[DRIFT_SND_FREEZE].Play();
            }
            if (frozen == g_Rules.nClusterFreezeSize)
                return 1;
        }
    }
    return 0;
}

// Balls already queued keep their frozen state, because BreakQueuedBalls reads it to decide on
// debris when the effect is FROZEN.
void CGameRoom::ThawBalls()
{
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        ColoredBall* ball = n->m_Data;
        if (ball->IsFrozen() && !ball->IsLarge() && !ball->IsBeingRemoved())
            ball->SetFrozen(0);
    }
}

void CGameRoom::StartEarthquake()
{
    for (CxListNode<ColoredBall*>* n = m_Balls.GetHead(); n; n = n->m_pNext) {
        ColoredBall* ball = n->m_Data;
        SphereBody& b = ball->GetBody();
        if (ball == m_pBigEndBall || !b.IsSimulated() || ball->IsFrozen())
            continue;
        // Balls higher up are thrown harder: one at the bottom gets (0 + 2) * 10 = 20 upwards and
        // one at the top edge (1 + 2) * 10 = 30.
        const float k = ((m_Playfield.bottom - b.y) / m_Playfield.height + 2.0f) * 10.0f;
        b.vx += (RandomFloat() - 0.5f) * 7.0f;
        b.vy -= k;
        // Balls more than 100 units above the bottom are also moved up 200 at once, which opens a
        // gap over the lowest ones.
        if (m_Playfield.bottom - 100.0f > b.y)
            b.y -= 200.0f;
    }
    m_aSounds[DRIFT_SND_EXPLOSION1].Play();
    m_HoldTimer.Start(kHoldMs);
}

void CGameRoom::ExplodeEarthquakeBall()
{
    ColoredBall* ball = m_pEarthquakeBall;
    if (!ball)
        return;
    const int32_t points = g_Rules.nEarthquakeBallPoints;
    const SphereBody& b = ball->GetBody();
    RisingText* text = new RisingText;
    text->Init(FormatString("%d", points), static_cast<int32_t>(b.x) - 35, static_cast<int32_t>(b.y) - 35, this,
               CDriftfallApp::GetGameFontID(), GetBallPaletteIndex(BALL_EARTHQUAKE), 60, 50);
    // These points go to the score alone. The meter and the level total in m_nLevelPoints stay as
    // they were.
    m_Score.SetValue(m_Score.GetValue() + points);
    Scatter(ball, 10, 16.0f);
    m_aSounds[DRIFT_SND_SMALL_CLEAR].Play();
    ball->SetBallFlags(ball->GetBallFlags() | BALL_REMOVING);
    // A group of one hands the ball to BreakQueuedBalls, which deletes it on a later pass.
    // Deleting it here would leave m_Balls and the physics with stale pointers.
    CBallGroup* group = new CBallGroup;
    group->AddTail(ball);
    m_RemovalQueue.AddTail(group);
    // Cleared at once so that a second call finds nothing to explode or score.
    m_pEarthquakeBall = nullptr;
}
