// The full-screen display layer: exclusive mode and display modes on a headless
// window, surfaces, locks, colour keys, palettes, the fast copy, loss and restore,
// the primary on screen, threads and injected failures.
#include "WindowTestSupport.h"
#include "platform/PlatDDrawInternal.h"
#include "platform/PlatDDrawTest.h"
#include "platform/PlatKernel.h"

#include <SDL.h>

#include <atomic>
#include <cstring>
#include <new>
#include <thread>
#include <vector>

namespace {

// Both FULLSCREEN and EXCLUSIVE have to be present: the level test below passes each without the
// other and is refused.
const uint32_t kExclusive = PLAT_DDSCL_FULLSCREEN | PLAT_DDSCL_NOWINDOWCHANGES | PLAT_DDSCL_EXCLUSIVE |
                            PLAT_DDSCL_MULTITHREADED | PLAT_DDSCL_FPUSETUP;

// The masks say which bits of the pixel hold each channel. The last field of the format stays zero
// here.
PlatDDPixelFormat Rgb(uint32_t bits, uint32_t r, uint32_t g, uint32_t b)
{
    return PlatDDPixelFormat{PLAT_DDPF_RGB, bits, r, g, b, 0};
}
// Flag and depth are passed separately so that a test can build a pair that disagrees, such as the
// 8-bit flag with 4 bits, and expect a refusal.
PlatDDPixelFormat Indexed(uint32_t flag, uint32_t bits) { return PlatDDPixelFormat{flag, bits, 0, 0, 0, 0}; }
const PlatDDPixelFormat k565 = Rgb(16, 0xF800, 0x07E0, 0x001F);
const PlatDDPixelFormat k555 = Rgb(16, 0x7C00, 0x03E0, 0x001F);
const PlatDDPixelFormat k8 = Indexed(PLAT_DDPF_PALETTEINDEXED8, 8);

// 0xFFRRGGBB of a 5-6-5 pixel (channels widened with rounding).
uint32_t Rgb565(uint32_t v)
{
    // Adding max / 2 before the division rounds to nearest. For c = 16 and max = 31 that is (4080
    // + 15) / 31 = 132, where plain division would give 131. The frame comparisons are exact, so a
    // change in this rounding would fail them.
    auto widen = [](uint32_t c, uint32_t max) { return (c * 255u + max / 2u) / max; };
    return 0xFF000000u | widen((v >> 11) & 31, 31) << 16 | widen((v >> 5) & 63, 63) << 8 | widen(v & 31, 31);
}

// Shared fixture. The object is made on first use, and the helpers register each surface and
// palette they create so that TearDown can release them. A test that drops a reference itself must
// also take it out of the matching member, or TearDown releases it a second time.
class PlatDDrawTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the window is made and torn down after all else, so
        // the display layer lives wholly inside it.
        WindowTest::SetUp();
        PlatDDTestReset();
        hwnd_ = MakeWindow();
    }
    void TearDown() override
    {
        // Surfaces go first because they hold references to other things: a primary keeps the
        // object alive, and a surface with a palette attached keeps that palette alive. With them
        // gone, the object's own release below can be expected to reach zero.
        for (PlatDDSurface* s : surfaces_)
            PlatDDSurfaceRelease(s);
        for (PlatDDPalette* p : palettes_)
            PlatDDPaletteRelease(p);
        // Null when the test never asked for an object, or when it released the object itself and
        // cleared the member.
        if (dd_) {
            EXPECT_EQ(PlatDDRelease(dd_), 0u);
        }
        PlatDDTestReset();
        WindowTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because the function returns a value, and a fatal assertion
    // can only stand in a function returning void. On failure the caller gets whatever creation
    // left in dd_. Tests call this once and may then use dd_ directly.
    PlatDD* Object()
    {
        if (!dd_) {
            EXPECT_EQ(PlatDDCreate(&dd_), PLAT_DD_OK);
        }
        return dd_;
    }
    // The window exclusively in the mode.
    void FullScreen(int32_t w, int32_t h, int32_t bpp)
    {
        // The level must come first, since setting a mode without holding the exclusive level
        // returns NOEXCLUSIVEMODE. A failed ASSERT here leaves this helper only; the calling test
        // runs on.
        ASSERT_EQ(PlatDDSetCooperativeLevel(Object(), hwnd_, kExclusive), PLAT_DD_OK);
        ASSERT_EQ(PlatDDSetDisplayMode(dd_, w, h, bpp, 0, 0), PLAT_DD_OK);
    }
    // Accepts null, so the result of a refused creation can be passed in unchecked. The fixture
    // takes over the caller's reference and gives it back in TearDown.
    PlatDDSurface* Keep(PlatDDSurface* s)
    {
        if (s)
            surfaces_.push_back(s);
        return s;
    }
    // Names no size or format because the primary takes both from the display mode, so FullScreen
    // has to run before this. One object can have just one primary at a time.
    PlatDDSurface* Primary()
    {
        PlatDDSurfaceDesc d{};
        d.flags = PLAT_DDSD_CAPS;
        d.caps = PLAT_DDSCAPS_PRIMARYSURFACE;
        PlatDDSurface* s = nullptr;
        EXPECT_EQ(PlatDDCreateSurface(Object(), &d, &s), PLAT_DD_OK);
        return Keep(s);
    }
    // With a null format the PIXELFORMAT flag is left out and the surface takes the format of the
    // current mode, so such callers set a mode first. With a format given, no mode or exclusive
    // level is needed.
    PlatDDSurface* Offscreen(int32_t w, int32_t h, const PlatDDPixelFormat* format)
    {
        PlatDDSurfaceDesc d{};
        d.flags = PLAT_DDSD_CAPS | PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT | (format ? PLAT_DDSD_PIXELFORMAT : 0u);
        d.width = w;
        d.height = h;
        d.caps = PLAT_DDSCAPS_OFFSCREENPLAIN;
        if (format)
            d.pixelFormat = *format;
        PlatDDSurface* s = nullptr;
        EXPECT_EQ(PlatDDCreateSurface(Object(), &d, &s), PLAT_DD_OK);
        return Keep(s);
    }
    // Creation receives a bare pointer with no count, so entries must hold at least as many
    // colours as the caps ask for. The callers pass 256 even for a 4-bit palette.
    PlatDDPalette* Palette(uint32_t caps, const std::vector<PlatPaletteEntry>& entries)
    {
        PlatDDPalette* p = nullptr;
        EXPECT_EQ(PlatDDCreatePalette(Object(), caps, entries.data(), &p), PLAT_DD_OK);
        if (p)
            palettes_.push_back(p);
        return p;
    }

    // Runs fn(x, y, pixel address) over every pixel of a locked surface.
    template <class F>
    static void Each(PlatDDSurface* s, F fn)
    {
        // The surface stays locked while fn runs, so fn must not lock or copy the same surface:
        // that would return SURFACEBUSY. If the lock fails, fn is not called at all.
        PlatDDSurfaceDesc d{};
        ASSERT_EQ(PlatDDSurfaceLock(s, nullptr, &d, 0), PLAT_DD_OK);
        // Whole bytes per pixel, so this helper suits depths of 8 bits and up. A 4-bit format
        // would give 0 here and every x would get the address of the row's start; the test with
        // 4-bit pixels locks the surface itself for that reason.
        const uint32_t bytes = d.pixelFormat.bitCount / 8;
        // Rows are stepped by the pitch and not by width times bytes, because a row in memory can
        // be longer than its pixels.
        for (int32_t y = 0; y < d.height; ++y)
            for (int32_t x = 0; x < d.width; ++x)
                fn(x, y, static_cast<uint8_t*>(d.surface) + size_t(y) * size_t(d.pitch) + size_t(x) * bytes);
        ASSERT_EQ(PlatDDSurfaceUnlock(s, nullptr), PLAT_DD_OK);
    }
    // Walks the whole surface to pick out one pixel, which is slow but keeps the lock and the
    // address sum in one place. A position outside the surface, or a failed lock, gives 0, so
    // expecting 0 alone does not prove that a pixel was read.
    static uint16_t Get16(PlatDDSurface* s, int32_t x, int32_t y)
    {
        uint16_t v = 0;
        Each(s, [&](int32_t px, int32_t py, uint8_t* p) {
            // memcpy reads the two bytes without assuming that the address is aligned for a
            // uint16_t.
            if (px == x && py == y)
                std::memcpy(&v, p, 2);
        });
        return v;
    }
    // Fills a 16-bit surface with value(x, y).
    template <class F>
    static void Fill16(PlatDDSurface* s, F value)
    {
        Each(s, [&](int32_t x, int32_t y, uint8_t* p) {
            // Values are cut to their low 16 bits, so a lambda may return a plain int.
            uint16_t v = static_cast<uint16_t>(value(x, y));
            std::memcpy(p, &v, 2);
        });
    }

    std::vector<uint32_t> Shown(int32_t w, int32_t h)
    {
        // The order matters: the first call hands the primary's content to the window, the second
        // presents it. Presenting alone leaves the old picture, as the 16-bit primary test checks.
        PlatDDShowPrimary();
        PlatPresent();
        std::vector<uint32_t> frame(size_t(w) * size_t(h));
        int32_t fw = 0, fh = 0;
        // The size of the frame is checked as well as the read, so a caller can index the result
        // as y * w + x.
        EXPECT_GT(PlatTestReadFrame(hwnd_, frame.data(), frame.size(), &fw, &fh), 0u);
        EXPECT_EQ(fw, w);
        EXPECT_EQ(fh, h);
        return frame;
    }

    void* hwnd_ = nullptr;
    PlatDD* dd_ = nullptr;
    // References that TearDown still has to release. Tests that release their one surface early
    // clear this list straight after.
    std::vector<PlatDDSurface*> surfaces_;
    std::vector<PlatDDPalette*> palettes_;
};

