// Panoramas: the wrap of the view position, a column-index picture drawn by the
// display tree at the wrap points and compared pixel by pixel (also through the
// dirty rectangles of a scroll), children at their wrapped places, hit tests,
// the freeze view, and pictures missing or shorter than the view.
#include "tests/support/AppTestUtil.h"

#include "app/display/CxPanorama.h"

#include <string>
#include <vector>

using apptest::DisplayTest;
using apptest::Reports;

namespace {

const int32_t kScreenW = 32;
const int32_t kScreenH = 12;
const uint32_t kBackground = 0xFFFF;
const uint32_t kChild = 0xABCD;
const int32_t kPanX = 5; // the panorama's place on the screen
const int32_t kPanY = 2;
const int32_t kViewW = 6;
const int32_t kViewH = 4;
const int32_t kPicW = 20;

// Pixel (x, y) of the picture: its row and column, never 0.
uint32_t PicturePixel(int32_t x, int32_t y) { return uint32_t(y << 8 | (x + 1)); }

CxDrawSurface* ColumnPicture(int32_t w, int32_t h)
{
    CxDrawSurface* s = new CxDrawSurface(w, h, 16, nullptr, KIV_PF_565);
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            s->SetPixel(x, y, PicturePixel(x, y));
    return s;
}

class PanoramaTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        screen.FillRect(nullptr, kBackground);
        InitRootDisplayObject(&screen);
        pan.Create(kPanX, kPanY, kViewW, kViewH, g_pRootObject, 1);
        pan.Show(kPanX, kPanY, KIV_ANCHOR_TOPLEFT);
    }
    void TearDown() override
    {
        pan.Hide();
        pan.Detach();
        DisplayTest::TearDown();
    }

    void Redraw() { RedrawDirtyRects(&screen); }

    // The screen as the panorama should show view (vx, vy) of a picture of
    // picH rows, with an optional child square of 2 x 2 at picture (cx, cy).
    std::vector<uint32_t> Expected(int32_t vx, int32_t vy, int32_t picH, int32_t cx = -100, int32_t cy = -100)
    {
        std::vector<uint32_t> px(size_t(kScreenW * kScreenH), kBackground);
        for (int32_t j = 0; j < kViewH; j++) {
            for (int32_t i = 0; i < kViewW; i++) {
                const int32_t col = (vx + i) % kPicW;
                const int32_t row = vy + j;
                if (row >= picH)
                    continue;
                const bool child = col >= cx && col < cx + 2 && row >= cy && row < cy + 2;
                px[size_t((kPanY + j) * kScreenW + kPanX + i)] = child ? kChild : PicturePixel(col, row);
            }
        }
        return px;
    }
    std::vector<uint32_t> Screen()
    {
        std::vector<uint32_t> px;
        for (int32_t y = 0; y < kScreenH; y++)
            for (int32_t x = 0; x < kScreenW; x++)
                px.push_back(screen.GetPixel(x, y));
        return px;
    }
    CxPoint View()
    {
        CxPoint v;
        pan.GetViewPos(v);
        return v;
    }

    CxDrawSurface screen{kScreenW, kScreenH, 16, nullptr, KIV_PF_565};
    CxPanorama pan;
};

TEST_F(PanoramaTest, TheViewWrapsAcrossThePictureAndIsClampedVertically)
{
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    EXPECT_EQ(pan.GetPanWidth(), kPicW);
    EXPECT_EQ(pan.GetPanHeight(), 8);
    const struct {
        int32_t x, y;   // given to SetViewPos
        int32_t vx, vy; // the view position then
    } cases[] = {{0, 0, 0, 0},   {-1, 0, 19, 0}, {20, 1, 0, 1}, {45, 2, 5, 2},         {-41, 3, 19, 3},
                 {19, 4, 19, 4}, {3, 5, 3, 4},   {3, -5, 3, 0}, {INT32_MIN, 0, 12, 0}, {INT32_MAX, 9, 7, 4}};
    for (const auto& c : cases) {
        pan.SetViewPos(c.x, c.y);
        EXPECT_EQ(View().x, c.vx) << c.x << "," << c.y;
        EXPECT_EQ(View().y, c.vy) << c.x << "," << c.y;
    }
    pan.SetViewPos(0, 2);
    pan.ScrollLeft(3);
    EXPECT_EQ(View().x, kPicW - 3);
    pan.ScrollRight(5);
    EXPECT_EQ(View().x, 2);
    pan.ScrollRight(INT32_MIN); // 2 + 2^31 wraps like any other amount
    EXPECT_EQ(View().x, int32_t((2 + 2147483648LL) % kPicW));
    pan.ScrollUp(1);
    EXPECT_EQ(View().y, 1);
    pan.ScrollDown(10);
    EXPECT_EQ(View().y, 4);
    pan.SetViewPos(CxPoint(7, 1));
    EXPECT_EQ(View().x, 7);
    EXPECT_EQ(View().y, 1);
}

