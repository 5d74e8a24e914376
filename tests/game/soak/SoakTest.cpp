// The long run: the driver's bot plays each mode for KIV_SOAK_TICKS ticks (5000 when
// unset), starting a new game after every game over, the dialogs answered.  The
// driver checks its invariants every tick.  The resident memory may grow by less
// than 1 MB from the point where the game has shown everything once (tick 1000 or
// later, after the first won level and the first game over) to the end; the growth
// from tick 1000 is printed too.  Run under the sanitizer build (scripts/soak) it
// also shows no sanitizer report and no leak at exit.
#include "game/rooms/CGameRoom.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

using playtest::LevelResult;
using playtest::PlayDriver;

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer holds freed blocks back (256 MB by default), which the resident
// memory would show as growth; a small quarantine still catches a use after free.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }
#endif

namespace {

const int64_t kSettleTicks = 1000;
const int64_t kMaxGrowthKb = 1024;

int64_t SoakTicks()
{
    const char* s = std::getenv("KIV_SOAK_TICKS");
    const long long n = s ? std::atoll(s) : 0;
    return n > 0 ? n : 5000;
}

// The process's resident memory now, in kB (VmRSS of /proc/self/status).
int64_t ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atoll(line.c_str() + 6);
    return -1;
}

class Soak : public testing::TestWithParam<int32_t> {};

TEST_P(Soak, BotPlaysForTheWholeRunWithoutBreakingOrGrowing)
{
    const int64_t ticks = SoakTicks();
    PlayDriver::Options o;
    o.mode = GetParam();
    o.seed = 1000u + static_cast<uint32_t>(GetParam());
    PlayDriver d(o);
    ASSERT_TRUE(d.Start()) << d.Failure();
    const auto started = std::chrono::steady_clock::now();

    int64_t games = 1, levels = 0, settledKb = -1, warmKb = -1, warmTick = -1;
    while (d.Tick() < ticks) {
        // Ticks up to the settling mark first, so the memory is read there.
        const int64_t mark = d.Tick() < kSettleTicks ? kSettleTicks : ticks;
        const LevelResult r = d.PlayLevel(mark - d.Tick());
        ASSERT_EQ(d.Failure(), "") << "mode " << o.mode << " game " << games;
        if (r.outcome == playtest::LEVEL_WON)
            levels++;
        if (r.outcome == playtest::LEVEL_LOST) {
            ASSERT_TRUE(d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_IDLE; }, 500))
                << "the game over leaves the field idle";
            d.BeginLevel(1);
            games++;
        }
        // The driver's log of the level is not the game's memory.
        if (r.outcome != playtest::LEVEL_UNFINISHED)
            d.ForgetHistory();
        if (settledKb < 0 && d.Tick() >= kSettleTicks)
            settledKb = ResidentKb();
        // The first won level and the first game over bring code and pictures in once.
        if (warmKb < 0 && d.Tick() >= kSettleTicks && levels > 0 && games > 1) {
            warmKb = ResidentKb();
            warmTick = d.Tick();
        }
    }
    const int64_t endKb = ResidentKb();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("soak mode %d: %lld ticks, %lld games, %lld levels won, %.3f ms per tick; RSS %lld kB at tick %lld, "
                "%lld kB at the end (%+lld kB); once warm (tick %lld) %lld kB (%+lld kB)\n",
                o.mode, static_cast<long long>(d.Tick()), static_cast<long long>(games), static_cast<long long>(levels),
                1000.0 * seconds / static_cast<double>(d.Tick()), static_cast<long long>(settledKb),
                static_cast<long long>(kSettleTicks), static_cast<long long>(endKb),
                static_cast<long long>(endKb - settledKb), static_cast<long long>(warmTick),
                static_cast<long long>(warmKb), static_cast<long long>(warmKb < 0 ? 0 : endKb - warmKb));
    EXPECT_EQ(d.Failure(), "");
    ASSERT_GT(settledKb, 0);
    if (warmKb > 0) {
        EXPECT_LT(endKb - warmKb, kMaxGrowthKb) << "resident memory grew from tick " << warmTick;
    }
}

std::string ModeName(const testing::TestParamInfo<int32_t>& info)
{
    static const char* const names[] = {"Classic", "Puzzle", "Tactics"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Soak, testing::Values(0, 1, 2), ModeName);

} // namespace
