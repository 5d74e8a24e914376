// The full-screen screen: set-up failures and their codes, modes and pixel
// layouts, what a present puts on the window at 16 and 8 bits, the primary's own
// pitch, presenting through lost surfaces and a busy device.
#include "app/display/CxDisplayObject.h"
#include "tests/support/DirectDrawTestSupport.h"

#include <cstring>

namespace {

using ddtest::Rgb565;
using surftest::Reports;

// Adds nothing of its own; the screen helpers, the trace and the window come from the base
// fixture, and the class gives the tests their suite name.
class CxDirectDrawScreenTest : public ddtest::DirectDrawTest {};

TEST_F(CxDirectDrawScreenTest, EachFailingSetUpCallKeepsItsCodeAndTracesItsTextWithoutAReport)
{
    struct Case {
        PlatDDTestCall call;
        // How many calls in a row fail. The display mode needs two, because a refused mode can be
        // followed by a second attempt, and a single failure might then be overcome.
        int32_t count;
        int32_t code;
        const char* text;
    } cases[] = {
        {PLAT_DDTEST_LOADLIBRARY, 1, 9, "Unable to load DDRAW.DLL"},
        {PLAT_DDTEST_GETCREATE, 1, 13, "Unable to find entry point for DirectDrawCreate()."},
        {PLAT_DDTEST_CREATE, 1, 13, "DirectDrawCreate() failed."},
        {PLAT_DDTEST_COOPERATIVELEVEL, 1, 13, "Unable to obtain EXCLUSIVE mode via SetCooperativeLevel()."},
        {PLAT_DDTEST_DISPLAYMODE, 2, 13, "SetDisplayMode() failed"},
        {PLAT_DDTEST_CREATEPRIMARY, 1, 13, "Unable to create primary DirectDraw Surface"},
    };
    // Compared once after the loop, so no case may raise the global error count.
    const int32_t nErrors = g_nErrorCount;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a reset layer and an empty trace, so the text found below belongs
        // to this case's failure.
        PlatDDTestReset();
        m_trace.m_text.clear();
        PlatDDTestFail(c.call, PLAT_DDERR_GENERIC, c.count);
        int32_t r = 0;
        CxDirectDrawScreen* s = InitScreen(16, &r);
        EXPECT_EQ(r, c.code);
        EXPECT_EQ(s->GetError(), c.code);
        EXPECT_NE(m_trace.m_text.find(c.text), std::string::npos) << m_trace.m_text;
        FreeScreen(s);
        EXPECT_EQ(g_pDirectDraw, nullptr);
        // Preset to the opposite of the expected value, so the query has to write it.
        int fullscreen = 1;
        PlatDDTestWindowState(m_hWnd, &fullscreen, nullptr, nullptr);
        EXPECT_EQ(fullscreen, 0);
    }
    EXPECT_EQ(g_nErrorCount, nErrors);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CxDirectDrawScreenTest, AFailingBackSurfaceIsTracedAndLaterErrorsAreReported)
{
    int32_t r = -1;
    // InitScreen stops short of the back surface, which lets the test make that step fail alone in
    // the CreateSurface call below.
    CxDirectDrawScreen* s = InitScreen(16, &r);
    ASSERT_EQ(r, 0);
    PlatDDTestFail(PLAT_DDTEST_CREATESURFACE, PLAT_DDERR_OUTOFMEMORY, 1);
    EXPECT_EQ(s->CreateSurface(kWidth, kHeight, 16, -1), 13);
    EXPECT_NE(m_trace.m_text.find("Unable to create DirectDraw Surface"), std::string::npos);
    EXPECT_TRUE(Reports().empty());
    FreeScreen(s);

    // A screen that is up reports its own failures.
    s = MakeFullScreen(16);
    // The fill has to lock the surface to write its pixels, so one failed lock is enough to
    // produce the single report.
    PlatDDTestFail(PLAT_DDTEST_LOCK, PLAT_DDERR_GENERIC, 1);
    s->FillRect(nullptr, 0x1234);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, 13);
    EXPECT_EQ(Reports()[0].text, "Could not lock surface.");
}

