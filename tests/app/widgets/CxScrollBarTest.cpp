// Scroll bars: thumb places and page areas, the position codes the parent hears
// for scripts of presses, drags and releases, the auto-repeat of held buttons and
// page clicks on the test clock, disabled bars, load errors and the drawn parts.
#include "tests/support/AppTestUtil.h"
#include "tests/support/WidgetTestUtil.h"

#include "app/widgets/CxCommonVerticalScrollBar.h"
#include "app/widgets/CxHorizontalScrollBar.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/widgets/CxVerticalScrollBar.h"
#include "platform/PlatKernel.h"

#include <memory>
#include <string>

using apptest::DisplayTest;
using apptest::RectText;

namespace {

// A parent that handles every notification and logs the scroll-bar codes.
class PosLog : public CxDisplayObject {
public:
    void OnNotify(int32_t nType, CxDisplayObject*, int32_t nCode, int32_t) override
    {
        EXPECT_EQ(nType, KIV_NOTIFY_SCROLLBAR);
        m_log += (m_log.empty() ? "" : " ") + std::to_string(nCode);
    }
    std::string Take()
    {
        std::string s = m_log;
        m_log.clear();
        return s;
    }
    std::string m_log;
};

// A 16-bit surface of w x h filled with one value.
CxDrawSurface* Solid(int32_t w, int32_t h, uint32_t value)
{
    CxDrawSurface* s = new CxDrawSurface(w, h, 16, nullptr, KIV_PF_565);
    s->FillRect(nullptr, value);
    return s;
}

const uint32_t kTrack = 0x1111, kDec = 0x2222, kInc = 0x3333, kThumb = 0x4444;

// The bar lies at (10, 10) on the screen: 200 x 16 (horizontal) or 16 x 200, with
// 16 x 16 buttons and a 10 x 16 (16 x 10) thumb.
class ScrollBarTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        PlatSetTestClock(1, 0);
        MakeRoot(300, 300);
        parent.Create(0, 0, 300, 300, g_pRootObject, 1);
        parent.Show();
    }
    void TearDown() override
    {
        bar.reset();
        parent.Detach();
        PlatSetTestClock(0, 0);
        DisplayTest::TearDown();
    }
    template <class T>
    T* Make(bool vertical = false, int32_t nMin = 0, int32_t nMax = 127)
    {
        T* b = new T;
        bar.reset(b);
        const int32_t w = vertical ? 16 : 200, h = vertical ? 200 : 16;
        b->Create(10, 10, w, h, &parent, 3);
        b->SetImage(Solid(w, h, kTrack), 1);
        b->Show();
        b->LoadLeftButton(Solid(80, 16, kDec));
        b->LoadRightButton(Solid(80, 16, kInc));
        b->SetScrollRange(nMin, nMax);
        b->LoadThumb(vertical ? Solid(16, 10, kThumb) : Solid(10, 16, kThumb));
        parent.Take();
        return b;
    }
    // Screen point of a point in the bar's coordinates.
    static CxPoint At(int32_t x, int32_t y) { return CxPoint(10 + x, 10 + y); }
    // Advances the clock in 100 ms steps, one main-loop pass each.
    static void Passes(int n)
    {
        for (int i = 0; i < n; i++) {
            PlatAdvanceTestClock(100);
            DispatchMainLoopHooks();
        }
    }

    PosLog parent;
    std::unique_ptr<CxScrollBar> bar;
};

TEST_F(ScrollBarTest, PartsAreLaidOutAlongTheBar)
{
    CxScrollBar* h = Make<CxHorizontalScrollBar>();
    EXPECT_EQ(h->GetKind(), KIV_KIND_SPRITE | KIV_KIND_SCROLLBAR);
    EXPECT_EQ(h->GetDecButton()->GetPosition().x, 0);
    EXPECT_EQ(h->GetIncButton()->GetPosition().x, 183);
    EXPECT_TRUE(h->GetDecButton()->IsShown());
    CxScrollBar* v = Make<CxVerticalScrollBar>(true);
    EXPECT_EQ(v->GetDecButton()->GetPosition().y, 0);
    EXPECT_EQ(v->GetIncButton()->GetPosition().y, 183);
    EXPECT_EQ(v->GetIncButton()->GetPosition().x, 0);
}

struct ThumbCase {
    bool vertical;
    int32_t nMin, nMax, pos;
    int32_t expectPos, expectAlong; // the thumb's x (horizontal) or y (vertical)
};