// ---- library, object, cooperative level and display mode ----

// The state starts with no failure injected whatever its memory held before: the
// program makes it on a heap that has had other blocks in it.
TEST(PlatDDTestState, StartsWithNothingInjectedOnReusedMemory)
{
    // Raw storage with the right alignment, so that the bytes under the object can be chosen
    // before it is constructed.
    alignas(PlatDDTestState) unsigned char memory[sizeof(PlatDDTestState)];
    std::memset(memory, 0xA5, sizeof(memory));
    // No parentheses after the type: this is default initialization, which leaves a member without
    // an initializer holding 0xA5 bytes. Writing PlatDDTestState() could zero the memory first and
    // hide such a member.
    PlatDDTestState* s = new (memory) PlatDDTestState;
    for (const PlatDDInjection& i : s->calls) {
        EXPECT_EQ(i.remaining, 0);
        EXPECT_EQ(i.calls, 0u);
    }
    // Placement new needs an explicit destructor call; the storage itself is on the stack and must
    // not be deleted.
    s->~PlatDDTestState();
}

TEST_F(PlatDDrawTest, LibraryAndCreationFailOnlyWhenInjected)
{
    PlatDDModule* module = PlatDDLoadLibrary();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(PlatDDGetCreateFunc(module), &PlatDDCreate);
    // The arguments are the call to fail, the result it should give and how many times. The next
    // load returns null, which uses up the one failure, and the load after it succeeds again. The
    // result is 0 here because this call reports failure through a null pointer.
    PlatDDTestFail(PLAT_DDTEST_LOADLIBRARY, 0, 1);
    EXPECT_EQ(PlatDDLoadLibrary(), nullptr);
    EXPECT_NE(PlatDDLoadLibrary(), nullptr);
    PlatDDTestFail(PLAT_DDTEST_GETCREATE, 0, 1);
    EXPECT_EQ(PlatDDGetCreateFunc(module), nullptr);
    PlatDDFreeLibrary(module);

    // Starts as a non-null value so that the check after the failed creation proves the output was
    // set to null and not merely left alone.
    PlatDD* dd = reinterpret_cast<PlatDD*>(1);
    PlatDDTestFail(PLAT_DDTEST_CREATE, PLAT_DDERR_OUTOFMEMORY, 1);
    EXPECT_EQ(PlatDDCreate(&dd), PLAT_DDERR_OUTOFMEMORY);
    EXPECT_EQ(dd, nullptr);
    PlatDDCaps caps{};
    EXPECT_EQ(PlatDDGetCaps(Object(), &caps), PLAT_DD_OK);
    EXPECT_NE(caps.caps & PLAT_DDCAPS_BLT, 0u);
}

