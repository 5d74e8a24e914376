// The ball class over the assembled run folder's pictures: the shared pictures
// live exactly as long as some ball, setup of every kind, the sprite following its
// body, freezing and thawing, touching, and the colour tables (also outside them).
#include "game/play/ColoredBall.h"
#include "app/frame/CxGameApp.h"
#include "graphics/KivImageFilters.h"
#include "tests/support/AppFrameSupport.h"
#include "tests/support/GameFiles.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

// A game application that only gives BuildGamePath its install folder; the
// fixture registers the Targa reader as the game does.
class BallTestApp : public CxGameApp {
public:
    explicit BallTestApp(const std::string& install) : CxGameApp(apptest::TestParams("BallTest"))
    {
        SetInstallPath(install.c_str());
    }
};

class ColoredBallTest : public apptest::AppTest {
protected:
    // The order matters: the picture check comes before the application exists, so a missing run
    // folder ends the test with a plain message instead of a row of null pictures. The reader must
    // be registered before the first ball is made, because a ball's constructor already loads the
    // shared pictures. Reports are cleared last, so a test that expects none sees only its own.
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        const std::string folder = gametest::RunFolder();
        ASSERT_TRUE(std::filesystem::exists(folder + "RES/whiteball.tga")) << "no run folder with the ball pictures";
        m_app = std::make_unique<BallTestApp>(folder);
        RegisterImageFilter(".tga", LoadTarga, nullptr);
        surftest::Reports().clear();
    }
    // Undoes SetUp in reverse. Balls are locals of the test body and are gone by now, so a count
    // other than 0 means a constructor and destructor did not balance, which would also keep the
    // shared pictures alive into the next test.
    void TearDown() override
    {
        EXPECT_EQ(ColoredBall::GetLivingCount(), 0);
        UnregisterImageFilter(".tga");
        m_app.reset();
        apptest::AppTest::TearDown();
    }

    surftest::ErrorRecorder m_recorder;
    std::unique_ptr<BallTestApp> m_app;
};

TEST_F(ColoredBallTest, SharedPicturesLiveWithTheBalls)
{
    EXPECT_EQ(ColoredBall::GetSharedPicture(BALL_WHITE), nullptr);
    auto first = std::make_unique<ColoredBall>();
    // The addresses are kept so that later checks can tell the same picture from one loaded anew.
    CxDrawSurface* pictures[BALL_COLOR_NAMES];
    for (int32_t c = 0; c < BALL_COLOR_NAMES; c++) {
        pictures[c] = ColoredBall::GetSharedPicture(c);
        ASSERT_NE(pictures[c], nullptr) << c;
    }
    auto second = std::make_unique<ColoredBall>();
    EXPECT_EQ(ColoredBall::GetLivingCount(), 2);
    EXPECT_EQ(ColoredBall::GetSharedPicture(BALL_EARTHQUAKE), pictures[BALL_EARTHQUAKE]);
    // The first ball dies while showing the shared red picture. Its destructor must leave that
    // picture alone, since the second ball still keeps the set alive.
    first->Setup(0, 0, 0, 0, 1, BALL_RED, 0);
    first.reset();
    EXPECT_EQ(ColoredBall::GetSharedPicture(BALL_RED), pictures[BALL_RED]);
    // Loading the shared set gives a ball no picture of its own; that takes a Setup.
    EXPECT_EQ(second->GetImage(), nullptr);
    second.reset();
    for (int32_t c = 0; c < BALL_COLOR_NAMES; c++)
        EXPECT_EQ(ColoredBall::GetSharedPicture(c), nullptr) << c;
    // The set was freed with the last ball, so the count going from 0 to 1 a second time has to
    // load it again.
    ColoredBall again;
    EXPECT_NE(ColoredBall::GetSharedPicture(BALL_BLUE), nullptr);
    EXPECT_TRUE(surftest::Reports().empty());
}

