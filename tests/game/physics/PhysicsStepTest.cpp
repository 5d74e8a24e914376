// The tick: free fall over sub-steps, the speed cap, a time scale of 0, the
// settled and yield rules, the overlap test, resting on a floor and in a notch, a
// small stack settling between two walls, and a digest of a fixed scene that every
// build must reproduce bit for bit.
#include "game/physics/DiscretePhysics.h"
#include "tests/support/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

using phystest::Line;

SphereBody Ball(float x, float y, float vx = 0, float vy = 0, int32_t flags = SPHERE_SIMULATED)
{
    return phystest::Body(x, y, vx, vy, flags);
}

// A world over owned bodies and edges.
struct Scene {
    DiscretePhysics world;
    std::vector<SphereBody> balls;
    std::vector<RigidLineBody> lines;

    void Link()
    {
        world.RemoveAll();
        for (SphereBody& b : balls)
            world.m_Spheres.AddTail(&b);
        for (RigidLineBody& l : lines)
            world.m_Lines.AddTail(&l);
    }
    void Ticks(int n, float scale = 1.0f)
    {
        for (int i = 0; i < n; i++)
            world.Step(scale, PHYSICS_SUB_STEPS);
    }
};

TEST(PhysicsStepTest, FreeFallOverTwoSubSteps)
{
    Scene s;
    s.balls = {Ball(100, 0, 3, 0)};
    s.Link();
    s.Ticks(1);
    // dt 0.5: y += 0, vy = 0.5; y += 0.25, vy = 1.
    EXPECT_FLOAT_EQ(s.balls[0].x, 103.0f);
    EXPECT_FLOAT_EQ(s.balls[0].y, 0.25f);
    EXPECT_FLOAT_EQ(s.balls[0].vy, 1.0f);
    EXPECT_EQ(s.balls[0].vx, 3.0f);
}

TEST(PhysicsStepTest, SpeedCapScalesByCapSquaredOverSpeedSquared)
{
    struct {
        float speed, after;
    } cases[] = {{30.0f, 30.0f}, {60.0f, 60.0f}, {120.0f, 30.0f}, {600.0f, 6.0f}};
    for (const auto& c : cases) {
        Scene s;
        s.world.m_fGravity = 0.0f;
        s.world.m_fSpeedCap = 60.0f;
        s.balls = {Ball(0, 0, c.speed, 0)};
        s.Link();
        s.world.Step(1.0f, 1);
        EXPECT_FLOAT_EQ(s.balls[0].vx, c.after) << c.speed;
    }
}

TEST(PhysicsStepTest, TimeScaleZeroMovesNothing)
{
    Scene s;
    s.balls = {Ball(100, 0, 3, 4), Ball(110, 5, 0, 0)};
    s.Link();
    s.Ticks(3, 0.0f);
    EXPECT_EQ(s.balls[0].x, 100.0f);
    EXPECT_EQ(s.balls[0].vy, 4.0f);
    EXPECT_EQ(s.balls[1].y, 5.0f);
    EXPECT_EQ(s.balls[0].flags, SPHERE_SIMULATED);
}

// A body within the contact margin of a wall touches it: in play it then falls at
// 0.7 of gravity (the flag is used up); while draining at full gravity, and the
// flag stays.  Nothing is pushed.
TEST(PhysicsStepTest, TouchingAndContactGravity)
{
    struct {
        const ST_PHYSICS_PHASE* phase;
        float vy;
        bool touching;
    } cases[] = {{&g_PlayPhysics, 0.7f, false}, {&g_DrainingPhysics, 1.0f, true}};
    for (const auto& c : cases) {
        Scene s;
        s.world.SetPhase(*c.phase);
        s.lines = {Line(0, 0, 0, 400)};
        s.balls = {Ball(20.3f, 100), Ball(60.6f, 100)};
        s.Link();
        s.Ticks(1);
        EXPECT_EQ(s.balls[0].x, 20.3f);
        EXPECT_EQ(s.balls[1].x, 60.6f);
        EXPECT_FLOAT_EQ(s.balls[0].vy, c.vy);
        EXPECT_FLOAT_EQ(s.balls[1].vy, c.vy);
        EXPECT_EQ((s.balls[0].flags & SPHERE_TOUCHING) != 0, c.touching);
        EXPECT_EQ((s.balls[1].flags & SPHERE_TOUCHING) != 0, c.touching);
    }
}

