// Level 1 of every mode takes a quick player at least ten clicks, and the tuning
// tables of the shipped levels (disabled: minutes of play).
// EveryShippedLevel: for every level of every mode the greedy bot plays it from its
// start and a player who never clicks sits through it; a level holds when the bot
// wins, not at its first tick, and the idle player loses within five minutes.
// BotTable: for every level of every mode the bot plays KIV_TUNE_SEEDS games (10 when
// unset), each from the level's start and its own seed, clicking at most every
// KIV_TUNE_CLICK_EVERY ticks (5, a quick human's 0.2 s, when unset); it prints the
// games won, the clicks of a won game (fewest and mean) and the most balls on the field.
// Run them with
//   test_game_playthrough --gtest_also_run_disabled_tests --gtest_filter='*Tuning*'
// KIV_TUNE_MODES ("0,2") and KIV_TUNE_LEVELS ("1-3") narrow them down; the rules come
// from the source tree's data/CONFIG, so edits there need no rebuild (KIV_TUNE_CONFIG:
// another folder of rules and structure files).
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/rooms/CGameRoom.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using playtest::LevelResult;
using playtest::PlayDriver;

namespace {

const int64_t kBotLimit = 10 * 60 * 25;
const int64_t kIdleLimit = 5 * 60 * 25;
const uint32_t kSeed = 1234;

bool Listed(const char* env, int32_t value)
{
    const char* text = std::getenv(env);
    if (!text || !*text)
        return true;
    std::string s(text);
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find(',', at);
        if (end == std::string::npos)
            end = s.size();
        const std::string part = s.substr(at, end - at);
        int lo = 0, hi = 0;
        if (std::sscanf(part.c_str(), "%d-%d", &lo, &hi) == 2 ? (value >= lo && value <= hi)
                                                              : std::atoi(part.c_str()) == value)
            return true;
        at = end + 1;
    }
    return false;
}

// The game of a mode on the shipped rules; null when it does not start.
std::unique_ptr<PlayDriver> StartMode(int32_t mode, bool keepHistory)
{
    PlayDriver::Options o;
    o.mode = mode;
    o.seed = kSeed;
    o.keepHistory = keepHistory;
    if (const char* config = std::getenv("KIV_TUNE_CONFIG"))
        o.configDir = config;
    std::unique_ptr<PlayDriver> d(new PlayDriver(o));
    if (!d->Start()) {
        ADD_FAILURE() << GetGameModeName(mode) << ": " << d->Failure();
        return nullptr;
    }
    return d;
}

TEST(Tuning, DISABLED_EveryShippedLevel)
{
    int failures = 0;
    bool header = false;
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++) {
        if (!Listed("KIV_TUNE_MODES", mode))
            continue;
        const std::unique_ptr<PlayDriver> driver = StartMode(mode, true);
        if (!driver)
            continue;
        PlayDriver& d = *driver;
        const int32_t levels = d.Room()->GetLevelCount();
        if (!header) {
            // Ticks count from the level's start (its 2.5 s of "Ready?" included);
            // winTick is the playing tick of a linked chain, -1 for a meter win.
            std::printf("\n%-8s %5s  %-10s %6s %8s  %-10s %6s  %s\n", "mode", "level", "bot", "ticks", "winTick",
                        "idle", "ticks", "holds");
            header = true;
        }
        for (int32_t level = 1; level <= levels; level++) {
            if (!Listed("KIV_TUNE_LEVELS", level))
                continue;
            // Each row from its own seed: a change to one level leaves the others' games alone.
            d.Reseed(kSeed + static_cast<uint32_t>(level));
            d.BeginLevel(level);
            const LevelResult bot = d.PlayLevel(kBotLimit);
            d.Reseed(kSeed + static_cast<uint32_t>(level));
            d.BeginLevel(level);
            const LevelResult idle = d.PlayLevel(kIdleLimit, false);
            const bool holds = bot.outcome == playtest::LEVEL_WON && bot.firstWinTick != 0 && bot.firstWinTick != 1 &&
                               idle.outcome == playtest::LEVEL_LOST;
            failures += holds ? 0 : 1;
            std::printf("%-8s %5d  %-10s %6lld %8d  %-10s %6lld  %s\n", GetGameModeName(mode), level,
                        playtest::LevelOutcomeName(bot.outcome), static_cast<long long>(bot.ticks), bot.firstWinTick,
                        playtest::LevelOutcomeName(idle.outcome), static_cast<long long>(idle.ticks),
                        holds ? "yes" : "NO");
            std::fflush(stdout);
        }
        EXPECT_EQ(d.Failure(), "") << GetGameModeName(mode);
    }
    EXPECT_EQ(failures, 0);
}

