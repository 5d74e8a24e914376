// The playfield room's play without its files: clicks on each kind of ball with the
// scoring they give, the level flow (level numbers, the win test, cascades and their
// bonus), the hazards, and the faults that must stay mended (empty removal groups,
// no large end ball, wedged drains, hidden balls after a pause, a tick that filled
// the field, fast drops, the rumble with no crowd range, a meter of maximum 0).
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/rooms/CGameRoom.h"
#include "game/play/RisingText.h"
#include "game/play/RockField.h"
#include "app/widgets/CxDialogBox.h"
#include "platform/PlatTest.h"
#include "tests/support/GameRoomFixture.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using roomtest::BallPlace;

class RoomPlayTest : public roomtest::GameRoomTest {
protected:
    // The level is already running when a test body begins, so a test that changes what a level
    // start reads, such as the number of end balls, has to call StartLevel() again. The base
    // SetUp() comes first because Start() works on what it prepares.
    void SetUp() override
    {
        roomtest::GameRoomTest::SetUp();
        Start();
    }
    // The playfield 213 to 640 by 0 to 480 (the room's right and bottom edges).
    const char* PlayfieldConsts() const override
    {
        // The width is counted from the left edge: 213 + 427 = 640. The height of 480 returns in
        // the earthquake test, whose expected kick is worked out from it.
        return "[Consts]\nPlayFieldCoords=213, 0\nPlayFieldWidth=427\nPlayFieldHeight=480\nGapCenterX=87\n";
    }
    // The sizes come in queue order, head first. An empty group would show up as a 0, so comparing
    // with an empty vector also proves that no empty group was queued.
    std::vector<int> GroupSizes()
    {
        std::vector<int> sizes;
        for (CxListNode<CBallGroup*>* n = m_room->GetRemovalQueue().GetHead(); n; n = n->m_pNext)
            sizes.push_back(n->m_Data->GetCount());
        return sizes;
    }
    // A Tactics level in play whose drop schedule gives six balls for a group of three.
    void StartTacticsLevel()
    {
        // The key under Defaults picks the schedule section by its number, and Length3 becomes
        // entry 3 of the room's schedule: six balls for a group of three. The reader is opened and
        // the mode set before StartLevel(), so the level starts with both in place.
        kivtest::WriteBytes(m_folder / "Tactics.ini",
                            "[Defaults]\nBallDropSchedule=0\n[BallDropSchedule0]\nLength3=6\n");
        ASSERT_EQ(m_room->GetRulesReader().Open((m_folder / "Tactics.ini").c_str()), 0);
        g_nGameMode = 2;
        m_room->StartLevel(1);
        m_room->SetPlayState(DRIFT_PLAY_PLAYING);
        // A failed ASSERT returns from this helper only; the test that called it runs on.
        ASSERT_EQ(m_room->GetDropSchedule()[3], 6);
    }
};

// Three whites in a row (touching), one far white, and a blue beside them.
const std::vector<BallPlace> kRow = {{BALL_WHITE, 300, 500, 0, 0},
                                     {BALL_WHITE, 340, 500, 0, 0},
                                     {BALL_WHITE, 380, 500, 0, 0},
                                     {BALL_WHITE, 600, 300, 0, 0},
                                     {BALL_BLUE, 300, 460, 0, 0}};
// One ball short of a cluster: the two touch, yet a click on either finds a group of two.
const std::vector<BallPlace> kPair = {{BALL_WHITE, 300, 500, 0, 0}, {BALL_WHITE, 340, 500, 0, 0}};
// The fifth value of a place is the frozen flag, so ball 0 is frozen here while its two touching
// neighbours are free.
const std::vector<BallPlace> kFrozenFirst = {
    {BALL_WHITE, 300, 500, 0, 1}, {BALL_WHITE, 340, 500, 0, 0}, {BALL_WHITE, 380, 500, 0, 0}};