TEST_F(PlatDDrawTest, ExclusiveLevelNeedsBothFlagsAWindowAndNoOtherHolder)
{
    // Object() creates the object here, so the lines below can use dd_. Each of the two flags is
    // tried without the other, then both without a window.
    EXPECT_EQ(PlatDDSetCooperativeLevel(Object(), hwnd_, PLAT_DDSCL_FULLSCREEN), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDSetCooperativeLevel(dd_, hwnd_, PLAT_DDSCL_EXCLUSIVE), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDSetCooperativeLevel(dd_, nullptr, kExclusive), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDSetDisplayMode(dd_, 640, 480, 16, 0, 0), PLAT_DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(PlatDDSetCooperativeLevel(dd_, hwnd_, kExclusive), PLAT_DD_OK);

    // The second object asks for the same window, so the refusal comes from the first one's hold
    // on the exclusive level. Going back to NORMAL gives up that hold without releasing the
    // object, and the same request then succeeds.
    PlatDD* other = nullptr;
    ASSERT_EQ(PlatDDCreate(&other), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSetCooperativeLevel(other, hwnd_, kExclusive), PLAT_DDERR_EXCLUSIVEMODEALREADYSET);
    EXPECT_EQ(PlatDDSetCooperativeLevel(dd_, hwnd_, PLAT_DDSCL_NORMAL), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSetCooperativeLevel(other, hwnd_, kExclusive), PLAT_DD_OK);
    EXPECT_EQ(PlatDDRelease(other), 0u);
}

TEST_F(PlatDDrawTest, DisplayModesOutsideWhatIsOfferedAreRefused)
{
    ASSERT_EQ(PlatDDSetCooperativeLevel(Object(), hwnd_, kExclusive), PLAT_DD_OK);
    // Refresh 0 and 60 are both accepted for 640x480 at 16 bits while 85 is not, so 0 works as no
    // particular rate. The accepted modes at the end are set one after another on the same object,
    // with no return to the normal level in between.
    struct Case {
        int32_t w, h, bpp, refresh;
        PlatDDResult expected;
    } cases[] = {
        {640, 480, 15, 0, PLAT_DDERR_UNSUPPORTEDMODE},
        {640, 480, 4, 0, PLAT_DDERR_UNSUPPORTEDMODE},
        {0, 480, 16, 0, PLAT_DDERR_UNSUPPORTEDMODE},
        {640, 5000, 16, 0, PLAT_DDERR_UNSUPPORTEDMODE},
        {640, 480, 16, 85, PLAT_DDERR_UNSUPPORTEDMODE},
        {640, 480, 16, 60, PLAT_DD_OK},
        {320, 200, 8, 0, PLAT_DD_OK},
        {800, 600, 32, 0, PLAT_DD_OK},
        {640, 480, 24, 0, PLAT_DD_OK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatDDSetDisplayMode(dd_, c.w, c.h, c.bpp, c.refresh, 0), c.expected)
            << c.w << "x" << c.h << "x" << c.bpp << " @" << c.refresh;
    // This size and depth was accepted in the table, so the non-zero last argument is what is
    // refused.
    EXPECT_EQ(PlatDDSetDisplayMode(dd_, 640, 480, 16, 0, 1), PLAT_DDERR_INVALIDPARAMS);
}

TEST_F(PlatDDrawTest, ModeMakesTheWindowDesktopFullScreenAtTheModesLogicalSize)
{
    FullScreen(320, 200, 16);
    int fullscreen = 0;
    int32_t lw = 0, lh = 0;
    ASSERT_EQ(PlatDDTestWindowState(hwnd_, &fullscreen, &lw, &lh), 1);
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(lw, 320);
    EXPECT_EQ(lh, 200);
    PlatRect client{};
    // The client area is reported in the mode's own pixels and not in those of the desktop the
    // picture is scaled to.
    ASSERT_EQ(PlatGetClientRect(hwnd_, &client), 1);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 200);
    PlatDDSurfaceDesc mode{};
    ASSERT_EQ(PlatDDGetDisplayMode(dd_, &mode), PLAT_DD_OK);
    EXPECT_EQ(mode.width, 320);
    EXPECT_EQ(mode.height, 200);
    EXPECT_EQ(mode.pixelFormat.bitCount, 16u);
    EXPECT_EQ(mode.pixelFormat.greenMask, 0x07E0u);

    // Pointer events pushed at client points arrive there through the picture's
    // scaling onto the desktop (with bars at two sides: 16:10 on a wider desktop).
    Drain();
    const int32_t points[][2] = {{0, 0}, {100, 150}, {319, 199}};
    for (const auto& p : points) {
        PlatTestPushMouseMotion(hwnd_, p[0], p[1], 0);
        // Messages caused by the mode change were drained before the loop, so one pushed motion
        // must give exactly one message.
        std::vector<SeenMessage> seen = Drain();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(PlatPointX(seen[0].lParam), p[0]);
        EXPECT_EQ(PlatPointY(seen[0].lParam), p[1]);
    }

    // The last reference gives the window back.
    EXPECT_EQ(PlatDDRelease(dd_), 0u);
    // Cleared so that TearDown does not release the object again.
    dd_ = nullptr;
    ASSERT_EQ(PlatDDTestWindowState(hwnd_, &fullscreen, &lw, &lh), 1);
    EXPECT_EQ(fullscreen, 0);
}

TEST_F(PlatDDrawTest, EnumerationListsEachDepthOfTheSizesThatFitAndStopsOnCancel)
{
    struct Seen {
        std::vector<PlatDDSurfaceDesc> modes;
        size_t stopAfter = 1000;
    } seen;
    // The lambda captures nothing; its state travels through the user pointer instead.
    auto collect = [](const PlatDDSurfaceDesc* m, void* user) -> int32_t {
        Seen* s = static_cast<Seen*>(user);
        s->modes.push_back(*m);
        // The mode is stored before the count is tested, so the mode that triggers the cancel is
        // kept: with stopAfter = 3 the third call stores its mode, returns CANCEL, and three modes
        // remain.
        return s->modes.size() >= s->stopAfter ? PLAT_DDENUMRET_CANCEL : PLAT_DDENUMRET_OK;
    };
    ASSERT_EQ(PlatDDEnumDisplayModes(Object(), 0, collect, &seen), PLAT_DD_OK);
    const int32_t deskW = PlatGetSystemMetrics(PLAT_SM_CXSCREEN);
    const int32_t deskH = PlatGetSystemMetrics(PLAT_SM_CYSCREEN);
    int found640 = 0;
    for (const PlatDDSurfaceDesc& m : seen.modes) {
        EXPECT_LE(m.width, deskW);
        EXPECT_LE(m.height, deskH);
        EXPECT_EQ(m.refreshRate, 60u);
        // One bit per depth: 8 bits sets 1 << 1 = 2, 16 sets 4, 24 sets 8 and 32 sets 16. The sum
        // below is 30 when all four were listed for this size.
        if (m.width == 640 && m.height == 480)
            found640 |= 1 << (m.pixelFormat.bitCount / 8);
    }
    EXPECT_EQ(found640, 2 | 4 | 8 | 16); // 8, 16, 24 and 32 bits
    seen.modes.clear();
    seen.stopAfter = 3;
    // A cancel by the callback still counts as success. The injected failure further down is what
    // makes the call return an error.
    ASSERT_EQ(PlatDDEnumDisplayModes(dd_, 0, collect, &seen), PLAT_DD_OK);
    EXPECT_EQ(seen.modes.size(), 3u);
    PlatDDTestFail(PLAT_DDTEST_ENUMMODES, PLAT_DDERR_GENERIC, 1);
    EXPECT_EQ(PlatDDEnumDisplayModes(dd_, 0, collect, &seen), PLAT_DDERR_GENERIC);
}

// ---- surfaces ----

TEST_F(PlatDDrawTest, PrimaryComesAfterTheModeOncePerObjectWithTheModesFormat)
{
    PlatDDSurfaceDesc d{};
    d.flags = PLAT_DDSD_CAPS;
    d.caps = PLAT_DDSCAPS_PRIMARYSURFACE;
    PlatDDSurface* s = nullptr;
    // Refused because no exclusive mode is set yet. The same description is used again after the
    // primary exists, where the answer changes to PRIMARYSURFACEALREADYEXISTS.
    EXPECT_EQ(PlatDDCreateSurface(Object(), &d, &s), PLAT_DDERR_NOEXCLUSIVEMODE);
    FullScreen(640, 480, 8);
    PlatDDSurface* primary = Primary();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(PlatDDCreateSurface(dd_, &d, &s), PLAT_DDERR_PRIMARYSURFACEALREADYEXISTS);
    PlatDDSurfaceDesc got{};
    ASSERT_EQ(PlatDDSurfaceGetDesc(primary, &got), PLAT_DD_OK);
    EXPECT_EQ(got.width, 640);
    EXPECT_EQ(got.height, 480);
    EXPECT_EQ(got.pixelFormat.flags, uint32_t(PLAT_DDPF_PALETTEINDEXED8));
    // The pitch is the surface's own: longer than a row, and not that of an
    // off-screen surface of the same size.
    EXPECT_GT(got.pitch, 640);
    PlatDDSurfaceDesc other{};
    ASSERT_EQ(PlatDDSurfaceGetDesc(Offscreen(640, 480, nullptr), &other), PLAT_DD_OK);
    EXPECT_NE(other.pitch, got.pitch);
    uint32_t caps = 0;
    ASSERT_EQ(PlatDDSurfaceGetCaps(primary, &caps), PLAT_DD_OK);
    EXPECT_NE(caps & PLAT_DDSCAPS_PRIMARYSURFACE, 0u);
}

TEST_F(PlatDDrawTest, OffscreenSurfacesTakeAValidFormatOrTheModes)
{
    FullScreen(640, 480, 16);
    PlatDDSurfaceDesc got{};
    ASSERT_EQ(PlatDDSurfaceGetDesc(Offscreen(10, 5, nullptr), &got), PLAT_DD_OK);
    EXPECT_EQ(got.pixelFormat.redMask, 0xF800u);
    // Ten pixels at two bytes each need 20 bytes; the pitch may be larger.
    EXPECT_GE(got.pitch, 20);
    // Each colour mask must be a non-empty unbroken run of bits inside the pixel and clear of the
    // other masks. 0x0FE0 shares bit 11 with 0xF800, 0xD800 has a hole at bit 13, and 0x1F0000
    // starts at bit 16. An indexed flag must agree with its bit count, and RGB at 8 bits is
    // refused.
    struct Case {
        PlatDDPixelFormat format;
        PlatDDResult expected;
    } cases[] = {
        {k555, PLAT_DD_OK},
        {Rgb(32, 0xFF0000, 0xFF00, 0xFF), PLAT_DD_OK},
        {Rgb(24, 0xFF0000, 0xFF00, 0xFF), PLAT_DD_OK},
        {Indexed(PLAT_DDPF_PALETTEINDEXED4, 4), PLAT_DD_OK},
        {Indexed(PLAT_DDPF_PALETTEINDEXED2, 2), PLAT_DD_OK},
        {Indexed(PLAT_DDPF_PALETTEINDEXED1, 1), PLAT_DD_OK},
        {Indexed(PLAT_DDPF_PALETTEINDEXED8, 4), PLAT_DDERR_INVALIDPIXELFORMAT},
        {Rgb(16, 0xF800, 0x0FE0, 0x001F), PLAT_DDERR_INVALIDPIXELFORMAT},   // overlapping
        {Rgb(16, 0xF000, 0x07E0, 0x001F), PLAT_DD_OK},                      // 4-6-5 leaves a bit unused
        {Rgb(16, 0xD800, 0x07E0, 0x001F), PLAT_DDERR_INVALIDPIXELFORMAT},   // not contiguous
        {Rgb(16, 0x1F0000, 0x07E0, 0x001F), PLAT_DDERR_INVALIDPIXELFORMAT}, // past 16 bits
        {Rgb(8, 0xE0, 0x1C, 0x03), PLAT_DDERR_INVALIDPIXELFORMAT},
        {Rgb(16, 0, 0x07E0, 0x001F), PLAT_DDERR_INVALIDPIXELFORMAT},
    };
    for (const Case& c : cases) {
        PlatDDSurfaceDesc d{};
        d.flags = PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT | PLAT_DDSD_PIXELFORMAT;
        // With a width of 7, a row of 1-, 2- or 4-bit pixels takes 7, 14 or 28 bits and so ends
        // inside a byte.
        d.width = 7;
        d.height = 3;
        d.pixelFormat = c.format;
        // Null again for each case, so that Keep cannot register the surface of an earlier case
        // twice.
        PlatDDSurface* s = nullptr;
        EXPECT_EQ(PlatDDCreateSurface(dd_, &d, &s), c.expected)
            << std::hex << c.format.flags << " " << c.format.bitCount << " " << c.format.redMask;
        Keep(s);
    }
    PlatDDSurfaceDesc d{};
    d.flags = PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT;
    PlatDDSurface* s = nullptr;
    // 16385 is one past the longest side allowed. The last check in this test uses 16384 and gets
    // a different error, which shows that the side itself is in range.
    for (int32_t side : {0, -1, 16385}) {
        d.width = side;
        d.height = 4;
        EXPECT_EQ(PlatDDCreateSurface(dd_, &d, &s), PLAT_DDERR_INVALIDPARAMS) << side;
    }
    // d.height still holds 4 from the loop, but without its flag it does not count, so the size is
    // incomplete.
    d.flags = PLAT_DDSD_WIDTH;
    d.width = 4;
    EXPECT_EQ(PlatDDCreateSurface(dd_, &d, &s), PLAT_DDERR_INVALIDPARAMS);
    d = PlatDDSurfaceDesc{};
    d.flags = PLAT_DDSD_WIDTH | PLAT_DDSD_HEIGHT;
    d.width = d.height = 16384; // 512 MiB at 16 bits
    // Each side passes the range check, so it is the total that is refused: 16384 * 16384 * 2
    // bytes.
    EXPECT_EQ(PlatDDCreateSurface(dd_, &d, &s), PLAT_DDERR_OUTOFMEMORY);
}

TEST_F(PlatDDrawTest, PixelsAreReachableOnlyThroughOneLockAtATime)
{
    PlatDDSurface* s = Offscreen(8, 4, &k565);
    PlatDDSurfaceDesc d{};
    // Locking a part is not offered, even when the rectangle lies inside the surface.
    const PlatRect part{0, 0, 2, 2};
    EXPECT_EQ(PlatDDSurfaceLock(s, &part, &d, 0), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDSurfaceUnlock(s, nullptr), PLAT_DDERR_NOTLOCKED);
    ASSERT_EQ(PlatDDSurfaceLock(s, nullptr, &d, 0), PLAT_DD_OK);
    EXPECT_NE(d.surface, nullptr);
    EXPECT_NE(d.flags & PLAT_DDSD_LPSURFACE, 0u);
    EXPECT_EQ(d.width, 8);
    PlatDDSurfaceDesc again{};
    // The lock does not nest, even on the thread that holds it. The refused attempt leaves the
    // first lock in force, so the single unlock below succeeds.
    EXPECT_EQ(PlatDDSurfaceLock(s, nullptr, &again, 0), PLAT_DDERR_SURFACEBUSY);
    EXPECT_EQ(PlatDDSurfaceUnlock(s, nullptr), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceRelease(s), 0u);
    surfaces_.clear();
    // The old pointer is passed in on purpose: a released surface is reported as INVALIDOBJECT.
    EXPECT_EQ(PlatDDSurfaceLock(s, nullptr, &d, 0), PLAT_DDERR_INVALIDOBJECT);
}

TEST_F(PlatDDrawTest, StillDrawingIsReturnedOrWaitedOut)
{
    PlatDDSurface* a = Offscreen(4, 4, &k565);
    PlatDDSurface* b = Offscreen(4, 4, &k565);
    PlatDDSurfaceDesc d{};
    // Two failures are queued. The lock without WAIT returns the first; the one with WAIT meets
    // the second, tries again and succeeds. Every try is counted, which makes 1 + 2 = 3.
    PlatDDTestFail(PLAT_DDTEST_LOCK, PLAT_DDERR_WASSTILLDRAWING, 2);
    EXPECT_EQ(PlatDDSurfaceLock(a, nullptr, &d, 0), PLAT_DDERR_WASSTILLDRAWING);
    EXPECT_EQ(PlatDDSurfaceLock(a, nullptr, &d, PLAT_DDLOCK_WAIT), PLAT_DD_OK);
    EXPECT_EQ(PlatDDTestCallCount(PLAT_DDTEST_LOCK), 3u);
    PlatDDSurfaceUnlock(a, nullptr);
    // Here all three failures fall within one waiting copy, so that single call counts four tries.
    PlatDDTestFail(PLAT_DDTEST_BLTFAST, PLAT_DDERR_WASSTILLDRAWING, 3);
    EXPECT_EQ(PlatDDSurfaceBltFast(b, 0, 0, a, nullptr, PLAT_DDBLTFAST_WAIT), PLAT_DD_OK);
    EXPECT_EQ(PlatDDTestCallCount(PLAT_DDTEST_BLTFAST), 4u);
}

// ---- the fast copy ----

TEST_F(PlatDDrawTest, BltFastCopiesUnscaledWithOrWithoutTheSourceKey)
{
    PlatDDSurface* src = Offscreen(4, 3, &k565);
    PlatDDSurface* dst = Offscreen(6, 5, &k565);
    // Column 1 holds the later key value and every other pixel a number of its own, so a misplaced
    // copy shows up. Pixel (2, 1) is 0x100 + 4 + 2 = 0x106.
    Fill16(src, [](int32_t x, int32_t y) { return x == 1 ? 0x1234 : 0x100 + y * 4 + x; });
    Fill16(dst, [](int32_t, int32_t) { return 0x7777; });
    const PlatRect part{1, 0, 3, 2}; // 2 x 2, right and bottom exclusive
    ASSERT_EQ(PlatDDSurfaceBltFast(dst, 4, 3, src, &part, PLAT_DDBLTFAST_NOCOLORKEY), PLAT_DD_OK);
    // The part starts at source (1, 0), so that key-coloured pixel lands on (4, 3) and source (2,
    // 1) on (5, 4). Without the key flag 0x1234 is copied like any other value.
    EXPECT_EQ(Get16(dst, 4, 3), 0x1234);
    EXPECT_EQ(Get16(dst, 5, 4), 0x100 + 4 + 2);
    EXPECT_EQ(Get16(dst, 3, 3), 0x7777);

    // Asking for a keyed copy before the source has a key is an error, not a plain copy.
    EXPECT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, PLAT_DDBLTFAST_SRCCOLORKEY), PLAT_DDERR_NOCOLORKEY);
    const PlatDDColorKey key{0x1234, 0x1234};
    ASSERT_EQ(PlatDDSurfaceSetColorKey(src, PLAT_DDCKEY_SRCBLT, &key), PLAT_DD_OK);
    ASSERT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, PLAT_DDBLTFAST_SRCCOLORKEY), PLAT_DD_OK);
    EXPECT_EQ(Get16(dst, 1, 1), 0x7777); // key pixels stay out
    EXPECT_EQ(Get16(dst, 2, 1), 0x100 + 4 + 2);
    // The key is still set on the source; the flag of each copy decides whether it applies.
    ASSERT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, PLAT_DDBLTFAST_NOCOLORKEY), PLAT_DD_OK);
    EXPECT_EQ(Get16(dst, 1, 1), 0x1234);
    // A null key removes the one set before, which brings back the NOCOLORKEY answer.
    ASSERT_EQ(PlatDDSurfaceSetColorKey(src, PLAT_DDCKEY_SRCBLT, nullptr), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, PLAT_DDBLTFAST_SRCCOLORKEY), PLAT_DDERR_NOCOLORKEY);
}