TEST_F(PanoramaTest, TheColumnPictureIsDrawnWithoutAGapAtEveryWrapPoint)
{
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    Redraw();
    EXPECT_EQ(Screen(), Expected(0, 0, 8));
    // Each case is drawn from the dirty rectangles of the move alone.
    const struct {
        int32_t vx, vy;
    } views[] = {{1, 2}, {13, 0}, {14, 1}, {15, 4}, {17, 3}, {19, 0}, {-1, 2}, {-3, 1}, {0, 0}};
    for (const auto& v : views) {
        pan.SetViewPos(v.vx, v.vy);
        Redraw();
        const CxPoint got = View();
        EXPECT_EQ(Screen(), Expected(got.x, got.y, 8)) << v.vx << "," << v.vy;
    }
}

TEST_F(PanoramaTest, AChildNearThePictureStartIsDrawnAndHitAfterThePictureEnd)
{
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    CxSprite child;
    CxDrawSurface* square = new CxDrawSurface(2, 2, 16, nullptr, KIV_PF_565);
    square->FillRect(nullptr, kChild);
    child.SetImage(square, 1);
    child.Create(1, 1, 2, 2, &pan, 7); // goes to the inner picture sprite
    ASSERT_NE(child.GetParent(), &pan);
    EXPECT_EQ(child.GetParent()->GetParent(), &pan);
    EXPECT_EQ(pan.CountChildren(0, 0), 1);
    child.Show(1, 1, KIV_ANCHOR_TOPLEFT);

    const struct {
        int32_t vx;
        int32_t screenX; // where the child's left column lands, -1 when not visible
    } views[] = {{0, kPanX + 1}, {17, kPanX + 4}, {19, kPanX + 2}, {15, -1}, {8, -1}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.vx);
        pan.SetViewPos(v.vx, 0);
        Redraw();
        EXPECT_EQ(Screen(), Expected(v.vx, 0, 8, 1, 1));
        if (v.screenX < 0)
            continue;
        const CxPoint onChild(v.screenX + 1, kPanY + 2);
        EXPECT_EQ(g_pRootObject->HitTest(onChild, 0), &child);
        CxRect r;
        child.GetParent()->GetChildScreenRect(&child, r);
        EXPECT_EQ(apptest::RectText(r), apptest::RectText(CxRect(v.screenX, kPanY + 1, v.screenX + 1, kPanY + 2)));
        CxPoint local = onChild;
        child.ScreenToClient(local);
        EXPECT_EQ(local.x, 1);
        EXPECT_EQ(local.y, 1);
    }
    // Elsewhere in the view the inner picture sprite is hit.
    pan.SetViewPos(17, 0);
    EXPECT_EQ(g_pRootObject->HitTest(CxPoint(kPanX, kPanY), 0), child.GetParent());
    EXPECT_EQ(g_pRootObject->HitTest(CxPoint(kPanX + kViewW, kPanY), 0), g_pRootObject);
    child.Hide();
    child.Detach();
}