// One click on a prepared field and what must follow. The click is an index into the balls, groups
// holds the expected queue sizes from the head on, and score is checked against both the game's
// score and the level's points, which agree because each case starts a new game.
struct ClickCase {
    const char* what;
    int32_t state;
    const std::vector<BallPlace>* balls;
    int click;
    int32_t meterBefore;
    std::vector<int> groups;
    int32_t score;
    int32_t meter;
};

// A cluster of three is worth 30, or 60 while draining, and pays the same into score and meter. A
// bad click costs the meter 20 and leaves the score alone: 50 becomes 30, while 10 stops at 0
// instead of going to -10. The far white ball and the blue one in kRow must stay out, or the group
// would be larger than 3.
const ClickCase kClickCases[] = {
    {"a cluster of three scores and queues", DRIFT_PLAY_PLAYING, &kRow, 0, 0, {3}, 30, 30},
    {"the cluster grows from the middle too", DRIFT_PLAY_PLAYING, &kRow, 1, 0, {3}, 30, 30},
    {"a pair is a bad click", DRIFT_PLAY_PLAYING, &kPair, 0, 50, {}, 0, 30},
    {"the penalty stops at 0", DRIFT_PLAY_PLAYING, &kPair, 0, 10, {}, 0, 0},
    {"draining doubles the points", DRIFT_PLAY_DRAINING, &kRow, 2, 0, {3}, 60, 60},
    {"a frozen ball joins its neighbour's cluster", DRIFT_PLAY_PLAYING, &kFrozenFirst, 1, 0, {3}, 30, 30},
    {"a frozen ball cannot be clicked", DRIFT_PLAY_PLAYING, &kFrozenFirst, 0, 50, {}, 0, 50},
    {"ready ignores clicks", DRIFT_PLAY_READY, &kRow, 0, 50, {}, 0, 50},
    {"the end sequence ignores clicks", DRIFT_PLAY_END_SEQUENCE, &kRow, 0, 50, {}, 0, 50},
    {"the level end ignores clicks", DRIFT_PLAY_LEVEL_END, &kRow, 0, 50, {}, 0, 50},
    {"the cascade ignores clicks", DRIFT_PLAY_CASCADE, &kRow, 0, 50, {}, 0, 50},
};

TEST_F(RoomPlayTest, ClicksClustersAndScoring)
{
    for (const ClickCase& c : kClickCases) {
        // ResetGame() clears the score of the case before. The case's own state has to be set
        // after StartLevel(), which leaves the room in the ready state, where clicks are ignored.
        m_room->ResetGame();
        m_room->StartLevel(1);
        m_room->GetMeter().SetValue(c.meterBefore);
        std::vector<ColoredBall*> balls;
        for (const BallPlace& p : *c.balls)
            balls.push_back(Put(p));
        m_room->SetPlayState(c.state);
        Click(balls[c.click]);
        EXPECT_EQ(GroupSizes(), c.groups) << c.what;
        EXPECT_EQ(m_room->GetScoreValue(), c.score) << c.what;
        EXPECT_EQ(m_room->GetLevelPoints(), c.score) << c.what;
        EXPECT_EQ(m_room->GetMeter().GetValue(), c.meter) << c.what;
        // Queued balls stay on the field until they break, so the flag is what marks them as
        // leaving. For a case that queues nothing this loop has nothing to check.
        for (CxListNode<CBallGroup*>* g = m_room->GetRemovalQueue().GetHead(); g; g = g->m_pNext)
            for (CxListNode<ColoredBall*>* b = g->m_Data->GetHead(); b; b = b->m_pNext)
                EXPECT_TRUE(b->m_Data->IsBeingRemoved()) << c.what;
    }
}