TEST_F(PlatDDrawTest, BltFastRefusesRectanglesOutsideEitherSurfaceAndOtherFormats)
{
    PlatDDSurface* src = Offscreen(4, 3, &k565);
    PlatDDSurface* dst = Offscreen(6, 5, &k565);
    // The source is 4 x 3 and the target 6 x 5. The rectangles leave the source, are empty ({2, 2,
    // 2, 3}) or run backwards ({3, 1, 2, 2}); the positions push a valid rectangle out of the
    // target, as 3 + 4 = 7 > 6 does. With x = 0x7FFFFFFF, x plus the width does not fit in 32
    // bits, so the bounds test must not rely on that sum.
    struct Case {
        int32_t x, y;
        PlatRect rect;
    } cases[] = {
        {0, 0, {0, 0, 5, 3}},  {0, 0, {-1, 0, 2, 2}},         {0, 0, {0, 0, 4, 4}}, {0, 0, {2, 2, 2, 3}},
        {0, 0, {3, 1, 2, 2}},  {3, 0, {0, 0, 4, 3}},          {0, 3, {0, 0, 4, 3}}, {-1, 0, {0, 0, 1, 1}},
        {0, -1, {0, 0, 1, 1}}, {0x7FFFFFFF, 0, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatDDSurfaceBltFast(dst, c.x, c.y, src, &c.rect, 0), PLAT_DDERR_INVALIDRECT)
            << c.x << "," << c.y << " " << c.rect.left << "," << c.rect.top << "," << c.rect.right << ","
            << c.rect.bottom;
    EXPECT_EQ(PlatDDSurfaceBltFast(dst, 2, 2, src, nullptr, 0), PLAT_DD_OK); // exactly fits
    // 5-5-5 and 5-6-5 have the same depth, but the copy does not convert, so the masks have to
    // match too.
    EXPECT_EQ(PlatDDSurfaceBltFast(Offscreen(6, 5, &k555), 0, 0, src, nullptr, 0), PLAT_DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, 0x2), PLAT_DDERR_INVALIDPARAMS);
    PlatDDSurfaceDesc d{};
    // A lock on the source alone is enough to refuse the copy.
    ASSERT_EQ(PlatDDSurfaceLock(src, nullptr, &d, 0), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceBltFast(dst, 0, 0, src, nullptr, 0), PLAT_DDERR_SURFACEBUSY);
    PlatDDSurfaceUnlock(src, nullptr);
}

