// The playfield's hazards and the rules of the playing tick around them: the
// earthquake ball left on a draining field pays into the score only; the earthquake
// and colour-remove balls come when their timers run out in play; the speed factor
// and what it speeds; the rumble's volume above its start count; freezing takes
// resting balls first.
#include "foundation/CxSysInfo.h"
#include "tests/support/GameRoomFixture.h"

#include <vector>

namespace {

using roomtest::BallPlace;
using roomtest::GameRoomTest;

const uint32_t kTickMs = 40; // 25 ticks a second

class HazardsTest : public GameRoomTest {
protected:
    // Playing ticks until the test clock has moved by ms.
    void Play(uint32_t ms)
    {
        for (uint32_t t = 0; t < ms; t += kTickMs) {
            PlatAdvanceTestClock(kTickMs);
            m_room->UpdatePlaying();
        }
    }
    int32_t CountKind(BallKind kind)
    {
        int32_t n = 0;
        for (CxListNode<ColoredBall*>* b = m_room->GetBalls().GetHead(); b; b = b->m_pNext)
            n += b->m_Data->GetKind() == kind;
        return n;
    }
};

TEST_F(HazardsTest, AnEarthquakeBallLeftOnADrainingFieldPaysIntoTheScoreOnly)
{
    g_Rules.nEarthquakeBallPoints = 250;
    Start();
    MakeEffects();
    // Points of a group of three first: score, meter and level points at 30.
    const BallPlace row[] = {{BALL_WHITE, 300, 380, 0, 0}, {BALL_WHITE, 340, 380, 0, 0}, {BALL_WHITE, 380, 380, 0, 0}};
    for (const BallPlace& p : row)
        Put(p);
    Click(m_room->GetBalls().GetTail()->m_Data);
    ASSERT_EQ(m_room->GetScoreValue(), 30);
    ColoredBall* quake = m_room->AddEarthquakeBall();
    quake->GetBody().y = 200.0f;
    const int32_t queued = m_room->GetRemovalQueue().GetCount();
    const int32_t rocks = Rocks();

    m_room->StartDraining();
    EXPECT_EQ(m_room->GetScoreValue(), 280);
    EXPECT_EQ(m_room->GetMeter().GetValue(), 30) << "the meter is not paid";
    EXPECT_EQ(m_room->GetLevelPoints(), 30) << "nor the level's points";
    EXPECT_EQ(m_room->GetEarthquakeBall(), nullptr);
    ASSERT_EQ(m_room->GetRemovalQueue().GetCount(), queued + 1);
    CBallGroup* group = m_room->GetRemovalQueue().GetTail()->m_Data;
    EXPECT_EQ(group->GetCount(), 1);
    EXPECT_EQ(group->GetHead()->m_Data, quake);
    EXPECT_TRUE(quake->IsBeingRemoved());
    EXPECT_EQ(Rocks(), rocks + 10);

    // Without an earthquake ball draining pays nothing.
    Start();
    m_room->StartDraining();
    EXPECT_EQ(m_room->GetScoreValue(), 280);
}

// Earthquake ball after 2 s, then none while it is on the field; clicked, the next
// comes 2 s later.  A colour-remove ball every 3 s.
TEST_F(HazardsTest, TheEarthquakeAndColourRemoveTimersBringTheirBallsInPlay)
{
    ST_LEVEL_SETTINGS& level = g_Rules.levels[1];
    level.bEarthquakeBall = 1;
    level.nEarthquakeBallStart = level.nEarthquakeBallStop = 2;
    level.bColorRemoveBalls = 1;
    level.nColorRemoveTime = 3;
    Start();
    m_room->SetPlayState(DRIFT_PLAY_READY);
    m_room->StartPlay();
    ASSERT_EQ(m_room->GetPlayState(), DRIFT_PLAY_PLAYING);
    const struct {
        uint32_t ms; // since the start of play
        int32_t quakes, removers;
    } steps[] = {{1960, 0, 0}, {2000, 1, 0}, {2960, 1, 0}, {3000, 1, 1}, {5960, 1, 1},
                 {6000, 1, 2}, {8960, 1, 2}, {9000, 1, 3}, {12000, 1, 4}};
    uint32_t now = 0;
    for (const auto& s : steps) {
        Play(s.ms - now);
        now = s.ms;
        EXPECT_EQ(CountKind(BALL_KIND_EARTHQUAKE), s.quakes) << s.ms << " ms";
        EXPECT_EQ(CountKind(BALL_KIND_COLOR_REMOVE), s.removers) << s.ms << " ms";
    }
    EXPECT_FALSE(m_room->GetEarthquakeBallTimer().IsRunning()) << "stopped while its ball is on the field";

    ColoredBall* quake = m_room->GetEarthquakeBall();
    ASSERT_NE(quake, nullptr);
    quake->GetBody().y = 200.0f;
    Click(quake);
    m_room->BreakQueuedBalls();
    ASSERT_EQ(CountKind(BALL_KIND_EARTHQUAKE), 0);
    // The earthquake's 4 s hold stops drops and freezing only, not the ball timers.
    Play(1960);
    EXPECT_EQ(CountKind(BALL_KIND_EARTHQUAKE), 0);
    Play(40);
    EXPECT_EQ(CountKind(BALL_KIND_EARTHQUAKE), 1);
}

// SpeedupTime 2 s, SpeedupRate 10: 1.0 for 2 s, then 1.01 rising by 0.1 a second,
// paused with the room.  BallDropRate 10 drops a ball every 10 x 25 / int(10 x speed)
// ticks and the storm builds by (speed / 3 + 2 / 3) x 3 per SnowstormTime.
TEST_F(HazardsTest, TheSpeedFactorRisesAfterItsTimeAndSpeedsDropsAndStorm)
{
    g_Rules.nSpeedupTime = 2;
    g_Rules.nSpeedupRate = 10;
    g_Rules.levels[1].nBallDropRate = 10;
    g_Rules.levels[1].nSnowstormTime = 100;
    Start();
    m_room->StartPlay();
    m_room->GetSnowstormTimer().Start(0);
    const struct {
        uint32_t ms; // since the start of play
        float speed;
        int32_t interval;
    } steps[] = {{1960, 1.0f, 25}, {2000, 1.01f, 25}, {7000, 1.51f, 16}, {12000, 2.01f, 12}};
    uint32_t now = 0;
    for (const auto& s : steps) {
        Play(s.ms - now);
        now = s.ms;
        EXPECT_NEAR(m_room->GetSpeedFactor(), s.speed, 1e-4f) << s.ms << " ms";
        EXPECT_EQ(m_room->GetDropInterval(), s.interval) << s.ms << " ms";
    }
    const float elapsed = static_cast<float>(m_room->GetSnowstormTimer().GetElapsed()) * 0.001f;
    EXPECT_NEAR(m_room->StormStrength(), elapsed / 100.0f * (2.01f + 2.0f) - 0.5f, 1e-4f);

    m_room->AddPause();
    PlatAdvanceTestClock(3000);
    m_room->RemovePause();
    Play(40);
    EXPECT_NEAR(m_room->GetSpeedFactor(), 2.014f, 1e-4f) << "a pause does not speed the game";
}

// The rumble is silent up to int(MaxPlayingBalls x RumbleStartPercent) balls (65 of
// 100) and rises to the effect volume (100) at MaxPlayingBalls.
TEST_F(HazardsTest, TheRumbleRisesAboveItsStartCount)
{
    m_room->LoadSounds();
    m_recorder.Clear(); // the sound files are not there
    ASSERT_EQ(m_room->GetEffectVolume(), 100);
    ASSERT_FLOAT_EQ(m_room->GetRumbleStart(), 0.65f);
    const struct {
        int32_t balls, volume;
    } cases[] = {{0, 0}, {65, 0}, {66, 2}, {80, 42}, {99, 97}, {100, 100}, {120, 100}};
    for (const auto& c : cases) {
        Start();
        for (int32_t i = 0; i < c.balls; i++)
            Put({BALL_WHITE, 200.0f + 4.0f * static_cast<float>(i), 100, 0, 0});
        m_room->UpdatePlaying();
        EXPECT_EQ(m_room->GetSound(DRIFT_SND_RUMBLE).GetVolume(), c.volume) << c.balls << " balls";
    }
}

// With a freeze size of 2, two resting balls and one that moves: the resting two
// freeze and the moving one stays free, wherever it stands in the list and whatever
// the random picks.
TEST_F(HazardsTest, FreezingTakesRestingBallsFirst)
{
    g_Rules.nClusterFreezeSize = 2;
    for (int moving = 0; moving < 3; moving++) {
        for (uint32_t seed = 1; seed <= 12; seed++) {
            SCOPED_TRACE(testing::Message() << "moving ball " << moving << ", seed " << seed);
            Start();
            SetRandomGenerator(seed, nullptr, nullptr);
            std::vector<ColoredBall*> balls;
            for (int i = 0; i < 3; i++) {
                ColoredBall* b = Put({BALL_RED, 250.0f + 100.0f * static_cast<float>(i), 300, 0, 0});
                if (i == moving)
                    b->GetBody().vy = 5.0f;
                else
                    b->GetBody().flags |= SPHERE_RESTING;
                balls.push_back(b);
            }
            EXPECT_EQ(m_room->FreezeBalls(), 1);
            for (int i = 0; i < 3; i++)
                EXPECT_EQ(balls[i]->IsFrozen() != 0, i != moving) << "ball " << i;
        }
    }
}

} // namespace