const ThumbCase kThumbs[] = {
    {false, 0, 127, 0, 0, 16},      {false, 0, 127, 64, 64, 95}, // 16 + 158 * 64 / 127
    {false, 0, 127, 127, 127, 173}, // the formula's 174 is held left of the increment button
    {false, 0, 127, 200, 127, 173}, {false, 0, 127, -5, 0, 16},
    {false, 10, 20, 15, 15, 95}, // 16 + 158 * 5 / 10 = 95
    {false, 5, 5, 9, 5, 16},     // a single position keeps the thumb at the track's start
    {true, 0, 127, 64, 64, 95},     {true, 0, 127, 127, 127, 173},
    {true, 5, 5, 5, 5, 16},
};

TEST_F(ScrollBarTest, ThumbPlacesFollowThePositionWithinTheRange)
{
    for (const ThumbCase& c : kThumbs) {
        CxScrollBar* b = c.vertical ? static_cast<CxScrollBar*>(Make<CxVerticalScrollBar>(true, c.nMin, c.nMax))
                                    : Make<CxScrollBar>(false, c.nMin, c.nMax);
        b->SetScrollPos(c.pos);
        EXPECT_EQ(b->GetScrollPos(), c.expectPos) << c.pos;
        const CxPoint p = b->GetThumb()->GetPosition();
        EXPECT_EQ(c.vertical ? p.y : p.x, c.expectAlong) << c.vertical << " " << c.pos;
        EXPECT_EQ(c.vertical ? p.x : p.y, 0) << "centred across the bar";
        EXPECT_TRUE(b->GetThumb()->IsShown());
    }
}

TEST_F(ScrollBarTest, OnlyChangesOfPositionAreReported)
{
    CxScrollBar* b = Make<CxScrollBar>();
    EXPECT_EQ(b->GetScrollPos(), 0) << "the thumb's load set the first position";
    b->SetScrollPos(0);
    b->SetScrollPos(40);
    b->SetScrollPos(40);
    b->SetScrollPos(200);
    b->SetScrollPos(300);
    EXPECT_EQ(parent.Take(), "40 127");
    b->SetScrollRange(0, 63); // re-clamps
    EXPECT_EQ(parent.Take(), "63");
    EXPECT_EQ(b->GetScrollPos(), 63);
}

TEST_F(ScrollBarTest, ABarWithoutRangeNeverMovesOrReports)
{
    CxScrollBar b;
    b.Create(10, 10, 200, 16, &parent, 3);
    b.LoadLeftButton(Solid(80, 16, kDec));
    b.LoadRightButton(Solid(80, 16, kInc));
    b.LoadThumb(Solid(10, 16, kThumb));
    b.SetScrollPos(5);
    EXPECT_EQ(parent.Take(), "");
    EXPECT_EQ(b.GetScrollPos(), 0); // clamped to the empty range 0..0
    EXPECT_TRUE(b.GetLeftPageRect().IsEmpty());
    EXPECT_TRUE(b.GetRightPageRect().IsEmpty());
    b.Detach();
}

TEST_F(ScrollBarTest, PageAreasLieEitherSideOfThePosition)
{
    CxScrollBar* h = Make<CxScrollBar>(false, 0, 9); // cells of 168 / 10 = 16 pixels
    h->SetScrollPos(3);
    EXPECT_EQ(RectText(h->GetLeftPageRect()), "(16,0,63,15)");
    EXPECT_EQ(RectText(h->GetRightPageRect()), "(64,0,183,15)");
    CxScrollBar* v = Make<CxVerticalScrollBar>(true, 0, 9);
    v->SetScrollPos(3); // from the thumb's place, 16 + 158 * 3 / 9 = 68
    EXPECT_EQ(RectText(v->GetLeftPageRect()), "(0,16,15,67)");
    EXPECT_EQ(RectText(v->GetRightPageRect()), "(0,78,15,183)");
}

