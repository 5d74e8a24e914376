// The won end sequence of the playfield: the chain breaks from its far end to the
// large end ball, 650 ms after the link and then every 140 ms, 300 ms before the
// large end ball; each break throws its debris (7 pieces, 30 for the large end ball)
// and the last one starts draining (the "ClickPegs" edges go, frozen balls thaw, the
// draining physics constants).  Time runs on the test clock, one millisecond a step.
#include "game/play/RockField.h"
#include "tests/support/GameRoomFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using roomtest::GameRoomTest;

// One break of the chain: the ms from the link, the end ball (0 the large one, then
// in the order the level made them) and the debris pieces it threw.
struct Break {
    uint32_t ms;
    int ball;
    int32_t pieces;
};

class EndSequenceTest : public GameRoomTest {
protected:
    // A level with n end balls (the large one counted), linked into a chain upwards
    // from the large end ball: chain[i] is the end ball (1 to n - 1, in the order
    // the level made them) at place i + 1 of the chain, above the one before it.
    void LinkChain(int32_t n, const std::vector<int>& chain)
    {
        g_Rules.levels[1].nNumEndBalls = n;
        Start();
        MakeEffects();
        m_balls.clear();
        for (CxListNode<ColoredBall*>* b = m_room->GetBalls().GetHead(); b; b = b->m_pNext)
            if (b->m_Data->GetColor() == BALL_END)
                m_balls.push_back(b->m_Data);
        ASSERT_EQ(static_cast<int32_t>(m_balls.size()), n);
        ASSERT_EQ(m_balls[0], m_room->GetBigEndBall());
        float y = m_balls[0]->GetBody().y - BALL_LARGE_END_RADIUS - BALL_RADIUS;
        for (int index : chain) {
            SphereBody& body = m_balls[index]->GetBody();
            body.x = m_balls[0]->GetBody().x;
            body.y = y;
            y -= 2.0f * BALL_RADIUS;
        }
        Click(m_balls[chain.empty() ? 0 : chain.back()]);
        ASSERT_EQ(m_room->GetPlayState(), DRIFT_PLAY_END_SEQUENCE);
        ASSERT_EQ(m_room->IsWon(), 1);
    }
    // Runs the sequence a millisecond at a time until it leaves its state.
    std::vector<Break> Run()
    {
        std::vector<Break> breaks;
        std::vector<bool> gone(m_balls.size(), false);
        for (uint32_t ms = 1; ms <= 5000 && m_room->GetPlayState() == DRIFT_PLAY_END_SEQUENCE; ms++) {
            const int32_t rocksBefore = Rocks();
            PlatAdvanceTestClock(1);
            m_room->UpdateEndSequence();
            for (size_t i = 0; i < m_balls.size(); i++) {
                if (!gone[i] && !OnField(m_balls[i])) {
                    gone[i] = true;
                    breaks.push_back({ms, static_cast<int>(i), Rocks() - rocksBefore});
                }
            }
        }
        return breaks;
    }

    std::vector<ColoredBall*> m_balls; // the large end ball, then the end balls in the order made
};

struct SequenceCase {
    const char* what;
    const char* effect;
    int32_t endBalls;
    std::vector<int> chain;
    std::vector<Break> breaks;
};

