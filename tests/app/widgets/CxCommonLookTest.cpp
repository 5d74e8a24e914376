// The common look: bevelled boxes (edge order at the corners), a dialog panel and
// a push button drawn through the display tree into a 16-bit surface (frame
// colours, label colour per state, the pressed label's shift), the five faces,
// and a push button's notifications from dispatched pointer events.
#include "tests/support/AppTestUtil.h"

#include "app/widgets/CxCommonDialog.h"
#include "app/widgets/CxCommonLook.h"
#include "app/widgets/CxCommonPushButton.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"

#include <memory>
#include <string>

using apptest::DisplayTest;

namespace {

// Ink box of the pixels with a value inside a rectangle.
struct Ink {
    // The box starts inside out, so the first matching pixel sets all four edges through min and
    // max. With no match the edges mean nothing and only count, still 0, tells so; check count
    // before using an edge.
    int32_t left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    int count = 0;
};

Ink FindInk(CxDrawSurface& s, const CxRect& r, uint32_t value)
{
    Ink ink;
    // The right and bottom edges of a CxRect belong to it, here as in the rest of the tests, hence
    // the <= in both loops.
    for (int32_t y = r.top; y <= r.bottom; y++)
        for (int32_t x = r.left; x <= r.right; x++)
            if (s.GetPixel(x, y) == value) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
                ink.count++;
            }
    return ink;
}

class CommonLookTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // The labels are drawn with the default font, so it has to exist before a test makes a
        // button; TearDown undoes the two steps in reverse.
        CreateBuiltInFont();
        ASSERT_NE(g_nDefaultFontID, 0);
    }
    void TearDown() override
    {
        DestroyBuiltInFont();
        DisplayTest::TearDown();
    }

    // The 16-bit value a palette index of an 8-bit common-look image becomes.
    uint32_t Pixel16(CxDrawSurface& target, uint32_t index)
    {
        // A one-pixel 8-bit surface serves as the palette lookup: the index is written, its red,
        // green and blue are read back and then packed in the target's own format. Expected values
        // thus follow the palette instead of being fixed 16-bit numbers.
        CxDrawSurface pal(1, 1, 8, nullptr, KIV_PF_DEFAULT);
        pal.SetPixel(0, 0, index);
        return target.RGBToPixel(pal.GetRed(0, 0), pal.GetGreen(0, 0), pal.GetBlue(0, 0));
    }

    // A 16-bit screen with a root over it; the tree is drawn into it by Redraw.
    void MakeScreen(int32_t w, int32_t h)
    {
        m_screen = std::make_unique<CxDrawSurface>(w, h, 16, nullptr, KIV_PF_555);
        // The fill is a marker: a pixel that still reads 0x1234 after a redraw was not touched by
        // the widget, which is how the dialog test checks the pixels just outside the panel.
        m_screen->FillRect(nullptr, 0x1234);
        MakeRoot(w, h);
    }
    void Redraw()
    {
        // The whole screen is marked dirty, with inclusive edges, so the redraw does not depend on
        // what the widgets themselves have marked. MakeScreen must have run before, as m_screen is
        // null until then.
        AddDirtyRect(CxRect(0, 0, m_screen->GetWidth() - 1, m_screen->GetHeight() - 1));
        RedrawDirtyRects(m_screen.get());
    }

    std::unique_ptr<CxDrawSurface> m_screen;
};

TEST_F(CommonLookTest, BevelBoxFillsThenDrawsOuterAndInnerEdgesInOrder)
{
    CxDrawSurface s(10, 8, 8, nullptr, KIV_PF_DEFAULT);
    s.FillRect(nullptr, 99);
    // The colours are the fill, the outer light and dark edges, then the inner light and dark
    // edges. Each carries a different high byte, so 0x105 must arrive as 5 and 0x201 as 1 if only
    // the low byte is kept.
    DrawBevelBox(&s, CxRect(1, 1, 8, 6), 0x105, 0x201, 0x302, 0x403, 0x504); // colours cut to 8 bits
    EXPECT_EQ(s.GetPixel(0, 0), 99u) << "outside untouched";
    EXPECT_EQ(s.GetPixel(1, 1), 1u) << "outer top-left";
    EXPECT_EQ(s.GetPixel(8, 1), 2u) << "top-right corner: the right edge comes later";
    EXPECT_EQ(s.GetPixel(1, 6), 2u) << "bottom-left corner: the bottom edge comes later";
    EXPECT_EQ(s.GetPixel(8, 6), 2u);
    EXPECT_EQ(s.GetPixel(4, 1), 1u);
    EXPECT_EQ(s.GetPixel(1, 4), 1u);
    EXPECT_EQ(s.GetPixel(2, 2), 3u) << "inner top-left";
    // The inner ring runs from (2,2) to (7,5) and keeps the same order as the outer one: at its
    // top-right and bottom-left corners the dark colour 4 overwrites the light colour 3.
    EXPECT_EQ(s.GetPixel(7, 2), 4u);
    EXPECT_EQ(s.GetPixel(2, 5), 4u);
    EXPECT_EQ(s.GetPixel(4, 2), 3u);
    EXPECT_EQ(s.GetPixel(7, 4), 4u);
    EXPECT_EQ(s.GetPixel(4, 4), 5u) << "fill";
}