TEST_F(RoomPlayTest, QueuedBallsBreakOnePerGroupAndStep)
{
    for (const BallPlace& p : kRow)
        Put(p);
    // The head of the list is the first ball put, kRow[0], because the level started in SetUp()
    // brings no balls of its own. The counts below, from 5 downwards, rest on that too.
    Click(m_room->GetBalls().GetHead()->m_Data);
    ASSERT_EQ(GroupSizes(), std::vector<int>{3});
    // Each call takes one ball from the single group, so the field goes 4, 3, 2. The room's list
    // and the physics spheres must shrink in the same step; otherwise the physics would go on
    // moving a ball the room has given up.
    for (int step = 1; step <= 3; step++) {
        m_room->BreakQueuedBalls();
        EXPECT_EQ(m_room->GetBalls().GetCount(), 5 - step);
        EXPECT_EQ(m_room->GetPhysics().m_Spheres.GetCount(), 5 - step);
    }
    EXPECT_TRUE(m_room->GetRemovalQueue().IsEmpty()) << "the emptied group is gone";
}

TEST_F(RoomPlayTest, SpecialBalls)
{
    // A colour-remove ball with 23 small balls of its colour: groups of 10, 10 and 4.
    ColoredBall* remover = Put({BALL_BLUE, 250, 100, 1, 0});
    // The remover counts as well: 1 + 23 = 24 balls, split into 10, 10 and 4. They are chosen by
    // colour over the whole field, not by a cluster search.
    for (int i = 0; i < 23; i++)
        Put({BALL_BLUE, 240.0f + 18.0f * static_cast<float>(i), 520, 0, 0});
    // Another colour, which must be left out: with it the last group would have 5 balls.
    Put({BALL_RED, 400, 400, 0, 0});
    Click(remover);
    EXPECT_EQ(GroupSizes(), (std::vector<int>{10, 10, 4}));
    // The clicked ball itself opens the first group and is one of its ten.
    EXPECT_EQ(m_room->GetRemovalQueue().GetHead()->m_Data->GetHead()->m_Data, remover);
    EXPECT_EQ(m_room->GetScoreValue(), 0) << "no points";

    // The earthquake ball: nothing while draining; in play it kicks and goes.
    m_room->ResetGame();
    m_room->StartLevel(1);
    ColoredBall* quake = m_room->AddEarthquakeBall();
    // No physics step runs in this test, so the ball is brought onto the field by hand before it
    // is clicked.
    quake->GetBody().y = 300.0f;
    m_room->SetPlayState(DRIFT_PLAY_DRAINING);
    Click(quake);
    EXPECT_TRUE(GroupSizes().empty());
    m_room->SetPlayState(DRIFT_PLAY_PLAYING);
    Click(quake);
    EXPECT_EQ(GroupSizes(), std::vector<int>{1});
    // The room lets go of its pointer at the click, while the ball itself is still waiting in the
    // removal queue.
    EXPECT_EQ(m_room->GetEarthquakeBall(), nullptr);
    EXPECT_GT(m_room->GetHoldTimer().GetRemaining(), 0);

    // End balls with "AUTO" ignore clicks.
    std::strcpy(g_Rules.szBreakEndBalls, "AUTO");
    m_room->ResetGame();
    // The end balls are made by StartLevel(), so their number is set before it. With the large one
    // alone the chain is already complete, and a click that counted would start the end sequence
    // at once.
    g_Rules.levels[1].nNumEndBalls = 1;
    m_room->StartLevel(1);
    m_room->SetPlayState(DRIFT_PLAY_PLAYING);
    Click(m_room->GetBigEndBall());
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_PLAYING);
}

TEST_F(RoomPlayTest, LevelNumbersWrap)
{
    // The rules hold three levels, and numbers outside 1 to 3 wrap both ways: 4 gives 1, 0 gives 3
    // and -1 gives 2. A plain C++ remainder is negative for the low ones, (-1 - 1) % 3 = -2, so it
    // needs 3 added before it can name a level.
    const int32_t cases[][2] = {{1, 1}, {3, 3}, {4, 1}, {0, 3}, {-1, 2}};
    for (const auto& c : cases) {
        m_room->StartLevel(c[0]);
        EXPECT_EQ(m_room->GetCurrentLevel(), c[1]) << c[0];
        EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_READY);
        EXPECT_EQ(std::string(m_room->GetLevelText().GetText()), std::to_string(c[1]));
    }
}