TEST_F(PlatDDrawTest, BltFastOntoItselfHandlesOverlapsAndSubBytePixels)
{
    PlatDDSurface* s = Offscreen(8, 8, &k565);
    // Every pixel gets its own number from 0 to 63, so one read from a row already overwritten can
    // be told apart.
    Fill16(s, [](int32_t x, int32_t y) { return y * 8 + x; });
    const PlatRect block{0, 0, 5, 5};
    // Target and source overlap. A plain top-down copy would write 0 over pixel (2, 1) before its
    // value 10 had been read for (4, 2); the copy has to work as if the source were read in full
    // first.
    ASSERT_EQ(PlatDDSurfaceBltFast(s, 2, 1, s, &block, 0), PLAT_DD_OK); // down and right
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 5; ++x)
            ASSERT_EQ(Get16(s, x + 2, y + 1), y * 8 + x) << x << "," << y;

    // 4-bit pixels at an odd position, keyed, moved right within the same rows.
    const PlatDDPixelFormat f4 = Indexed(PLAT_DDPF_PALETTEINDEXED4, 4);
    PlatDDSurface* n = Offscreen(9, 2, &f4);
    PlatDDSurfaceDesc d{};
    ASSERT_EQ(PlatDDSurfaceLock(n, nullptr, &d, 0), PLAT_DD_OK);
    uint8_t* row = static_cast<uint8_t*>(d.surface);
    // Two pixels share a byte, the left one in the high half. Nine pixels take four and a half
    // bytes, so the last 0 lies past the row's end.
    const uint8_t pattern[5] = {0x12, 0x34, 0x56, 0x78, 0x90}; // pixels 1 2 3 4 5 6 7 8 9
    std::memcpy(row, pattern, 5);
    PlatDDSurfaceUnlock(n, nullptr);
    const PlatDDColorKey key{3, 3};
    PlatDDSurfaceSetColorKey(n, PLAT_DDCKEY_SRCBLT, &key);
    // Source pixels 0 to 4 (values 1 2 3 4 5) go to positions 3 to 7. The move is by an odd count,
    // so pixels change halves of their bytes, and positions 3 and 4 are both source and target.
    const PlatRect first{0, 0, 5, 1};
    ASSERT_EQ(PlatDDSurfaceBltFast(n, 3, 0, n, &first, PLAT_DDBLTFAST_SRCCOLORKEY), PLAT_DD_OK);
    ASSERT_EQ(PlatDDSurfaceLock(n, nullptr, &d, 0), PLAT_DD_OK);
    row = static_cast<uint8_t*>(d.surface);
    // 1 2 3 1 2 6 4 5 9: the 3 (key) was not copied to pixel 5.
    EXPECT_EQ(row[0], 0x12);
    EXPECT_EQ(row[1], 0x31);
    EXPECT_EQ(row[2], 0x26);
    EXPECT_EQ(row[3], 0x45);
    // Only the high half belongs to the row, as pixel 8; the low half is masked off because it
    // holds no pixel.
    EXPECT_EQ(row[4] & 0xF0, 0x90);
    PlatDDSurfaceUnlock(n, nullptr);
}