TEST_F(ScrollBarTest, HoldingAnArrowStepsAtOnceThenRepeatsAfterTheDelay)
{
    CxScrollBar* b = Make<CxScrollBar>();
    DispatchLButtonDown(0, At(190, 8));
    EXPECT_EQ(parent.Take(), "1");
    EXPECT_EQ(b->GetMode(), KIV_SB_LINE_FORWARD);
    Passes(4); // 100 to 400 ms: the delay
    EXPECT_EQ(parent.Take(), "");
    Passes(3); // 500, 600, 700
    EXPECT_EQ(parent.Take(), "2 3 4");
    DispatchLButtonUp(0, At(190, 8));
    Passes(5);
    EXPECT_EQ(parent.Take(), "");
    EXPECT_EQ(b->GetMode(), KIV_SB_IDLE);

    DispatchMouseMove(0, At(5, 8));   // the pointer leaves the hovered increment button
    DispatchLButtonDown(0, At(5, 8)); // the decrement button
    Passes(5);
    DispatchLButtonUp(0, At(5, 8));
    EXPECT_EQ(parent.Take(), "3 2");
}

TEST_F(ScrollBarTest, AHeldPageClickStopsOnceTheThumbReachesThePointer)
{
    CxScrollBar* b = Make<CxScrollBar>(false, 0, 9);
    DispatchLButtonDown(0, At(100, 8));
    EXPECT_EQ(b->GetMode(), KIV_SB_PAGE_FORWARD);
    EXPECT_TRUE(b->HasCapture());
    Passes(12);
    // Forward while the pointer lies in the right page, (16p + 16) <= 100.
    EXPECT_EQ(parent.Take(), "1 2 3 4 5 6");
    DispatchLButtonUp(0, At(100, 8));
    EXPECT_FALSE(b->HasCapture());
    EXPECT_EQ(b->GetMode(), KIV_SB_IDLE);

    // Back from 6 towards a pointer at x = 40: the left page ends at 16p + 15.
    DispatchLButtonDown(0, At(40, 8));
    EXPECT_EQ(b->GetMode(), KIV_SB_PAGE_BACK);
    Passes(10);
    DispatchLButtonUp(0, At(40, 8));
    EXPECT_EQ(parent.Take(), "5 4 3 2 1");
}

TEST_F(ScrollBarTest, DraggingTheThumbFollowsThePointerAlsoOffTheBar)
{
    CxScrollBar* b = Make<CxScrollBar>();
    DispatchLButtonDown(0, At(20, 8)); // on the thumb at 16..25
    EXPECT_EQ(b->GetMode(), KIV_SB_DRAG);
    EXPECT_EQ(parent.Take(), "");
    Passes(6);
    EXPECT_EQ(parent.Take(), "") << "a drag does not repeat";
    DispatchMouseMove(0, At(100, 8));  // (100 - 16) * 128 / 168 = 64
    DispatchMouseMove(0, At(100, 80)); // held: off the bar still maps along it
    DispatchMouseMove(0, At(-50, 80));
    EXPECT_EQ(parent.Take(), "64 0");
    DispatchLButtonUp(0, At(400, 8)); // released off the bar: the last place stays
    EXPECT_EQ(parent.Take(), "");
    EXPECT_EQ(b->GetMode(), KIV_SB_IDLE);
    EXPECT_FALSE(b->HasCapture());
    DispatchLButtonDown(0, At(20, 8));
    DispatchLButtonUp(0, At(100, 8)); // released on the track: the position under it
    EXPECT_EQ(parent.Take(), "64");
    DispatchMouseMove(0, At(100, 8)); // no longer held
    EXPECT_EQ(parent.Take(), "");
}

TEST_F(ScrollBarTest, DisabledBars)
{
    CxScrollBar* h = Make<CxHorizontalScrollBar>();
    h->Disable();
    EXPECT_FALSE(h->GetThumb()->IsShown());
    EXPECT_EQ(h->GetDecButton()->GetState(), KIV_BTN_DISABLED);
    h->SetScrollPos(50);
    DispatchLButtonDown(0, At(100, 8));
    EXPECT_EQ(h->GetScrollPos(), 0);
    EXPECT_EQ(parent.Take(), "");
    h->Enable();
    EXPECT_TRUE(h->GetThumb()->IsShown());
    h->SetScrollPos(50);
    EXPECT_EQ(parent.Take(), "50");

    CxScrollBar* v = Make<CxVerticalScrollBar>(true);
    v->Disable();
    v->SetScrollPos(50);
    EXPECT_EQ(v->GetScrollPos(), 50);
    EXPECT_EQ(parent.Take(), "50");
    EXPECT_FALSE(v->GetThumb()->IsShown()) << "the thumb stays hidden while disabled";
}

