// The snow field on the test clock: rate, strength and wind volume by intensity and
// width (an area narrower than a flake adds nothing), flakes per update, wrapping at
// both sides and leaving at the bottom, the halted and stopped flags, and the flake
// pixels drawn and clipped to the surface.
#include "tests/support/AppTestUtil.h"

#include "foundation/CxOption.h"
#include "game/play/SnowField.h"
#include "platform/PlatKernel.h"

#include <cstring>
#include <memory>
#include <set>
#include <utility>

namespace {

class SnowFieldTest : public apptest::DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        m_pSavedOptions = g_pAppOptions;
        g_pAppOptions = &options;
        options.SetInt("Driftfall", "SoundEffectVolume", 100);
        PlatSetTestClock(1, 20000);
        MakeRoot(640, 480);
    }
    void TearDown() override
    {
        field.reset();
        g_pAppOptions = m_pSavedOptions;
        PlatSetTestClock(0, 0);
        DisplayTest::TearDown();
    }

    SnowField& Make(int32_t w, int32_t h, float intensity)
    {
        field.reset(new SnowField);
        field->Create(0, 0, w, h, g_pRootObject, 1);
        field->Show(0, 0, KIV_ANCHOR_TOPLEFT);
        field->SetIntensity(intensity);
        field->Start();
        ClearDirtyRects();
        return *field;
    }
    // One update: the tick timer runs out, then the hook's pass.
    void Update()
    {
        PlatAdvanceTestClock(25);
        field->OnMainLoop();
    }
    CSnowFlake* AddFlake(float x, float y, float speed, float drift, uint8_t sizeClass)
    {
        const uint8_t size = uint8_t(sizeClass * 2 + 1);
        CSnowFlake* f = new CSnowFlake{x, y, speed, drift, sizeClass, size, size, 1};
        field->GetFlakes().AddTail(f);
        return f;
    }

    CxOptions options;
    std::unique_ptr<SnowField> field;

private:
    CxOptions* m_pSavedOptions = nullptr;
};

TEST_F(SnowFieldTest, RateStrengthAndWindVolumeFollowIntensityAndWidth)
{
    struct Case {
        float intensity;
        int32_t width;
        int32_t effectVolume;
        float rate, strength;
        int32_t volume;
    } cases[] = {
        {1.0f, 500, 100, 1.0f, 2.0f, 40},         {1.0f, 250, 100, 2.0f, 2.0f, 40},
        {0.5f, 500, 100, 0.25f, 1.0f, 20},        {0.0f, 500, 100, 0.0f, 1.0f, 0},
        {-0.5f, 500, 100, 0.0f, 1.0f, 0},         {2.5f, 325, 100, 3125.0f / 325.0f, 5.0f, 100},
        {0.5f, 500, 50, 0.25f, 1.0f, 10},         {2.0f, 6, 100, 2000.0f / 6.0f, 4.0f, 80},
        {1.0f, 5, 100, 0.0f, 2.0f, 40},           {1.0f, 0, 100, 0.0f, 2.0f, 40},
        {1.0e9f, 500, 100, 1.0e18f, 2.0e9f, 100}, // a settings value far out of range
    };
    for (const Case& c : cases) {
        options.SetInt("Driftfall", "SoundEffectVolume", c.effectVolume);
        SnowField& f = Make(c.width, 400, c.intensity);
        EXPECT_FLOAT_EQ(f.GetSpawnRate(), c.rate) << c.intensity << " on " << c.width;
        EXPECT_FLOAT_EQ(f.GetStrength(), c.strength) << c.intensity << " on " << c.width;
        EXPECT_EQ(f.GetWindSound().GetVolume(), c.volume) << c.intensity << " on " << c.width;
    }
}

TEST_F(SnowFieldTest, FlakesPerUpdateByWidthAndNoneOnANarrowArea)
{
    const struct {
        int32_t width;
        float intensity;
        int perUpdate;
    } cases[] = {{500, 1.0f, 1}, {250, 1.0f, 2}, {500, 0.0f, 0}, {5, 2.5f, 0}, {0, 1.0f, 0}};
    for (const auto& c : cases) {
        SnowField& f = Make(c.width, 400, c.intensity);
        for (int i = 1; i <= 4; i++) {
            Update();
            EXPECT_EQ(f.GetFlakes().GetCount(), i * c.perUpdate) << c.width << " wide, update " << i;
        }
        f.AddFlakes();
        if (c.width < KIV_SNOW_MIN_WIDTH) {
            EXPECT_EQ(f.GetFlakes().GetCount(), 0) << "a narrow area adds nothing, also when asked";
        }
        for (CxListNode<CSnowFlake*>* n = f.GetFlakes().GetHead(); n; n = n->m_pNext) {
            EXPECT_GE(n->m_Data->x, 0.0f);
            EXPECT_LE(n->m_Data->x + n->m_Data->width, float(c.width));
        }
    }
}