// ---- loss and restore ----

TEST_F(PlatDDrawTest, LostSurfacesRefuseWorkUntilRestoredEmpty)
{
    FullScreen(64, 48, 16);
    PlatDDSurface* primary = Primary();
    PlatDDSurface* back = Offscreen(64, 48, nullptr);
    // A non-zero fill, so that the 0 read after the restore shows the old content is gone.
    Fill16(back, [](int32_t, int32_t) { return 0xABCD; });
    PlatDDTestLoseSurfaces();
    PlatDDSurfaceDesc d{};
    EXPECT_EQ(PlatDDSurfaceIsLost(back), PLAT_DDERR_SURFACELOST);
    EXPECT_EQ(PlatDDSurfaceLock(back, nullptr, &d, 0), PLAT_DDERR_SURFACELOST);
    EXPECT_EQ(PlatDDSurfaceBltFast(primary, 0, 0, back, nullptr, 0), PLAT_DDERR_SURFACELOST);
    // The failed restore leaves the surface lost, and a second attempt can still bring it back.
    PlatDDTestFail(PLAT_DDTEST_RESTORE, PLAT_DDERR_GENERIC, 1);
    EXPECT_EQ(PlatDDSurfaceRestore(back), PLAT_DDERR_GENERIC);
    EXPECT_EQ(PlatDDSurfaceRestore(back), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceIsLost(back), PLAT_DD_OK);
    EXPECT_EQ(Get16(back, 5, 5), 0);
    // Restoring is done surface by surface: the source is usable again, but the copy is refused
    // while its target is still lost.
    EXPECT_EQ(PlatDDSurfaceBltFast(primary, 0, 0, back, nullptr, 0), PLAT_DDERR_SURFACELOST);
    EXPECT_EQ(PlatDDSurfaceRestore(primary), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceBltFast(primary, 0, 0, back, nullptr, 0), PLAT_DD_OK);

    // A new mode loses everything; the old primary cannot come back in it.
    ASSERT_EQ(PlatDDSetDisplayMode(dd_, 64, 48, 32, 0, 0), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceIsLost(primary), PLAT_DDERR_SURFACELOST);
    EXPECT_EQ(PlatDDSurfaceRestore(primary), PLAT_DDERR_WRONGMODE);
    // The off-screen surface can be restored across the change of depth, unlike the primary.
    EXPECT_EQ(PlatDDSurfaceRestore(back), PLAT_DD_OK);
}

