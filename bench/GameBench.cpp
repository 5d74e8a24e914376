// gamebench: what a player feels, timed.  One main-loop pass (CPU and wall) of the
// main menu and of a playfield mid-game full of balls, with the dirty-rectangle
// redraw and the present through the window screen on the dummy driver; a pass
// that repaints the whole screen; one physics step over 50 to 1600 balls, with its
// growth per doubling against its goals and the step that tests every pair.  The
// game runs headless on the play driver of the tests, one pass per tick.
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/physics/DiscretePhysics.h"
#include "game/play/ColoredBall.h"
#include "game/rooms/CGameRoom.h"
#include "app/display/CxDisplayObject.h"
#include "platform/PlatTest.h"
#include "tests/support/PhysicsTestSupport.h"
#include "tests/support/PlayDriver.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using playtest::PlayDriver;

namespace {

// The shipped rules' MaxPlayingBalls.
const int kMaxPlayingBalls = 95;

// ---- the game ----

std::unique_ptr<PlayDriver> StartGame(std::string& failure)
{
    PlayDriver::Options o;
    o.mode = 0;
    o.seed = 11;
    o.passesPerTick = 1;
    o.checkInvariants = false;
    // KIV_BENCH_FULLSCREEN=1: the full-screen display (the picture scaled to the desktop).
    const char* full = std::getenv("KIV_BENCH_FULLSCREEN");
    o.fullScreen = full && full[0] == '1';
    std::unique_ptr<PlayDriver> d(new PlayDriver(o));
    if (!d->Start()) {
        failure = d->Failure();
        return nullptr;
    }
    return d;
}

int BallCount(PlayDriver& d) { return d.Room() ? static_cast<int>(d.Room()->GetBalls().GetCount()) : 0; }

// Fills the field without clicking until it holds the most balls in play, then
// breaks a group so that debris flies.
bool FillField(PlayDriver& d)
{
    d.BeginLevel(1);
    const int most = std::min(kMaxPlayingBalls, g_Rules.nMaxPlayingBalls);
    if (!d.StepUntil([most](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING && BallCount(p) >= most - 5; },
                     20000))
        return false;
    d.ClickLargestCluster();
    d.Step(2);
    return true;
}

void GamePass(benchmark::State& state, bool menu, bool repaint)
{
    std::string failure;
    std::unique_ptr<PlayDriver> d = StartGame(failure);
    if (!d) {
        state.SkipWithError(("the game did not start: " + failure).c_str());
        return;
    }
    if (menu) {
        d->App()->GotoRoom(0);
        d->Step(50);
    } else if (!FillField(*d)) {
        state.SkipWithError("the field did not fill");
        return;
    }
    // The balls of the timed passes, read after each: their mean and the fewest.
    int64_t ballSum = 0;
    int fewestBalls = -1;
    for (auto _ : state) {
        if (repaint)
            AddDirtyRect(CxRect(0, 0, 639, 479));
        d->Step(1);
        if (!menu) {
            const int balls = BallCount(*d);
            ballSum += balls;
            fewestBalls = fewestBalls < 0 || balls < fewestBalls ? balls : fewestBalls;
        }
        // A field that ended its game is filled again, untimed, before the next pass:
        // every timed pass plays a full field.
        if (!menu && d->State() != DRIFT_PLAY_PLAYING) {
            state.PauseTiming();
            const bool filled = FillField(*d);
            state.ResumeTiming();
            if (!filled) {
                state.SkipWithError("the playfield did not fill again");
                break;
            }
        }
    }
    if (!menu && state.iterations() > 0) {
        state.counters["balls"] = double(ballSum) / double(state.iterations());
        state.counters["balls_min"] = fewestBalls;
    }
    state.counters["tick_ms"] = d->TickMs();
}

void BM_MainMenuPass(benchmark::State& state) { GamePass(state, true, false); }
void BM_PlayfieldPass(benchmark::State& state) { GamePass(state, false, false); }
void BM_PlayfieldFullRepaint(benchmark::State& state) { GamePass(state, false, true); }

// ---- the physics ----

// The shipped rules' speed cap (SpeedCapFactor 1.5 x 20).
const float kSpeedCap = 30.0f;
// Ticks before the timing: every pile has landed and settled.
const int kSettleTicks = 200;
// Timed steps before the scene goes back to where the timing began.
const int kStepsPerScene = 100;

// n balls of the game's radius in a box as wide as the playfield and as tall as the
// balls need, so that the packing stays the same at every count.  Every count times
// the same ticks of its scene, kSettleTicks on: after each kStepsPerScene steps the
// scene is set back (untimed), so a count timed over more iterations does not time a
// calmer pile than another.  Without the broad phase every pair is tested: the
// figure the broad phase is measured against.
void PhysicsStep(benchmark::State& state, int broadPhase)
{
    const int n = static_cast<int>(state.range(0));
    const int perRow = 12;
    const float width = perRow * 2 * BALL_RADIUS + 40;
    const float height = (n / perRow + 2) * 2 * BALL_RADIUS * 1.3f;
    std::vector<RigidLineBody> edges = {phystest::Line(0, 0, 0, height), phystest::Line(0, height, width, height),
                                        phystest::Line(width, height, width, 0)};
    std::vector<SphereBody> balls;
    for (int i = 0; i < n; i++)
        balls.push_back(phystest::Body(30 + (i % perRow) * 2 * BALL_RADIUS + (i / perRow % 2) * 5,
                                       height - BALL_RADIUS - 2 - (i / perRow) * 2 * BALL_RADIUS * 1.2f,
                                       static_cast<float>((i * 7) % 5) - 2, 0, SPHERE_SIMULATED, 1.0f, BALL_RADIUS));
    DiscretePhysics world;
    world.SetPhase(g_PlayPhysics);
    world.m_fSpeedCap = kSpeedCap;
    world.m_bBroadPhase = broadPhase;
    for (SphereBody& b : balls)
        world.m_Spheres.AddTail(&b);
    for (RigidLineBody& e : edges)
        world.m_Lines.AddTail(&e);
    for (int i = 0; i < kSettleTicks; i++)
        world.Step(1.0f, PHYSICS_SUB_STEPS);
    const std::vector<SphereBody> settled = balls;
    int steps = 0;
    for (auto _ : state) {
        world.Step(1.0f, PHYSICS_SUB_STEPS);
        benchmark::ClobberMemory();
        if (++steps == kStepsPerScene) {
            state.PauseTiming();
            balls = settled; // the same storage: the world's pointers stay good
            steps = 0;
            state.ResumeTiming();
        }
    }
    world.RemoveAll();
    state.counters["balls"] = n;
}

void BM_PhysicsStep(benchmark::State& state) { PhysicsStep(state, 1); }
void BM_PhysicsStepAllPairs(benchmark::State& state) { PhysicsStep(state, 0); }

// The physics counts, and the goals of the step: from 200 balls up each doubling of
// the balls makes it at most 2.3 times slower, and at 1600 balls it takes under 1 ms.
const int kPhysicsCounts[] = {50, 100, 200, 400, 800, 1600};
const int kGrowthFrom = 200;
const double kMostGrowth = 2.3;
const int kGoalBalls = 1600;
const double kGoalUs = 1000.0;

// Hands every report on to the display reporter, keeping the time per step of each
// physics run for the table of growth.
class GrowthReporter : public benchmark::BenchmarkReporter {
public:
    explicit GrowthReporter(benchmark::BenchmarkReporter* display) : m_display(display) {}