TEST_F(SnowFieldTest, FlakesWrapAtBothSidesAndLeaveAtTheBottom)
{
    SnowField& f = Make(200, 100, 0.0f); // no new flakes; strength 1
    // Drifting left past 0 and right past the edge, whatever the wind does.
    CSnowFlake* left = AddFlake(0.0f, 10.0f, 2.0f, -0.8f, 1);
    CSnowFlake* right = AddFlake(196.9f, 10.0f, 2.0f, 0.8f, 1);
    // Standing flakes (speed 0) at the bottom: trunc(y) + height 100 stays, 101 leaves.
    CSnowFlake* stays = AddFlake(50.0f, 97.99f, 0.0f, 0.0f, 1);
    AddFlake(60.0f, 98.0f, 0.0f, 0.0f, 1);
    CSnowFlake* staysSmall = AddFlake(70.0f, 99.5f, 0.0f, 0.0f, 0);
    AddFlake(80.0f, 100.0f, 0.0f, 0.0f, 0);
    Update();
    EXPECT_FLOAT_EQ(left->x, 197.0f) << "area width - flake width";
    EXPECT_FLOAT_EQ(right->x, 0.0f);
    ASSERT_EQ(f.GetFlakes().GetCount(), 4);
    EXPECT_EQ(f.GetFlakes().GetNode(2)->m_Data, stays);
    EXPECT_EQ(f.GetFlakes().GetTail()->m_Data, staysSmall);
    EXPECT_EQ(apptest::DirtyText(), "(0,0,199,99)") << "the whole field is redrawn";
}

TEST_F(SnowFieldTest, HaltedFlakesNeitherMoveNorMultiplyAndStoppedFieldsDoNothing)
{
    SnowField& f = Make(250, 400, 1.0f);
    Update();
    Update();
    ASSERT_EQ(f.GetFlakes().GetCount(), 4);
    const float y = f.GetFlakes().GetHead()->m_Data->y;
    f.SetHalted(true);
    ClearDirtyRects();
    for (int i = 0; i < 5; i++)
        Update();
    EXPECT_EQ(f.GetFlakes().GetCount(), 4);
    EXPECT_FLOAT_EQ(f.GetFlakes().GetHead()->m_Data->y, y);
    EXPECT_EQ(apptest::DirtyText(), "");
    f.SetHalted(false);
    Update();
    EXPECT_EQ(f.GetFlakes().GetCount(), 6);
    EXPECT_GT(f.GetFlakes().GetHead()->m_Data->y, y);

    f.SetHalted(true);
    f.Stop();
    EXPECT_TRUE(f.IsStopped());
    EXPECT_EQ(f.GetFlakes().GetCount(), 0);
    Update();
    EXPECT_EQ(f.GetFlakes().GetCount(), 0);
    f.Start(); // a stopped field starts unhalted
    EXPECT_FALSE(f.IsHalted());
    EXPECT_FALSE(f.IsStopped());
    EXPECT_EQ(g_nSnowAreaWidth, 250);
    EXPECT_EQ(g_nSnowAreaHeight, 400);
    Update();
    EXPECT_EQ(f.GetFlakes().GetCount(), 2);
}

// The white pixels of a drawn surface as (x, y) pairs.
std::set<std::pair<int, int>> WhitePixels(CxDrawSurface& s)
{
    std::set<std::pair<int, int>> out;
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            if (s.GetPixel(x, y) == 0xFFFF)
                out.insert({x, y});
    return out;
}

TEST_F(SnowFieldTest, FlakesAreDrawnByTheirSizeClassAndClippedToTheSurface)
{
    const struct {
        uint8_t sizeClass;
        std::set<std::pair<int, int>> pixels; // relative to the flake's top-left
    } cases[] = {
        {0, {{0, 0}}},
        {1, {{0, 0}, {2, 0}, {1, 1}, {0, 2}, {2, 2}}},
        {2, {{1, 0}, {3, 0}, {0, 1}, {1, 1}, {3, 1}, {4, 1}, {2, 2}, {0, 3}, {1, 3}, {3, 3}, {4, 3}, {1, 4}, {3, 4}}},
    };
    for (const auto& c : cases) {
        // The field at (10, 20) of a parent at (5, 5); the flake at (3.7, 4.2) of the field.
        CxDisplayObject parent;
        parent.Create(5, 5, 100, 100, g_pRootObject, 2);
        parent.Show(5, 5, KIV_ANCHOR_TOPLEFT);
        SnowField& f = Make(50, 50, 0.0f);
        f.AttachTo(&parent);
        f.Show(10, 20, KIV_ANCHOR_TOPLEFT);
        AddFlake(3.7f, 4.2f, 0.0f, 0.0f, c.sizeClass);
        CxDrawSurface screen(64, 64, 16, nullptr, KIV_PF_565);
        screen.FillRect(nullptr, 0);
        const CxRect all(0, 0, 49, 49);
        f.Draw(&screen, &all);
        std::set<std::pair<int, int>> expected;
        for (const auto& p : c.pixels)
            expected.insert({18 + p.first, 29 + p.second});
        EXPECT_EQ(WhitePixels(screen), expected) << "size class " << int(c.sizeClass);

        // A dirty rectangle that misses the flake draws nothing.
        screen.FillRect(nullptr, 0);
        const CxRect away(20, 20, 49, 49);
        f.Draw(&screen, &away);
        EXPECT_TRUE(WhitePixels(screen).empty());

        // Over the surface's right and bottom edges only the pixels on it are written.
        CxDrawSurface small(20, 31, 16, nullptr, KIV_PF_565);
        small.FillRect(nullptr, 0);
        f.Draw(&small, &all);
        std::set<std::pair<int, int>> clipped;
        for (const auto& p : expected)
            if (p.first < 20 && p.second < 31)
                clipped.insert(p);
        EXPECT_EQ(WhitePixels(small), clipped) << "size class " << int(c.sizeClass);
        field->Hide();
        field->Detach();
        parent.Hide();
        parent.Detach();
    }
}

} // namespace