int EnvInt(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int value = text ? std::atoi(text) : 0;
    return value > 0 ? value : fallback;
}

TEST(Tuning, DISABLED_BotTable)
{
    const int seeds = EnvInt("KIV_TUNE_SEEDS", 10);
    const int clickEvery = EnvInt("KIV_TUNE_CLICK_EVERY", 5);
    std::printf("\n%d games a level, a click at most every %d ticks\n", seeds, clickEvery);
    std::printf("%-8s %5s %5s %6s %7s %7s %8s %6s\n", "mode", "level", "won", "rate", "clicks", "(mean)", "seconds",
                "balls");
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++) {
        if (!Listed("KIV_TUNE_MODES", mode))
            continue;
        const std::unique_ptr<PlayDriver> driver = StartMode(mode, false);
        if (!driver)
            continue;
        PlayDriver& d = *driver;
        const int32_t levels = d.Room()->GetLevelCount();
        int32_t mostBalls = 0;
        for (int32_t level = 1; level <= levels; level++) {
            if (!Listed("KIV_TUNE_LEVELS", level))
                continue;
            int won = 0, fewest = 0;
            int64_t clicks = 0, ticks = 0;
            int32_t balls = 0;
            for (int k = 0; k < seeds; k++) {
                d.Reseed(kSeed + static_cast<uint32_t>(1000 * level + k));
                d.BeginLevel(level);
                const LevelResult r = d.PlayLevel(kBotLimit, true, clickEvery);
                balls = std::max(balls, r.mostBalls);
                if (r.outcome == playtest::LEVEL_WON) {
                    fewest = won == 0 ? r.clicks : std::min(fewest, r.clicks);
                    won++;
                    clicks += r.clicks;
                    ticks += r.ticks;
                } else if (r.outcome == playtest::LEVEL_LOST) {
                    d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_IDLE; }, 500);
                }
                d.ForgetHistory();
                ASSERT_EQ(d.Failure(), "") << GetGameModeName(mode) << " level " << level << " game " << k;
            }
            mostBalls = std::max(mostBalls, balls);
            const double wins = won > 0 ? static_cast<double>(won) : 1.0;
            std::printf("%-8s %5d %2d/%-2d %5.0f%% %7d %7.1f %8.1f %6d\n", GetGameModeName(mode), level, won, seeds,
                        100.0 * won / seeds, fewest, static_cast<double>(clicks) / wins,
                        static_cast<double>(ticks) / wins * d.TickMs() / 1000.0, balls);
            std::fflush(stdout);
        }
        std::printf("%-8s most balls on the field: %d\n", GetGameModeName(mode), mostBalls);
    }
}

// Level 1 is not over at once.  From the first games of the bot table: two groups as
// big as the biggest of the start field, left to settle for ten seconds of play,
// cannot fill the meter, and the bot at a quick human's rate (a click at most every 5
// ticks) wins each game with at least ten clicks on average.
class LevelOne : public testing::TestWithParam<int32_t> {};

TEST_P(LevelOne, TakesAQuickPlayerAtLeastTenClicks)
{
    const int kGames = 4;
    const std::unique_ptr<PlayDriver> d = StartMode(GetParam(), false);
    ASSERT_TRUE(d);
    CGameRoom* room = d->Room();
    for (int k = 0; k < kGames; k++) {
        d->Reseed(kSeed + static_cast<uint32_t>(1000 + k));
        d->BeginLevel(1);
        ASSERT_TRUE(d->StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING; }, 500));
        d->Step(10 * 25);
        const std::vector<std::vector<ColoredBall*>> groups = d->Clusters();
        const size_t biggest = groups.empty() ? 0 : groups.front().size();
        const int32_t points = room->GetPointsTable()[std::min<size_t>(biggest, DRIFT_SCORE_LENGTHS - 1)];
        EXPECT_LT(2 * points, room->GetMeter().GetMax()) << "game " << k << ": a group of " << biggest;
    }
    int clicks = 0;
    for (int k = 0; k < kGames; k++) {
        d->Reseed(kSeed + static_cast<uint32_t>(1000 + k));
        d->BeginLevel(1);
        const LevelResult r = d->PlayLevel(kBotLimit);
        EXPECT_EQ(r.outcome, playtest::LEVEL_WON) << "game " << k;
        clicks += r.clicks;
        d->ForgetHistory();
    }
    EXPECT_GE(clicks, 10 * kGames);
    EXPECT_EQ(d->Failure(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryMode, LevelOne, testing::Values(0, 1, 2),
                         [](const testing::TestParamInfo<int32_t>& i) { return GetGameModeName(i.param); });

} // namespace
