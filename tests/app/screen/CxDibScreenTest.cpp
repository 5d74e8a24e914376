// The window screen: DIB-section layout, raw blits between sections, presenting
// rectangles to the window (16-bit, and 8-bit through the screen's palette), the
// palette rebuild and the failures.
#include "app/screen/CxDibScreen.h"
#include "app/screen/CxDibSection.h"
#include "app/screen/CxPal.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

namespace {

using screentest::Rgb555;
using surftest::Pixels;

class CxDibScreenTest : public screentest::ScreenTest {};

// A section made with the test window's device context, as the screen makes its own.
class WindowSection : public CxDibSection {
public:
    explicit WindowSection(void* hwnd) { m_hWindowDC = PlatGetDC(hwnd); }
};

// Row by row values v(x, y) into the surface.
template <class F>
void Paint(CxDrawSurface& s, F v)
{
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            s.SetPixel(x, y, v(x, y));
}

TEST_F(CxDibScreenTest, SectionRowsArePaddedToFourBytes)
{
    struct Case {
        int32_t width, bpp, pitch, format;
    } cases[] = {{3, 8, 4, KIV_PF_PALETTE},
                 {5, 16, 12, KIV_PF_555},
                 {3, 24, 12, KIV_PF_888},
                 {5, 32, 20, KIV_PF_888},
                 {640, 16, 1280, KIV_PF_555}};
    g_nScreenPixelFormat = KIV_PF_565; // a 16-bit section is 5-5-5 whatever the screen runs in
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * 100 + c.bpp);
        WindowSection s(m_hWnd);
        ASSERT_EQ(s.CreateSurface(c.width, 3, c.bpp, -1), 0);
        EXPECT_EQ(s.GetPitch(), c.pitch);
        EXPECT_EQ(s.GetPixelFormat(), c.format);
        EXPECT_EQ(s.GetUserFlags(), uint32_t(KIV_SURF_DIBSECTION));
        EXPECT_NE(s.GetMemoryDC(), nullptr);
        // The last byte of the padded memory is addressable and zeroed.
        std::vector<uint8_t> bytes = surftest::Bytes(s);
        ASSERT_EQ(bytes.size(), size_t(c.pitch) * 3);
        EXPECT_EQ(bytes.back(), 0);
        s.Destroy();
        EXPECT_EQ(s.GetMemoryDC(), nullptr);
        EXPECT_EQ(s.GetBits(), nullptr);
    }
}

TEST_F(CxDibScreenTest, BlitsBetweenSectionsCopyRawValuesIgnoringKeyAndEffect)
{
    WindowSection src(m_hWnd), dst(m_hWnd);
    ASSERT_EQ(src.CreateSurface(8, 6, 8, -1), 0);
    ASSERT_EQ(dst.CreateSurface(8, 6, 8, -1), 0);
    Paint(src, [](int32_t x, int32_t y) { return uint32_t((x + y) % 3 == 0 ? 5 : 10 * y + x); });
    src.SetColorKey(5);
    Paint(dst, [](int32_t, int32_t) { return 200u; });
    ST_BLIT_EFFECT half{};
    half.op = BLTFX_HALFMIX;

    CxRect from(1, 1, 4, 3);
    EXPECT_EQ(src.BltTo(&dst, 2, 1, &from, 5, &half), 0);
    for (int32_t y = 0; y < 6; y++)
        for (int32_t x = 0; x < 8; x++) {
            bool inside = x >= 2 && x <= 5 && y >= 1 && y <= 3;
            ASSERT_EQ(dst.GetPixel(x, y), inside ? src.GetPixel(x - 1, y) : 200u) << x << "," << y;
        }

    // Blt: the destination rectangle's size from the source's top-left, unscaled.
    Paint(dst, [](int32_t, int32_t) { return 200u; });
    CxRect to(0, 0, 2, 1);
    CxRect big(3, 2, 7, 5);
    EXPECT_EQ(src.Blt(&dst, &to, &big, KIV_NO_KEY, &half), 0);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(3, 2));
    EXPECT_EQ(dst.GetPixel(2, 1), src.GetPixel(5, 3));
    EXPECT_EQ(dst.GetPixel(3, 0), 200u);
    EXPECT_EQ(dst.GetPixel(0, 2), 200u);

    // To a plain surface, even one that carries the flag, the surface blit runs
    // and honours the key.
    for (uint32_t flags : {0u, uint32_t(KIV_SURF_DIBSECTION)}) {
        SCOPED_TRACE(flags);
        CxDrawSurface plain;
        ASSERT_EQ(plain.CreateSurface(8, 6, 8, -1), 0);
        plain.SetUserFlags(flags);
        Paint(plain, [](int32_t, int32_t) { return 200u; });
        EXPECT_EQ(src.BltTo(&plain, 0, 0, nullptr, KIV_NO_KEY, nullptr), 0);
        EXPECT_EQ(plain.GetPixel(0, 0), 200u) << "key pixel skipped";
        EXPECT_EQ(plain.GetPixel(1, 0), 1u);
    }
}

