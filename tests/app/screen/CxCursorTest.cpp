// The engine-drawn cursor: built-in images, registration and the save-under
// surface, cursor types, the hide count, drawing and restoring exactly,
// GetCursorRect, and the shutdown under the cursor mutex.
#include "app/screen/CxCursor.h"
#include "app/screen/CxCursorImage.h"
#include "foundation/CxMutex.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"
#include "tests/support/AppTestUtil.h"
#include "tests/support/SurfaceTestUtil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using surftest::Pixels;

// Errors recorded; the cursor module shut down again after each test.
class CxCursorTest : public surftest::SurfaceTest {
protected:
    // The count outlives a single test, so each test compares with the value found here and not
    // with a fixed number.
    void SetUp() override { m_nShowCount = PlatGetCursorShowCount(); }
    void TearDown() override
    {
        // Runs even after a test that shut down itself. The next test relies on it: some expect a
        // hide count of 1 or no current image before they call InitCursors.
        ShutdownCursors();
        EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount) << "the system cursor's count is balanced";
    }

    // A 16-bit 5-5-5 scene of w x h with a different value in every pixel.
    static void MakeScene(CxDrawSurface& s, int32_t w, int32_t h)
    {
        ASSERT_EQ(s.CreateSurface(w, h, 16, -1), 0);
        s.SetPixelFormat(KIV_PF_555);
        // The largest scene here, 160 x 120, ends at 0x5AFF, below the mask, so no value repeats
        // and none is 0. A pixel restored to the wrong place, or left black by the cursor,
        // therefore shows up in a comparison.
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                s.SetPixel(x, y, uint32_t(0x1000 + y * w + x) & 0x7FFF);
    }

    int m_nShowCount = 0;
};

TEST_F(CxCursorTest, BuiltinImagesHaveTheirSizesHotSpotsAndKey)
{
    struct Case {
        int32_t id, width, height, hotX, hotY;
        // Three sample pixels: (x, y, value).
        int32_t samples[3][3];
    } cases[] = {
        {0, 11, 20, 0, 0, {{0, 0, 0}, {1, 0, 10}, {1, 2, 255}}},
        {1, 13, 24, 6, 10, {{0, 0, 0}, {2, 1, 255}, {0, 3, 10}}},
        {2, 7, 16, 3, 7, {{3, 0, 10}, {3, 1, 0}, {0, 1, 10}}},
        {3, 18, 20, 8, 10, {{0, 0, 10}, {6, 1, 0}, {3, 6, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Preset to -1,-1 so that the arrow's hot spot of 0,0 has to be written by the call.
        CxPoint hot(-1, -1);
        CxDrawSurface* s = CreateBuiltinCursorSurface(c.id, hot);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->GetWidth(), c.width);
        EXPECT_EQ(s->GetHeight(), c.height);
        EXPECT_EQ(s->GetBitsPerPixel(), 8);
        EXPECT_EQ(s->GetColorKey(), KIV_CURSOR_KEY);
        EXPECT_EQ(hot.x, c.hotX);
        EXPECT_EQ(hot.y, c.hotY);
        for (const auto& p : c.samples)
            EXPECT_EQ(s->GetPixel(p[0], p[1]), uint32_t(p[2])) << p[0] << "," << p[1];
        // Only black, white and the key.
        for (uint32_t v : Pixels(*s))
            ASSERT_TRUE(v == 0 || v == 255 || v == 10) << v;
        // The caller owns the surface it gets back.
        delete s;
    }
    CxPoint hot;
    EXPECT_EQ(CreateBuiltinCursorSurface(4, hot), nullptr);
}

TEST_F(CxCursorTest, InitRegistersTheBuiltinsInTheCursorFormat)
{
    // The count starts at 1, which works like one outstanding hide. InitCursors takes it to 0 and
    // ShutdownCursors puts it back to 1.
    EXPECT_EQ(GetCursorHideCount(), 1) << "nothing is drawn before InitCursors";
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    EXPECT_TRUE(IsEngineCursorEnabled());
    EXPECT_TRUE(AreCursorsInitialized());
    EXPECT_TRUE(IsEngineCursorActive());
    EXPECT_EQ(GetCursorHideCount(), 0);
    EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount - 1) << "the system cursor is hidden";
    ASSERT_NE(GetCurrentCursorImage(), nullptr);
    EXPECT_EQ(GetCurrentCursorImage()->m_nId, KIV_CURSOR_ARROW);
    CxDrawSurface* pImage = GetCurrentCursorImage()->m_pSurface;
    EXPECT_EQ(pImage->GetBitsPerPixel(), 16);
    EXPECT_EQ(pImage->GetPixelFormat(), KIV_PF_555);
    // The save-under surface holds the widest (18) and the tallest (24) image.
    ASSERT_NE(GetCursorSaveUnder(), nullptr);
    // The two sides come from different images, 18 from image 3 (18 x 20) and 24 from image 1 (13
    // x 24): each maximum is taken on its own.
    EXPECT_EQ(GetCursorSaveUnder()->GetWidth(), 18);
    EXPECT_EQ(GetCursorSaveUnder()->GetHeight(), 24);
    EXPECT_EQ(GetCursorSaveUnder()->GetBitsPerPixel(), 16);

    // Types: a known one switches, an unknown one leaves the cursor as it is.
    EXPECT_EQ(SetCursorType(KIV_CURSOR_WAIT), 0);
    EXPECT_EQ(GetCursorType(), KIV_CURSOR_WAIT);
    // An unknown type still returns 0, so a caller can't tell from the result that nothing
    // changed.
    EXPECT_EQ(SetCursorType(7), 0);
    EXPECT_EQ(GetCursorType(), KIV_CURSOR_WAIT);
    EXPECT_EQ(GetDefaultCursorType(), KIV_CURSOR_ARROW);

    EXPECT_EQ(ShutdownCursors(), 0);
    EXPECT_FALSE(AreCursorsInitialized());
    EXPECT_EQ(GetCursorHideCount(), 1);
    EXPECT_EQ(GetCurrentCursorImage(), nullptr);
    EXPECT_EQ(GetCursorSaveUnder(), nullptr);
    EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount);
}

