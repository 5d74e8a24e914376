// Whole games played headless on the shipped rules: a Classic level won by its
// linked end balls into level 2, a Puzzle level solved by a click list, a Tactics
// meter win and a blocked Tactics field, a Classic game over, and the greedy bot
// playing levels 1 to 3 of each mode three times with the same digest (once without
// the driver's log, once without the physics' broad phase).  The driver checks every
// tick: no NaN, balls inside the walls, the removal queue drains.
#include "game/app/CDriftfallApp.h"
#include "game/rooms/CGameRoom.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using playtest::DialogEvent;
using playtest::LevelResult;
using playtest::PlayDriver;

namespace {

const int64_t kFiveMinutes = 5 * 60 * 25;

std::unique_ptr<PlayDriver> Begin(int32_t mode, uint32_t seed, const std::string& config = "", bool keepHistory = true)
{
    PlayDriver::Options o;
    o.mode = mode;
    o.seed = seed;
    o.configDir = config;
    o.keepHistory = keepHistory;
    std::unique_ptr<PlayDriver> d(new PlayDriver(o));
    EXPECT_TRUE(d->Start()) << d->Failure();
    return d;
}

TEST(Playthrough, ClassicLevelWonByLinkedEndBallsLeadsIntoLevel2)
{
    std::unique_ptr<PlayDriver> d = Begin(0, 7);
    ASSERT_EQ(d->Level(), 1);
    EXPECT_EQ(d->CountDialogs(playtest::DLG_INTRO), 1) << "level 1 has an intro";
    const LevelResult r = d->PlayLevel(kFiveMinutes);
    ASSERT_EQ(r.outcome, playtest::LEVEL_WON) << d->Failure();
    EXPECT_GT(r.firstWinTick, 1) << "won by linking the end balls, not at once";
    EXPECT_TRUE(d->StepUntil([](PlayDriver& p) { return p.Level() == 2 && p.State() == DRIFT_PLAY_READY; }, 100));
    EXPECT_GT(d->Score(), 0);
    EXPECT_EQ(d->Failure(), "");
}

TEST(Playthrough, ClassicGameOverWhenTheFieldFills)
{
    std::unique_ptr<PlayDriver> d = Begin(0, 3);
    // A slow player: a group every thirty seconds scores, but the field fills.
    const LevelResult r = d->PlayLevel(kFiveMinutes, true, 750);
    ASSERT_EQ(r.outcome, playtest::LEVEL_LOST) << d->Failure();
    ASSERT_FALSE(d->Dialogs().empty());
    EXPECT_EQ(d->Dialogs().back().kind, playtest::DLG_GAME_OVER);
    EXPECT_GT(d->Dialogs().back().score, 0);
    EXPECT_EQ(d->CountDialogs(playtest::DLG_END_LEVEL), 0);
    EXPECT_EQ(d->CountDialogs(playtest::DLG_GAME_OVER), 1);
    EXPECT_EQ(std::string(d->Room()->GetGameOverDialog().GetPlayerName()), "Bot") << "typed into the table";
    EXPECT_TRUE(d->StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_IDLE; }, 10));
    EXPECT_EQ(d->Room()->GetBalls().GetCount(), d->Records().back().balls);
    EXPECT_EQ(d->Failure(), "");
}

// The pause button and key, and the new-game button's question answered no, then yes.
TEST(Playthrough, ButtonsKeysAndQuestionsGoThroughTheRealInput)
{
    std::unique_ptr<PlayDriver> d = Begin(0, 4);
    int answers = 0;
    d->SetDialogScript([&answers](const DialogEvent& e) {
        if (e.kind == playtest::DLG_YES_NO)
            return playtest::DialogReply{answers++ == 0 ? playtest::DialogReply::NO : playtest::DialogReply::YES, ""};
        return playtest::DialogReply{playtest::DialogReply::OK, ""};
    });
    ASSERT_TRUE(d->StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING; }, 200));
    CGameRoom* room = d->Room();
    const struct {
        const char* what;
        int32_t button; // or -1 for the Pause key
        int32_t pauses; // the room's pause count after it
        bool ticking;   // the playing tick count moves on
    } steps[] = {
        {"pause button", DRIFT_BTN_PAUSE, 1, false},
        {"Pause key", -1, 0, true},
        {"Pause key", -1, 1, false},
        {"pause button", DRIFT_BTN_PAUSE, 0, true},
    };
    for (const auto& s : steps) {
        if (s.button >= 0)
            d->PressButton(s.button);
        else
            d->PressKey("Pause");
        d->Step(2);
        const int32_t before = room->GetPlayTicks();
        d->Step(10);
        EXPECT_EQ(room->GetPauseCount(), s.pauses) << s.what;
        EXPECT_EQ(room->GetPlayTicks() > before, s.ticking) << s.what;
    }
    const int intros = d->CountDialogs(playtest::DLG_INTRO);
    d->PressButton(DRIFT_BTN_NEW_GAME);
    d->Step(3);
    EXPECT_EQ(d->CountDialogs(playtest::DLG_YES_NO), 1);
    EXPECT_EQ(d->State(), DRIFT_PLAY_PLAYING) << "no: the game goes on";
    EXPECT_EQ(room->GetPauseCount(), 0);
    d->PressButton(DRIFT_BTN_NEW_GAME);
    d->Step(3);
    EXPECT_EQ(d->CountDialogs(playtest::DLG_YES_NO), 2);
    EXPECT_EQ(d->State(), DRIFT_PLAY_READY) << "yes: a new game";
    EXPECT_EQ(d->CountDialogs(playtest::DLG_INTRO), intros + 1);
    EXPECT_EQ(d->Failure(), "");
}