TEST_F(CxDibScreenTest, PresentCopiesOnlyTheRectangleToTheWindow)
{
    CxDibScreen* screen = MakeScreen(16);
    ASSERT_EQ(screen->GetError(), 0);
    EXPECT_EQ(screen->GetDrawSurface(), static_cast<CxDrawSurface*>(screen));
    EXPECT_EQ(screen->GetPixelFormat(), KIV_PF_555);
    const uint32_t red = 0x7C00, green = 0x03E0, blue = 0x001F;

    screen->FillRect(nullptr, red);
    EXPECT_EQ(screen->Present(nullptr), 0);
    std::vector<uint32_t> f = Frame();
    EXPECT_EQ(At(f, 0, 0), 0xFFFF0000u);
    EXPECT_EQ(At(f, kWidth - 1, kHeight - 1), 0xFFFF0000u);

    screen->FillRect(nullptr, blue);
    CxRect part(10, 20, 29, 24);
    screen->FillRect(&part, green);
    CxRect request(10, 20, 29, 24);
    EXPECT_EQ(screen->Present(&request), 0);
    // An empty rectangle copies nothing when no cursor needs drawing.
    CxRect none;
    EXPECT_EQ(screen->Present(&none), 0);
    f = Frame();
    EXPECT_EQ(At(f, 10, 20), 0xFF00FF00u);
    EXPECT_EQ(At(f, 29, 24), 0xFF00FF00u);
    EXPECT_EQ(At(f, 30, 24), 0xFFFF0000u) << "the blue outside was not presented";
    EXPECT_EQ(At(f, 10, 25), 0xFFFF0000u);

    // A rectangle reaching past the screen is clipped to it.
    CxRect wide(-50, kHeight - 2, kWidth + 50, kHeight + 50);
    EXPECT_EQ(screen->Present(&wide), 0);
    f = Frame();
    EXPECT_EQ(At(f, 0, kHeight - 1), Rgb555(blue));
    EXPECT_EQ(At(f, 0, kHeight - 3), 0xFFFF0000u);
    FreeScreen(screen);
}

TEST_F(CxDibScreenTest, EightBitScreenShowsThePaletteColours)
{
    CxOSPalette first;
    ASSERT_EQ(first.CreateDefault(0), 0);
    first.GetEntries()[100] = ST_PALENTRY{30, 200, 10, 0}; // blue, green, red
    ASSERT_EQ(first.CreateOSPalette(first.GetEntries(), 256, 0), 0);

    CxDibScreen* screen = MakeScreen(8, &first);
    ASSERT_EQ(screen->GetError(), 0);
    EXPECT_EQ(static_cast<CxScreenSurface*>(screen)->GetPalette(), &first);
    screen->SetPixel(0, 0, 100);
    screen->SetPixel(1, 0, 7);
    screen->SetPixel(2, 0, 255);
    EXPECT_EQ(screen->Present(nullptr), 0);
    std::vector<uint32_t> f = Frame();
    EXPECT_EQ(At(f, 0, 0), 0xFF0AC81Eu) << "index 100 through the screen's palette";
    EXPECT_EQ(At(f, 1, 0), 0xFFC0C0C0u);
    EXPECT_EQ(At(f, 2, 0), 0xFFFFFFFFu);
    EXPECT_EQ(screen->CxDrawSurface::GetPalette()[300], 10) << "drawing sees the same colours";

    // A second palette rebuilds the section: the picture starts blank and takes
    // the new colours; the window context keeps the palette it had.
    CxOSPalette second;
    ASSERT_EQ(second.CreateDefault(0), 0);
    second.GetEntries()[100] = ST_PALENTRY{0, 0, 250, 0};
    ASSERT_EQ(second.CreateOSPalette(second.GetEntries(), 256, 0), 0);
    PlatPalette* before = PlatSelectPalette(screen->GetWindowDC(), PlatGetDefaultPalette(), 0);
    PlatSelectPalette(screen->GetWindowDC(), before, 0);
    EXPECT_EQ(static_cast<CxScreenSurface*>(screen)->SetPalette(&second), 0);
    EXPECT_EQ(PlatSelectPalette(screen->GetWindowDC(), before, 0), before);
    EXPECT_EQ(screen->GetPixel(0, 0), 0u);
    EXPECT_EQ(screen->GetPixel(1, 0), 0u);
    screen->SetPixel(0, 0, 100);
    EXPECT_EQ(screen->Present(nullptr), 0);
    f = Frame();
    EXPECT_EQ(At(f, 0, 0), 0xFFFA0000u);
    EXPECT_EQ(At(f, 1, 0), 0xFF000000u);
    FreeScreen(screen);
}

TEST_F(CxDibScreenTest, ScreenWithoutWindowContextFailsAndIgnoresCalls)
{
    void* gone = PlatCreateWindow("KivScreenTest", "gone", PLAT_WS_POPUP, 0, 0, 8, 8);
    ASSERT_NE(gone, nullptr);
    PlatDestroyWindow(gone);
    CxDibScreen screen;
    EXPECT_EQ(screen.Init(gone), KIV_ERR_UNKNOWN);
    ASSERT_FALSE(surftest::Reports().empty());
    EXPECT_EQ(surftest::Reports().back().text, " ::GetDC() failed");
    CxOSPalette pal;
    EXPECT_EQ(static_cast<CxScreenSurface*>(&screen)->SetPalette(&pal), KIV_ERR_UNKNOWN);
    EXPECT_EQ(static_cast<CxScreenSurface*>(&screen)->GetPalette(), nullptr);
    EXPECT_EQ(screen.Present(nullptr), KIV_ERR_UNKNOWN);
    EXPECT_EQ(screen.Shutdown(), KIV_ERR_UNKNOWN);
}

} // namespace
