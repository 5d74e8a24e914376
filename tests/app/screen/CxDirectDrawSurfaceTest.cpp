// Full-screen surfaces: pixels mapped only under the cache lock, fast copies
// between two of them (the source's own key, no scaling, refused rectangles),
// keys and palettes given to the layer, a surface without a display object, and
// pixels parked by the cache coming back.
#include "graphics/CxSurfaceLock.h"
#include "tests/support/DirectDrawTestSupport.h"

namespace {

using surftest::Pixels;
using surftest::Reports;

// Exposes the layer's palette of the surface.
class PaletteProbe : public CxDirectDrawSurface {
public:
    PlatDDPalette* LayerPalette() const { return m_pDDPalette; }
};

class CxDirectDrawSurfaceTest : public ddtest::DirectDrawTest {
protected:
    void SetUp() override
    {
        DirectDrawTest::SetUp();
        m_pScreen = MakeFullScreen(16);
    }
    // w x h at 16 bits with value(x, y).
    template <class F>
    static void Paint(CxDrawSurface& s, F value)
    {
        for (int32_t y = 0; y < s.GetHeight(); y++)
            for (int32_t x = 0; x < s.GetWidth(); x++)
                s.SetPixel(x, y, value(x, y));
    }

    CxDirectDrawScreen* m_pScreen = nullptr;
};

TEST_F(CxDirectDrawSurfaceTest, PixelsExistOnlyWhileTheCacheLockHoldsThem)
{
    CxDirectDrawSurface s;
    ASSERT_EQ(s.CreateSurface(8, 4, 16, -1), 0);
    EXPECT_TRUE(s.TestUserFlags(KIV_SURF_DIRECTDRAW));
    EXPECT_NE(s.GetDirectDrawSurface(), nullptr);
    EXPECT_EQ(s.GetBits(), nullptr);
    EXPECT_FALSE(s.IsLocked());
    s.Lock();
    uint8_t* p = s.GetBits();
    EXPECT_NE(p, nullptr);
    EXPECT_TRUE(s.IsLocked());
    s.Lock();
    EXPECT_EQ(s.GetBits(), p);
    s.Unlock();
    EXPECT_EQ(s.GetBits(), p);
    s.Unlock();
    EXPECT_EQ(s.GetBits(), nullptr);
    EXPECT_FALSE(s.IsLocked());
    // Drawing works through it all the same.
    s.FillRect(nullptr, 0x1234);
    EXPECT_EQ(s.GetPixel(7, 3), 0x1234u);
}

TEST_F(CxDirectDrawSurfaceTest, CopiesBetweenTwoUseTheSourcesOwnKeyAndNoScaling)
{
    CxDirectDrawSurface src;
    CxDirectDrawSurface dst;
    ASSERT_EQ(src.CreateSurface(4, 4, 16, -1), 0);
    ASSERT_EQ(dst.CreateSurface(10, 10, 16, -1), 0);
    Paint(src, [](int32_t x, int32_t y) { return x == y ? 5u : 7u; });
    dst.FillRect(nullptr, 1);
    src.SetColorKey(5);
    // The key passed is ignored: the source's key (5) is what stays out.
    ASSERT_EQ(src.BltTo(&dst, 1, 1, nullptr, 7, nullptr), 0);
    EXPECT_EQ(dst.GetPixel(1, 1), 1u);
    EXPECT_EQ(dst.GetPixel(2, 1), 7u);
    EXPECT_EQ(dst.GetPixel(4, 4), 1u);

    // A larger destination rectangle takes the source rectangle unscaled at its
    // top-left.
    dst.FillRect(nullptr, 1);
    src.SetColorKey(KIV_NO_KEY);
    const CxRect to(5, 5, 9, 9);
    const CxRect from(0, 0, 1, 1);
    ASSERT_EQ(src.Blt(&dst, &to, &from, KIV_NO_KEY, nullptr), 0);
    EXPECT_EQ(dst.GetPixel(5, 5), 5u);
    EXPECT_EQ(dst.GetPixel(6, 5), 7u);
    EXPECT_EQ(dst.GetPixel(7, 5), 1u);
    EXPECT_EQ(dst.GetPixel(5, 7), 1u);

    // A copy that does not fit is refused quietly.
    dst.FillRect(nullptr, 1);
    EXPECT_EQ(src.BltTo(&dst, 8, 8, nullptr, KIV_NO_KEY, nullptr), 0);
    EXPECT_EQ(dst.GetPixel(8, 8), 1u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CxDirectDrawSurfaceTest, OtherDestinationsTakeTheSurfaceBlitWithKeyAndEffect)
{
    CxDirectDrawSurface src;
    ASSERT_EQ(src.CreateSurface(4, 4, 16, -1), 0);
    Paint(src, [](int32_t x, int32_t) { return x == 0 ? 5u : 9u; });
    src.SetColorKey(5);
    CxDrawSurface plain;
    ASSERT_EQ(plain.CreateSurface(4, 4, 16, -1), 0);
    plain.SetPixelFormat(src.GetPixelFormat());
    plain.FillRect(nullptr, 1);
    const ST_BLIT_EFFECT fill{BLTFX_SILHOUETTE, {3}, 0, 0};
    ASSERT_EQ(src.BltTo(&plain, 0, 0, nullptr, KIV_NO_KEY, &fill), 0);
    EXPECT_EQ(plain.GetPixel(0, 0), 1u); // key
    EXPECT_EQ(plain.GetPixel(1, 0), 3u); // silhouette
    // A plain surface that carries the flag is no full-screen surface.
    plain.SetUserFlags(KIV_SURF_DIRECTDRAW);
    ASSERT_EQ(src.BltTo(&plain, 0, 0, nullptr, KIV_NO_KEY, nullptr), 0);
    EXPECT_EQ(plain.GetPixel(1, 0), 9u);
}

TEST_F(CxDirectDrawSurfaceTest, NoKeyReachesTheLayerAsNoKey)
{
    CxDirectDrawSurface src;
    CxDirectDrawSurface dst;
    ASSERT_EQ(src.CreateSurface(2, 1, 16, -1), 0);
    ASSERT_EQ(dst.CreateSurface(2, 1, 16, -1), 0);
    src.FillRect(nullptr, 0xFFFF);
    src.SetColorKey(0xFFFF);
    src.SetColorKey(KIV_NO_KEY);
    dst.FillRect(nullptr, 0);
    src.BltTo(&dst, 0, 0, nullptr, KIV_NO_KEY, nullptr);
    EXPECT_EQ(dst.GetPixel(1, 0), 0xFFFFu);
}

TEST_F(CxDirectDrawSurfaceTest, ASmallPaletteGetsItsOwnEntriesEveryTime)
{
    PaletteProbe s;
    ASSERT_EQ(s.CreateSurface(4, 4, 4, -1), 0);
    uint8_t rgb[768] = {};
    rgb[15 * 3] = 200;
    s.SetPalette(rgb);
    ASSERT_NE(s.LayerPalette(), nullptr);
    rgb[15 * 3] = 100;
    s.SetPalette(rgb); // the second time updates the layer's 16 entries
    PlatPaletteEntry e[16];
    ASSERT_EQ(PlatDDPaletteGetEntries(s.LayerPalette(), 0, 0, 16, e), PLAT_DD_OK);
    EXPECT_EQ(e[15].red, 100);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(CxDirectDrawSurfaceTest, WithoutADisplayObjectALockReportsNoSurface)
{
    FreeScreen(m_pScreen);
    m_pScreen = nullptr;
    CxDirectDrawSurface s;
    EXPECT_EQ(s.CreateSurface(4, 4, 16, -1), 0);
    EXPECT_EQ(s.GetDirectDrawSurface(), nullptr);
    s.FillRect(nullptr, 1);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].code, 13);
    EXPECT_EQ(Reports()[0].text, "No surface available.");
}

TEST_F(CxDirectDrawSurfaceTest, PixelsParkedByTheCacheComeBack)
{
    CxDirectDrawSurface s;
    ASSERT_EQ(s.CreateSurface(6, 3, 16, -1), 0);
    Paint(s, [](int32_t x, int32_t y) { return uint32_t(0x100 + y * 6 + x); });
    const std::vector<uint32_t> before = Pixels(s);
    ASSERT_EQ(s.Unload(1), 1);
    EXPECT_TRUE(s.HasTempFile());
    EXPECT_EQ(s.GetDirectDrawSurface(), nullptr);
    EXPECT_EQ(Pixels(s), before);
    EXPECT_FALSE(s.HasTempFile());
}

} // namespace