TEST_F(RoomPlayTest, TheWinTestFollowsTheEndBalls)
{
    std::strcpy(g_Rules.szBreakEndBalls, "AUTO");
    // A large end ball alone is a finished chain and wins in the first playing tick. With no end
    // balls there is nothing to link, and that must not count as a win; three that do not touch
    // are not linked yet.
    const struct {
        int32_t endBalls;
        int32_t state;
    } cases[] = {{1, DRIFT_PLAY_END_SEQUENCE}, {0, DRIFT_PLAY_PLAYING}, {3, DRIFT_PLAY_PLAYING}};
    for (const auto& c : cases) {
        g_Rules.levels[1].nNumEndBalls = c.endBalls;
        m_room->ResetGame();
        m_room->StartLevel(1);
        m_room->SetPlayState(DRIFT_PLAY_PLAYING);
        EXPECT_EQ(m_room->GetBigEndBall() != nullptr, c.endBalls > 0);
        m_room->UpdatePlaying();
        EXPECT_EQ(m_room->GetPlayState(), c.state) << c.endBalls << " end balls";
        if (c.state == DRIFT_PLAY_END_SEQUENCE) {
            EXPECT_EQ(m_room->IsWon(), 1);
        }
    }
}

TEST_F(RoomPlayTest, CascadesGrowTheMeterAndTheBonus)
{
    // Each cascade raises the maximum by half, cut to a whole number: 100, 150, 225, then 337 from
    // 337.5. The bonus starts at 1000 and doubles with each further cascade; without a cascade it
    // is 0.
    const struct {
        int cascades;
        int32_t max;
        int32_t bonus;
    } cases[] = {{0, 100, 0}, {1, 150, 1000}, {2, 225, 2000}, {3, 337, 4000}};
    for (const auto& c : cases) {
        m_room->ResetGame();
        m_room->StartLevel(1);
        m_room->SetPlayState(DRIFT_PLAY_PLAYING);
        for (int i = 0; i < c.cascades; i++) {
            m_room->StartDriftfall();
            EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_CASCADE);
            m_room->UpdateCascade(); // the queue is empty: back to play
            EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_PLAYING);
        }
        EXPECT_EQ(m_room->GetMeter().GetMax(), c.max);
        // Any group, even an empty one, means the level is won; a null pointer means it is lost.
        // The test hands the group over and does not free it.
        m_room->StartEndSequence(new CBallGroup);
        m_room->EndLevel();
        EXPECT_EQ(m_room->GetScoreValue(), c.bonus) << c.cascades << " cascades";
        // The dialog line only has to contain the number, so its wording may change without
        // breaking the test.
        EXPECT_EQ(std::string(m_room->GetEndLevelDialog().GetLine(1).GetText()).find(std::to_string(c.bonus)) !=
                      std::string::npos,
                  true);
        EXPECT_EQ(m_room->GetCurrentLevel(), 2) << "next level";
    }
}

TEST_F(RoomPlayTest, ANewGameDuringACascadeHidesItsBanner)
{
    for (int i = 0; i < 3; i++)
        Put({BALL_GREEN, 240.0f + 50.0f * static_cast<float>(i), 300, 0, 0});
    m_room->StartDriftfall();
    ASSERT_EQ(m_room->GetPlayState(), DRIFT_PLAY_CASCADE);
    // Checked first so that the last expectation cannot pass on a banner that never appeared.
    ASSERT_TRUE(m_room->GetBannerText().IsShown());
    m_room->NewGame();
    EXPECT_FALSE(m_room->GetBannerText().IsShown());
}

