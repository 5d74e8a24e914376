// gamebench: what a player feels, timed.  One main-loop pass (CPU and wall) of the
// main menu and of a playfield mid-game full of balls, with the dirty-rectangle
// redraw and the present through the window screen on the dummy driver; a pass
// that repaints the whole screen; one physics step over 50 to 400 balls.  The game
// runs headless on the play driver of the tests, one pass per tick.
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
#include <cstdlib>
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
    int64_t ticks = 0;
    // The balls of the timed passes, read after each (the field may be lost by the
    // end of the last one): their mean and the fewest.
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
        // A field that ended its game is filled again, untimed.
        if (!menu && ++ticks % 100 == 0 && d->State() != DRIFT_PLAY_PLAYING) {
            state.PauseTiming();
            FillField(*d);
            state.ResumeTiming();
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

// n balls of the game's radius in a box as wide as the playfield and as tall as the
// balls need, so that the packing stays the same at every count.
void BM_PhysicsStep(benchmark::State& state)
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
    for (SphereBody& b : balls)
        world.m_Spheres.AddTail(&b);
    for (RigidLineBody& e : edges)
        world.m_Lines.AddTail(&e);
    // A few ticks in, as during play: the balls have met.
    for (int i = 0; i < 25; i++)
        world.Step(1.0f, PHYSICS_SUB_STEPS);
    for (auto _ : state) {
        world.Step(1.0f, PHYSICS_SUB_STEPS);
        benchmark::ClobberMemory();
    }
    world.RemoveAll();
    state.counters["balls"] = n;
}

} // namespace

BENCHMARK(BM_MainMenuPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayfieldPass)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlayfieldFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PhysicsStep)->Arg(kMaxPlayingBalls)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMicrosecond);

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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
