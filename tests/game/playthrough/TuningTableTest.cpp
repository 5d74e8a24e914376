// The tuning table of the shipped levels (disabled: minutes of play).  For every
// level of every mode the greedy bot plays it from its start and a player who never
// clicks sits through it; a level holds when the bot wins, not at its first tick,
// and the idle player loses within five minutes.  Run it with
//   test_game_playthrough --gtest_also_run_disabled_tests --gtest_filter='*Tuning*'
// KIV_TUNE_MODES ("0,2") and KIV_TUNE_LEVELS ("1-3") narrow it down; the rules come
// from the source tree's data/CONFIG, so edits there need no rebuild.
#include "game/app/CDriftfallApp.h"
#include "game/rooms/CGameRoom.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

using playtest::LevelResult;
using playtest::PlayDriver;

namespace {

const int64_t kBotLimit = 10 * 60 * 25;
const int64_t kIdleLimit = 5 * 60 * 25;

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

TEST(Tuning, DISABLED_EveryShippedLevel)
{
    int failures = 0;
    bool header = false;
    for (int32_t mode = 0; mode < DRIFT_MODE_COUNT; mode++) {
        if (!Listed("KIV_TUNE_MODES", mode))
            continue;
        PlayDriver::Options o;
        o.mode = mode;
        o.seed = 1234;
        PlayDriver d(o);
        ASSERT_TRUE(d.Start()) << d.Failure();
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
            d.Reseed(o.seed + static_cast<uint32_t>(level));
            d.BeginLevel(level);
            const LevelResult bot = d.PlayLevel(kBotLimit);
            d.Reseed(o.seed + static_cast<uint32_t>(level));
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

} // namespace
