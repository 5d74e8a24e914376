// Sprites: frames of a strip, image ownership (own, borrowed, shared, the same
// image given again), image operations, hit tests, blits of frames, errors.
#include "tests/support/AppTestUtil.h"

#include "app/display/CxSprite.h"

#include <memory>

using apptest::DirtyText;
using apptest::DisplayTest;
using apptest::Reports;

namespace {

// A 16-bit strip of n frames of w x h; pixel (x, y) of frame f is f << 8 | y << 4 | x.
CxDrawSurface* MakeStrip(int32_t n, int32_t w, int32_t h)
{
    CxDrawSurface* s = new CxDrawSurface(n * w, h, 16, nullptr, KIV_PF_565);
    for (int32_t f = 0; f < n; f++)
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < w; x++)
                s->SetPixel(f * w + x, y, uint32_t(f << 8 | y << 4 | x));
    return s;
}

using SpriteTest = DisplayTest;

TEST_F(SpriteTest, FramesOfAStripAndTheirSourceRectangles)
{
    CxSprite sp;
    EXPECT_EQ(sp.GetKind(), KIV_KIND_SPRITE);
    EXPECT_TRUE(sp.GetSourceRect().IsEmpty());
    CxDrawSurface* img = new CxDrawSurface(100, 20, 16, nullptr, KIV_PF_565);
    sp.SetImage(img, 5);
    EXPECT_EQ(sp.GetFrameSize().cx, 20);
    EXPECT_EQ(sp.GetFrameSize().cy, 20);
    EXPECT_EQ(apptest::RectText(sp.GetSourceRect()), "(0,0,19,19)");
    EXPECT_EQ(sp.GetWidth(), 20);
    EXPECT_EQ(sp.GetHeight(), 20);

    struct Step {
        int32_t set; // the index given to SetFrame
        int32_t frame;
        int32_t left;
    } steps[] = {{3, 3, 60}, {-1, 4, 80}, {5, 0, 0}, {-7, 3, 60}, {12, 2, 40}, {-10, 0, 0}};
    for (const Step& s : steps) {
        sp.SetFrame(s.set);
        EXPECT_EQ(sp.GetFrame(), s.frame) << s.set;
        EXPECT_EQ(sp.GetSourceRect().left, s.left) << s.set;
        EXPECT_EQ(sp.GetSourceRect().right, s.left + 19) << s.set;
    }
    sp.PrevFrame();
    EXPECT_EQ(sp.GetFrame(), 4);
    sp.NextFrame();
    EXPECT_EQ(sp.GetFrame(), 0);

    sp.SetFrameCount(3); // 100 is no multiple of 3: nothing changes
    EXPECT_EQ(sp.GetFrameCount(), 5);
    sp.SetFrameCount(0);
    EXPECT_EQ(sp.GetFrameCount(), 5);
    sp.SetFrame(2);
    sp.SetFrameCount(4); // frame 0 again
    EXPECT_EQ(sp.GetFrame(), 0);
    EXPECT_EQ(sp.GetFrameSize().cx, 25);

    // A new image whose width the count does not divide is one frame.
    sp.SetImage(new CxDrawSurface(30, 10, 16, nullptr, KIV_PF_565), 4);
    EXPECT_EQ(sp.GetFrameCount(), 1);
    EXPECT_EQ(apptest::RectText(sp.GetSourceRect()), "(0,0,29,9)");
    sp.SetFrame(3);
    EXPECT_EQ(sp.GetFrame(), 0);
}

TEST_F(SpriteTest, ChangesOfAShownSpriteQueueItsRectangle)
{
    CxDisplayObject* root = MakeRoot(200, 200);
    CxSprite sp;
    sp.Create(10, 10, 0, 0, root, 1);
    sp.Show();
    sp.SetImage(MakeStrip(4, 8, 6), 4);
    EXPECT_EQ(DirtyText(), "(10,10,17,15)");
    ClearDirtyRects();
    sp.SetFrame(0); // the current frame: nothing
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
    sp.SetFrame(1);
    EXPECT_EQ(DirtyText(), "(10,10,17,15)");
    ClearDirtyRects();
    sp.FreeImage();
    EXPECT_EQ(DirtyText(), "(10,10,17,15)");
    EXPECT_EQ(sp.GetWidth(), 0);
    EXPECT_EQ(sp.GetImage(), nullptr);
}