TEST_F(CxCursorTest, DisabledEngineCursorSelectsSystemCursors)
{
    // With 0 as the first argument no image and no save-under surface exist, and SetCursorType
    // picks a system cursor instead. Here the unknown type 7 falls back to the arrow, while the
    // engine cursor keeps its current type.
    ASSERT_EQ(InitCursors(0, 16, KIV_PF_555), 0);
    EXPECT_EQ(GetCurrentCursorImage(), nullptr);
    EXPECT_EQ(GetCursorSaveUnder(), nullptr);
    struct Case {
        int32_t type;
        uint32_t id;
    } cases[] = {{1, PLAT_IDC_WAIT}, {2, PLAT_IDC_IBEAM}, {3, PLAT_IDC_NO}, {7, PLAT_IDC_ARROW}, {0, PLAT_IDC_ARROW}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(SetCursorType(c.type), 0);
        EXPECT_EQ(PlatGetCursor(), PlatLoadCursor(c.id));
    }
    // The hide count moves the system cursor's count with it.
    const int shown = PlatGetCursorShowCount();
    // Only in this mode does hiding reach the system cursor. With the engine cursor enabled, the
    // same call leaves the system count alone.
    HideMouseCursor();
    EXPECT_EQ(PlatGetCursorShowCount(), shown - 1);
    ShowMouseCursor();
    EXPECT_EQ(PlatGetCursorShowCount(), shown);
    // Shutdown shows only what InitCursors hid: the count stays balanced.
    ShutdownCursors();
    EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount);
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    // The first call shows the system cursor that InitCursors hid. The second finds nothing left
    // to undo; showing again would leave the count one too high.
    ShutdownCursors();
    ShutdownCursors();
    EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount);
}

