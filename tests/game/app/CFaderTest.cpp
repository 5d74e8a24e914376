// The screen fade: both mixing callbacks exhaustively over every 16-bit pixel at the
// ends of a fade and within one of each other between, the MMX path's finish of a
// row that is not a multiple of four, the choice of callback, and whole fades on the
// test clock (levels, timing, the object put back, an early end by errors).
#include "tests/support/AppFrameSupport.h"
#include "tests/support/SurfaceTestUtil.h"

#include "app/frame/CxWindowApp.h"
#include "app/timers/CxMainLoopHook.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "game/app/CFader.h"
#include "game/app/FadeBlend.h"
#include "graphics/CxSurf.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every 16-bit value once, 256 x 256, in the format.
std::unique_ptr<CxDrawSurface> AllPixels(int32_t nFormat)
{
    std::unique_ptr<CxDrawSurface> s(new CxDrawSurface(256, 256, 16, nullptr, nFormat));
    // The pixel addresses are used only between Lock and Unlock.
    s->Lock();
    // Pixel (x, y) holds y * 256 + x, which is also its index in the vector that Mix returns.
    // Pixel (2, 1) holds 258, so element 258 of a result is what became of the value 258.
    for (int32_t y = 0; y < 256; y++)
        for (int32_t x = 0; x < 256; x++)
            *reinterpret_cast<uint16_t*>(s->GetPixelAddress(x, y)) = static_cast<uint16_t>(y * 256 + x);
    s->Unlock();
    return s;
}

// Calls a callback directly, with no blit around it, on a target of the source's size and format,
// and returns the target's pixels row by row.
std::vector<uint16_t> Mix(PFN_BLT_CALLBACK fn, CxDrawSurface& src, int32_t colour, int32_t level)
{
    CxDrawSurface dest(src.GetWidth(), src.GetHeight(), 16, nullptr, src.GetPixelFormat());
    // Rectangles include their right and bottom edges, so a width of 256 gives 0 to 255.
    const CxRect all(0, 0, src.GetWidth() - 1, src.GetHeight() - 1);
    src.Lock();
    dest.Lock();
    fn(&src, &dest, &all, &all, KIV_NO_KEY, colour, FadeEffectValue(5, level));
    std::vector<uint16_t> out;
    for (int32_t y = 0; y < dest.GetHeight(); y++)
        for (int32_t x = 0; x < dest.GetWidth(); x++)
            out.push_back(*reinterpret_cast<uint16_t*>(dest.GetPixelAddress(x, y)));
    dest.Unlock();
    src.Unlock();
    return out;
}

// The masks select a colour field where it lies in the pixel, and the shifts bring it down to bit
// 0 so that it can be compared in its own units: 0xF800 >> 11 is 31.
struct Layout {
    const char* name;
    int32_t format;
    int shift[3];
    uint16_t mask[3]; // in place
};
const Layout kLayouts[] = {
    {"5-5-5", KIV_PF_555, {10, 5, 0}, {0x7C00, 0x03E0, 0x001F}},
    {"5-6-5", KIV_PF_565, {11, 5, 0}, {0xF800, 0x07E0, 0x001F}},
};
const struct {
    const char* name;
    PFN_BLT_CALLBACK fn;
} kPaths[] = {{"plain", FadeBlend16}, {"MMX", FadeBlend16MMX}};

// Drops the bits that belong to no field. In 5-5-5 the masks join to 0x7FFF, so 0x8001 becomes
// 0x0001 and the colour 0xFFFFFF becomes 0x7FFF; in 5-6-5 all 16 bits stay.
uint16_t Fields(const Layout& l, uint32_t v) { return static_cast<uint16_t>(v & (l.mask[0] | l.mask[1] | l.mask[2])); }