TEST_F(SpriteTest, ANullImageIsReported)
{
    CxSprite sp;
    EXPECT_EQ(sp.SetImage(nullptr, 1), KIV_ERR_UNKNOWN);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Reports()[0].text, "No image for Sprite");
    EXPECT_EQ(sp.GetImage(), nullptr);
}

TEST_F(SpriteTest, TheSpritesOwnImageGivenAgainIsKeptAndReCut)
{
    CxSprite sp;
    CxDrawSurface* img = MakeStrip(4, 8, 6);
    sp.SetImage(img, 1);
    sp.SetImage(img, 4); // must not free it first
    EXPECT_EQ(sp.GetImage(), img);
    EXPECT_EQ(sp.GetFrameCount(), 4);
    EXPECT_EQ(img->GetPixel(9, 1), uint32_t(1 << 8 | 1 << 4 | 1));
    EXPECT_FALSE(sp.IsImageBorrowed()); // still owned: freed with the sprite

    // Sharing from a sprite that borrows this sprite's image keeps the ownership.
    CxSprite borrower;
    borrower.ShareImage(&sp);
    EXPECT_TRUE(borrower.IsImageBorrowed());
    sp.ShareImage(&borrower);
    EXPECT_FALSE(sp.IsImageBorrowed());
    sp.ShareImage(&sp);
    EXPECT_FALSE(sp.IsImageBorrowed());
    EXPECT_EQ(sp.GetImage(), img);
}

TEST_F(SpriteTest, ASharedImageOutlivesItsBorrowers)
{
    CxSprite owner;
    owner.SetImage(MakeStrip(3, 4, 4), 3);
    owner.SetColorKey(0x101);
    ST_BLIT_EFFECT fx = {BLTFX_FADE, {128}, 0, 0};
    owner.SetEffect(&fx);
    {
        CxSprite borrower;
        borrower.ShareImage(&owner);
        EXPECT_EQ(borrower.GetImage(), owner.GetImage());
        EXPECT_EQ(borrower.GetFrameCount(), 3);
        EXPECT_EQ(borrower.GetColorKey(), 0x101);
        EXPECT_EQ(borrower.GetEffectType(), BLTFX_FADE);
        borrower.FreeImage();
        EXPECT_FALSE(borrower.IsImageBorrowed());
        borrower.ShareImage(&owner);
        borrower.ShareImage(nullptr); // nothing
    }
    EXPECT_EQ(owner.GetImage()->GetPixel(5, 1), uint32_t(1 << 8 | 1 << 4 | 1));

    // A surface owned elsewhere, marked borrowed after SetImage.
    CxDrawSurface outside(4, 4, 16, nullptr, KIV_PF_565);
    {
        CxSprite sp;
        sp.SetImage(&outside, 1);
        sp.SetImageBorrowed(1);
    }
    EXPECT_TRUE(outside.IsCreated());
}

TEST_F(SpriteTest, EffectAndColourKey)
{
    CxSprite sp;
    ST_BLIT_EFFECT fx = {BLTFX_ADDRGB, {1}, 2, 3};
    sp.SetEffect(&fx);
    ST_BLIT_EFFECT out = {};
    sp.GetEffect(&out);
    EXPECT_EQ(out.op, BLTFX_ADDRGB);
    EXPECT_EQ(out.c, 3);
    sp.GetEffect(nullptr);
    sp.SetEffectType(BLTFX_HALFMIX);
    EXPECT_EQ(sp.GetEffectType(), BLTFX_HALFMIX);
    sp.SetEffect(nullptr);
    sp.GetEffect(&out);
    EXPECT_EQ(out.op, 0);
    EXPECT_EQ(out.b, 0);

    EXPECT_EQ(sp.SetColorKeyFromPixel(nullptr), KIV_NO_KEY); // no image: unchanged
    sp.SetImage(MakeStrip(2, 4, 4), 2);
    EXPECT_EQ(sp.SetColorKeyFromPixel(nullptr), 0);
    CxPoint p(6, 3);
    EXPECT_EQ(sp.SetColorKeyFromPixel(&p), 1 << 8 | 3 << 4 | 2);
    EXPECT_EQ(sp.GetColorKey(), 1 << 8 | 3 << 4 | 2);
}