TEST(PhysicsStepTest, FixedBodiesAndRestingBodiesStayPut)
{
    Scene s;
    s.balls = {Ball(100, 0, 3, 4, 0), Ball(300, 0, 0, 0, SPHERE_SIMULATED | SPHERE_RESTING)};
    s.Link();
    s.Ticks(1);
    EXPECT_EQ(s.balls[0].x, 100.0f);
    EXPECT_EQ(s.balls[0].vy, 4.0f);
    // Without support on both sides the resting flag goes, then it falls.
    EXPECT_FALSE(s.balls[1].IsResting());
    EXPECT_GT(s.balls[1].y, 0.0f);
}

TEST(PhysicsStepTest, IsSettled)
{
    struct {
        float vx, vy;
        int32_t flags;
        int settled;
    } cases[] = {
        {0, 0, SPHERE_SIMULATED, 1},     {1.59f, -1.59f, SPHERE_SIMULATED, 1},         {1.6f, 0, SPHERE_SIMULATED, 0},
        {0, -1.6f, SPHERE_SIMULATED, 0}, {5, 5, SPHERE_SIMULATED | SPHERE_RESTING, 1}, {-2, 0, 0, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsSettled(Ball(0, 0, c.vx, c.vy, c.flags)), c.settled) << c.vx << "," << c.vy;
}

TEST(PhysicsStepTest, ShouldYield)
{
    const int32_t S = SPHERE_SIMULATED, R = SPHERE_SIMULATED | SPHERE_RESTING;
    struct {
        int32_t a, b;
        float ay, by;
        int resting, higherYields;
        int yields;
    } cases[] = {
        {0, S, 0, 10, 1, 1, 0},                          // a fixed
        {S, 0, 10, 0, 1, 1, 1},                          // other fixed
        {R, R, 0, 10, 1, 1, 0},                          // both rest
        {R, S, 0, 10, 1, 1, 0},                          // only a rests
        {S, R, 10, 0, 1, 1, 1},                          // only other rests
        {R, S, 0, 10, 0, 1, 1},                          // resting off: height decides
        {S, S, 0, 10, 1, 1, 1},                          // a higher
        {S, S, 10, 0, 1, 1, 0}, {S, S, 10, 10, 1, 1, 0}, // same height: other
        {S, S, 10, 0, 1, 0, 1},                          // lower yields
        {S, S, 0, 10, 1, 0, 0},
    };
    for (const auto& c : cases) {
        DiscretePhysics world;
        world.m_bResting = c.resting;
        world.m_bHigherYields = c.higherYields;
        EXPECT_EQ(ShouldYield(world, Ball(0, c.ay, 0, 0, c.a), Ball(0, c.by, 0, 0, c.b)), c.yields)
            << c.a << " " << c.b << " " << c.ay << " " << c.by;
    }
}

TEST(PhysicsStepTest, OverlapIsStrict)
{
    Scene s;
    s.balls = {Ball(0, 0), Ball(100, 0)};
    s.Link();
    struct {
        float x, y;
        int overlaps;
    } cases[] = {{40, 0, 0}, {39.9f, 0, 1}, {60, 0, 0}, {50, 30, 0}, {70, 20, 1}, {200, 0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(s.world.Overlaps(Ball(c.x, c.y)), c.overlaps) << c.x << "," << c.y;
    // A body of the list does not overlap itself.
    EXPECT_EQ(s.world.Overlaps(s.balls[0]), 0);
}

TEST(PhysicsStepTest, PhaseConstants)
{
    DiscretePhysics world;
    EXPECT_EQ(world.m_fRestitution, 0.8f);
    EXPECT_EQ(world.m_fDeadZone, 0.3f);
    EXPECT_EQ(world.m_fDeadZoneFactor, 0.6f);
    EXPECT_EQ(world.m_bResting, 1);
    EXPECT_EQ(world.m_bContactGravity, 1);
    EXPECT_EQ(world.m_fSpeedCap, 99999.0f);
    EXPECT_EQ(world.m_fGravity, 1.0f);
    world.SetPhase(g_DrainingPhysics);
    EXPECT_EQ(world.m_fRestitution, 0.6f);
    EXPECT_EQ(world.m_fDeadZone, 0.0f);
    EXPECT_EQ(world.m_fDeadZoneFactor, 1.0f);
    EXPECT_EQ(world.m_bResting, 0);
    EXPECT_EQ(world.m_bContactGravity, 0);
}

// On a flat floor a ball has one support: it never rests, and with gravity 1 it
// keeps a small bounce just above the floor.  In a notch of two slopes it has
// support on both sides and rests.
TEST(PhysicsStepTest, RestingNeedsSupportOnBothSides)
{
    Scene floor;
    floor.lines = {Line(0, 200, 400, 200)};
    floor.balls = {Ball(200, 100, 0.5f, 0)};
    floor.Link();
    floor.Ticks(200);
    for (int i = 0; i < 100; i++) {
        floor.Ticks(1);
        const SphereBody& b = floor.balls[0];
        ASSERT_FALSE(b.IsResting()) << i;
        ASSERT_GT(b.y, 170.0f) << i;
        ASSERT_LE(b.y, 180.5f) << i;
    }

    Scene notch;
    notch.lines = {Line(100, 100, 200, 200), Line(200, 200, 300, 100)};
    notch.balls = {Ball(205, 80, 0, 0)};
    notch.Link();
    notch.Ticks(300);
    const SphereBody& n = notch.balls[0];
    EXPECT_TRUE(n.IsResting());
    EXPECT_EQ(n.vx, 0.0f);
    EXPECT_EQ(n.vy, 0.0f);
    EXPECT_NEAR(n.x, 200.0f, 1.0f);
    EXPECT_NEAR(n.y, 200.0f - 20.0f * std::sqrt(2.0f), 1.0f);
}

// Five balls dropped into a box two and a half balls wide come to rest without
// leaving it or sinking into each other.
TEST(PhysicsStepTest, StackSettlesBetweenWalls)
{
    Scene s;
    s.lines = {Line(0, 0, 0, 300), Line(0, 300, 100, 300), Line(100, 300, 100, 0)};
    s.balls = {Ball(25, 200), Ball(70, 150), Ball(40, 100), Ball(60, 50), Ball(30, 0)};
    s.Link();
    s.Ticks(500);
    int resting = 0;
    for (size_t i = 0; i < s.balls.size(); i++) {
        const SphereBody& b = s.balls[i];
        EXPECT_TRUE(IsSettled(b)) << i;
        EXPECT_GE(b.x, 19.0f) << i;
        EXPECT_LE(b.x, 81.0f) << i;
        EXPECT_LE(b.y, 281.0f) << i;
        resting += b.IsResting() ? 1 : 0;
        for (size_t j = 0; j < i; j++) {
            const float dx = b.x - s.balls[j].x, dy = b.y - s.balls[j].y;
            EXPECT_GT(std::sqrt(dx * dx + dy * dy), 39.0f) << i << "," << j;
        }
    }
    EXPECT_GT(resting, 0);
}

// FNV-1a over the bits of every position.
uint64_t Digest(const std::vector<SphereBody>& balls)
{
    uint64_t h = 1469598103934665603ull;
    for (const SphereBody& b : balls) {
        for (float f : {b.x, b.y}) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            for (int i = 0; i < 4; i++) {
                h ^= (bits >> (8 * i)) & 0xFF;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

// A fixed scene: a funnel with a peg, twelve balls of mixed masses and speeds.
// The digest is the same in every build of the game.
TEST(PhysicsStepTest, FixedSceneDigest)
{
    Scene s;
    s.world.m_fSpeedCap = 60.0f;
    s.lines = {Line(0, 0, 0, 300), Line(0, 300, 90, 340), Line(110, 340, 200, 300), Line(200, 300, 200, 0),
               Line(95, 200, 105, 200)};
    for (int i = 0; i < 12; i++) {
        SphereBody b = Ball(25.0f + 37.0f * (i % 4), 20.0f - 45.0f * (i / 4), 0.7f * (i % 3) - 0.7f, 0.3f * i);
        b.mass = i % 5 == 0 ? 5.0f : 1.0f;
        s.balls.push_back(b);
    }
    s.Link();
    s.Ticks(400);
    for (const SphereBody& b : s.balls) {
        ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy));
    }
    EXPECT_EQ(Digest(s.balls), 0x397e79992e604b8eull);
}

} // namespace