TEST_F(CxCursorTest, HiddenCursorNeedsAsManyShowsAsHides)
{
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    CxDrawSurface scene;
    MakeScene(scene, 64, 48);
    const std::vector<uint32_t> clean = Pixels(scene);
    PlatSetPointerPos(20, 20);
    // Two hides take the count from 0 to 2. The first show leaves 1, so the next draw must still
    // change nothing, and only the second show brings it back to 0.
    HideMouseCursor();
    HideMouseCursor();
    EXPECT_EQ(PlatGetCursorShowCount(), m_nShowCount - 1) << "the system cursor stays as it was";
    DrawEngineCursor(&scene);
    EXPECT_EQ(Pixels(scene), clean);
    ShowMouseCursor();
    DrawEngineCursor(&scene);
    EXPECT_EQ(Pixels(scene), clean);
    ShowMouseCursor();
    DrawEngineCursor(&scene);
    // The arrow's hot spot is 0,0, so its first pixel lands exactly on the pointer. The scene held
    // 0x1514 there (0x1000 + 20 * 64 + 20), so a 0 can only come from the cursor.
    EXPECT_EQ(scene.GetPixel(20, 20), 0u) << "the arrow's black tip";
    RestoreUnderCursor(&scene);
    EXPECT_EQ(Pixels(scene), clean);
}

TEST_F(CxCursorTest, SaveUnderRestoresThePixelsExactly)
{
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    CxDrawSurface scene;
    MakeScene(scene, 64, 48);
    const std::vector<uint32_t> clean = Pixels(scene);
    struct Case {
        int32_t type, x, y;
    } cases[] = {{0, 20, 20}, {1, 30, 25}, {0, 0, 0}, {3, -5, -7}, {1, 60, 45}, {2, 63, 47}, {0, 200, 200}};
    // The positions cover the inside, the edges and a place wholly off the scene. Type 3 at -5,-7
    // has its hot spot at 8,10, so the image starts at -13,-17; of its 18 x 20 pixels only scene
    // columns 0 to 4 and rows 0 to 2 remain.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " at " << c.x << "," << c.y);
        SetCursorType(c.type);
        PlatSetPointerPos(c.x, c.y);
        DrawEngineCursor(&scene);
        const CxCursorImage* pImage = GetCurrentCursorImage();
        // The recorded position is the image's top-left corner, the pointer minus the hot spot. It
        // isn't clipped, so it can be negative or lie past the scene.
        const CxPoint at = GetCursorLastDrawPosition();
        EXPECT_EQ(at.x, c.x - pImage->m_ptHotSpot.x);
        EXPECT_EQ(at.y, c.y - pImage->m_ptHotSpot.y);
        // Every image pixel landed on the scene: key pixels show the scene, black
        // and white pixels the cursor.
        for (int32_t y = 0; y < pImage->GetHeight(); y++)
            for (int32_t x = 0; x < pImage->GetFrameWidth(); x++) {
                int32_t sx = at.x + x, sy = at.y + y;
                if (sx < 0 || sy < 0 || sx >= 64 || sy >= 48)
                    continue;
                uint32_t v = pImage->m_pSurface->GetPixel(x, y);
                // The key is read from the image surface and not taken as index 10, because the
                // image was converted to 16 bits and its key with it.
                uint32_t expect = int32_t(v) == pImage->m_pSurface->GetColorKey() ? clean[size_t(sy) * 64 + sx] : v;
                ASSERT_EQ(scene.GetPixel(sx, sy), expect) << x << "," << y;
            }
        // Each round must end with a restore. Otherwise the next draw would save pixels of the old
        // cursor as if they were scene, and put them back later.
        RestoreUnderCursor(&scene);
        ASSERT_EQ(Pixels(scene), clean);
    }
}