TEST_F(CommonLookTest, DialogIsARaisedPanelOnTheScreen)
{
    MakeScreen(40, 30);
    CxCommonDialog dialog;
    // Both edges are inclusive: columns 5 to 24 make a width of 20, rows 4 to 19 a height of 16.
    ASSERT_EQ(dialog.Create(CxRect(5, 4, 24, 19), g_pRootObject, 3), 0);
    ASSERT_NE(dialog.GetImage(), nullptr);
    EXPECT_EQ(dialog.GetImage()->GetBitsPerPixel(), 8);
    EXPECT_EQ(dialog.GetWidth(), 20);
    EXPECT_EQ(dialog.GetHeight(), 16);
    EXPECT_EQ(dialog.GetId(), 3);
    dialog.Show();
    Redraw();
    CxDrawSurface& s = *m_screen;
    EXPECT_EQ(s.GetPixel(4, 4), 0x1234u);
    EXPECT_EQ(s.GetPixel(5, 4), Pixel16(s, 7)) << "outer light edge is the face grey";
    EXPECT_EQ(s.GetPixel(24, 4), Pixel16(s, 0));
    EXPECT_EQ(s.GetPixel(5, 19), Pixel16(s, 0));
    EXPECT_EQ(s.GetPixel(6, 5), Pixel16(s, 255));
    EXPECT_EQ(s.GetPixel(23, 5), Pixel16(s, 248));
    EXPECT_EQ(s.GetPixel(23, 18), Pixel16(s, 248));
    EXPECT_EQ(s.GetPixel(15, 12), Pixel16(s, 7));
    // The corner checks compare converted colours, so they would prove little if two palette
    // indexes fell on the same 16-bit value; this keeps the face and the inner dark edge apart.
    EXPECT_NE(Pixel16(s, 7), Pixel16(s, 248));
    EXPECT_EQ(s.GetPixel(25, 12), 0x1234u);
    dialog.Hide();
}

TEST_F(CommonLookTest, FacesHaveTheirPanelAndLabelColourAndThePressedLabelMoves)
{
    // The rectangle gives the size of one face. The five faces lie side by side in one image, 5 *
    // 40 = 200 pixels wide, and face i starts at column i * 40.
    std::unique_ptr<CxDrawSurface> faces(CreateButtonFaces(CxRect(0, 0, 39, 19), "A"));
    ASSERT_NE(faces, nullptr);
    EXPECT_EQ(faces->GetBitsPerPixel(), 8);
    EXPECT_EQ(faces->GetWidth(), 200);
    EXPECT_EQ(faces->GetHeight(), 20);
    struct Face {
        uint32_t outerTopLeft, label;
        // A shift other than 0 also marks the pressed faces, 1 and 3, whose bevel is turned round:
        // 248 at the top left and 255 at the bottom right, instead of 7 and 0.
        int32_t shift;
    } const expected[5] = {{7, 0, 0}, {248, 0, 2}, {7, 252, 0}, {248, 252, 2}, {7, 248, 0}};
    for (int32_t i = 0; i < 5; i++) {
        const int32_t x0 = i * 40;
        SCOPED_TRACE("face " + std::to_string(i));
        EXPECT_EQ(faces->GetPixel(x0, 0), expected[i].outerTopLeft);
        EXPECT_EQ(faces->GetPixel(x0 + 39, 19), expected[i].shift ? 255u : 0u);
        // 'A' of the built-in font: columns 0-5, rows 1-9 of an 8 x 12 cell,
        // centred at (16, 4) in a 40 x 20 face.
        const Ink ink = FindInk(*faces, CxRect(x0 + 2, 2, x0 + 37, 17), expected[i].label);
        // The searched area leaves out the two-pixel bevel, because edge colours such as 0 and 248
        // are label colours too and would widen the ink box. The count also guards the edge checks
        // below against an empty box.
        ASSERT_GT(ink.count, 10);
        // For face 1, x0 is 40 and the shift 2, so the ink spans columns 58 to 63 and rows 7 to
        // 15.
        EXPECT_EQ(ink.left, x0 + 16 + expected[i].shift);
        EXPECT_EQ(ink.right, x0 + 21 + expected[i].shift);
        EXPECT_EQ(ink.top, 5 + expected[i].shift);
        EXPECT_EQ(ink.bottom, 13 + expected[i].shift);
    }
}