TEST_F(ScrollBarTest, ABarWithoutBothButtonsCannotBeDragged)
{
    CxScrollBar b;
    b.Create(10, 10, 200, 16, &parent, 3);
    b.Show();
    b.SetScrollRange(0, 127);
    b.LoadThumb(Solid(10, 16, kThumb));
    parent.Take();
    DispatchLButtonDown(0, At(3, 8));
    EXPECT_EQ(b.GetMode(), KIV_SB_DRAG);
    DispatchMouseMove(0, At(150, 8));
    DispatchLButtonUp(0, At(150, 8));
    EXPECT_EQ(b.GetScrollPos(), 0);
    EXPECT_EQ(parent.Take(), "");
    b.Detach();
}

TEST_F(ScrollBarTest, LoadErrorsLeaveThePartMissing)
{
    CxScrollBar b;
    EXPECT_EQ(b.LoadLeftButton(static_cast<CxDrawSurface*>(nullptr)), KIV_ERR_UNKNOWN);
    EXPECT_EQ(b.LoadRightButton(static_cast<CxDrawSurface*>(nullptr)), KIV_ERR_UNKNOWN);
    EXPECT_EQ(b.GetDecButton(), nullptr);
    b.LoadThumb(Solid(4, 4, kThumb));
    EXPECT_EQ(b.LoadThumb(static_cast<CxDrawSurface*>(nullptr)), KIV_ERR_ARGUMENT);
    EXPECT_EQ(b.GetThumb(), nullptr) << "the old thumb goes first";
    b.m_nError = 0;
    EXPECT_NE(b.Load("no-such-left.tga", nullptr, "no-such-thumb.tga"), 0);
    EXPECT_EQ(b.GetDecButton(), nullptr);
    EXPECT_EQ(b.GetThumb(), nullptr);
}

TEST_F(ScrollBarTest, TheDrawnBarShowsTrackButtonsAndThumb)
{
    CxScrollBar* b = Make<CxScrollBar>();
    b->SetScrollPos(64); // thumb at x = 95..104
    const auto scene = widgettest::DrawScene(300, 300, 16, 0);
    CxDrawSurface& screen = *scene;
    EXPECT_EQ(screen.GetPixel(10 + 5, 18), kDec);
    EXPECT_EQ(screen.GetPixel(10 + 190, 18), kInc);
    EXPECT_EQ(screen.GetPixel(10 + 50, 18), kTrack);
    EXPECT_EQ(screen.GetPixel(10 + 95, 18), kThumb);
    EXPECT_EQ(screen.GetPixel(10 + 104, 18), kThumb);
    EXPECT_EQ(screen.GetPixel(10 + 105, 18), kTrack);
    EXPECT_EQ(screen.GetPixel(10 + 199, 18), kTrack) << "the pixel right of the increment button";
}

TEST_F(ScrollBarTest, TheCommonVerticalBarDrawsItsOwnParts)
{
    auto* b = new CxCommonVerticalScrollBar;
    bar.reset(b);
    EXPECT_EQ(b->Create(CxRect(10, 10, 25, 109), &parent, 4), 0); // 16 x 100
    b->Show();
    ASSERT_NE(b->GetDecButton(), nullptr);
    ASSERT_NE(b->GetIncButton(), nullptr);
    ASSERT_NE(b->GetThumb(), nullptr);
    EXPECT_EQ(b->GetDecButton()->GetFrameCount(), 5);
    EXPECT_EQ(b->GetDecButton()->GetWidth(), 16);
    EXPECT_EQ(b->GetIncButton()->GetPosition().y, 100 - 16 - 1);
    CxDrawSurface* thumb = b->GetThumb()->GetImage();
    EXPECT_EQ(thumb->GetBitsPerPixel(), 8);
    // Light top and left edges, dark right and bottom edges, a dark grey face.
    EXPECT_EQ(widgettest::Pixels(*thumb, {{0, 5}, {5, 0}, {15, 5}, {5, 15}, {5, 5}}), "255 255 0 0 248");
    CxDrawSurface* track = b->GetImage();
    EXPECT_EQ(track->GetWidth(), 16);
    EXPECT_EQ(track->GetHeight(), 100);
    EXPECT_EQ(widgettest::Pixels(*track, {{0, 0}, {1, 0}, {3, 4}, {4, 4}}), "255 7 7 255") << "a checkerboard";
    // The console's use: a range of lines, stepping from the arrows.
    b->SetScrollRange(0, 10);
    parent.Take();
    DispatchLButtonDown(0, At(8, 95));
    DispatchLButtonUp(0, At(8, 95));
    EXPECT_EQ(parent.Take(), "1");
}

} // namespace
