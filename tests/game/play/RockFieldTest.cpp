// The debris field over pictures of a temporary install folder: two pictures per
// ball colour (the earthquake ball's are the white ones), rocks that take one of
// their colour's two at random, the rise and fall of a piece under gravity, the
// 50 ms tick and the paused flag, and the piece counts and speeds of a breaking ball.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/TargaBytes.h"
#include "tests/support/SurfaceTestUtil.h"

#include "app/frame/CxGameApp.h"
#include "game/play/RockField.h"
#include "graphics/KivImageFilters.h"
#include "platform/PlatKernel.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>

namespace {

// Tests falling debris with pictures whose colours tell which file they came from. The fixture
// writes two marked Targa files per name, points an application at that folder, registers the
// Targa filter and starts the test clock, all before the field is made. Pieces are then added
// singly with AddRock or in a burst with ScatterRocks, and they move when OnMainLoop finds the 50
// ms tick due. The order of these names is the colour index that the field uses, with index 6
// sharing the files of index 0.
const char* const kNames[] = {"white", "blue", "green", "yellow", "red", "black"};

// A top-left-origin 24-bit Targa of w x h: key colour magenta at (0, 0), the marker
// (red, green) everywhere else.
std::string Targa(int w, int h, uint8_t red, uint8_t green)
{
    return apptest::TargaBytes(w, h, [=](int x, int y) {
        return x == 0 && y == 0 ? apptest::Rgb{255, 0, 255} : apptest::Rgb{red, green, 0};
    });
}

class InstallApp : public CxGameApp {
public:
    explicit InstallApp(const std::string& install) : CxGameApp(apptest::TestParams("RockFieldTest"))
    {
        // The path has to be set before SetupFolders, which works out the folders from it.
        SetString("Startup", "InstallPath", install.c_str());
        SetupFolders();
    }
};

class RockFieldTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        std::filesystem::create_directories(m_folder / "Game/RES");
        // Red names the colour (1, 31, 61 up to 151), green the variant (40 or 80), and the size
        // differs too, so a swapped or doubly loaded picture shows up.
        for (int c = 0; c < 6; c++)
            for (int v = 1; v <= 2; v++)
                kivtest::WriteBytes(m_folder /
                                        ("Game/RES/" + std::string(kNames[c]) + "rock" + std::to_string(v) + ".tga"),
                                    Targa(v == 1 ? 10 : 8, v == 1 ? 10 : 8, uint8_t(c * 30 + 1), uint8_t(v * 40)));
        app.reset(new InstallApp(m_folder / "Game"));
        RegisterImageFilter(".tga", LoadTarga, nullptr);
        PlatSetTestClock(1, 30000);
        g_pRootObject = new CxDisplayObject;
        g_pRootObject->SetSize(640, 480);
        g_pRootObject->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        field.reset(new RockField);
        field->Create(0, 0, 100, 100, g_pRootObject, 1);
        field->Show(0, 0, KIV_ANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        // The field goes first, while the application and the root object it hangs in still exist.
        field.reset();
        UnregisterImageFilter(".tga");
        PlatSetTestClock(0, 0);
        app.reset();
        apptest::AppTest::TearDown();
    }
    void Update()
    {
        // Exactly one tick's length, so each call makes one movement step.
        PlatAdvanceTestClock(50);
        field->OnMainLoop();
    }

    surftest::ErrorRecorder recorder;
    std::unique_ptr<InstallApp> app;
    std::unique_ptr<RockField> field;
};

TEST_F(RockFieldTest, TwoPicturesPerColourAndTheEarthquakeBallUsesTheWhiteOnes)
{
    EXPECT_TRUE(surftest::Reports().empty()) << "every picture was found";
    for (int32_t i = 0; i < KIV_ROCK_PICTURES; i++) {
        // Pictures lie in pairs by colour: number 7 is colour 3, variant 2, so yellowrock2.
        // Numbers 12 and 13 are colour 6 and must hold the white files.
        const int colour = i / 2, variant = i % 2 + 1;
        const int name = colour == 6 ? 0 : colour;
        CxDrawSurface& p = field->GetPicture(i);
        EXPECT_EQ(p.GetWidth(), variant == 1 ? 10 : 8) << "picture " << i;
        EXPECT_EQ(p.GetRed(1, 1), name * 30 + 1) << "picture " << i << ": " << kNames[name] << "rock" << variant;
        EXPECT_EQ(p.GetGreen(1, 1), variant * 40) << "picture " << i;
    }
}

TEST_F(RockFieldTest, ARockTakesOneOfItsColoursTwoPicturesShownInTheField)
{
    for (int32_t colour = 0; colour < KIV_ROCK_COLORS; colour++) {
        std::set<const CxDrawSurface*> used;
        // With an even choice, 40 rocks of one colour would all take the same picture about once
        // in 2^39 runs, so both are expected to turn up.
        for (int i = 0; i < 40; i++) {
            Rock* rock = field->AddRock(20.7f, 30.2f, 1.0f, -2.0f, colour);
            ASSERT_NE(rock, nullptr);
            used.insert(rock->GetImage());
            // The rock does not own its picture, which is shared with other rocks and must survive
            // their deletion.
            EXPECT_TRUE(rock->IsImageBorrowed());
            EXPECT_EQ(rock->GetColorKey(), int32_t(rock->GetImage()->GetPixel(0, 0)));
            EXPECT_EQ(rock->GetParent(), field.get());
            EXPECT_TRUE(rock->IsShown());
            // The position is cut to whole pixels, not rounded: 20.7 becomes 20.
            EXPECT_EQ(rock->GetPosition().x, 20);
            EXPECT_EQ(rock->GetPosition().y, 30);
        }
        const std::set<const CxDrawSurface*> both = {&field->GetPicture(colour * 2),
                                                     &field->GetPicture(colour * 2 + 1)};
        EXPECT_EQ(used, both) << "colour " << colour;
    }
    EXPECT_EQ(field->GetRocks().GetCount(), 40 * KIV_ROCK_COLORS);
    // Colours run from 0 to 6, so the values just outside are refused and add no rock.
    EXPECT_EQ(field->AddRock(0, 0, 0, 0, 7), nullptr);
    EXPECT_EQ(field->AddRock(0, 0, 0, 0, -1), nullptr);
    field->DeleteRocks();
    EXPECT_EQ(field->GetFirstChild(), nullptr);
    EXPECT_EQ(field->GetPicture(0).GetWidth(), 10) << "the pictures outlive their rocks";
}