TEST(FadeBlendTest, AtLevel0BothGiveTheColourAndAt255ThePictureForEveryPixel)
{
    for (const Layout& l : kLayouts) {
        std::unique_ptr<CxDrawSurface> src = AllPixels(l.format);
        for (const auto& path : kPaths) {
            for (int32_t colour : {0xFFFFFF, 0x1234, 0}) {
                const std::vector<uint16_t> zero = Mix(path.fn, *src, colour, 0);
                const std::vector<uint16_t> full = Mix(path.fn, *src, colour, 255);
                int wrong0 = 0, wrong255 = 0;
                // Mismatches are counted and checked once per combination, so a broken callback
                // gives one message and not up to 65536.
                for (uint32_t v = 0; v < 65536; v++) {
                    wrong0 += zero[v] != Fields(l, uint32_t(colour));
                    wrong255 += full[v] != Fields(l, v);
                }
                EXPECT_EQ(wrong0, 0) << l.name << " " << path.name << " colour " << colour;
                EXPECT_EQ(wrong255, 0) << l.name << " " << path.name << " colour " << colour;
            }
        }
    }
}

TEST(FadeBlendTest, BetweenTheEndsThePathsDifferByAtMostOneInAField)
{
    for (const Layout& l : kLayouts) {
        std::unique_ptr<CxDrawSurface> src = AllPixels(l.format);
        // The inner levels 5 to 250, in the step that the whole fades below go through. The ends
        // are left to the exact test above.
        for (int32_t level = 5; level < 255; level += 5) {
            const std::vector<uint16_t> plain = Mix(FadeBlend16, *src, 0xFFFFFF, level);
            const std::vector<uint16_t> mmx = Mix(FadeBlend16MMX, *src, 0xFFFFFF, level);
            int far = 0;
            for (uint32_t v = 0; v < 65536; v++) {
                for (int i = 0; i < 3; i++) {
                    // The fields are compared one by one because a difference of one in the top
                    // field of 5-6-5 is 2048 in the raw pixel value.
                    const int a = (plain[v] & l.mask[i]) >> l.shift[i], b = (mmx[v] & l.mask[i]) >> l.shift[i];
                    far += std::abs(a - b) > 1;
                }
            }
            EXPECT_EQ(far, 0) << l.name << " level " << level;
        }
    }
}

TEST(FadeBlendTest, TheMMXPathFinishesARowOfSevenPlainlyAndWritesOnlyTheTarget)
{
    // Seven columns from (1, 1) of the source to (2, 3) of the target, at level 100.
    std::unique_ptr<CxDrawSurface> src = AllPixels(KIV_PF_565);
    CxDrawSurface plain(12, 6, 16, nullptr, KIV_PF_565), mmx(12, 6, 16, nullptr, KIV_PF_565);
    // Both rectangles are 7 x 2. In the target one group of four covers columns 2 to 5, which
    // leaves columns 6 to 8 for the finish of the row.
    const CxRect S(1, 1, 7, 2), D(2, 3, 8, 4);
    for (CxDrawSurface* d : {&plain, &mmx}) {
        // 0x0841 is a marker with the small field values 1, 2 and 1. A mix with white at level 100
        // should come out far brighter, so a pixel that still holds the marker was not written.
        d->FillRect(nullptr, 0x0841);
        // The callback takes the target rectangle before the source rectangle. Mix passes one
        // rectangle for both, so this is the test that would notice them being swapped.
        src->Lock();
        d->Lock();
        (d == &plain ? FadeBlend16 : FadeBlend16MMX)(src.get(), d, &D, &S, KIV_NO_KEY, 0xFFFFFF,
                                                     FadeEffectValue(-5, 100));
        d->Unlock();
        src->Unlock();
    }
    for (int32_t y = 0; y < 6; y++) {
        for (int32_t x = 0; x < 12; x++) {
            const bool inside = x >= 2 && x <= 8 && y >= 3 && y <= 4;
            if (!inside) {
                EXPECT_EQ(mmx.GetPixel(x, y), 0x0841u) << x << "," << y;
                continue;
            }
            if (x >= 6) { // the three columns after the whole group: the plain path's pixels
                EXPECT_EQ(mmx.GetPixel(x, y), plain.GetPixel(x, y)) << x << "," << y;
            }
            EXPECT_NE(mmx.GetPixel(x, y), 0x0841u) << x << "," << y;
        }
    }
}

