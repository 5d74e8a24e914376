// The broad phase changes no result: scenes stepped with the grid and with every
// pair tested leave the same bits in every body after every tick.  The scenes push
// the grid where it could go wrong: a dense pile of mixed radii and masses, balls
// overlapping at the start (large pushes, so bodies drift far from their cells and
// are put again within a pass), a field draining out of its gap (the extent grows
// until the cells widen), bodies the grid cannot hold (not finite, far out, a radius
// of 0 and a huge one), and pushes made to land a body just outside a circle that
// does not follow it, or inside one only by the margins for drift and regathering.
#include "game/physics/DiscretePhysics.h"
#include "tests/support/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using phystest::Line;

// A small fixed generator, so every scene is the same in every build.
struct Random {
    uint32_t state;
    float Next() // [0, 1)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.0f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

struct Scene {
    DiscretePhysics world;
    std::vector<SphereBody> balls;
    std::vector<RigidLineBody> lines;
    float timeScale = 1.0f;

    void Link()
    {
        for (SphereBody& b : balls)
            world.m_Spheres.AddTail(&b);
        for (RigidLineBody& l : lines)
            world.m_Lines.AddTail(&l);
    }
};

// The walls of a box from (0, 0) to (w, h), open at the top; with a gap in the floor
// when gap > 0.
std::vector<RigidLineBody> Box(float w, float h, float gap = 0.0f)
{
    std::vector<RigidLineBody> lines = {Line(0, 0, 0, h), Line(w, h, w, 0)};
    if (gap > 0.0f) {
        lines.push_back(Line(0, h, (w - gap) / 2, h + 40));
        lines.push_back(Line((w + gap) / 2, h + 40, w, h));
    } else {
        lines.push_back(Line(0, h, w, h));
    }
    return lines;
}

void Pile(Scene& s, Random& r, int n, float w, float top, float spread)
{
    for (int i = 0; i < n; i++) {
        const float radius = i % 17 == 0 ? 27.0f : 20.0f;
        SphereBody b = phystest::Body(r.Range(30, w - 30), top - r.Range(0, spread), r.Range(-15, 15), r.Range(-15, 15),
                                      SPHERE_SIMULATED, i % 11 == 0 ? 5.0f : 1.0f, radius);
        if (i % 23 == 0)
            b.flags = 0; // frozen
        s.balls.push_back(b);
    }
}

// Which scene, built the same way for both worlds.
enum SceneKind {
    DENSE_PILE,
    OVERLAPPING,
    DRAINING,
    ODD_BODIES,
    NEAR_MISSES
};

void Build(Scene& s, SceneKind kind)
{
    Random r{12345u + static_cast<uint32_t>(kind)};
    s.world.m_fSpeedCap = 30.0f;
    switch (kind) {
    case DENSE_PILE:
        s.lines = Box(480, 600);
        s.lines.push_back(Line(200, 400, 280, 400)); // a peg
        // The large end ball: heavy and fixed in the floor.
        s.balls.push_back(phystest::Body(240, 555, 0, 0, 0, 10.0f, 45.0f));
        Pile(s, r, 260, 480, 500, 2500);
        break;
    case OVERLAPPING:
        s.lines = Box(300, 400);
        for (int i = 0; i < 150; i++)
            s.balls.push_back(phystest::Body(r.Range(25, 275), r.Range(100, 380), 0, 0));
        break;
    case DRAINING:
        s.world.SetPhase(g_DrainingPhysics);
        s.timeScale = 1.3f;
        s.lines = Box(480, 600, 60);
        Pile(s, r, 200, 480, 560, 900);
        break;
    case ODD_BODIES: {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        s.lines = Box(400, 500);
        Pile(s, r, 80, 400, 480, 600);
        s.balls.push_back(phystest::Body(nan, 100));
        s.balls.push_back(phystest::Body(200, 5.0e6f, 0, -3));
        s.balls.push_back(phystest::Body(3.0e7f, 300, 1, 0));
        s.balls.push_back(phystest::Body(100, 200, 0, 0, SPHERE_SIMULATED, 1.0f, 0.0f));
        s.balls.push_back(phystest::Body(300, 300, 0, 0, SPHERE_SIMULATED, 2.0f, 150.0f));
        break;
    }
    case NEAR_MISSES:
        // A body pushed away from where it gathered, by a fixed one, onto one its
        // first box did not hold.
        s.balls.push_back(phystest::Body(500, 0, 0.3f, 0));
        s.balls.push_back(phystest::Body(530, 5, 0, 0, 0));
        s.balls.push_back(phystest::Body(451, 5, 0, 0, 0));
        // A body pushed 3.5 pixels towards a later one: the later one's box must
        // span the drift to find it (the slack alone leaves it half a pixel out).
        s.balls.push_back(phystest::Body(-36.5f, 0));
        s.balls.push_back(phystest::Body(0, 0));
        s.balls.push_back(phystest::Body(43.9f, 0));
        // The same along a diagonal, up and to the right (the lower body pushes the
        // higher): the found circle must span the drift on every bearing.
        s.balls.push_back(phystest::Body(300 - 25.81f, 300 + 25.81f));
        s.balls.push_back(phystest::Body(300, 300));
        s.balls.push_back(phystest::Body(300 + 31.04f, 300 - 31.04f));
        // A body pushed 1.95 pixels by a fixed one (within its regather slack) into a
        // later one pushed 3.95 pixels towards it (within the drift): the circle must
        // span both.  Then the later one pushed 5.9 pixels, past the drift: the grid
        // must put it again.
        for (const float push : {3.95f, 5.9f}) {
            const float x = push < 5.0f ? 1000.0f : 2000.0f, later = x + 1.95f + 39.9f + push;
            s.balls.push_back(phystest::Body(later + 40.0f - push, 600));
            s.balls.push_back(phystest::Body(x - 38.05f, 600, 0, 0, 0));
            s.balls.push_back(phystest::Body(x, 600, 0.5f, 0)); // a missed contact shows in its speed
            s.balls.push_back(phystest::Body(later, 600));
        }
        break;
    }
    s.Link();
}

// The first ball whose bits differ, or -1.
int FirstDifference(const std::vector<SphereBody>& a, const std::vector<SphereBody>& b)
{
    for (size_t i = 0; i < a.size(); i++) {
        const SphereBody &p = a[i], &q = b[i];
        const float pf[] = {p.x, p.y, p.vx, p.vy}, qf[] = {q.x, q.y, q.vx, q.vy};
        if (std::memcmp(pf, qf, sizeof pf) != 0 || p.flags != q.flags)
            return static_cast<int>(i);
    }
    return -1;
}

class BroadPhaseTest : public testing::TestWithParam<SceneKind> {};

TEST_P(BroadPhaseTest, EveryTickMatchesTheAllPairsStep)
{
    Scene grid, all;
    Build(grid, GetParam());
    Build(all, GetParam());
    all.world.m_bBroadPhase = 0;
    ASSERT_EQ(grid.world.m_bBroadPhase, 1) << "on by default";
    for (int tick = 0; tick < 300; tick++) {
        grid.world.Step(grid.timeScale, PHYSICS_SUB_STEPS);
        all.world.Step(all.timeScale, PHYSICS_SUB_STEPS);
        const int i = FirstDifference(grid.balls, all.balls);
        ASSERT_EQ(i, -1) << "tick " << tick << ": ball " << i << " at (" << grid.balls[static_cast<size_t>(i)].x << ", "
                         << grid.balls[static_cast<size_t>(i)].y << ") with the grid, ("
                         << all.balls[static_cast<size_t>(i)].x << ", " << all.balls[static_cast<size_t>(i)].y
                         << ") without";
    }
}

std::string SceneName(const testing::TestParamInfo<SceneKind>& info)
{
    static const char* const kNames[] = {"DensePile", "Overlapping", "Draining", "OddBodies", "NearMisses"};
    return kNames[info.param];
}

INSTANTIATE_TEST_SUITE_P(Scenes, BroadPhaseTest,
                         testing::Values(DENSE_PILE, OVERLAPPING, DRAINING, ODD_BODIES, NEAR_MISSES), SceneName);

} // namespace
