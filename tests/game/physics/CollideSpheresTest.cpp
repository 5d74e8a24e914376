// Sphere against sphere: reach, separation, the response with restitution and dead
// zone, mass exchange, fixed partners, resting pairs and coincident centres.
#include "game/physics/DiscretePhysics.h"
#include "tests/support/PhysicsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using phystest::Body;

struct SphereCase {
    const char* name;
    SphereBody a, b;
    int expected;
    float ax, ay, avx, avy; // a afterwards
    float bx, by, bvx, bvy; // b afterwards
    float nx, ny;           // normal (ignored without contact)
};

const int32_t kSim = SPHERE_SIMULATED;
const int32_t kRest = SPHERE_SIMULATED | SPHERE_RESTING;

// b sits at the origin; a lies on the x axis unless the case says otherwise.
const SphereCase kCases[] = {
    {"apart", Body(40.6f, 0, -1, 0), Body(0, 0, 0, 0), 0, 40.6f, 0, -1, 0, 0, 0, 0, 0, 0, 0},
    // 0.3 pixel apart: a contact, nothing else changes.
    {"within margin", Body(40.3f, 0, -1, 0), Body(0, 0, 1, 0), 1, 40.3f, 0, -1, 0, 0, 0, 1, 0, -1, 0},
    // Head-on, equal masses: normals damped (e 0.8, then dead zone) and exchanged.
    // a_n = -2 -> -1.6 + 0.3 = -1.3; b_n = 2 -> 1.6 - 0.3 = 1.3.
    {"head on equal masses", Body(38, 0, -2, 0), Body(0, 0, 2, 0), 1, 38, 0, 1.3f, 0, -2, 0, -1.3f, 0, -1, 0},
    // Mass 3 against 1: J = 2 (-1.3 - 1.3) 3 / 4 = -3.9; a: -1.3 + 1.3 = 0, b: 1.3 - 3.9.
    {"mass impulse", Body(38, 0, -2, 0, kSim, 3.0f), Body(0, 0, 2, 0), 1, 38, 0, 0.0f, 0, -2, 0, -2.6f, 0, -1, 0},
    // A fixed partner: a's normal reversed, b's velocity cleared, a moves out.
    // 0.2 into it: 0.16 in the dead zone gives 0.16 * 0.6 = 0.096.
    {"fixed partner slow", Body(39, 0, -0.2f, 0), Body(0, 0, 0.5f, 0, 0), 1, 40, 0, 0.096f, 0, 0, 0, 0, 0, -1, 0},
    // Separating bodies are pushed apart but keep their velocities.
    {"separating", Body(39, 0, 1, 0), Body(0, 0, -1, 0), 1, 39, 0, 1, 0, -1, 0, -1, 0, -1, 0},
    // Tangential components keep 0.99; the normal -1 leaves the dead zone: -0.8 + 0.3.
    {"tangential", Body(39, 0, -1, 3), Body(0, 0, 0, 0, 0), 1, 40, 0, 0.5f, 2.97f, 0, 0, 0, 0, -1, 0},
    // The higher body (smaller y) yields: here b is higher and is moved up.
    {"higher yields", Body(0, 39, 0, 0), Body(0, 0, 0, 0), 1, 0, 39, 0, 0, 0, -1, 0, 0, 0, -1},
    // Both resting: no push apart.
    {"both resting", Body(30, 0, 0, 0, kRest), Body(0, 0, 0, 0, kRest), 1, 30, 0, 0, 0, 0, 0, 0, 0, -1, 0},
    // Only b rests: a (not resting) moves.
    {"resting partner", Body(0, 39, 0, 0), Body(0, 0, 0, 0, kRest), 1, 0, 40, 0, 0, 0, 0, 0, 0, 0, -1},
    // Coincident centres: a is pushed up by the whole sum of radii, normal down.
    {"coincident", Body(5, 5, 0, 1), Body(5, 5, 0, 0, 0), 1, 5, -35, 0, -0.5f, 5, 5, 0, 0, 0, 1},
};

class CollideSpheresTest : public ::testing::TestWithParam<SphereCase> {};

TEST_P(CollideSpheresTest, ResolvesAsTabled)
{
    const SphereCase& c = GetParam();
    DiscretePhysics world;
    SphereBody a = c.a, b = c.b;
    CxVector n(7, 7, 7);
    ASSERT_EQ(CollideSpheres(world, a, b, n), c.expected);
    const float eps = 1e-5f;
    EXPECT_NEAR(a.x, c.ax, eps);
    EXPECT_NEAR(a.y, c.ay, eps);
    EXPECT_NEAR(a.vx, c.avx, eps);
    EXPECT_NEAR(a.vy, c.avy, eps);
    EXPECT_NEAR(b.x, c.bx, eps);
    EXPECT_NEAR(b.y, c.by, eps);
    EXPECT_NEAR(b.vx, c.bvx, eps);
    EXPECT_NEAR(b.vy, c.bvy, eps);
    if (c.expected) {
        EXPECT_NEAR(n.x, c.nx, eps);
        EXPECT_NEAR(n.y, c.ny, eps);
        EXPECT_EQ(n.z, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CollideSpheresTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SphereCase>& info) {
                             std::string s = info.param.name;
                             for (char& ch : s)
                                 if (ch == ' ')
                                     ch = '_';
                             return s;
                         });

// The resting rule after a response: a resting body that ends slow stays resting
// and stops; one that ends fast stops resting.  The rule reads a first, else b.
TEST(CollideSpheresRestingRule, KeepsOrClearsResting)
{
    struct {
        const char* name;
        SphereBody a, b;
        bool aRests, bRests;
    } cases[] = {
        {"a slow", Body(39, 0, -0.3f, 0, kRest), Body(0, 0, 0, 0, 0), true, false},
        {"a fast", Body(39, 0, -4.0f, 0, kRest), Body(0, 0, 0, 0, 0), false, false},
        {"b slow", Body(39, 0, -0.5f, 0), Body(0, 0, 0, 0, kRest), false, true},
        {"b fast", Body(39, 0, -6.0f, 0), Body(0, 0, 0, 0, kRest), false, false},
    };
    DiscretePhysics world;
    for (auto& c : cases) {
        CxVector n;
        ASSERT_EQ(CollideSpheres(world, c.a, c.b, n), 1) << c.name;
        EXPECT_EQ(c.a.IsResting(), c.aRests) << c.name;
        EXPECT_EQ(c.b.IsResting(), c.bRests) << c.name;
        for (const SphereBody* r : {&c.a, &c.b}) {
            if (r->IsResting()) {
                EXPECT_EQ(r->vx, 0.0f) << c.name;
                EXPECT_EQ(r->vy, 0.0f) << c.name;
            }
        }
    }
}

} // namespace