// Puzzle level 1 by a click list: at each tick the largest cluster of the colour.
struct PuzzleClick {
    int64_t tick;
    int32_t colour;
};

TEST(Playthrough, PuzzleLevelSolvedByAClickList)
{
    // The first group takes the frozen green ball under the end ball with it; the
    // others are clicked as the freed end ball rolls down.
    static const PuzzleClick kClicks[] = {{170, 2}, {200, 1}, {220, 0}};
    std::unique_ptr<PlayDriver> d = Begin(1, 11);
    for (const PuzzleClick& c : kClicks) {
        d->Step(static_cast<int>(c.tick - d->Tick()));
        EXPECT_TRUE(d->ClickLargestCluster(c.colour)) << "tick " << c.tick << " colour " << c.colour;
    }
    EXPECT_TRUE(d->StepUntil([](PlayDriver& p) { return p.CountDialogs(playtest::DLG_END_LEVEL) == 1; }, 1500))
        << d->Failure();
    EXPECT_EQ(d->CountDialogs(playtest::DLG_GAME_OVER), 0);
    EXPECT_EQ(d->Failure(), "");
}

TEST(Playthrough, TacticsMeterWinPaysOneCascadeBonus)
{
    std::unique_ptr<PlayDriver> d = Begin(2, 5);
    int32_t cascades = -1, points = -1, score = -1;
    d->SetDialogScript([&](const DialogEvent& e) {
        if (e.kind == playtest::DLG_END_LEVEL) {
            cascades = d->Room()->GetCascadeCount();
            points = d->Room()->GetLevelPoints();
            score = e.score;
        }
        return playtest::DialogReply{
            e.kind == playtest::DLG_GAME_OVER ? playtest::DialogReply::NAME : playtest::DialogReply::OK, "Bot"};
    });
    const LevelResult r = d->PlayLevel(kFiveMinutes);
    ASSERT_EQ(r.outcome, playtest::LEVEL_WON) << d->Failure();
    EXPECT_EQ(r.firstWinTick, -1) << "the meter won, not the end balls";
    EXPECT_EQ(cascades, 1);
    EXPECT_EQ(score, points + 1000) << "the level's points and one cascade's bonus";
    EXPECT_EQ(d->Failure(), "");
}

// A Tactics field with two balls of three colours: no group of three, so once the
// field settles the level is lost.
TEST(Playthrough, TacticsBlockedFieldIsLost)
{
    kivtest::TempFolder config;
    std::filesystem::copy_file(std::filesystem::path(KIV_TEST_SOURCE_DIR) / ".." / "data" / "CONFIG" / "polydata.ini",
                               config.Path() / "polydata.ini");
    kivtest::WriteBytes(config.Path() / "Tactics.ini",
                        "[Driftfall]\nFPS=25\nLevels=1\nBreakEndBalls=MANUAL\nMaxPlayingBalls=95\n"
                        "[Physics]\nGravity=1.0\nSpeedCapFactor=1.5\n"
                        "[Defaults]\nBallDropRate=0\nNumRandomStartBalls=2\nMeterMax=500\nNumBallColors=3\n"
                        "NumEndBalls=1\nSnowstormTime=160\nFreezingInterval=14\nScoringScheme=S\n"
                        "BallDropSchedule=0\n[Level1]\nBackground=bg_night.tga\n"
                        "[S]\nLength3=10\n[BallDropSchedule0]\nLength3=2\n");
    std::unique_ptr<PlayDriver> d = Begin(2, 9, config.Path().string());
    const LevelResult r = d->PlayLevel(25 * 30);
    ASSERT_EQ(r.outcome, playtest::LEVEL_LOST) << d->Failure();
    EXPECT_LT(r.ticks, 25 * 10) << "lost once the two balls settle";
    EXPECT_EQ(d->Failure(), "");
}

// The bot plays levels 1 to 3 of a mode, each from its start; three times, the same.
// The second run keeps no log and the third tests every pair of balls in the physics
// (no broad phase), neither of which may change the game.
class BotReplay : public ::testing::TestWithParam<int32_t> {};

TEST_P(BotReplay, LevelsOneToThreeReplayBitForBit)
{
    uint64_t digests[3] = {0, 0, 0};
    std::string results[3];
    for (int run = 0; run < 3; run++) {
        std::unique_ptr<PlayDriver> d = Begin(GetParam(), 21, "", run != 1);
        d->Room()->GetPhysics().m_bBroadPhase = run == 2 ? 0 : 1;
        for (int32_t level = 1; level <= 3; level++) {
            d->BeginLevel(level);
            const LevelResult r = d->PlayLevel(kFiveMinutes);
            results[run] += std::to_string(level) + ":" + playtest::LevelOutcomeName(r.outcome) + "@" +
                            std::to_string(r.ticks) + " ";
            EXPECT_EQ(r.outcome, playtest::LEVEL_WON) << "level " << level;
        }
        EXPECT_EQ(d->Failure(), "");
        EXPECT_EQ(d->Records().empty(), run == 1);
        EXPECT_EQ(d->BotClicks().empty(), run == 1);
        digests[run] = d->Digest();
    }
    for (int run = 1; run < 3; run++) {
        EXPECT_EQ(results[0], results[run]) << "run " << run;
        EXPECT_EQ(digests[0], digests[run]) << "run " << run << ": " << results[0];
    }
    // Also compared across builds: the normal and the sanitizer build play the same game.
    RecordProperty("digest", std::to_string(digests[0]));
    RecordProperty("results", results[0]);
}

INSTANTIATE_TEST_SUITE_P(Modes, BotReplay, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int32_t>& i) { return GetGameModeName(i.param); });

} // namespace