TEST_F(PlatDDrawTest, ARendererResetLosesTheSurfaces)
{
    PlatDDSurface* s = Offscreen(4, 4, &k565);
    SDL_Event e{};
    e.type = SDL_RENDER_DEVICE_RESET;
    SDL_PushEvent(&e);
    // The loss is already visible while the event is still queued; Drain comes afterwards and just
    // empties the queue.
    EXPECT_EQ(PlatDDSurfaceIsLost(s), PLAT_DDERR_SURFACELOST);
    Drain();
}

// ---- palettes ----

TEST_F(PlatDDrawTest, PalettesHaveTheirSizeAndFitOnlySurfacesOfThatDepth)
{
    std::vector<PlatPaletteEntry> entries(256, PlatPaletteEntry{1, 2, 3, 0});
    PlatDDPalette* p = nullptr;
    // Exactly one size must be named in the caps: none is refused here and two are refused next.
    EXPECT_EQ(PlatDDCreatePalette(Object(), 0, entries.data(), &p), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDCreatePalette(dd_, PLAT_DDPCAPS_4BIT | PLAT_DDPCAPS_8BIT, entries.data(), &p),
              PLAT_DDERR_INVALIDPARAMS);
    PlatDDPalette* p16 = Palette(PLAT_DDPCAPS_4BIT, entries);
    PlatDDPalette* p256 = Palette(PLAT_DDPCAPS_8BIT | PLAT_DDPCAPS_ALLOW256, entries);
    const PlatPaletteEntry red{255, 0, 0, 0};
    // The arguments after the flags are the first entry and the count. Entry 15 is the last of a
    // 16-colour palette, so start 16 is out of range, as is a count of 256.
    EXPECT_EQ(PlatDDPaletteSetEntries(p16, 0, 15, 1, &red), PLAT_DD_OK);
    EXPECT_EQ(PlatDDPaletteSetEntries(p16, 0, 0, 256, entries.data()), PLAT_DDERR_INVALIDPARAMS);
    EXPECT_EQ(PlatDDPaletteSetEntries(p16, 0, 16, 1, &red), PLAT_DDERR_INVALIDPARAMS);
    PlatPaletteEntry out[16];
    ASSERT_EQ(PlatDDPaletteGetEntries(p16, 0, 0, 16, out), PLAT_DD_OK);
    // Still the red set above, so the refused call with 256 entries did not write its first
    // sixteen either.
    EXPECT_EQ(out[15].red, 255);
    EXPECT_EQ(out[14].blue, 3);

    const PlatDDPixelFormat f4 = Indexed(PLAT_DDPF_PALETTEINDEXED4, 4);
    PlatDDSurface* s4 = Offscreen(4, 4, &f4);
    PlatDDSurface* s8 = Offscreen(4, 4, &k8);
    EXPECT_EQ(PlatDDSurfaceSetPalette(s4, p256), PLAT_DDERR_INVALIDPIXELFORMAT);
    EXPECT_EQ(PlatDDSurfaceSetPalette(s4, p16), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceSetPalette(s8, p256), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceSetPalette(Offscreen(4, 4, &k565), p256), PLAT_DDERR_INVALIDPIXELFORMAT);
    // The surface's reference keeps the palette alive after its creator lets go.
    EXPECT_EQ(PlatDDPaletteRelease(p256), 1u);
    // p256 was registered last, so this removes its entry and leaves p16 for TearDown.
    palettes_.pop_back();
    EXPECT_EQ(PlatDDPaletteSetEntries(p256, 0, 0, 1, &red), PLAT_DD_OK);
    // Detaching drops the last reference to p256, which is why the next call on it reports
    // INVALIDOBJECT.
    EXPECT_EQ(PlatDDSurfaceSetPalette(s8, nullptr), PLAT_DD_OK);
    EXPECT_EQ(PlatDDPaletteSetEntries(p256, 0, 0, 1, &red), PLAT_DDERR_INVALIDOBJECT);
}

// ---- the primary on screen ----

TEST_F(PlatDDrawTest, A16BitPrimaryReachesTheWindowsFrame)
{
    FullScreen(64, 48, 16);
    PlatDDSurface* primary = Primary();
    PlatDDSurface* back = Offscreen(64, 48, nullptr);
    // x and y have different factors, so swapped or shifted pixels give other colours; the mask
    // keeps the value within 16 bits.
    auto value = [](int32_t x, int32_t y) { return uint32_t((x * 977 + y * 131) & 0xFFFF); };
    Fill16(back, value);
    ASSERT_EQ(PlatDDSurfaceBltFast(primary, 0, 0, back, nullptr, 0), PLAT_DD_OK);
    std::vector<uint32_t> frame = Shown(64, 48);
    for (int32_t y = 0; y < 48; ++y)
        for (int32_t x = 0; x < 64; ++x)
            ASSERT_EQ(frame[size_t(y) * 64 + size_t(x)], Rgb565(value(x, y))) << x << "," << y;

    // Only the copied part changes; nothing is shown before the layer is asked.
    Fill16(back, [](int32_t, int32_t) { return 0xFFFF; });
    // Two pixels wide and one high. Copied to (3, 4) it covers x = 3 and 4 of row 4, and x = 5
    // must keep its old colour.
    const PlatRect part{10, 20, 12, 21};
    ASSERT_EQ(PlatDDSurfaceBltFast(primary, 3, 4, back, &part, 0), PLAT_DD_OK);
    PlatPresent();
    std::vector<uint32_t> before(64 * 48);
    PlatTestReadFrame(hwnd_, before.data(), before.size(), nullptr, nullptr);
    EXPECT_EQ(before, frame);
    frame = Shown(64, 48);
    EXPECT_EQ(frame[4 * 64 + 3], 0xFFFFFFFFu);
    EXPECT_EQ(frame[4 * 64 + 4], 0xFFFFFFFFu);
    EXPECT_EQ(frame[4 * 64 + 5], Rgb565(value(5, 4)));
}