TEST(FadeBlendTest, TheMMXCallbackIsChosenOnlyForWidthsThatAreAMultipleOfFour)
{
    // The choice for 640 depends on the processor the test runs on, so the expected value is
    // worked out here. For 641 and 642 the plain path is expected on any machine.
    const bool mmx = QuerySystemInfo(KIV_SYSINFO_MMX, nullptr) != 0;
    EXPECT_EQ(ChooseFadeBlend(640), mmx ? FadeBlend16MMX : FadeBlend16);
    EXPECT_EQ(ChooseFadeBlend(641), FadeBlend16);
    EXPECT_EQ(ChooseFadeBlend(642), FadeBlend16);
}

// ---------------------------------------------------------------------------
// Whole fades: the modal loop's passes move the test clock by 1 ms and call the hooks.

std::function<int()> g_pass;
// SetModalPassFunc is given this plain function, and the tests' lambdas capture state, which a
// plain function pointer cannot carry. They are stored in g_pass and reached through here.
int Pass() { return g_pass(); }

// Builds a small tree, parent over room over child, and fades the room. The modal loop calls Pass,
// which runs the recording lambda set by Run, so the levels and pictures are collected from inside
// the fade while the fade call is still blocking.
class FadeTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        m_app.reset(new CxWindowApp(apptest::TestParams("FadeTest")));
        SetModalPassFunc(Pass);
        PlatSetTestClock(1, 5000);
        parent.Create(0, 0, 64, 48, nullptr, 1);
        // A grey room with a blue child sprite at (8, 8).
        CxDrawSurface* backdrop = new CxDrawSurface;
        backdrop->CreateSurface(64, 48, 16, -1);
        // The expected colours come from the surfaces' own RGBToPixel, so the comparisons hold
        // whichever 16-bit layout the surfaces have.
        grey = backdrop->RGBToPixel(128, 128, 128);
        backdrop->FillRect(nullptr, grey);
        room.SetImage(backdrop, 1);
        room.AttachTo(&parent);
        room.Show(0, 0, KIV_ANCHOR_TOPLEFT);
        CxDrawSurface* image = new CxDrawSurface;
        image->CreateSurface(16, 8, 16, -1);
        image->FillRect(nullptr, image->RGBToPixel(0, 0, 255));
        blue = image->RGBToPixel(0, 0, 255);
        white = image->RGBToPixel(255, 255, 255);
        child.SetImage(image, 1);
        // The child hangs on the room and not on the parent, so it must fade with the room and
        // still be attached to it afterwards.
        child.AttachTo(&room);
        child.Show(8, 8, KIV_ANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        // The sprites are members and would outlive this function, so they are destroyed by hand,
        // child first, while the application still exists.
        child.Destroy();
        room.Destroy();
        PlatSetTestClock(0, 0);
        // The stored lambda captures this, so it is cleared before the fixture goes away.
        g_pass = nullptr;
        m_app.reset();
        apptest::AppTest::TearDown();
    }

    // Searches the parent's direct children for the fader. A null result is an error during a fade
    // and the expected answer after one.
    CFader* Fader()
    {
        for (CxDisplayObject* o = parent.GetFirstChild(); o; o = o->GetNextSibling())
            if (CFader* f = dynamic_cast<CFader*>(o))
                return f;
        return nullptr;
    }

    // Runs the fade; records each level as it is first seen and the time it came.
    void Run(const std::function<void()>& fade)
    {
        g_pass = [this] {
            // The clock moves before the hooks are called, so each dispatch sees a time 1 ms later
            // than the last.
            PlatAdvanceTestClock(1);
            DispatchMainLoopHooks();
            CFader* f = Fader();
            EXPECT_NE(f, nullptr);
            EXPECT_EQ(room.GetParent(), nullptr) << "the object is out of the tree while it fades";
            if (!f)
                return 1;
            ST_BLIT_EFFECT fx;
            f->GetEffect(&fx);
            // fx.c is read as a level only while the effect is the callback. A level lasts several
            // passes of 1 ms, so repeats are skipped and each change is recorded once.
            if (fx.op == BLTFX_CALLBACK && (levels.empty() || FadeLevel(fx.c) != levels.back())) {
                levels.push_back(FadeLevel(fx.c));
                times.push_back(PlatGetTickCount());
                // 0 and 255 are the two values in range that leave no remainder, so a whole fade
                // takes two pictures, one at each end. The first level satisfies both conditions
                // but is still drawn once.
                if (levels.size() == 1 || FadeLevel(fx.c) % 255 == 0)
                    Snapshot(*f);
            }
            return 0;
        };
        fade();
    }

    // The fader drawn into a screen-like surface: the pixel inside the child and outside.
    void Snapshot(CFader& f)
    {
        CxDrawSurface screen;
        screen.CreateSurface(64, 48, 16, -1);
        const CxRect all(0, 0, 63, 47);
        f.Draw(&screen, &all);
        // The child covers columns 8 to 23 and rows 8 to 15, so (10, 10) lies inside it and (40,
        // 30) shows the backdrop alone.
        seen.push_back({screen.GetPixel(10, 10), screen.GetPixel(40, 30)});
    }

    std::unique_ptr<CxWindowApp> m_app;
    CxDisplayObject parent;
    CxSprite room, child;
    uint32_t blue = 0, white = 0, grey = 0;
    // Runs parallel to times: times[i] is the clock reading of the pass on which levels[i] was
    // first seen.
    std::vector<int32_t> levels;
    std::vector<uint32_t> times;
    std::vector<std::pair<uint32_t, uint32_t>> seen; // (inside the child, outside)
};