TEST_F(CxDirectDrawScreenTest, ARefusedRefreshRateFallsBackToTheDefaultRate)
{
    int32_t r = -1;
    InitScreen(16, &r, 85);
    EXPECT_EQ(r, 0);
    // The first call asks for 85 and is refused; the second goes without that rate and succeeds,
    // so the caller sees no error.
    EXPECT_EQ(PlatDDTestCallCount(PLAT_DDTEST_DISPLAYMODE), 2u);
    int fullscreen = 0;
    int32_t lw = 0, lh = 0;
    PlatDDTestWindowState(m_hWnd, &fullscreen, &lw, &lh);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(lw, kWidth);
    EXPECT_EQ(lh, kHeight);
}

TEST_F(CxDirectDrawScreenTest, TheDisplaysMasksGiveTheBackSurfaceItsLayout)
{
    // The codes follow the bits in each mask: 0xFC00 has six, 0x03E0 and 0x001F five each, which
    // gives 655. In the 32-bit row the masks are unused and the global code stays 0.
    struct Case {
        int32_t bpp;
        uint32_t r, g, b;
        int32_t backCode;
        int32_t screenCode;
    } cases[] = {
        {16, 0xF800, 0x07E0, 0x001F, KIV_PF_565, KIV_PF_565},
        {16, 0x7C00, 0x03E0, 0x001F, KIV_PF_555, KIV_PF_555},
        {16, 0xFC00, 0x03E0, 0x001F, KIV_PF_655, KIV_PF_655},
        {16, 0xF800, 0x07C0, 0x003F, KIV_PF_556, KIV_PF_556},
        {32, 0, 0, 0, KIV_PF_888, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.backCode);
        // Cleared for each case, since the 32-bit one expects it untouched and would otherwise
        // find the code left by the 16-bit screen before it.
        g_nScreenPixelFormat = 0;
        // The masks must be in place before the screen is made, because the layout is settled
        // during set-up.
        PlatDDTestSet16BitMasks(c.r, c.g, c.b);
        CxDirectDrawScreen* s = MakeFullScreen(c.bpp);
        EXPECT_EQ(s->GetPixelFormat(), c.backCode);
        EXPECT_EQ(int32_t(g_nScreenPixelFormat), c.screenCode);
        // The back surface has the display's layout, so presents can copy.
        s->FillRect(nullptr, s->RGBToPixel(255, 0, 0));
        // Only the top-level result is compared: full red fills every red bit, so five-bit and
        // six-bit layouts both come out as 0xFF.
        s->Present(nullptr);
        EXPECT_EQ(At(Frame(), 3, 3), 0xFFFF0000u);
        FreeScreen(s);
    }
}

TEST_F(CxDirectDrawScreenTest, EnumerationGivesTheModeRecordsAndStopsOnZero)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    struct Seen {
        std::vector<ST_DISPLAYMODE> modes;
        size_t stop = 1000;
    } seen;
    // The lambda captures nothing, so it can serve as a plain callback and gets its state through
    // the user pointer. It copies the record and returns 0 to stop: with stop at 2, the first mode
    // gives 1 < 2 and goes on, the second ends the run.
    auto collect = [](ST_DISPLAYMODE* m, void* user) -> int32_t {
        Seen* s = static_cast<Seen*>(user);
        s->modes.push_back(*m);
        return s->modes.size() < s->stop ? 1 : 0;
    };
    ASSERT_EQ(s->EnumDisplayModes(collect, &seen), 0);
    // Collected with |= because the three depths of 640 x 480 arrive as separate records in no
    // assumed order.
    bool seen565 = false, seen888 = false, seen8 = false;
    for (const ST_DISPLAYMODE& m : seen.modes) {
        EXPECT_EQ(m.nReserved0, 0);
        EXPECT_EQ(m.nReserved6, 0);
        EXPECT_EQ(m.nRefreshRate, 60);
        if (m.nWidth == 640 && m.nHeight == 480) {
            seen565 |= m.nBitsPerPixel == 16 && m.nPixelFormat == KIV_PF_565;
            seen888 |= m.nBitsPerPixel == 32 && m.nPixelFormat == KIV_PF_888;
            seen8 |= m.nBitsPerPixel == 8 && m.nPixelFormat == 0;
        }
    }
    EXPECT_TRUE(seen565 && seen888 && seen8);
    // Emptied first, as the callback compares the total number collected with stop.
    seen.modes.clear();
    seen.stop = 2;
    ASSERT_EQ(s->EnumDisplayModes(collect, &seen), 0);
    EXPECT_EQ(seen.modes.size(), 2u);
    PlatDDTestFail(PLAT_DDTEST_ENUMMODES, PLAT_DDERR_GENERIC, 1);
    EXPECT_EQ(s->EnumDisplayModes(collect, &seen), 13);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, "EnumDisplayModes() failed");
}