TEST_F(EndSequenceTest, TheChainBreaksFromItsFarEndToTheLargeEndBall)
{
    const SequenceCase cases[] = {
        {"the large end ball alone", "ENDBALL", 1, {}, {{650, 0, 30}}},
        {"one end ball", "All", 2, {1}, {{650, 1, 7}, {950, 0, 30}}},
        {"three end balls, not in the order made",
         "frozen",
         4,
         {3, 1, 2},
         {{650, 2, 7}, {790, 1, 7}, {930, 3, 7}, {1230, 0, 30}}},
        {"five end balls",
         "ENDBALL",
         6,
         {1, 2, 3, 4, 5},
         {{650, 5, 7}, {790, 4, 7}, {930, 3, 7}, {1070, 2, 7}, {1210, 1, 7}, {1510, 0, 30}}},
        {"another word breaks without debris",
         "SOME",
         4,
         {1, 2, 3},
         {{650, 3, 0}, {790, 2, 0}, {930, 1, 0}, {1230, 0, 0}}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::strcpy(g_Rules.szBreakingEffect, c.effect);
        LinkChain(c.endBalls, c.chain);
        if (HasFatalFailure())
            return;
        for (const ColoredBall* b : m_balls)
            EXPECT_TRUE(b->GetBallFlags() & BALL_GLOWING) << "a won chain glows";
        const std::vector<Break> breaks = Run();
        ASSERT_EQ(breaks.size(), c.breaks.size());
        for (size_t i = 0; i < breaks.size(); i++) {
            EXPECT_EQ(breaks[i].ms, c.breaks[i].ms) << "break " << i;
            EXPECT_EQ(breaks[i].ball, c.breaks[i].ball) << "break " << i;
            EXPECT_EQ(breaks[i].pieces, c.breaks[i].pieces) << "break " << i;
        }
        EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_DRAINING);
        EXPECT_EQ(m_room->GetEndChain(), nullptr);
        EXPECT_FALSE(m_room->GetEndSequenceTimer().IsRunning());
    }
}

// The pieces fly from the ball's centre in its colour at (RandomFloat - 0.5) x 2s
// across and (RandomFloat - 1) x 2s up, s = 8 for an end ball and 15 for the large
// one, and make one debris update (a step with the field's gravity) as they are thrown.
TEST_F(EndSequenceTest, DebrisFliesFromTheBrokenBallAndStepsOnce)
{
    std::strcpy(g_Rules.szBreakingEffect, "ENDBALL");
    LinkChain(2, {1});
    if (HasFatalFailure())
        return;
    RockField* field = m_room->GetRockField();
    ASSERT_NE(field, nullptr);
    const float gravity = 1.9f;
    for (const float speed : {8.0f, 15.0f}) {
        SCOPED_TRACE(speed);
        std::set<const Rock*> before;
        for (CxListNode<Rock*>* n = field->GetRocks().GetHead(); n; n = n->m_pNext)
            before.insert(n->m_Data);
        const ColoredBall* ball = m_balls[speed == 8.0f ? 1 : 0];
        const float x = ball->GetBody().x;
        const float y = ball->GetBody().y;
        for (int ms = 0; ms < 1000 && OnField(ball); ms++) {
            PlatAdvanceTestClock(1);
            m_room->UpdateEndSequence();
        }
        ASSERT_FALSE(OnField(ball));
        float widest = 0.0f;
        for (CxListNode<Rock*>* n = field->GetRocks().GetHead(); n; n = n->m_pNext) {
            const Rock* r = n->m_Data;
            if (before.count(r))
                continue;
            const float vy = r->m_fVY - gravity; // as thrown
            EXPECT_LE(std::fabs(r->m_fVX), speed);
            EXPECT_GE(vy, -2.0f * speed);
            EXPECT_LE(vy, 0.0f);
            EXPECT_FLOAT_EQ(r->m_fX, x + r->m_fVX) << "one step from the centre";
            EXPECT_FLOAT_EQ(r->m_fY, y + vy);
            EXPECT_TRUE(r->GetImage() == &field->GetPicture(2 * BALL_END) ||
                        r->GetImage() == &field->GetPicture(2 * BALL_END + 1))
                << "an end ball's debris";
            widest = std::max(widest, std::fabs(r->m_fVX));
        }
        if (speed == 15.0f) {
            EXPECT_GT(widest, 8.0f) << "the large end ball's pieces fly faster";
        }
    }
}

