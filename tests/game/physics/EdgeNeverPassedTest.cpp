// A ball never passes an edge: not when another ball strikes it against a wall,
// not when it moves faster than its radius per sub-step, not in a pyramid on a
// floor, not in a pile in the playfield's V-shaped floor.
#include "game/physics/DiscretePhysics.h"
#include "tests/support/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using phystest::Line;

SphereBody Ball(float x, float y, float vx = 0, float vy = 0, float radius = 20.0f)
{
    return phystest::Body(x, y, vx, vy, SPHERE_SIMULATED, 1.0f, radius);
}

bool Finite(const SphereBody& b)
{
    return std::isfinite(b.x) && std::isfinite(b.y) && std::isfinite(b.vx) && std::isfinite(b.vy);
}

void Link(DiscretePhysics& w, std::vector<SphereBody>& balls, std::vector<RigidLineBody>& lines)
{
    for (SphereBody& b : balls)
        w.m_Spheres.AddTail(&b);
    for (RigidLineBody& l : lines)
        w.m_Lines.AddTail(&l);
}

// A ball touching a wall is struck by another from below-left at speeds within
// the shipped cap (30); the striker's mass decides how hard it is kicked.
TEST(EdgeNeverPassedTest, StruckBallStaysInsideTheWall)
{
    struct {
        int degrees;
        float speed, mass;
    } cases[] = {{0, 25, 5}, {10, 20, 5}, {20, 25, 1}, {30, 30, 1}, {40, 30, 5}, {50, 30, 5}};
    for (const auto& c : cases) {
        DiscretePhysics w;
        w.m_fSpeedCap = 30.0f;
        const float th = static_cast<float>(c.degrees) * 3.14159265f / 180.0f;
        std::vector<RigidLineBody> lines = {Line(160, -3000, 160, 400)};
        std::vector<SphereBody> balls = {Ball(140, 100), Ball(140 - 40.6f * std::cos(th), 100 + 40.6f * std::sin(th),
                                                              c.speed * std::cos(th), -c.speed * std::sin(th))};
        balls[1].mass = c.mass;
        Link(w, balls, lines);
        for (int t = 0; t < 40; t++) {
            w.Step(1.0f, PHYSICS_SUB_STEPS);
            for (const SphereBody& b : balls)
                ASSERT_TRUE(Finite(b) && b.x < 160.0f) << c.degrees << " " << c.speed << " tick " << t;
        }
    }
}

// Without a cap a ball moves more than its radius per sub-step: it still bounces
// back off a floor, a wall and a slope.
TEST(EdgeNeverPassedTest, FastBallBouncesBack)
{
    const float h = 0.70710678f;
    struct {
        RigidLineBody edge;
        float nx, ny; // unit normal towards the ball's side
    } edges[] = {{Line(0, 200, 400, 200), 0, -1}, {Line(300, -400, 300, 400), -1, 0}, {Line(0, 0, 400, 400), h, -h}};
    for (const auto& e : edges) {
        for (float speed : {45.0f, 60.0f, 120.0f}) {
            DiscretePhysics w;
            w.m_fGravity = 0.0f;
            std::vector<RigidLineBody> lines = {e.edge};
            // Just out of reach of the edge's middle, heading straight at it.
            const float mx = (e.edge.x1 + e.edge.x2) / 2, my = (e.edge.y1 + e.edge.y2) / 2;
            std::vector<SphereBody> balls = {Ball(mx + 21 * e.nx, my + 21 * e.ny, -speed * e.nx, -speed * e.ny)};
            Link(w, balls, lines);
            for (int t = 0; t < 3; t++) {
                w.Step(1.0f, PHYSICS_SUB_STEPS);
                const SphereBody& b = balls[0];
                ASSERT_TRUE(Finite(b));
                EXPECT_GT((b.x - mx) * e.nx + (b.y - my) * e.ny, 0.0f) << speed << " tick " << t;
            }
            EXPECT_GT(balls[0].vx * e.nx + balls[0].vy * e.ny, 0.0f) << speed;
        }
    }
}