// ---- what reaches the window ----

TEST_F(CxDirectDrawScreenTest, A16BitPresentShowsTheBackSurfacesPixels)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    // The back surface's rows are the layer's, not the pitch rule's.
    EXPECT_NE(s->GetPitch(), kWidth * 2);
    // Neighbouring pixels differ by 1021 across and 77 down, so a wrong pitch or a shifted column
    // gives wrong colours.
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++)
            s->SetPixel(x, y, uint32_t((x * 1021 + y * 77) & 0xFFFF));
    ASSERT_EQ(s->Present(nullptr), 0);
    std::vector<uint32_t> frame = Frame();
    for (int32_t y = 0; y < kHeight; y++)
        for (int32_t x = 0; x < kWidth; x++)
            ASSERT_EQ(At(frame, x, y), Rgb565((x * 1021 + y * 77) & 0xFFFF)) << x << "," << y;

    // A rectangle presents that part only.
    s->FillRect(nullptr, 0xFFFF);
    const CxRect part(10, 5, 12, 6);
    s->Present(&part);
    frame = Frame();
    EXPECT_EQ(At(frame, 10, 5), 0xFFFFFFFFu);
    EXPECT_EQ(At(frame, 12, 6), 0xFFFFFFFFu);
    // The back surface is white here too, but this column lies just outside the rectangle, so the
    // window keeps 0x35A7 (13 * 1021 + 6 * 77) from the first present.
    EXPECT_EQ(At(frame, 13, 6), Rgb565((13 * 1021 + 6 * 77) & 0xFFFF));
    EXPECT_EQ(At(frame, 10, 7), Rgb565((10 * 1021 + 7 * 77) & 0xFFFF));
}

TEST_F(CxDirectDrawScreenTest, An8BitPresentShowsTheApplicationsPaletteFromTheFirstFrame)
{
    CxOSPalette pal;
    ASSERT_EQ(pal.CreateDefault(0), 0);
    ST_PALENTRY* e = pal.GetEntries();
    e[100] = ST_PALENTRY{30, 20, 10, 0}; // blue, green, red
    e[200] = ST_PALENTRY{0, 255, 128, 0};
    // The palette goes in at set-up and isn't set again before the first check, so the very first
    // frame must already use it.
    CxDirectDrawScreen* s = MakeFullScreen(8, &pal);
    s->FillRect(nullptr, 100);
    const CxRect box(4, 4, 9, 9);
    s->FillRect(&box, 200);
    ASSERT_EQ(s->Present(nullptr), 0);
    std::vector<uint32_t> frame = Frame();
    // Entry 100 holds blue 30, green 20 and red 10, which reads 0A, 14, 1E in the window's red,
    // green, blue order.
    EXPECT_EQ(At(frame, 0, 0), 0xFF0A141Eu);
    EXPECT_EQ(At(frame, 4, 4), 0xFF80FF00u);
    EXPECT_EQ(At(frame, 9, 9), 0xFF80FF00u);
    EXPECT_EQ(At(frame, 10, 9), 0xFF0A141Eu);
    // A new palette recolours the screen.
    e[100] = ST_PALENTRY{255, 0, 0, 0};
    // Nothing is redrawn: the back surface still holds index 100, and only the colour behind it
    // changes.
    static_cast<CxScreenSurface*>(s)->SetPalette(&pal);
    s->Present(nullptr);
    EXPECT_EQ(At(Frame(), 0, 0), 0xFF0000FFu);
}

