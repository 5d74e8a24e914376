// Text sprites drawn by the display tree into a 16-bit screen with the built-in
// font: the 4-pixel margin, a transparent background taken from the screen that
// renders again after partial redraws, a filled background, a new image when the
// size changes, no font, and the common look where only the glyphs show.
#include "tests/support/AppTestUtil.h"

#include "app/widgets/CxCommonDrawText.h"
#include "app/display/CxDrawText.h"
#include "graphics/CxFont.h"

using apptest::DisplayTest;

namespace {

// Draws text sprites into a 64 x 32 surface through the display tree and judges the result by
// counting pixels of three known colours. The fixture fills the screen, makes a root of its size
// and redraws once, so a test starts with an empty dirty list. Setting a text shows the sprite and
// queues its area; the following RedrawDirtyRects renders the sprite's image and puts it on the
// screen. NeedsRender tells whether another render is still due.
const uint32_t kScreen = 0x1234; // the screen's background
const uint32_t kInk = 0xF800;
const uint32_t kPaper = 0x001F;

class DrawTextTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The font has to exist before a sprite selects it, since a sprite without one renders
        // nothing.
        ASSERT_EQ(CreateBuiltInFont(), 0);
        screen.FillRect(nullptr, kScreen);
        InitRootDisplayObject(&screen);
        // Uses up the whole-surface rectangle queued by the root; left in the list, it would
        // swallow the sprite's own rectangle.
        RedrawDirtyRects(&screen);
    }
    void TearDown() override
    {
        // Sprites local to a test body are already destroyed here, so they no longer use the font.
        DestroyBuiltInFont();
        DisplayTest::TearDown();
    }

    // Pixels of the colour in the screen rectangle.
    int Count(uint32_t colour, const CxRect& r)
    {
        int n = 0;
        // Both edges are included, so the rectangle (0,0,63,31) stands for 64 * 32 pixels.
        for (int32_t y = r.top; y <= r.bottom; y++)
            for (int32_t x = r.left; x <= r.right; x++)
                n += screen.GetPixel(x, y) == colour ? 1 : 0;
        return n;
    }

    // Leaves the sprite hidden and without text; the caller's SetText makes it appear.
    void Place(CxDrawText& t, int32_t x, int32_t y, int32_t w, int32_t h)
    {
        t.Create(x, y, w, h, g_pRootObject, 9);
        t.SetFont(-1);
        t.SetTextColor(static_cast<int32_t>(kInk));
    }

    CxDrawSurface screen{64, 32, 16, nullptr, KIV_PF_565};
};

TEST_F(DrawTextTest, TransparentTextKeepsTheScreenAndTheMargin)
{
    CxDrawText t;
    EXPECT_EQ(t.GetKind(), 33u);
    EXPECT_EQ(t.GetTextFlags(), 33u);
    EXPECT_EQ(t.GetRenderFlags(), KIV_DT_RENDER | KIV_DT_DEPTH_MASK);
    Place(t, 8, 4, 40, 20);
    t.SetText("Hi");
    EXPECT_TRUE(t.IsShown()) << "SetText shows the object";
    EXPECT_EQ(apptest::DirtyText(), "(8,4,47,23)");
    RedrawDirtyRects(&screen);
    EXPECT_TRUE(g_DirtyRects.IsEmpty()) << "rendering queues nothing";
    ASSERT_NE(t.GetImage(), nullptr);
    EXPECT_EQ(t.GetImage()->GetBitsPerPixel(), 16);
    EXPECT_FALSE(t.NeedsRender()) << "a whole redraw renders once";
    // The sprite covers x 8..47, and 4 pixels of margin on either side leave 12..43 for glyphs.
    EXPECT_GT(Count(kInk, CxRect(12, 4, 43, 23)), 0);
    EXPECT_EQ(Count(kInk, CxRect(8, 4, 11, 23)), 0) << "4 pixels of margin on the left";
    // The two counts must fill the surface; a single pixel of a third colour, such as a blended
    // edge, would make the sum too small.
    EXPECT_EQ(Count(kInk, CxRect(0, 0, 63, 31)) + Count(kScreen, CxRect(0, 0, 63, 31)), 64 * 32)
        << "everything else is the screen";
    // A render in a partial redraw knows only part of the background: the next draw
    // renders again.
    AddDirtyRect(CxRect(8, 4, 20, 10));
    RedrawDirtyRects(&screen);
    EXPECT_FALSE(t.NeedsRender()) << "without a change nothing renders";
    t.Invalidate();
    AddDirtyRect(CxRect(8, 4, 20, 10));
    RedrawDirtyRects(&screen);
    EXPECT_TRUE(t.NeedsRender());
    // This area contains the whole sprite (8,4,47,23), so the background is complete and the
    // pending render can be settled.
    AddDirtyRect(CxRect(0, 0, 63, 31));
    RedrawDirtyRects(&screen);
    EXPECT_FALSE(t.NeedsRender());
    t.SetRerenderAlways(true);
    AddDirtyRect(CxRect(0, 0, 63, 31));
    RedrawDirtyRects(&screen);
    EXPECT_TRUE(t.NeedsRender()) << "bit 31 renders after every draw";
    t.Hide();
}