TEST_F(PanoramaTest, TheColourKeyIsThePanoramasAndTheEffectTheInnerSprites)
{
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    pan.SetColorKey(int32_t(PicturePixel(2, 0)));
    const ST_BLIT_EFFECT silhouette = {BLTFX_SILHOUETTE, {0x1234}, 0, 0};
    pan.SetEffect(&silhouette);
    EXPECT_EQ(pan.GetEffectType(), BLTFX_SILHOUETTE);
    ST_BLIT_EFFECT got = {};
    pan.GetEffect(&got);
    EXPECT_EQ(got.a, 0x1234);
    pan.SetViewPos(18, 0); // columns 18, 19, 0, 1, 2, 3
    Redraw();
    for (int32_t i = 0; i < kViewW; i++)
        EXPECT_EQ(screen.GetPixel(kPanX + i, kPanY), i == 4 ? kBackground : 0x1234u) << i;
    EXPECT_EQ(screen.GetPixel(kPanX + 4, kPanY + 1), 0x1234u);
    pan.SetEffectType(BLTFX_COPY);
    EXPECT_EQ(pan.GetEffectType(), BLTFX_COPY);
}

TEST_F(PanoramaTest, AFrozenViewStaysWhileScrollingAndUnfreezingShowsTheCurrentView)
{
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    pan.SetViewPos(15, 2); // crosses the picture's end
    Redraw();
    pan.Freeze();
    ASSERT_TRUE(pan.IsFrozen());
    EXPECT_EQ(pan.GetImage()->GetWidth(), kPicW); // the picture, not the freeze view
    // Drawn in full, the freeze view shows the window it copied, though the
    // panorama does not stand at the screen's origin.
    AddDirtyRect(CxRect(0, 0, kScreenW - 1, kScreenH - 1));
    Redraw();
    EXPECT_EQ(Screen(), Expected(15, 2, 8));
    pan.ScrollRight(4);
    Redraw();
    EXPECT_EQ(View().x, 19);
    EXPECT_EQ(Screen(), Expected(15, 2, 8));
    pan.Unfreeze();
    EXPECT_FALSE(pan.IsFrozen());
    EXPECT_EQ(pan.GetWidth(), kViewW);
    EXPECT_EQ(pan.GetHeight(), kViewH);
    Redraw();
    EXPECT_EQ(Screen(), Expected(19, 2, 8));

    // A new picture drops the freeze view and keeps the panorama's size.
    pan.Freeze();
    pan.SetImage(ColumnPicture(kPicW, 8), 1);
    EXPECT_FALSE(pan.IsFrozen());
    EXPECT_EQ(pan.GetWidth(), kViewW);
    EXPECT_EQ(View().x, 0);
    Redraw();
    EXPECT_EQ(Screen(), Expected(0, 0, 8));
}

TEST_F(PanoramaTest, NoPictureOrAPictureShorterThanTheViewDividesByNothing)
{
    EXPECT_EQ(pan.GetPanWidth(), 0);
    pan.SetViewPos(-7, 9);
    EXPECT_EQ(View().x, -7); // no picture: no wrap
    EXPECT_EQ(View().y, 0);
    pan.ScrollLeft(3);
    pan.ScrollUp(2);
    EXPECT_EQ(View().x, -10);
    EXPECT_EQ(pan.Freeze(), 0);
    EXPECT_FALSE(pan.IsFrozen());
    AddDirtyRect(CxRect(0, 0, kScreenW - 1, kScreenH - 1));
    Redraw();
    EXPECT_EQ(Screen(), std::vector<uint32_t>(size_t(kScreenW * kScreenH), kBackground));

    pan.SetImage(ColumnPicture(kPicW, 3), 1); // three rows for a view of four
    for (int32_t y : {5, 1, -2}) {
        pan.SetViewPos(4, y);
        EXPECT_EQ(View().y, 0) << y;
    }
    Redraw();
    EXPECT_EQ(Screen(), Expected(4, 0, 3));
}

TEST_F(PanoramaTest, AFailedLoadKeepsThePictureAndANullPictureIsAnError)
{
    CxDrawSurface* picture = ColumnPicture(kPicW, 8);
    pan.SetImage(picture, 1);
    EXPECT_NE(pan.Load("no-such-folder/sky.tga", 1), 0);
    EXPECT_EQ(pan.GetImage(), picture);
    EXPECT_FALSE(Reports().empty());
    Reports().clear();
    EXPECT_EQ(pan.SetImage(nullptr, 1), KIV_ERR_UNKNOWN);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, "No image for Sprite");
    EXPECT_EQ(pan.GetPanWidth(), 0);
}

} // namespace