// The earthquake ball left on a won field pays when draining starts; its text is
// made after the texts paused by the end sequence are resumed, so it pauses with
// the room like every other text.
TEST_F(RoomPlayTest, TheEarthquakeBallsScoreTextPausesWithTheRoom)
{
    m_room->AddEarthquakeBall();
    // Starting the end sequence pauses the texts and draining resumes them. A text made between
    // the two steps of that resume would be resumed without having been paused, and its count
    // would no longer start at 0.
    m_room->StartEndSequence(new CBallGroup);
    m_room->StartDraining();
    ASSERT_NE(GetRisingTexts(), nullptr);
    RisingText* text = GetRisingTexts()->GetHead()->m_Data;
    EXPECT_EQ(text->GetPauseCount(), 0);
    m_room->AddPause();
    EXPECT_EQ(text->GetPauseCount(), 1) << "paused with the room";
    m_room->RemovePause();
    EXPECT_EQ(text->GetPauseCount(), 0);
}

TEST_F(RoomPlayTest, EmptyRemovalGroupsNeitherQueueNorStall)
{
    m_room->RemoveRandomBalls(50);
    EXPECT_TRUE(m_room->GetRemovalQueue().IsEmpty()) << "no candidates, no group";
    // An empty group is put in by hand, since RemoveRandomBalls() no longer makes one. Breaking
    // must drop it without trying to take a ball from it.
    m_room->GetRemovalQueue().AddTail(new CBallGroup);
    m_room->BreakQueuedBalls();
    EXPECT_TRUE(m_room->GetRemovalQueue().IsEmpty());

    // With 100 percent every candidate goes, frozen ones too, large ones not.
    for (int i = 0; i < 6; i++)
        Put({BALL_GREEN, 240.0f + 50.0f * static_cast<float>(i), 300, 0, i == 0});
    // A large green ball: seven balls are on the field, but the group expected below has six.
    Put({BALL_GREEN, 300, 100, 1, 0});
    m_room->RemoveRandomBalls(100);
    EXPECT_EQ(GroupSizes(), std::vector<int>{6});
}

TEST_F(RoomPlayTest, ResetLevelDeletesTheStructures)
{
    PolygonalStructure* s = new PolygonalStructure;
    const ST_FLOAT_POINT zero{0, 0};
    const ST_FLOAT_POINT vertices[] = {{220, 500}, {690, 500}};
    s->Init("", zero, zero, zero, vertices, 2);
    m_room->GetStructures().AddTail(s);
    // The edge is now in two lists, the structure's and the physics'. ResetLevel() has to empty
    // both, or the physics would keep a pointer to an edge deleted with its structure. Two
    // vertices make one edge, so adding the head covers them all.
    m_room->GetPhysics().m_Lines.AddTail(s->GetEdges().GetHead()->m_Data);
    m_room->ResetLevel();
    EXPECT_TRUE(m_room->GetStructures().IsEmpty());
    EXPECT_TRUE(m_room->GetPhysics().m_Lines.IsEmpty());
}

TEST_F(RoomPlayTest, DrainingEndsWhenBallsWedge)
{
    // Set before StartDraining(), which takes this value over as the time scale. At 0 the ball can
    // never fall out, so only the timeout can end the draining.
    g_Rules.fDrainingSpeed = 0.0f; // nothing moves
    Put({BALL_RED, 400, 540, 0, 0});
    m_room->StartDraining();
    m_room->UpdateDraining();
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_DRAINING);
    // The clock moves by exactly the timeout, so the limit must count as reached at equality and
    // not one millisecond later.
    PlatAdvanceTestClock(DRIFT_DRAIN_TIMEOUT_MS);
    m_room->UpdateDraining();
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_LEVEL_END);
}