TEST_F(FadeTest, AFadeInShowsFiftyTwoLevelsFromTheColourToThePictureAndPutsTheRoomBack)
{
    Run([this] { FadeIn(0xFFFFFF, &room); });
    // From 0 to 255 in steps of 5 there are 255 / 5 + 1 = 52 levels.
    ASSERT_EQ(levels.size(), 52u);
    for (size_t i = 0; i < levels.size(); i++)
        EXPECT_EQ(levels[i], int32_t(i) * 5);
    EXPECT_GE(times[1] - 5000, 11u) << "the first level lasts 11 ms";
    // The loop starts at 2 because the wait before times[1] is the longer first one, checked above
    // against the clock's start of 5000.
    for (size_t i = 2; i < times.size(); i++)
        EXPECT_GE(times[i] - times[i - 1], 5u);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(white, white)) << "level 0: the colour alone";
    EXPECT_EQ(seen[1], std::make_pair(blue, grey)) << "level 255: the picture as it was";

    EXPECT_EQ(Fader(), nullptr);
    EXPECT_EQ(room.GetParent(), &parent);
    EXPECT_EQ(room.GetPosition().x, 0);
    EXPECT_EQ(room.GetPosition().y, 0);
    EXPECT_EQ(child.GetParent(), &room);
    EXPECT_TRUE(room.IsShown());
    EXPECT_EQ(CountMainLoopHooks(), 0) << "the fader left the hook list";
}

TEST_F(FadeTest, AFadeOutEndsOnTheColourAlone)
{
    Run([this] { FadeOut(0xFFFFFF, &room); });
    ASSERT_EQ(levels.size(), 52u);
    // The same 52 levels run the other way, so the first picture is the untouched room and the
    // last is the plain colour.
    EXPECT_EQ(levels.front(), 255);
    EXPECT_EQ(levels.back(), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(blue, grey));
    EXPECT_EQ(seen[1], std::make_pair(white, white));
    EXPECT_EQ(room.GetParent(), &parent);
}

TEST_F(FadeTest, ThreeReportedErrorsEndTheFadeEarlyAndTheRoomStillComesBack)
{
    surftest::ErrorRecorder recorder;
    int passes = 0;
    g_pass = [&] {
        passes++;
        PlatAdvanceTestClock(1);
        DispatchMainLoopHooks();
        // One error is reported on each pass, after the hooks, so the third report falls in pass 3
        // and no fourth pass may follow.
        ReportError(KIV_ERR_READ, "pass %d failed", passes);
        return 0;
    };
    // Three passes move the clock by 3 ms, less than the 11 ms that the first level lasts, so the
    // fade cannot have ended by running its course.
    RunFade(0xFFFFFF, &room, 5, 0);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(Fader(), nullptr);
    EXPECT_EQ(room.GetParent(), &parent);
    EXPECT_EQ(child.GetParent(), &room);
}

} // namespace
