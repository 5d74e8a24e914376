// Sphere against edge: reach of the segment and of its rounded ends, push-out,
// the response with dead zone and restitution, the one-sided rule, and the
// degenerate cases (zero-length edge, centre on the segment's point).
#include "game/physics/DiscretePhysics.h"
#include "tests/support/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using phystest::Line;

const RigidLineBody kFloor = Line(0, 100, 200, 100);
const RigidLineBody kWall = Line(0, 0, 0, 200);
const RigidLineBody kPoint = Line(50, 100, 50, 100);
const float kH = 0.70710678f; // sqrt(1/2)

struct LineCase {
    const char* name;
    RigidLineBody line;
    float x, y, vx, vy; // sphere of radius 20 before
    int oneSided;
    int expected;
    float ax, ay, avx, avy; // afterwards
    float nx, ny;
};

const LineCase kCases[] = {
    {"out of reach", kFloor, 100, 79.4f, 0, 1, 1, 0, 100, 79.4f, 0, 1, 0, 0},
    {"within margin", kFloor, 100, 79.7f, 0, 1, 1, 1, 100, 79.7f, 0, 1, 0, 1},
    // -0.2 lies in the dead zone: -0.2 * 0.6 * 0.8 = -0.096, reflected; tangent keeps 0.99.
    {"slow into floor", kFloor, 100, 81, 1, 0.2f, 1, 1, 100, 80, 0.99f, -0.096f, 0, 1},
    // -5 leaves the dead zone: (-5 + 0.3) * 0.8 = -3.76.
    {"fast into floor", kFloor, 100, 81, 0, 5, 1, 1, 100, 80, 0, -3.76f, 0, 1},
    {"moving away one-sided", kFloor, 100, 81, 0, -2, 1, 1, 100, 80, 0, -2, 0, 1},
    {"moving away two-sided", kFloor, 100, 81, 0, -2, 0, 1, 100, 80, 0, 0.96f, 0, 1},
    {"from below", kFloor, 100, 119, 0, -1, 1, 1, 100, 120, 0, 0.56f, 0, -1},
    {"wall", kWall, 15, 50, -3, 0, 1, 1, 20, 50, 2.16f, 0, -1, 0},
    // Rounded ends: pushed out along the line from the end point.
    {"first end", kFloor, -10, 90, 0, 0, 1, 1, -20 * kH, 100 - 20 * kH, 0, 0, kH, kH},
    // v.u = -sqrt 2 -> (-1.1314 + 0.3) reflected; no tangential part.
    {"second end", kFloor, 210, 90, -1, 1, 1, 1, 200 + 20 * kH, 100 - 20 * kH, (1.41421356f * 0.8f - 0.3f) * kH,
     -(1.41421356f * 0.8f - 0.3f) * kH, -kH, kH},
    {"past the end", kFloor, -21, 100, 0, 0, 1, 0, -21, 100, 0, 0, 0, 0},
    {"corner out of reach", kFloor, -15, 85, 0, 0, 1, 0, -15, 85, 0, 0, 0, 0},
    // A zero-length edge is its point; a centre on the point is pushed up.
    {"zero length", kPoint, 50, 85, 0, 2, 1, 1, 50, 80, 0, -1.3f, 0, 1},
    {"zero length centred", kPoint, 50, 100, 0, 0, 1, 1, 50, 80, 0, 0, 0, 1},
    {"centre on the segment", kFloor, 100, 100, 0, 0, 1, 1, 100, 80, 0, 0, 0, 1},
};

class CollideLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CollideLineTest, ResolvesAsTabled)
{
    const LineCase& c = GetParam();
    DiscretePhysics world;
    world.m_bOneSided = c.oneSided;
    SphereBody a;
    a.x = c.x;
    a.y = c.y;
    a.vx = c.vx;
    a.vy = c.vy;
    a.radius = 20.0f;
    a.flags = SPHERE_SIMULATED;
    CxVector n(7, 7, 7);
    ASSERT_EQ(CollideLine(world, a, c.line, n), c.expected);
    const float eps = 1e-4f;
    EXPECT_NEAR(a.x, c.ax, eps);
    EXPECT_NEAR(a.y, c.ay, eps);
    EXPECT_NEAR(a.vx, c.avx, eps);
    EXPECT_NEAR(a.vy, c.avy, eps);
    if (c.expected) {
        EXPECT_NEAR(n.x, c.nx, eps);
        EXPECT_NEAR(n.y, c.ny, eps);
        EXPECT_EQ(n.z, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CollideLineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LineCase>& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (ch == ' ' || ch == '-')
                                     ch = '_';
                             return s;
                         });

// The bounding-box test only saves work: with it on or off every contact of a
// sweep across the end of a sloped edge comes out the same.
TEST(CollideLineBoxTest, SameContactsWithAndWithoutBox)
{
    const RigidLineBody slope = Line(10, 10, 90, 70);
    for (float x = -40; x <= 140; x += 2.5f) {
        for (float y = -40; y <= 120; y += 2.5f) {
            SphereBody a, b;
            a.x = b.x = x;
            a.y = b.y = y;
            a.radius = b.radius = 20.0f;
            a.flags = b.flags = SPHERE_SIMULATED;
            DiscretePhysics boxed, unboxed;
            unboxed.m_bBoxTest = 0;
            CxVector na, nb;
            ASSERT_EQ(CollideLine(boxed, a, slope, na), CollideLine(unboxed, b, slope, nb)) << x << "," << y;
            EXPECT_EQ(a.x, b.x);
            EXPECT_EQ(a.y, b.y);
        }
    }
}

} // namespace