TEST_F(SpriteTest, FlipsMirrorFramesInPlace)
{
    CxSprite sp;
    sp.SetImage(MakeStrip(3, 4, 2), 3);
    sp.FlipHorizontal();
    CxDrawSurface* img = sp.GetImage();
    EXPECT_EQ(img->GetPixel(0, 0), uint32_t(0 << 8 | 3)); // frame 0 mirrored
    EXPECT_EQ(img->GetPixel(4, 1), uint32_t(1 << 8 | 1 << 4 | 3));
    EXPECT_EQ(img->GetPixel(11, 0), uint32_t(2 << 8 | 0)); // order of frames kept

    sp.SetFrame(1);
    sp.FlipFrameVertical(-1); // only the current frame
    EXPECT_EQ(img->GetPixel(4, 0), uint32_t(1 << 8 | 1 << 4 | 3));
    EXPECT_EQ(img->GetPixel(0, 0), uint32_t(0 << 8 | 3));
    sp.FlipFrameHorizontal(4); // 4 mod 3: frame 1 again
    EXPECT_EQ(img->GetPixel(4, 0), uint32_t(1 << 8 | 1 << 4 | 0));
    sp.FlipVertical(); // the whole image
    EXPECT_EQ(img->GetPixel(0, 1), uint32_t(0 << 8 | 3));

    sp.ReplaceColor(2 << 8 | 0, 0x7777);
    EXPECT_EQ(img->GetPixel(11, 1), 0x7777u);
    sp.SwapColors(0x7777, 0x1234);
    EXPECT_EQ(img->GetPixel(11, 1), 0x1234u);
    CxSprite empty; // without image the operations do nothing
    EXPECT_EQ(empty.FlipHorizontal(), 0);
    EXPECT_EQ(empty.FlipFrameVertical(-1), 0);
    EXPECT_EQ(empty.ReplaceColor(1, 2), 0);
}

TEST_F(SpriteTest, PixelHitTestUsesTheCurrentFrameAndTheKey)
{
    CxDisplayObject* root = MakeRoot(100, 100);
    CxSprite sp;
    CxDrawSurface* img = MakeStrip(2, 4, 4);
    img->SetPixel(4 + 1, 1, 0x0F0F);  // a transparent pixel in frame 1
    sp.Create(10, 10, 6, 6, root, 1); // larger than its frame
    sp.SetImage(img, 2);
    sp.SetFrame(1);
    sp.Show();
    sp.SetColorKey(0x0F0F);

    EXPECT_EQ(sp.ContainsPoint(CxPoint(11, 11), 0), 1);
    EXPECT_EQ(sp.ContainsPoint(CxPoint(11, 11), 1), 0);
    EXPECT_EQ(sp.ContainsPoint(CxPoint(12, 11), 1), 1);
    EXPECT_EQ(sp.ContainsPoint(CxPoint(14, 14), 1), 0); // beyond the frame
    EXPECT_EQ(sp.ContainsPoint(CxPoint(14, 14), 0), 1);
    EXPECT_EQ(sp.ContainsPoint(CxPoint(16, 10), 0), 0);

    EXPECT_EQ(root->HitTest(CxPoint(11, 11), 0), &sp); // rectangle rule by default
    sp.SetPixelHitTest(1);
    EXPECT_EQ(root->HitTest(CxPoint(11, 11), 0), root);
    EXPECT_EQ(root->HitTest(CxPoint(12, 11), 0), &sp);
    EXPECT_EQ(root->HitTest(CxPoint(12, 11), KIV_KIND_SPRITE), &sp);
    sp.SetColorKey(KIV_NO_KEY); // without key: the rectangle again
    EXPECT_EQ(root->HitTest(CxPoint(11, 11), 0), &sp);
}