TEST_F(RoomPlayTest, ResumeShowsEveryBall)
{
    ColoredBall* ball = Put({BALL_RED, 400, 300, 0, 0});
    m_room->SetPlayState(DRIFT_PLAY_READY);
    m_room->AddPause();
    EXPECT_FALSE(ball->IsShown());
    EXPECT_EQ(std::string(m_room->GetCenterText().GetText()), "Paused");
    m_room->RemovePause();
    EXPECT_TRUE(ball->IsShown());
}

TEST_F(RoomPlayTest, AFullFieldLossStartsNoCascadeInTheSameTick)
{
    g_Rules.nMaxPlayingBalls = 3;
    for (int i = 0; i < 3; i++)
        Put({i, 250.0f + 100.0f * static_cast<float>(i), 300, 0, 0});
    // The meter is full as well as the field, so both a loss and a cascade are due.
    // UpdatePlaying() finds the full field first, and StepPhysics(), later in the same tick, must
    // then leave the meter alone.
    m_room->GetMeter().SetValue(100);
    m_room->UpdatePlaying();
    m_room->StepPhysics();
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_END_SEQUENCE);
    EXPECT_EQ(m_room->GetCascadeCount(), 0);
}

TEST_F(RoomPlayTest, DropsRumbleAndMeterLimits)
{
    // A drop rate above ten balls a tick still drops one ball per tick.
    g_Rules.levels[1].nBallDropRate = 1000;
    // By the interval rule 10 x 25 / int(rate x speed) this rate gives 250 / 1000, which is 0 in
    // whole numbers. The interval is held at 1, so two ticks bring two balls.
    m_room->StartLevel(1);
    m_room->SetPlayState(DRIFT_PLAY_PLAYING);
    EXPECT_EQ(m_room->GetDropInterval(), 1);
    m_room->UpdatePlaying();
    m_room->UpdatePlaying();
    EXPECT_EQ(m_room->GetBalls().GetCount(), 2);

    // No crowd range (MaxPlayingBalls 0 in Tactics): the rumble stays silent.
    g_nGameMode = 2;
    // With a maximum of 0 the rumble's start count is 0 too, which leaves no range to scale the
    // volume over.
    g_Rules.nMaxPlayingBalls = 0;
    m_room->UpdatePlaying();
    EXPECT_EQ(m_room->GetSound(DRIFT_SND_RUMBLE).GetVolume(), 0);

    // A meter of maximum 0 never counts as full.
    g_nGameMode = 0;
    g_Rules.nMaxPlayingBalls = 100;
    // The value and the maximum are now both 0, so a bare test of value against maximum would call
    // the meter full and start a cascade.
    m_room->GetMeter().SetMax(0);
    m_room->StepPhysics();
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_PLAYING);
}

// Tactics drops what the schedule says, whatever MaxPlayingBalls is: small groups
// bring more than they take.  A click of three with a schedule of six grows the field.
TEST_F(RoomPlayTest, ATacticsClickDropsItsWholeSchedule)
{
    // The five balls of kRow already reach this maximum, so a drop held to it could not bring the
    // field to eight.
    g_Rules.nMaxPlayingBalls = 5;
    StartTacticsLevel();
    std::vector<ColoredBall*> balls;
    for (const BallPlace& p : kRow)
        balls.push_back(Put(p));
    Click(balls[0]);
    EXPECT_EQ(GroupSizes(), std::vector<int>{3});
    // The three clicked balls are still in the room's list but no longer count as live: 5 - 3 + 6
    // = 8 live of 11 listed. The three breaks below bring the list down to the same 8.
    EXPECT_EQ(m_room->CountLiveBalls(), 5 - 3 + 6);
    for (int i = 0; i < 3; i++)
        m_room->BreakQueuedBalls();
    EXPECT_EQ(m_room->GetBalls().GetCount(), 8) << "two balls more than before the click";
}