TEST_F(RockFieldTest, APieceThrownUpRisesForSixUpdatesThenFallsAndLeavesTheField)
{
    Rock* rock = field->AddRock(50.0f, 50.0f, 0.0f, -10.0f, 1);
    // The speed applies before gravity takes 1.9 from it, so the first rise is the full 10. The
    // sixth is 0.5, and the next would be -1.4, a fall. The six add up to 31.5, which puts the top
    // at 18.5.
    const float rises[] = {10.0f, 8.1f, 6.2f, 4.3f, 2.4f, 0.5f};
    for (float rise : rises) {
        const float before = rock->m_fY;
        Update();
        EXPECT_NEAR(before - rock->m_fY, rise, 1e-4f);
        EXPECT_EQ(rock->GetPosition().y, int32_t(rock->m_fY));
    }
    const float top = rock->m_fY;
    Update();
    EXPECT_GT(rock->m_fY, top) << "then it falls";
    // It is deleted at the first update that finds it off the field.
    int updates = 0;
    while (field->GetRocks().GetCount() == 1 && updates < 100) {
        CxRect r, meet;
        rock->GetRect(r);
        // Worked out before the update, because the update tests the place where the piece stood
        // and may delete it. The rock pointer is used only while the count is still 1.
        const bool on = meet.Intersect(r, CxRect(0, 0, 99, 99)) != 0;
        Update();
        updates++;
        EXPECT_EQ(field->GetRocks().GetCount(), on ? 1 : 0);
    }
    EXPECT_EQ(field->GetRocks().GetCount(), 0);
    EXPECT_EQ(field->GetFirstChild(), nullptr);
}

TEST_F(RockFieldTest, PiecesMoveOnlyEvery50msAndNotWhilePaused)
{
    Rock* rock = field->AddRock(50.0f, 50.0f, 2.0f, 0.0f, 0);
    field->OnMainLoop(); // the timer was not running: a step at once
    EXPECT_FLOAT_EQ(rock->m_fX, 52.0f);
    PlatAdvanceTestClock(30);
    field->OnMainLoop();
    EXPECT_FLOAT_EQ(rock->m_fX, 52.0f);
    // 30 + 20 ms complete the tick, so the second step comes now.
    PlatAdvanceTestClock(20);
    field->OnMainLoop();
    EXPECT_FLOAT_EQ(rock->m_fX, 54.0f);
    field->SetPaused(true);
    Update();
    Update();
    EXPECT_FLOAT_EQ(rock->m_fX, 54.0f);
    field->SetPaused(false);
    // One step and not three: the time spent paused is not caught up.
    Update();
    EXPECT_FLOAT_EQ(rock->m_fX, 56.0f);
}

TEST_F(RockFieldTest, ABreakingBallThrowsItsPieceCountAtItsSpeed)
{
    const struct {
        const char* name;
        int32_t count;
        float k;
    } cases[] = {{"large end ball", KIV_ROCKS_LARGE_END_BALL, KIV_ROCK_SPEED_LARGE_END_BALL},
                 {"cascade or ALL", KIV_ROCKS_BREAK, KIV_ROCK_SPEED_BREAK},
                 {"frozen with FROZEN", KIV_ROCKS_FROZEN, KIV_ROCK_SPEED_FROZEN}};
    // The cases below use these same constants on both sides, so the real numbers are pinned here.
    EXPECT_EQ(KIV_ROCKS_LARGE_END_BALL, 35);
    EXPECT_EQ(KIV_ROCKS_BREAK, 2);
    EXPECT_EQ(KIV_ROCKS_FROZEN, 3);
    for (const auto& c : cases) {
        // Clears the pieces of the case before, so that the count belongs to this one.
        field->DeleteRocks();
        ScatterRocks(*field, 40.0f, 60.0f, 3, c.count, c.k);
        EXPECT_EQ(field->GetRocks().GetCount(), c.count) << c.name;
        for (CxListNode<Rock*>* n = field->GetRocks().GetHead(); n; n = n->m_pNext) {
            const Rock& r = *n->m_Data;
            EXPECT_FLOAT_EQ(r.m_fX, 40.0f);
            EXPECT_FLOAT_EQ(r.m_fY, 60.0f);
            // The sideways speed spreads up to half of k either way, while the upward speed lies
            // between 0 and k, so no piece starts downwards.
            EXPECT_LE(std::abs(r.m_fVX), c.k * 0.5f + 1e-4f) << c.name;
            EXPECT_LE(r.m_fVY, 0.0f) << c.name;
            EXPECT_GE(r.m_fVY, -c.k) << c.name;
            // Colour 3 owns pictures 3 * 2 and 3 * 2 + 1.
            EXPECT_TRUE(r.GetImage() == &field->GetPicture(6) || r.GetImage() == &field->GetPicture(7));
        }
    }
}

} // namespace