TEST_F(SpriteTest, BltToAndBltDrawAFrameWithoutChangingTheSprite)
{
    CxSprite sp;
    sp.SetImage(MakeStrip(3, 4, 4), 3);
    sp.SetColorKey(0x0211); // frame 2, pixel (1, 1)
    CxDrawSurface dest(10, 10, 16, nullptr, KIV_PF_565);
    dest.FillRect(nullptr, 0xFFFF);

    sp.BltTo(&dest, 1, 2, nullptr, KIV_SPRITE_OWN, 2);
    EXPECT_EQ(dest.GetPixel(1, 2), 0x0200u);
    EXPECT_EQ(dest.GetPixel(4, 5), 0x0233u);
    EXPECT_EQ(dest.GetPixel(2, 3), 0xFFFFu); // the key
    EXPECT_EQ(dest.GetPixel(5, 2), 0xFFFFu); // only one frame wide
    EXPECT_EQ(sp.GetFrame(), 0);

    // A source rectangle reaching into the next frame is cut to the frame.
    dest.FillRect(nullptr, 0xFFFF);
    CxRect src(2, 0, 6, 0);
    sp.BltTo(&dest, 0, 0, &src, -1, KIV_SPRITE_OWN);
    EXPECT_EQ(dest.GetPixel(0, 0), 0x0002u);
    EXPECT_EQ(dest.GetPixel(1, 0), 0x0003u);
    EXPECT_EQ(dest.GetPixel(2, 0), 0xFFFFu);

    // Blt scales into the destination rectangle; frame -1 is the last one.
    dest.FillRect(nullptr, 0xFFFF);
    CxRect to(0, 0, 7, 7);
    sp.Blt(&dest, &to, nullptr, KIV_NO_KEY, -1);
    EXPECT_EQ(dest.GetPixel(0, 0), 0x0200u);
    EXPECT_EQ(dest.GetPixel(7, 7), 0x0233u);
    EXPECT_EQ(dest.GetPixel(2, 2), 0x0211u); // key -1: the image's own (none)

    CxSprite empty;
    EXPECT_EQ(empty.BltTo(&dest, 0, 0, nullptr, KIV_SPRITE_OWN, KIV_SPRITE_OWN), 0);
}

TEST_F(SpriteTest, DrawingBeyondTheFrameDrawsOnlyTheChildren)
{
    CxDisplayObject* root = MakeRoot(20, 20);
    CxSprite big, child;
    big.SetImage(MakeStrip(1, 4, 4), 1);
    big.Create(2, 2, 10, 10, root, 1); // larger than its 4 x 4 frame
    child.SetImage(MakeStrip(1, 3, 3), 1);
    child.Create(6, 6, 3, 3, &big, 2);
    big.Show();
    child.Show();
    CxDrawSurface screen(20, 20, 16, nullptr, KIV_PF_565);
    screen.FillRect(nullptr, 0xFFFF);
    CxRect dirty(4, 4, 9, 9); // own coordinates: the frame ends at 3
    big.Draw(&screen, &dirty);
    EXPECT_EQ(screen.CountPixels(0xFFFF), 20u * 20u - 9u);
    EXPECT_EQ(screen.GetPixel(8, 8), 0x0000u); // the child's (0, 0)
    EXPECT_EQ(screen.GetPixel(10, 10), 0x0022u);

    dirty.Set(1, 1, 5, 5); // partly inside: the frame is cut to the dirty part
    big.Draw(&screen, &dirty);
    EXPECT_EQ(screen.GetPixel(3, 3), 0x0011u);
    EXPECT_EQ(screen.GetPixel(2, 2), 0xFFFFu);
    EXPECT_EQ(screen.GetPixel(5, 5), 0x0033u);
}

TEST_F(SpriteTest, CreateImageLoadAndDestroy)
{
    CxDisplayObject* root = MakeRoot(50, 50);
    CxSprite sp;
    sp.Create(5, 5, 0, 0, root, 1);
    EXPECT_EQ(sp.CreateImage(12, 7, 16), 0);
    ASSERT_NE(sp.GetImage(), nullptr);
    EXPECT_EQ(sp.GetWidth(), 12);
    EXPECT_EQ(sp.GetHeight(), 7);
    EXPECT_EQ(sp.GetFrameCount(), 1);
    EXPECT_EQ(sp.GetImage()->GetPixel(11, 6), 0u); // blank
    EXPECT_EQ(sp.GetImage()->CountPixels(0), 84u);

    // A file that cannot be loaded: the sprite stays without image and says so.
    EXPECT_NE(sp.Load("no-such-picture.xyz", 1), 0);
    EXPECT_EQ(sp.GetImage(), nullptr);
    EXPECT_EQ(sp.m_nError, 0);
    EXPECT_FALSE(Reports().empty());

    sp.CreateImage(4, 4, 8);
    sp.Show();
    ClearDirtyRects();
    sp.Destroy();
    EXPECT_FALSE(sp.IsShown());
    EXPECT_EQ(sp.GetParent(), nullptr);
    EXPECT_EQ(sp.GetImage(), nullptr);
    EXPECT_EQ(DirtyText(), "(5,5,8,8)");
}

} // namespace