TEST_F(DrawTextTest, FilledBackgroundAndANewImageWhenTheSizeChanges)
{
    CxDrawText t;
    Place(t, 0, 0, 30, 16);
    t.SetBackColor(static_cast<int32_t>(kPaper));
    t.SetText("A");
    RedrawDirtyRects(&screen);
    const int paper = Count(kPaper, CxRect(0, 0, 29, 15));
    // Paper and ink fill the 30 x 16 area, so no screen pixel shows through. The next check rules
    // out that ink alone filled it.
    EXPECT_EQ(paper + Count(kInk, CxRect(0, 0, 29, 15)), 30 * 16);
    EXPECT_GT(paper, 0);
    // The columns right of the sprite, 30..63, are 34 wide and must be untouched over the full
    // height.
    EXPECT_EQ(Count(kScreen, CxRect(30, 0, 63, 31)), 34 * 32);
    // A partial redraw of a filled text does not render again.
    AddDirtyRect(CxRect(0, 0, 5, 5));
    RedrawDirtyRects(&screen);
    // The background comes from the back colour and not from the screen, so a partial redraw
    // leaves nothing to make up for.
    EXPECT_FALSE(t.NeedsRender());

    t.SetSize(50, 20);
    t.SetText("AB");
    RedrawDirtyRects(&screen);
    ASSERT_NE(t.GetImage(), nullptr);
    EXPECT_EQ(t.GetImage()->GetWidth(), 50);
    EXPECT_EQ(t.GetImage()->GetHeight(), 20);
    EXPECT_EQ(t.GetWidth(), 50);
    EXPECT_EQ(Count(kPaper, CxRect(0, 0, 49, 19)) + Count(kInk, CxRect(0, 0, 49, 19)), 50 * 20);
    // A new depth alone does not replace an existing image, even when the text is set and rendered
    // again.
    t.SetImageDepth(32);
    t.SetText("AB");
    RedrawDirtyRects(&screen);
    EXPECT_EQ(t.GetImage()->GetBitsPerPixel(), 16) << "the size did not change: the image stays";
    t.Hide();
}

TEST_F(DrawTextTest, WithoutFontOrWhileInErrorNothingIsRendered)
{
    CxDrawText t;
    t.Create(0, 0, 30, 16, g_pRootObject, 9);
    // An unknown font number leaves the sprite with no font, and the pending render stays pending
    // instead of being dropped.
    t.SetFont(12345); // no such font
    EXPECT_EQ(t.GetFont(), nullptr);
    t.SetText("A");
    RedrawDirtyRects(&screen);
    EXPECT_EQ(t.GetImage(), nullptr);
    EXPECT_TRUE(t.NeedsRender()) << "the text renders once a font is there";
    EXPECT_EQ(Count(kScreen, CxRect(0, 0, 63, 31)), 64 * 32);

    t.SetFont(-1);
    // The font is valid by now, so the error value alone is what prevents the image.
    t.m_nError = KIV_ERR_UNKNOWN;
    t.SetText("A");
    RedrawDirtyRects(&screen);
    EXPECT_EQ(t.GetImage(), nullptr);
    t.m_nError = 0;
    t.Hide();
}

TEST_F(DrawTextTest, CommonTextShowsOnlyItsGlyphs)
{
    // This type brings its own font and back colour, so the Place helper, which sets a font, is
    // not used.
    CxCommonDrawText t;
    EXPECT_NE(t.GetFont(), nullptr) << "the default font";
    EXPECT_EQ(t.GetBackColor(), KIV_COMMON_TEXT_KEY);
    t.Create(0, 0, 40, 20, g_pRootObject, 9);
    t.SetTextColor(static_cast<int32_t>(kInk));
    t.SetText("Hi");
    RedrawDirtyRects(&screen);
    const int ink = Count(kInk, CxRect(0, 0, 39, 19));
    EXPECT_GT(ink, 0);
    // If the key colour were copied to the screen, its pixels would be missing from this sum of
    // 800.
    EXPECT_EQ(ink + Count(kScreen, CxRect(0, 0, 39, 19)), 40 * 20) << "the background is transparent";
    t.Hide();
}

} // namespace