// Only a safety limit far above ordinary play bounds a Tactics field; it counts the
// balls that are not being removed, the clicked group among those that are.
TEST_F(RoomPlayTest, TheTacticsSafetyLimitCountsOnlyBallsNotBeingRemoved)
{
    const int32_t limit = DRIFT_TACTICS_SAFETY_BALLS;
    // live and removing describe the field before the drop, drop is the number asked for, and
    // after is the live count expected. In the second case limit + 6 balls are on the field, yet
    // four of the six still come because ten of them are leaving.
    struct Case {
        const char* what;
        int32_t mode, live, removing, drop, after;
    } cases[] = {
        {"Tactics, room for two", 2, limit - 2, 0, 6, limit},
        {"Tactics, removed balls leave room", 2, limit - 4, 10, 6, limit},
        {"Tactics, at the limit", 2, limit, 0, 6, limit},
        {"Tactics, well below it", 2, 100, 0, 6, 106},
        {"Classic, no limit", 0, limit, 0, 4, limit + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_room->ResetLevel();
        g_nGameMode = c.mode;
        // Balls piled out of the drop band (nothing steps them).
        for (int i = 0; i < c.live + c.removing; i++) {
            ColoredBall* b = Put({BALL_WHITE, 300.0f + static_cast<float>(i % 8) * 40.0f, 400, 0, 0});
            if (i < c.removing)
                b->SetBallFlags(b->GetBallFlags() | BALL_REMOVING);
        }
        // The result is 1 even at the limit, where no ball is added, so it does not tell how many
        // came.
        EXPECT_EQ(m_room->DropBalls(c.drop, -50.0f), 1);
        EXPECT_EQ(m_room->CountLiveBalls(), c.after);
        EXPECT_EQ(static_cast<int32_t>(m_room->GetBalls().GetCount()), c.after + c.removing);
    }

    // A click of three at the limit: the group no longer counts, so three of its six come.
    StartTacticsLevel();
    std::vector<ColoredBall*> row;
    for (const BallPlace& p : kRow)
        row.push_back(Put(p));
    // Fills the field up to the limit, counting from the five balls just put; this relies on
    // StartLevel() having removed those of the last case. The fillers are blue, so they cannot
    // join the white cluster.
    for (int i = static_cast<int>(row.size()); i < limit; i++)
        Put({BALL_BLUE, 650, 100, 0, 0});
    Click(row[0]);
    EXPECT_EQ(GroupSizes(), std::vector<int>{3});
    EXPECT_EQ(m_room->CountLiveBalls(), limit);
    EXPECT_EQ(static_cast<int32_t>(m_room->GetBalls().GetCount()), limit + 3);
}

TEST_F(RoomPlayTest, EarthquakeLiftsFreeBallsOnly)
{
    ColoredBall* free = Put({BALL_RED, 400, 300, 0, 0});
    ColoredBall* frozen = Put({BALL_BLUE, 500, 300, 0, 1});
    ColoredBall* low = Put({BALL_GREEN, 300, 420, 0, 0});
    m_room->StartEarthquake();
    // Lifted by 200 pixels. The kick checked next comes from the height before the lift: worked
    // out from 100 it would be ((480 - 100) / 480 + 2) x 10, about 27.9 instead of 23.75.
    EXPECT_FLOAT_EQ(free->GetBody().y, 100.0f);
    EXPECT_NEAR(free->GetBody().vy, -23.75f, 1e-4f); // ((480 - 300) / 480 + 2) x 10
    EXPECT_FLOAT_EQ(frozen->GetBody().y, 300.0f);
    EXPECT_FLOAT_EQ(frozen->GetBody().vy, 0.0f);
    EXPECT_FLOAT_EQ(low->GetBody().y, 420.0f) << "within 100 pixels of the bottom: not moved up";
    EXPECT_GT(m_room->GetHoldTimer().GetRemaining(), 0);
}

TEST_F(RoomPlayTest, FreezingTakesRestingBallsFirstAndNeverOnesAboveTheTop)
{
    EXPECT_EQ(m_room->FreezeBalls(), 0) << "an empty field freezes nothing";
    ColoredBall* a = Put({BALL_RED, 300, 500, 0, 0});
    ColoredBall* b = Put({BALL_RED, 400, 500, 0, 0});
    ColoredBall* moving = Put({BALL_RED, 500, 300, 0, 0});
    ColoredBall* above = Put({BALL_RED, 600, -50, 0, 0});
    a->GetBody().flags |= SPHERE_RESTING;
    b->GetBody().flags |= SPHERE_RESTING;
    moving->GetBody().vy = 5.0f;
    // The result says that something froze, not how many: three balls freeze in this one call. The
    // group is large enough here to take the moving ball after the two resting ones, while the
    // ball above the top edge is passed over.
    EXPECT_EQ(m_room->FreezeBalls(), 1);
    EXPECT_TRUE(a->IsFrozen());
    EXPECT_TRUE(b->IsFrozen());
    EXPECT_TRUE(moving->IsFrozen());
    EXPECT_FALSE(above->IsFrozen());
}

TEST_F(RoomPlayTest, TheStormIsFullAfterItsTime)
{
    g_Rules.levels[1].nSnowstormTime = 60;
    // Restarted so that the elapsed time begins at 0. At speed factor 1 the strength is elapsed /
    // SnowstormTime x 3 - 0.5, which gives -0.5 at the start and 2.5 after the 60 seconds.
    m_room->GetSnowstormTimer().Start(0);
    EXPECT_NEAR(m_room->StormStrength(), -0.5f, 1e-4f);
    PlatAdvanceTestClock(60000);
    EXPECT_NEAR(m_room->StormStrength(), 2.5f, 1e-4f);
}

TEST_F(RoomPlayTest, AFullTacticsMeterCompletesTheLevelAndBreaksEveryBall)
{
    g_nGameMode = 2;
    for (int i = 0; i < 4; i++)
        Put({i % 2, 250.0f + 100.0f * static_cast<float>(i), 300, 0, 0});
    // Fills the meter to its starting maximum of 100. In Tactics this wins the level outright,
    // with no end sequence in between, though it still counts as a cascade.
    m_room->GetMeter().SetValue(100);
    m_room->StepPhysics();
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_LEVEL_END);
    EXPECT_EQ(m_room->IsWon(), 1);
    EXPECT_EQ(m_room->GetCascadeCount(), 1);
    EXPECT_EQ(std::string(m_room->GetBreakingEffect()), "ALL");
    // Both colours go into a single group, so the balls break one per step; the first step leaves
    // three of the four.
    EXPECT_EQ(GroupSizes(), std::vector<int>{4});
    EXPECT_GT(m_room->GetDebrisTimer().GetRemaining(), 0);
    m_room->BreakQueuedBalls();
    EXPECT_EQ(m_room->GetBalls().GetCount(), 3);
}

TEST_F(RoomPlayTest, TheLostSequenceFreezesTheFieldThenEndsTheLevel)
{
    ColoredBall* a = Put({BALL_RED, 300, 300, 0, 0});
    ColoredBall* b = Put({BALL_BLUE, 650, 50, 0, 0});
    m_room->StartEndSequence(nullptr);
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_END_SEQUENCE);
    EXPECT_EQ(m_room->IsWon(), 0);
    // The whole time passes in one jump and a single update follows, so the freezing has to go by
    // elapsed time rather than by the number of updates: both balls, high and low, freeze in that
    // update.
    PlatAdvanceTestClock(1500);
    m_room->UpdateEndSequence();
    EXPECT_TRUE(a->IsFrozen());
    EXPECT_TRUE(b->IsFrozen());
    EXPECT_EQ(m_room->GetPlayState(), DRIFT_PLAY_LEVEL_END);
}

} // namespace