TEST_F(ColoredBallTest, SetupByKind)
{
    // Colour and size together choose the kind: BALL_END is a shared picture with radius 20 when
    // small, but an owned one with radius 45 when large. The other large balls have radius 27.
    struct {
        int32_t color;
        int large;
        BallKind kind;
        float radius;
        bool shared;
    } cases[] = {
        {BALL_WHITE, 0, BALL_KIND_NORMAL, 20, true},
        {BALL_RED, 0, BALL_KIND_NORMAL, 20, true},
        {BALL_END, 0, BALL_KIND_END, 20, true},
        {BALL_END, 1, BALL_KIND_LARGE_END, 45, false},
        {BALL_GREEN, 1, BALL_KIND_COLOR_REMOVE, 27, false},
        {BALL_EARTHQUAKE, 1, BALL_KIND_EARTHQUAKE, 27, false},
    };
    for (const auto& c : cases) {
        ColoredBall ball;
        // The ball is made dirty first, with flags, body flags and a mass of 5, so the checks
        // below prove that Setup resets them and does not merely rely on a fresh object.
        ball.SetBallFlags(BALL_FROZEN | BALL_REMOVING | BALL_GLOWING);
        ball.GetBody().flags = SPHERE_RESTING | SPHERE_TOUCHING | SPHERE_MAGNET;
        ball.GetBody().mass = 5.0f;
        ASSERT_EQ(ball.Setup(100.6f, 50.9f, 1.5f, -2.0f, 1, c.color, c.large), 0) << c.color << c.large;
        EXPECT_EQ(ball.GetColor(), c.color);
        EXPECT_EQ(ball.GetKind(), c.kind);
        // The flag word is compared whole: it holds the colour number plus BALL_LARGE, and any
        // leftover frozen, removing or glowing bit would show.
        EXPECT_EQ(ball.GetBallFlags(), c.color | (c.large ? BALL_LARGE : 0));
        const SphereBody& b = ball.GetBody();
        EXPECT_EQ(b.radius, c.radius);
        EXPECT_EQ(b.mass, 1.0f);
        EXPECT_EQ(b.flags, SPHERE_SIMULATED);
        EXPECT_EQ(b.vx, 1.5f);
        EXPECT_EQ(b.vy, -2.0f);
        ASSERT_NE(ball.GetImage(), nullptr);
        EXPECT_EQ(ball.GetImage() == ColoredBall::GetSharedPicture(c.color), c.shared);
        EXPECT_EQ(ball.IsImageBorrowed() != 0, c.shared);
        EXPECT_EQ(ball.GetFrameCount(), 2);
        EXPECT_EQ(ball.GetFrame(), 0);
        // The transparent colour is read from the picture's own top left pixel, so that pixel must
        // be background.
        EXPECT_EQ(ball.GetColorKey(), static_cast<int32_t>(ball.GetImage()->GetPixel(CxPoint(0, 0))));
        EXPECT_TRUE(ball.IsShown());
        CxPoint centre;
        ball.GetPosition(centre, KIV_ANCHOR_CENTER);
        // The sprite's position is cut to whole pixels, not rounded: 100.6 gives 100 and 50.9
        // gives 50.
        EXPECT_EQ(centre.x, 100);
        EXPECT_EQ(centre.y, 50);
    }
    EXPECT_TRUE(surftest::Reports().empty());
}

// A ball set up again changes size and picture: an owned large picture is freed,
// a shared one is never freed by the ball.
TEST_F(ColoredBallTest, SetupAgainSwapsPictures)
{
    // The one ball goes from owned to shared, to owned, to shared again, so both ways of letting
    // go of a picture are taken.
    ColoredBall keep, ball;
    ball.Setup(0, 0, 0, 0, 0, BALL_BLUE, 1);
    EXPECT_FALSE(ball.IsImageBorrowed());
    ball.Setup(0, 0, 0, 0, 0, BALL_BLUE, 0);
    EXPECT_EQ(ball.GetImage(), ColoredBall::GetSharedPicture(BALL_BLUE));
    // With 0 as the fifth argument the body is fixed: SPHERE_SIMULATED is not set.
    EXPECT_EQ(ball.GetBody().flags, 0);
    ball.Setup(0, 0, 0, 0, 0, BALL_END, 1);
    EXPECT_EQ(ball.GetBody().radius, 45.0f);
    ball.Setup(0, 0, 0, 0, 0, BALL_YELLOW, 0);
    EXPECT_EQ(ball.GetImage(), ColoredBall::GetSharedPicture(BALL_YELLOW));
    EXPECT_NE(ColoredBall::GetSharedPicture(BALL_BLUE), nullptr);
}

TEST_F(ColoredBallTest, ShowFollowsTheBody)
{
    ColoredBall ball;
    ball.Setup(10, 10, 0, 0, 1, BALL_WHITE, 0);
    // The body is moved while the sprite is hidden, so Show itself has to bring the sprite to the
    // body, again cutting 200.99 to 200.
    ball.Hide();
    ball.GetBody().x = 200.99f;
    ball.GetBody().y = 300.2f;
    ball.Show();
    EXPECT_TRUE(ball.IsShown());
    CxPoint centre;
    ball.GetPosition(centre, KIV_ANCHOR_CENTER);
    EXPECT_EQ(centre.x, 200);
    EXPECT_EQ(centre.y, 300);
}