    bool ReportContext(const Context& context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                m_us[run.benchmark_name()] = 1e6 * run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    // To stdout after the console table; to stderr with the other formats.
    void PrintGrowth() const
    {
        std::FILE* out = dynamic_cast<benchmark::ConsoleReporter*>(m_display) ? stdout : stderr;
        std::fprintf(out, "\nphysics step   %10s %10s  %-8s  %10s\n", "balls", "us", "growth", "all pairs");
        double before = 0;
        for (const int n : kPhysicsCounts) {
            const double us = Us("BM_PhysicsStep", n), all = Us("BM_PhysicsStepAllPairs", n);
            if (us <= 0) {
                before = 0;
                continue;
            }
            char growth[32] = "";
            if (before > 0)
                std::snprintf(growth, sizeof growth, "%.2fx%s", us / before,
                              n > kGrowthFrom && us / before > kMostGrowth ? " MISSED" : "");
            std::fprintf(out, "physics step   %10d %10.1f  %-8s  %10s%s\n", n, us, growth,
                         all > 0 ? std::to_string(static_cast<int>(all + 0.5)).c_str() : "-",
                         n == kGoalBalls ? (us < kGoalUs ? "  (goal < 1000 us: ok)" : "  (goal < 1000 us: MISSED)")
                                         : "");
            before = us;
        }
    }

private:
    double Us(const char* name, int n) const
    {
        auto it = m_us.find(std::string(name) + "/" + std::to_string(n));
        return it == m_us.end() ? 0 : it->second;
    }

    benchmark::BenchmarkReporter* m_display;
    std::map<std::string, double> m_us;
};

} // namespace

BENCHMARK(BM_MainMenuPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayfieldPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayfieldFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep)->Arg(kMaxPlayingBalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int n : kPhysicsCounts)
            b->Arg(n);
    })
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStepAllPairs)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const int n : kPhysicsCounts)
            b->Arg(n);
    })
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    // Headless: the dummy video and sound drivers.
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The program keeps no copy of each presented frame; neither do the passes timed here.
    PlatTestSetFrameReadBack(0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::unique_ptr<benchmark::BenchmarkReporter> display(benchmark::CreateDefaultDisplayReporter());
    GrowthReporter reporter(display.get());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintGrowth();
    benchmark::Shutdown();
    return 0;
}