// With EndAnimMovement above 0 the field moves on during the sequence: one step of
// that length each update, without sub-steps.
TEST_F(EndSequenceTest, EndAnimMovementStepsTheFieldOncePerUpdate)
{
    for (const float movement : {0.0f, 0.5f}) {
        SCOPED_TRACE(movement);
        g_Rules.fEndAnimMovement = movement;
        g_Rules.levels[1].nNumEndBalls = 1;
        Start();
        m_room->GetPhysics().m_fGravity = 1.0f;
        ColoredBall* ball = Put({BALL_WHITE, 300, 200, 0, 0});
        Click(m_room->GetBigEndBall());
        ASSERT_EQ(m_room->GetPlayState(), DRIFT_PLAY_END_SEQUENCE);
        EXPECT_FLOAT_EQ(m_room->GetTimeScale(), movement);
        PlatAdvanceTestClock(10);
        m_room->UpdateEndSequence();
        // A single step moves by the old speed (0), then gravity x dt adds to it.
        EXPECT_FLOAT_EQ(ball->GetBody().y, 200.0f);
        EXPECT_FLOAT_EQ(ball->GetBody().vy, movement);
    }
}

TEST_F(EndSequenceTest, TheLastBreakStartsDraining)
{
    g_Rules.fDrainingSpeed = 0.7f;
    g_Rules.levels[1].nNumEndBalls = 1;
    Start();
    // Two structures named ClickPegs (the first one found loses its edges) and a wall.
    const char* const names[] = {"clickpegs", "Walls", "ClickPegs"};
    std::vector<PolygonalStructure*> structures;
    for (int i = 0; i < 3; i++) {
        PolygonalStructure* s = new PolygonalStructure;
        const ST_FLOAT_POINT zero{0, 0};
        const float y = 100.0f + 50.0f * static_cast<float>(i);
        const ST_FLOAT_POINT vertices[] = {{200, y}, {300, y}, {400, y + 10.0f}};
        s->Init("", zero, zero, zero, vertices, 3);
        s->SetName(names[i]);
        m_room->GetStructures().AddTail(s);
        for (CxListNode<RigidLineBody*>* e = s->GetEdges().GetHead(); e; e = e->m_pNext)
            m_room->GetPhysics().m_Lines.AddTail(e->m_Data);
        structures.push_back(s);
    }
    ColoredBall* frozen = Put({BALL_RED, 300, 300, 0, 1});
    ColoredBall* leaving = Put({BALL_BLUE, 400, 300, 0, 1});
    leaving->SetBallFlags(leaving->GetBallFlags() | BALL_REMOVING);
    CBallGroup* group = new CBallGroup;
    group->AddTail(leaving);
    m_room->GetRemovalQueue().AddTail(group);

    Click(m_room->GetBigEndBall());
    ASSERT_EQ(m_room->GetPlayState(), DRIFT_PLAY_END_SEQUENCE);
    DiscretePhysics& physics = m_room->GetPhysics();
    EXPECT_EQ(physics.m_Lines.GetCount(), 6) << "the pegs stay until draining";
    PlatAdvanceTestClock(650);
    m_room->UpdateEndSequence();

    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_DRAINING);
    EXPECT_EQ(m_room->GetBigEndBall(), nullptr);
    for (int i = 0; i < 3; i++) {
        for (CxListNode<RigidLineBody*>* e = structures[i]->GetEdges().GetHead(); e; e = e->m_pNext)
            EXPECT_EQ(physics.m_Lines.Find(e->m_Data) != nullptr, i != 0) << names[i];
        EXPECT_NE(m_room->GetStructures().Find(structures[i]), nullptr) << "its picture stays: " << names[i];
    }
    EXPECT_FALSE(frozen->IsFrozen());
    EXPECT_TRUE(frozen->GetBody().IsSimulated());
    EXPECT_TRUE(leaving->IsFrozen()) << "a ball being removed stays frozen";
    EXPECT_FLOAT_EQ(physics.m_fRestitution, 0.6f);
    EXPECT_FLOAT_EQ(physics.m_fDeadZone, 0.0f);
    EXPECT_FLOAT_EQ(physics.m_fDeadZoneFactor, 1.0f);
    EXPECT_EQ(physics.m_bResting, 0);
    EXPECT_EQ(physics.m_bContactGravity, 0);
    EXPECT_FLOAT_EQ(physics.m_fDamping, 1.0f);
    EXPECT_FLOAT_EQ(m_room->GetTimeScale(), 0.7f);
    EXPECT_EQ(m_room->GetSubSteps(), 2);
    EXPECT_GT(m_room->GetDrainTimer().GetRemaining(), 0);
}

} // namespace