// ---- retries ----

TEST_F(CxDirectDrawScreenTest, APresentWaitsOutABusyDevice)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    s->FillRect(nullptr, 0xF800);
    PlatDDTestFail(PLAT_DDTEST_BLTFAST, PLAT_DDERR_WASSTILLDRAWING, 3);
    s->Present(nullptr);
    // Three busy answers and the one that succeeds make four calls; the present must retry by
    // itself instead of giving up.
    EXPECT_EQ(PlatDDTestCallCount(PLAT_DDTEST_BLTFAST), 4u);
    EXPECT_EQ(At(Frame(), 1, 1), 0xFFFF0000u);
}

TEST_F(CxDirectDrawScreenTest, LostSurfacesAreRestoredQuietlyAndTheWholeScreenQueuedForRedraw)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    InitRootDisplayObject(s); // the queue takes rectangles of the display tree
    // Emptied so that the single entry counted below comes from the present.
    ClearDirtyRects();
    PlatDDTestLoseSurfaces();
    const CxRect part(1, 1, 4, 4);
    EXPECT_EQ(s->Present(&part), 0);
    EXPECT_TRUE(Reports().empty());
    // The request covered only 1,1 to 4,4, but a lost surface loses its whole contents, so the
    // entire screen must be drawn again.
    ASSERT_EQ(g_DirtyRects.GetCount(), 1);
    const CxRect queued = g_DirtyRects.GetHead()->m_Data;
    EXPECT_EQ(queued.left, 0);
    EXPECT_EQ(queued.top, 0);
    EXPECT_EQ(queued.right, kWidth - 1);
    EXPECT_EQ(queued.bottom, kHeight - 1);
    // Both surfaces work again.
    s->FillRect(nullptr, 0x07E0);
    s->Present(nullptr);
    EXPECT_EQ(At(Frame(), 30, 30), 0xFF00FF00u);

    // A drawing that finds the back surface lost restores it too, and queues.
    ClearDirtyRects();
    PlatDDTestLoseSurfaces();
    s->FillRect(nullptr, 0x001F);
    EXPECT_EQ(s->GetError(), 0);
    // The colour proves that the fill was carried out after the restore and not dropped with the
    // lost surface.
    EXPECT_EQ(s->GetPixel(2, 2), 0x001Fu);
    s->Present(nullptr);
    // Drawing and present together leave one entry, so the same loss isn't queued twice.
    EXPECT_EQ(g_DirtyRects.GetCount(), 1);
    ClearDirtyRects();
    DestroyRootDisplayObject();
}

TEST_F(CxDirectDrawScreenTest, APrimaryThatCannotBeRestoredLeavesThePictureWithoutAReport)
{
    CxDirectDrawScreen* s = MakeFullScreen(16);
    s->FillRect(nullptr, 0xF800);
    s->Present(nullptr);
    PlatDDTestLoseSurfaces();
    // With -1 the failure stays armed for both the present and the fill below; a count of 1 could
    // be used up by the first.
    PlatDDTestFail(PLAT_DDTEST_RESTORE, PLAT_DDERR_GENERIC, -1);
    EXPECT_EQ(s->Present(nullptr), 0);
    s->FillRect(nullptr, 0);
    EXPECT_EQ(s->GetError(), 0); // a failed restore leaves it unmapped, silently
    EXPECT_TRUE(Reports().empty());
    // Still the red of the first present: the later black fill never reached the window.
    EXPECT_EQ(At(Frame(), 1, 1), 0xFFFF0000u);
}

} // namespace
