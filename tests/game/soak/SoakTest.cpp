// The long run: the driver's bot plays each mode for KIV_SOAK_TICKS ticks (5000 when
// unset), starting a new game after every game over, the dialogs answered.  The
// driver checks its invariants every tick.  The memory is read at tick 1000 and at
// the end: the live heap (the bytes the program holds allocated) may grow by less
// than 1 MB, and so may the resident memory outside the sanitizer build.  Run under
// the sanitizer build (scripts/soak) it also shows no sanitizer report and no leak
// at exit.
#include "game/rooms/CGameRoom.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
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
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

const int64_t kSettleTicks = 1000;
const int64_t kMaxGrowthKb = 1024;
const int64_t kLevelsPerGame = 6;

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

// The bytes the program holds allocated now, in kB: blocks in use, freed ones not.
int64_t LiveHeapKb()
{
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
    const struct mallinfo2 m = mallinfo2();
    return static_cast<int64_t>((m.uordblks + m.hblkhd) / 1024);
#endif
}

struct Memory {
    int64_t residentKb = -1;
    int64_t heapKb = -1;
};

Memory ReadMemory() { return Memory{ResidentKb(), LiveHeapKb()}; }

class Soak : public testing::TestWithParam<int32_t> {};

TEST_P(Soak, BotPlaysForTheWholeRunWithoutBreakingOrGrowing)
{
    const int64_t ticks = SoakTicks();
    PlayDriver::Options o;
    o.mode = GetParam();
    o.seed = 1000u + static_cast<uint32_t>(GetParam());
    // The driver's log is the test's memory, not the game's.
    o.keepHistory = false;
    PlayDriver d(o);
    ASSERT_TRUE(d.Start()) << d.Failure();
    const auto started = std::chrono::steady_clock::now();

    int64_t games = 1, levels = 0, levelsThisGame = 0;
    int32_t mostBalls = 0;
    Memory settled;
    while (d.Tick() < ticks) {
        // Ticks up to the settling mark first, so the memory is read there.
        const int64_t mark = d.Tick() < kSettleTicks ? kSettleTicks : ticks;
        // The bot wins nearly every level: after a few it lets the field fill, so every
        // mode goes through its game over, the high-score entry and a new game.
        const bool click = levelsThisGame < kLevelsPerGame;
        const LevelResult r = d.PlayLevel(mark - d.Tick(), click);
        ASSERT_EQ(d.Failure(), "") << "mode " << o.mode << " game " << games;
        mostBalls = std::max(mostBalls, r.mostBalls);
        if (r.outcome == playtest::LEVEL_WON) {
            levels++;
            levelsThisGame++;
        }
        if (r.outcome == playtest::LEVEL_LOST) {
            levelsThisGame = 0;
            ASSERT_TRUE(d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_IDLE; }, 500))
                << "the game over leaves the field idle";
            d.BeginLevel(1);
            games++;
        }
        // The dialogs of a finished level go too.
        if (r.outcome != playtest::LEVEL_UNFINISHED)
            d.ForgetHistory();
        if (settled.residentKb < 0 && d.Tick() >= kSettleTicks)
            settled = ReadMemory();
    }
    const Memory end = ReadMemory();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf(
        "soak mode %d: %lld ticks, %lld games, %lld levels won, %d balls at most, %.3f ms per tick; RSS %lld kB "
        "at tick %lld, %lld kB at the end (%+lld kB); live heap %lld kB at tick %lld, %lld kB at the end (%+lld kB)\n",
        o.mode, static_cast<long long>(d.Tick()), static_cast<long long>(games), static_cast<long long>(levels),
        mostBalls, 1000.0 * seconds / static_cast<double>(d.Tick()), static_cast<long long>(settled.residentKb),
        static_cast<long long>(kSettleTicks), static_cast<long long>(end.residentKb),
        static_cast<long long>(end.residentKb - settled.residentKb), static_cast<long long>(settled.heapKb),
        static_cast<long long>(kSettleTicks), static_cast<long long>(end.heapKb),
        static_cast<long long>(end.heapKb - settled.heapKb));
    EXPECT_EQ(d.Failure(), "");
    ASSERT_GT(settled.residentKb, 0) << "the run ended before tick " << kSettleTicks;
    ASSERT_GT(settled.heapKb, 0);
    EXPECT_LT(end.heapKb - settled.heapKb, kMaxGrowthKb) << "the live heap grew from tick " << kSettleTicks;
#if !defined(__SANITIZE_ADDRESS__)
    // Under the sanitizer the resident memory is not the program's: its allocator keeps
    // a region per block size and gives next to none of it back, and the quarantine's mix of
    // freed blocks drifts, so the regions grow with a flat live heap.  The live heap
    // above is the measure there.
    EXPECT_LT(end.residentKb - settled.residentKb, kMaxGrowthKb) << "resident memory grew from tick " << kSettleTicks;
#endif
}

std::string ModeName(const testing::TestParamInfo<int32_t>& info)
{
    static const char* const names[] = {"Classic", "Puzzle", "Tactics"};
    return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryMode, Soak, testing::Values(0, 1, 2), ModeName);

} // namespace