TEST_F(CommonLookTest, ButtonShowsTheFaceOfItsStateOnTheScreen)
{
    MakeScreen(60, 40);
    CxCommonPushButton button;
    ASSERT_EQ(button.Create(10, 10, 40, 20, g_pRootObject, 1), 0);
    button.SetText("A");
    EXPECT_STREQ(static_cast<const char*>(button.GetText()), "A");
    ASSERT_NE(button.GetImage(), nullptr);
    EXPECT_EQ(button.GetFrameCount(), 5);
    EXPECT_EQ(button.GetWidth(), 40);
    EXPECT_EQ(button.GetHeight(), 20);
    CxDrawSurface& s = *m_screen;
    // The button covers columns 10 to 49 and rows 10 to 29; taking off two pixels of bevel on each
    // side leaves this area for the label.
    const CxRect face(12, 12, 47, 27);
    struct Case {
        int32_t state;
        uint32_t corner, label;
        // The state number is also the index of the face shown. The states are visited out of
        // order, and 4 has to stay last because the checks after the loop expect frame 4 and its
        // label colour 248.
        int32_t shift;
    } const cases[] = {{0, 7, 0, 0}, {3, 248, 252, 2}, {2, 7, 252, 0}, {1, 248, 0, 2}, {4, 7, 248, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("state " + std::to_string(c.state));
        button.SetState(c.state);
        Redraw();
        EXPECT_EQ(s.GetPixel(10, 10), Pixel16(s, c.corner));
        EXPECT_EQ(s.GetPixel(49, 10), Pixel16(s, c.shift ? 255 : 0));
        const Ink ink = FindInk(s, face, Pixel16(s, c.label));
        ASSERT_GT(ink.count, 10);
        // The button's place is added to the label's place in the face: 10 + 16 = 26 across and 10
        // + 5 = 15 down, plus the shift.
        EXPECT_EQ(ink.left, 26 + c.shift);
        EXPECT_EQ(ink.top, 15 + c.shift);
    }
    // A new label is drawn in the face of the current state.
    button.SetText("W");
    Redraw();
    EXPECT_EQ(button.GetFrame(), 4);
    EXPECT_GT(FindInk(s, face, Pixel16(s, 248)).count, 10);
    button.Hide();
}

// Logs the codes of the button notifications it gets.
class NotifyLog : public CxDisplayObject {
public:
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t) override
    {
        // An entry reads type:sender id:code, with a blank between entries, so one string compare
        // checks both the set and the order of the notifications. The sender is dereferenced and
        // must not be null.
        log += (log.empty() ? "" : " ") + std::to_string(nType) + ":" + std::to_string(pSender->GetId()) + ":" +
               std::to_string(nCode);
    }
    std::string log;
};

TEST_F(CommonLookTest, PushButtonTellsItsParentAboutEnteringClicksAndLeaving)
{
    MakeScreen(100, 100);
    NotifyLog parent;
    parent.Create(0, 0, 100, 100, g_pRootObject, 0);
    parent.Show();
    CxCommonPushButton button;
    button.Create(CxRect(20, 20, 94, 44), &parent, 5);
    button.SetText("Ok");
    EXPECT_EQ(button.GetWidth(), 75);
    // Move in, press, release inside, move out. The release inside gives two entries, 0 and then
    // the click, 10; the move out adds 11.
    DispatchMouseMove(0, CxPoint(30, 30));
    DispatchLButtonDown(0, CxPoint(30, 30));
    DispatchLButtonUp(0, CxPoint(31, 31));
    DispatchMouseMove(0, CxPoint(5, 5));
    EXPECT_EQ(parent.log, "0:5:2 0:5:1 0:5:0 0:5:10 0:5:11");
    EXPECT_EQ(button.GetState(), 0);
    parent.log.clear();
    // Pressed, then released away from it: no click.
    DispatchMouseMove(0, CxPoint(30, 30));
    DispatchLButtonDown(0, CxPoint(30, 30));
    // The release outside is the only event after the press, so it alone brings both 0 and 11.
    // Code 10 is missing, which is what tells a click from a mere release.
    DispatchLButtonUp(0, CxPoint(5, 5));
    EXPECT_EQ(parent.log, "0:5:2 0:5:1 0:5:0 0:5:11");
    button.Hide();
    parent.Hide();
}

} // namespace