TEST_F(CxCursorTest, CursorRectLiesOnePixelBeyondTheImage)
{
    // Four distinct values, so that a write to any edge would be noticed.
    CxRect untouched(1, 2, 3, 4);
    GetCursorRect(untouched);
    EXPECT_EQ(untouched.left, 1) << "no current image: unchanged";
    EXPECT_EQ(untouched.bottom, 4);
    EXPECT_FALSE(CursorNeedsRedraw());

    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    SetCursorType(KIV_CURSOR_WAIT);
    CxDrawSurface scene;
    MakeScene(scene, 160, 120);
    PlatSetPointerPos(100, 50);
    EXPECT_TRUE(CursorNeedsRedraw());
    // This pair leaves the scene unchanged but records the draw position, which the checks below
    // compare with the pointer.
    DrawEngineCursor(&scene);
    RestoreUnderCursor(&scene);
    EXPECT_EQ(GetCursorLastDrawPosition().x, 94);
    EXPECT_EQ(GetCursorLastDrawPosition().y, 40);
    CxRect r;
    GetCursorRect(r);
    // The wait image is 13 x 24 with its hot spot at 6,10. Pointer 100,50 gives the corner 94,40;
    // the last image pixel is 106,63, and the rectangle ends one further at 107,64.
    EXPECT_EQ(apptest::RectText(r), "(94,40,107,64)");
    EXPECT_FALSE(CursorNeedsRedraw()) << "unmoved, not animated";
    PlatSetPointerPos(101, 50);
    EXPECT_TRUE(CursorNeedsRedraw());
    // Back at the drawn position, the pointer gives no reason to redraw, so the result below comes
    // from the frame rate alone.
    PlatSetPointerPos(100, 50);
    GetCurrentCursorImage()->m_fFramesPerSecond = 5.0f;
    EXPECT_TRUE(CursorNeedsRedraw()) << "an animated cursor always redraws";
    GetCurrentCursorImage()->m_fFramesPerSecond = 0.0f;
}

TEST_F(CxCursorTest, LargerImageGrowsTheSaveUnderKeepingItsPixels)
{
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    CxDrawSurface* pSave = GetCursorSaveUnder();
    ASSERT_NE(pSave, nullptr);
    pSave->SetPixel(5, 5, 0x1234);
    // This is the last pixel of the 18 x 24 surface, so the growth has to carry over the whole old
    // area and not just a part.
    pSave->SetPixel(17, 23, 0x4321);

    // An 8-bit picture whose key (index 10) changes value in 16 bits.
    CxDrawSurface* pBig = new CxDrawSurface();
    ASSERT_EQ(pBig->CreateSurface(30, 40, 8, -1), 0);
    pBig->FillRect(nullptr, 255);
    // Inclusive edges make this a 10 x 10 hole in the top-left corner.
    CxRect hole(0, 0, 9, 9);
    pBig->FillRect(&hole, 10);
    pBig->SetColorKey(10);
    // The surface is converted in place: pBig stays usable afterwards and is 16-bit from here on.
    ASSERT_EQ(AddCursorImage(pBig, 9, 2, 3), 0);
    // Fetched again and not read through pSave, since growing may replace the surface object.
    ASSERT_NE(GetCursorSaveUnder(), nullptr);
    EXPECT_EQ(GetCursorSaveUnder()->GetWidth(), 30);
    EXPECT_EQ(GetCursorSaveUnder()->GetHeight(), 40);
    EXPECT_EQ(GetCursorSaveUnder()->GetPixel(5, 5), 0x1234u);
    EXPECT_EQ(GetCursorSaveUnder()->GetPixel(17, 23), 0x4321u);
    EXPECT_EQ(pBig->GetBitsPerPixel(), 16);
    // A key still at 10 would no longer match the converted hole, and the hole would be drawn as a
    // solid block.
    EXPECT_EQ(pBig->GetColorKey(), int32_t(pBig->GetPixel(0, 0))) << "the key follows the conversion";

    // The converted image stays transparent where it was.
    SetCursorType(9);
    ASSERT_EQ(GetCursorType(), 9);
    CxDrawSurface scene;
    MakeScene(scene, 64, 48);
    const std::vector<uint32_t> clean = Pixels(scene);
    // The hot spot 2,3 puts the image's corner at 10,10. Scene pixel 10,10 is then inside the
    // hole, and 20,10 is image column 10, the first white one beyond it.
    PlatSetPointerPos(12, 13);
    DrawEngineCursor(&scene);
    EXPECT_EQ(scene.GetPixel(10, 10), clean[10 * 64 + 10]);
    EXPECT_EQ(scene.GetPixel(20, 10), 0x7FFFu);
    RestoreUnderCursor(&scene);
    EXPECT_EQ(Pixels(scene), clean);

    // No image: error 16, reported.
    surftest::Reports().clear();
    EXPECT_EQ(RegisterCursorImage(nullptr), KIV_ERR_ARGUMENT);
    EXPECT_EQ(AddCursorImage(nullptr, 4, 0, 0), KIV_ERR_ARGUMENT);
    EXPECT_EQ(surftest::Reports().size(), 2u);
}