TEST_F(PlatDDrawTest, An8BitPrimaryShowsThroughItsPaletteAndRecoloursWhenItChanges)
{
    FullScreen(32, 16, 8);
    PlatDDSurface* primary = Primary();
    PlatDDSurfaceDesc d{};
    // Row y is filled with the index y * 16 + 1, so row 5 holds 81 (0x51) and row 4 holds 65
    // (0x41). The colours expected below follow from these two.
    ASSERT_EQ(PlatDDSurfaceLock(primary, nullptr, &d, 0), PLAT_DD_OK);
    for (int32_t y = 0; y < 16; ++y)
        std::memset(static_cast<uint8_t*>(d.surface) + size_t(y) * size_t(d.pitch), y * 16 + 1, 32);
    PlatDDSurfaceUnlock(primary, nullptr);
    EXPECT_EQ(Shown(32, 16)[5 * 32], 0xFF515151u); // no palette: grey ramp

    std::vector<PlatPaletteEntry> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[size_t(i)] = PlatPaletteEntry{uint8_t(i), uint8_t(255 - i), 7, 0};
    PlatDDPalette* p = Palette(PLAT_DDPCAPS_8BIT | PLAT_DDPCAPS_ALLOW256, entries);
    ASSERT_EQ(PlatDDSurfaceSetPalette(primary, p), PLAT_DD_OK);
    std::vector<uint32_t> frame = Shown(32, 16);
    // Entry 81 is red 0x51, green 255 - 81 = 0xAE and blue 7. The last pixel of the row is read,
    // so the full width is covered.
    EXPECT_EQ(frame[5 * 32 + 31], 0xFF51AE07u);
    const PlatPaletteEntry blue{0, 0, 255, 0};
    // Changes one entry while the primary's pixels stay as they are. Row 5 must turn blue on the
    // next show, and row 4, which uses entry 65, must keep its colour.
    ASSERT_EQ(PlatDDPaletteSetEntries(p, 0, 81, 1, &blue), PLAT_DD_OK);
    frame = Shown(32, 16);
    EXPECT_EQ(frame[5 * 32 + 31], 0xFF0000FFu);
    EXPECT_EQ(frame[4 * 32], 0xFF41BE07u);
}

TEST_F(PlatDDrawTest, ALockOnAnotherThreadIsShownAfterItsUnlockOnly)
{
    FullScreen(16, 8, 32);
    PlatDDSurface* primary = Primary();
    // Passes the turn between the threads: 1 means locked and drawn, 2 that the main thread has
    // looked at the frame, 3 that the lock is released. The order of events does not depend on
    // timing.
    std::atomic<int> step{0};
    std::thread drawer([&] {
        PlatDDSurfaceDesc d{};
        if (PlatDDSurfaceLock(primary, nullptr, &d, 0) != PLAT_DD_OK)
            return;
        // The top byte is left zero; in the frame the pixel appears with 0xFF there.
        static_cast<uint32_t*>(d.surface)[3] = 0x00123456u;
        step = 1;
        // Holds the lock until the main thread has read the frame.
        while (step.load() != 2)
            PlatSleep(1);
        PlatDDSurfaceUnlock(primary, nullptr);
        step = 3;
    });
    while (step.load() != 1)
        PlatSleep(1);
    EXPECT_EQ(Shown(16, 8)[3], 0xFF000000u); // locked: the drawing waits
    step = 2;
    while (step.load() != 3)
        PlatSleep(1);
    drawer.join();
    EXPECT_EQ(Shown(16, 8)[3], 0xFF123456u);
}

TEST_F(PlatDDrawTest, SdlCallsRefuseOtherThreadsWhileSurfaceCallsWork)
{
    // Object and surface are made on the test's own thread, because creation on another one is
    // refused.
    PlatDD* dd = Object();
    PlatDDSurface* s = Offscreen(4, 4, &k565);
    PlatDDResult level = 0, mode = 0, create = 0, lock = 0;
    std::thread other([&] {
        PlatDD* extra = nullptr;
        level = PlatDDSetCooperativeLevel(dd, hwnd_, kExclusive);
        mode = PlatDDSetDisplayMode(dd, 64, 48, 16, 0, 0);
        create = PlatDDCreate(&extra);
        PlatDDSurfaceDesc d{};
        lock = PlatDDSurfaceLock(s, nullptr, &d, 0);
        PlatDDSurfaceUnlock(s, nullptr);
        PlatDDShowPrimary(); // does nothing here
    });
    // The results are plain variables; joining the thread first makes its writes visible before
    // they are read.
    other.join();
    EXPECT_EQ(level, PLAT_DDERR_WRONGTHREAD);
    EXPECT_EQ(mode, PLAT_DDERR_WRONGTHREAD);
    EXPECT_EQ(create, PLAT_DDERR_WRONGTHREAD);
    EXPECT_EQ(lock, PLAT_DD_OK);
}

TEST_F(PlatDDrawTest, ReleasingTheObjectFirstKeepsItsSurfacesUsable)
{
    FullScreen(16, 8, 16);
    PlatDDSurface* primary = Primary();
    EXPECT_EQ(PlatDDRelease(dd_), 1u); // the primary holds the object
    // The fixture's reference is gone, so TearDown must not release it again.
    dd_ = nullptr;
    PlatDDSurfaceDesc d{};
    EXPECT_EQ(PlatDDSurfaceLock(primary, nullptr, &d, 0), PLAT_DD_OK);
    EXPECT_EQ(PlatDDSurfaceUnlock(primary, nullptr), PLAT_DD_OK);
    int fullscreen = 0;
    PlatDDTestWindowState(hwnd_, &fullscreen, nullptr, nullptr);
    // The primary still keeps the object alive, and with it the full-screen window. Releasing that
    // surface drops the last reference, and the window leaves full screen.
    EXPECT_EQ(fullscreen, 1);
    EXPECT_EQ(PlatDDSurfaceRelease(primary), 0u);
    surfaces_.clear();
    PlatDDTestWindowState(hwnd_, &fullscreen, nullptr, nullptr);
    EXPECT_EQ(fullscreen, 0);
}

TEST_F(PlatDDrawTest, ADestroyedWindowIsNeverTouched)
{
    FullScreen(16, 8, 16);
    PlatDDSurface* primary = Primary();
    ASSERT_EQ(PlatDestroyWindow(hwnd_), 1);
    // Surfaces do not depend on the window: a new one can still take the mode's format, and
    // copying to the primary works.
    PlatDDSurface* back = Offscreen(16, 8, nullptr);
    EXPECT_EQ(PlatDDSurfaceBltFast(primary, 0, 0, back, nullptr, 0), PLAT_DD_OK);
    // These two calls have no result to check; the test needs them to return with the window gone.
    PlatDDShowPrimary();
    PlatPresent();
    // The same mode was accepted before; with its window destroyed the object no longer holds the
    // exclusive level.
    EXPECT_EQ(PlatDDSetDisplayMode(dd_, 16, 8, 16, 0, 0), PLAT_DDERR_NOEXCLUSIVEMODE);
}

} // namespace