// Three balls as a pyramid on a floor between two walls, the top one dropped
// onto the pair; every list order.
TEST(EdgeNeverPassedTest, PyramidStaysOnTheFloor)
{
    const int orders[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        for (float drop : {0.0f, 5.0f, 60.0f}) {
            DiscretePhysics w;
            w.m_fSpeedCap = 30.0f;
            std::vector<RigidLineBody> lines = {Line(0, 200, 400, 200), Line(0, -400, 0, 200),
                                                Line(400, 200, 400, -400)};
            const SphereBody made[3] = {Ball(180, 180), Ball(220, 180), Ball(200, 145.36f - drop)};
            std::vector<SphereBody> balls = {made[order[0]], made[order[1]], made[order[2]]};
            Link(w, balls, lines);
            for (int t = 0; t < 2000; t++)
                w.Step(1.0f, PHYSICS_SUB_STEPS);
            for (const SphereBody& b : balls) {
                ASSERT_TRUE(Finite(b));
                EXPECT_LT(b.y, 200.0f - 15.0f) << order[0] << order[1] << order[2] << " drop " << drop;
                EXPECT_GT(b.x, 0.0f);
                EXPECT_LT(b.x, 400.0f);
            }
        }
    }
}

// The playfield's floor (data/CONFIG/polydata.ini, field coordinates): walls at 0
// and 396, a V falling to the gap at 166..230 closed by two pegs, the large end ball
// below the gap.
float FloorY(float x)
{
    if (x < 166.0f)
        return 356.0f + 64.0f * x / 166.0f;
    if (x > 230.0f)
        return 356.0f + 64.0f * (396.0f - x) / 166.0f;
    if (x < 198.0f)
        return 420.0f + 8.0f * (x - 166.0f) / 32.0f;
    return 428.0f - 8.0f * (x - 198.0f) / 32.0f;
}

// Thirty balls dropped over the V, stepped 2000
// ticks at the play and the draining time scale; a few fixed seeds.
TEST(EdgeNeverPassedTest, PileInTheVFloorStaysAboveIt)
{
    for (float scale : {1.0f, 1.3f}) {
        for (uint32_t seed : {3u, 28u, 69u}) {
            uint32_t state = seed * 2654435761u;
            auto rnd = [&state] {
                state = state * 1103515245u + 12345u;
                return static_cast<float>((state >> 8) & 0xFFFF) / 65536.0f;
            };
            DiscretePhysics w;
            w.m_fSpeedCap = 30.0f;
            std::vector<RigidLineBody> lines = {Line(0, -4000, 0, 356),     Line(0, 356, 166, 420),
                                                Line(396, -4000, 396, 356), Line(396, 356, 230, 420),
                                                Line(166, 420, 198, 428),   Line(198, 428, 230, 420)};
            std::vector<SphereBody> balls;
            balls.push_back(Ball(198, 433.25f, 0, 0, 45));
            balls[0].flags = 0;
            balls[0].mass = 10.0f;
            while (balls.size() < 31) {
                SphereBody b = Ball(20 + rnd() * 356, -400 + rnd() * 700);
                b.vy = (rnd() - 0.5f) * 2;
                b.vx = (rnd() - 0.5f) * 2;
                bool free = b.y < FloorY(b.x) - 20;
                for (const SphereBody& o : balls) {
                    const float dx = o.x - b.x, dy = o.y - b.y;
                    free = free && dx * dx + dy * dy >= (o.radius + b.radius) * (o.radius + b.radius);
                }
                if (free)
                    balls.push_back(b);
            }
            Link(w, balls, lines);
            for (int t = 0; t < 2000; t++) {
                w.Step(scale, PHYSICS_SUB_STEPS);
                for (size_t i = 1; i < balls.size(); i++) {
                    const SphereBody& b = balls[i];
                    ASSERT_TRUE(Finite(b) && b.x > 0.0f && b.x < 396.0f && b.y < FloorY(b.x))
                        << "scale " << scale << " seed " << seed << " ball " << i << " tick " << t;
                }
            }
        }
    }
}

} // namespace