TEST_F(CxCursorTest, AnimatedImageAdvancesItsFrames)
{
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    // Two 4 x 3 frames side by side: white, then black.
    CxDrawSurface* pStrip = new CxDrawSurface();
    ASSERT_EQ(pStrip->CreateSurface(8, 3, 16, -1), 0);
    pStrip->SetPixelFormat(KIV_PF_555);
    pStrip->FillRect(nullptr, 0x7FFF);
    CxRect second(4, 0, 7, 2);
    pStrip->FillRect(&second, 0x0001);
    CxCursorImage* pImage = new CxCursorImage(pStrip, 12);
    // The frames share the surface's width equally: 8 columns over 2 frames give a frame width of
    // 4.
    pImage->m_nFrameCount = 2;
    ASSERT_EQ(RegisterCursorImage(pImage), 0);
    EXPECT_EQ(pImage->GetFrameWidth(), 4);

    CxDrawSurface scene;
    MakeScene(scene, 16, 16);
    // Drawn through the image itself, so the pointer, the hide count and the save-under surface
    // play no part.
    pImage->Draw(&scene, 0, 0);
    EXPECT_EQ(scene.GetPixel(0, 0), 0x7FFFu) << "rate 0: the frame never changes";
    EXPECT_EQ(scene.GetPixel(4, 0), uint32_t(0x1000 + 4)) << "one frame wide";
    pImage->m_fFramesPerSecond = 1.0f;
    // The frame moves on before the pixels are copied, so this same draw already shows the black
    // frame. It also starts the one-second wait that holds the next draw on frame 1.
    pImage->Draw(&scene, 0, 0);
    EXPECT_EQ(pImage->m_nCurrentFrame, 1);
    EXPECT_EQ(scene.GetPixel(0, 0), 0x0001u);
    pImage->Draw(&scene, 0, 0);
    EXPECT_EQ(pImage->m_nCurrentFrame, 1) << "the timer of one second is still running";
}

TEST_F(CxCursorTest, ShutdownWaitsForTheCursorMutex)
{
    ASSERT_EQ(InitCursors(1, 16, KIV_PF_555), 0);
    // The steps between the threads: 1 means the holder has the mutex, 2 tells it to finish.
    std::atomic<int> stage{0};
    // A cursor thread in the middle of an update holds the mutex.
    std::thread holder([&] {
        // Each user opens its own object; they exclude one another through the shared name.
        CxMutex mutex(KIV_CURSOR_MUTEX_NAME, 0);
        ASSERT_EQ(mutex.Lock(-1), 1);
        stage = 1;
        while (stage != 2)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Still active for the holder: nothing was freed under it.
        EXPECT_TRUE(IsEngineCursorActive());
        // Checked before Unlock, while the stopper has already been trying to shut down for some
        // time.
        EXPECT_NE(GetCurrentCursorImage(), nullptr);
        mutex.Unlock();
    });
    // The stopper may start only once the mutex is taken, or it could shut down first and there
    // would be nothing to wait for.
    while (stage != 1)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::atomic<bool> done{false};
    std::thread stopper([&] {
        ShutdownCursors();
        done = true;
    });
    // The delay gives a shutdown that ignores the mutex time to finish and be caught. It can't
    // fail a correct one, since done stays false for as long as the mutex is held.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_FALSE(done) << "shutdown waits while the mutex is held";
    // This has to come before the joins: the holder unlocks only after seeing 2, and the stopper
    // only gets on after that unlock.
    stage = 2;
    holder.join();
    stopper.join();
    EXPECT_TRUE(done);
    EXPECT_FALSE(IsEngineCursorActive());

    // A cursor thread that got the mutex after the shutdown sees it on its re-check.
    CxMutex late(KIV_CURSOR_MUTEX_NAME, 0);
    // Gaining it with a wait of 0 also shows that the shutdown gave the mutex back.
    ASSERT_EQ(late.Lock(0), 1);
    EXPECT_FALSE(IsEngineCursorActive());
    EXPECT_EQ(GetCurrentCursorImage(), nullptr);
    // Released before TearDown, which calls ShutdownCursors once more.
    late.Unlock();
}

} // namespace