TEST_F(ColoredBallTest, FreezeAndThaw)
{
    // Only small balls of a plain colour freeze. The last row shows that the earthquake colour
    // refuses even at normal size.
    struct {
        int32_t color;
        int large;
        bool freezes;
    } cases[] = {{BALL_WHITE, 0, true}, {BALL_RED, 0, true},         {BALL_END, 0, false},       {BALL_END, 1, false},
                 {BALL_BLUE, 1, false}, {BALL_EARTHQUAKE, 1, false}, {BALL_EARTHQUAKE, 0, false}};
    for (const auto& c : cases) {
        ColoredBall ball;
        ball.Setup(50, 50, 2, 3, 1, c.color, c.large);
        // Freezing stops the body, clears its velocity and shows frame 1. A ball that refuses
        // keeps everything: it stays simulated at velocity 2, 3 on frame 0.
        ball.SetFrozen(1);
        EXPECT_EQ(ball.IsFrozen() != 0, c.freezes) << c.color << c.large;
        EXPECT_EQ(ball.GetBody().IsSimulated(), !c.freezes);
        EXPECT_EQ(ball.GetFrame(), c.freezes ? 1 : 0);
        EXPECT_EQ(ball.GetBody().vx, c.freezes ? 0.0f : 2.0f);
        ball.SetFrozen(0);
        EXPECT_FALSE(ball.IsFrozen());
        EXPECT_TRUE(ball.GetBody().IsSimulated());
        EXPECT_EQ(ball.GetFrame(), 0);
        EXPECT_EQ(ball.GetBody().vy, c.freezes ? 0.0f : 3.0f); // thawing leaves the velocity
    }
    // Thawing a ball that is not frozen does nothing, not even to its body.
    ColoredBall fixed;
    // If thawing switched simulation on without looking at the frozen flag, this fixed ball would
    // start to fall.
    fixed.Setup(0, 0, 0, 0, 0, BALL_GREEN, 0);
    fixed.SetFrozen(0);
    EXPECT_FALSE(fixed.GetBody().IsSimulated());
}

TEST_F(ColoredBallTest, IsTouchingWithinTolerance)
{
    // The limit is both radii plus the tolerance, and reaching it counts: 20 + 20 + 3 = 43
    // touches, 43.01 does not. The diagonal 30, 30 is about 42.43 away and touches, though its two
    // offsets add up to 60.
    struct {
        float dx, dy, tolerance;
        int touching;
    } cases[] = {{43, 0, 3, 1}, {43.01f, 0, 3, 0}, {30, 30, 3, 1}, {40, 0, 0, 1}, {40.5f, 0, 0, 0}, {0, 0, 0, 1}};
    ColoredBall a, b;
    a.Setup(100, 100, 0, 0, 1, BALL_WHITE, 0);
    for (const auto& c : cases) {
        b.Setup(100 + c.dx, 100 + c.dy, 0, 0, 1, BALL_WHITE, 0);
        EXPECT_EQ(a.IsTouching(b, c.tolerance), c.touching) << c.dx << "," << c.dy;
        EXPECT_EQ(b.IsTouching(a, c.tolerance), c.touching);
    }
    // Radii of both count: a large end ball reaches further.
    b.Setup(100 + 68, 100, 0, 0, 0, BALL_END, 1);
    // 20 + 45 + 3 = 68, exactly the limit.
    EXPECT_EQ(a.IsTouching(b, 3), 1);
}

TEST(ColoredBallTables, NamesAndPaletteIndices)
{
    // The rows from 7 on lie outside the tables, on both sides and at the ends of the 16-bit
    // range. Palette index 0 does not mark them, as end and eq have it too.
    struct {
        int32_t color;
        const char* ball;
        const char* rock;
        int32_t palette;
    } cases[] = {
        {0, "white", "white", 255},   {1, "blue", "blue", 252}, {2, "green", "green", 250},
        {3, "yellow", "yellow", 251}, {4, "red", "red", 249},   {5, "end", "black", 0},
        {6, "eq", "white", 0},        {7, "", "", 0},           {-1, "", "", 0},
        {0x7FFF, "", "", 0},          {-32768, "", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(GetBallColorName(c.color), c.ball) << c.color;
        EXPECT_STREQ(GetRockColorName(c.color), c.rock) << c.color;
        EXPECT_EQ(GetBallPaletteIndex(c.color), c.palette) << c.color;
    }
}

// A colour outside the tables reads no table entry: a normal-size ball shows no
// picture, a large one reports its missing picture.
TEST_F(ColoredBallTest, ColourOutsideTheTables)
{
    ColoredBall small, large;
    small.Setup(0, 0, 0, 0, 1, 9, 0);
    // The colour is stored as given even when no table knows it; for -3 below the sign must
    // survive as well.
    EXPECT_EQ(small.GetColor(), 9);
    EXPECT_EQ(small.GetImage(), nullptr);
    EXPECT_EQ(small.GetBody().radius, 20.0f);
    small.Setup(0, 0, 0, 0, 1, -3, 0);
    EXPECT_EQ(small.GetColor(), -3);
    EXPECT_EQ(small.GetImage(), nullptr);
    // This has to stand before the large Setup, which adds a report. A large ball loads its own
    // picture, so an unknown colour makes Setup return an error, while a small one just finds no
    // shared picture.
    EXPECT_TRUE(surftest::Reports().empty());
    EXPECT_NE(large.Setup(0, 0, 0, 0, 1, 12, 1), 0);
    EXPECT_EQ(large.GetImage(), nullptr);
    EXPECT_FALSE(surftest::Reports().empty());
}

} // namespace
