// Display objects: z order, anchors, showing and hiding, the dirty list and its
// merging, hit testing, geometry helpers, notifications and teardown.
#include "tests/support/AppTestUtil.h"

#include "graphics/CxSurf.h"

#include <memory>

using apptest::DirtyRects;
using apptest::DirtyText;
using apptest::DisplayTest;
using apptest::Events;
using apptest::RectText;
using apptest::Recorder;

namespace {

// Builds small display trees, changes them and compares child order, geometry, recorded calls and
// the global dirty list with literal values. Siblings are linked back to front, so walking from
// GetFirstChild gives the drawing order that the two list helpers return. Rectangles include their
// right and bottom pixels, so an object 20 wide at x 10 ends at 29. Dirty rectangles are in root
// coordinates and pile up in one shared list, so tests clear it between steps to see only the
// latest operation.
std::vector<uint32_t> ChildZs(const CxDisplayObject& parent)
{
    std::vector<uint32_t> zs;
    for (CxDisplayObject* c = parent.GetFirstChild(); c; c = c->GetNextSibling())
        zs.push_back(c->GetZ());
    return zs;
}

std::vector<int32_t> ChildIds(const CxDisplayObject& parent)
{
    std::vector<int32_t> ids;
    for (CxDisplayObject* c = parent.GetFirstChild(); c; c = c->GetNextSibling())
        ids.push_back(c->GetId());
    return ids;
}

TEST_F(DisplayTest, ChildrenStandInDescendingZWithTheirOwnRulesForTheExtremes)
{
    CxDisplayObject parent;
    const uint32_t zs[] = {5, 9, 5, 0, 0xFFFFFFFFu};
    CxDisplayObject kids[5];
    for (int i = 0; i < 5; i++) {
        kids[i].SetId(i);
        kids[i].SetZ(zs[i]);
        parent.AddChild(&kids[i]);
    }
    // Higher z stands earlier: id 4 with 0xFFFFFFFF, id 1 with 9, ids 0 and 2 with 5 in the order
    // they were added, id 3 with 0.
    EXPECT_EQ(ChildZs(parent), (std::vector<uint32_t>{0xFFFFFFFFu, 9, 5, 5, 0}));
    EXPECT_EQ(ChildIds(parent), (std::vector<int32_t>{4, 1, 0, 2, 3})); // equal z: later on top

    // Another 0 goes on top of the 0 already there; another 0xFFFFFFFF to the bottom.
    CxDisplayObject top, bottom;
    top.SetId(10);
    top.SetZ(0);
    bottom.SetId(11);
    bottom.SetZ(0xFFFFFFFFu);
    parent.AddChild(&top);
    parent.AddChild(&bottom);
    EXPECT_EQ(ChildIds(parent), (std::vector<int32_t>{11, 4, 1, 0, 2, 3, 10}));
    // With no flags hidden children count as well; none of these seven has been shown.
    EXPECT_EQ(parent.CountChildren(0, 0), 7);

    // SetZ re-files a child among its siblings.
    kids[3].SetZ(7);
    // Id 3 leaves the zeros at the end: its new z 7 fits between the 9 of id 1 and the 5 of ids 0
    // and 2.
    EXPECT_EQ(ChildIds(parent), (std::vector<int32_t>{11, 4, 1, 3, 0, 2, 10}));
    // The children are local objects, so detaching only unlinks them; kids[0] is still read
    // afterwards.
    parent.DetachChildren();
    EXPECT_FALSE(parent.HasChildren());
    EXPECT_EQ(kids[0].GetParent(), nullptr);
}

TEST_F(DisplayTest, PlaceAboveAndBelowStopAtTheEndsOfTheZRange)
{
    CxDisplayObject parent, a, b, c;
    a.SetId(1);
    b.SetId(2);
    c.SetId(3);
    parent.AddChild(&a);
    parent.AddChild(&b);

    b.PlaceBelow(&a); // z 0x80000000: drawn before a
    EXPECT_EQ(b.GetZ(), 0x80000000u);
    EXPECT_EQ(ChildIds(parent), (std::vector<int32_t>{2, 1}));
    // With a at 0 there is no smaller z for c to take, so c can get on top only by being filed
    // after the zero already there.
    a.SetZ(0);
    c.SetZ(9);
    parent.AddChild(&c);
    c.PlaceAbove(&a); // a has z 0: c gets 0 and comes after a
    EXPECT_EQ(c.GetZ(), 0u);
    EXPECT_EQ(ChildIds(parent), (std::vector<int32_t>{2, 1, 3}));

    // The opposite end: no larger z exists, so b gets below a only because the newest 0xFFFFFFFF
    // goes to the front of the list.
    a.SetZ(0xFFFFFFFFu);
    b.PlaceBelow(&a); // stays 0xFFFFFFFF and, re-added, stands first
    EXPECT_EQ(b.GetZ(), 0xFFFFFFFFu);
    EXPECT_EQ(parent.GetFirstChild(), &b);
}

TEST_F(DisplayTest, AnObjectIsNoChildOfItselfOrOfItsDescendants)
{
    CxDisplayObject a, b;
    a.AddChild(&b);
    // Accepting this call or the next would close a loop in the parent links, and a walk up to the
    // root would never end. Both are ignored and the existing link from b to a stays.
    b.AddChild(&a);
    a.AddChild(&a);
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), &a);
    EXPECT_EQ(a.CountChildren(0, 0), 1);
    EXPECT_FALSE(b.HasChildren());
}

TEST_F(DisplayTest, AnchorsPlaceTheGivenPointAndGetPositionReadsItBack)
{
    // The point is a pixel of the object, so right and bottom anchors subtract the size minus 1:
    // 100 - 19 = 81 and 100 - 9 = 91. Centred axes subtract half the size: 100 - 20 / 2 = 90 and
    // 100 - 10 / 2 = 95.
    struct Case {
        int anchor;
        int32_t x, y; // top-left for the point (100, 100) of a 20 x 10 object
    } cases[] = {
        {KIV_ANCHOR_TOPLEFT, 100, 100},   {KIV_ANCHOR_TOPRIGHT, 81, 100}, {KIV_ANCHOR_BOTTOMLEFT, 100, 91},
        {KIV_ANCHOR_BOTTOMRIGHT, 81, 91}, {KIV_ANCHOR_LEFT, 100, 95},     {KIV_ANCHOR_RIGHT, 81, 95},
        {KIV_ANCHOR_TOP, 90, 100},        {KIV_ANCHOR_BOTTOM, 90, 91},    {KIV_ANCHOR_CENTER, 90, 95},
    };
    for (const Case& c : cases) {
        CxDisplayObject o;
        o.SetSize(20, 10);
        o.Show(100, 100, c.anchor);
        EXPECT_EQ(o.GetPosition().x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(o.GetPosition().y, c.y) << "anchor " << c.anchor;
        CxPoint back;
        // Reading with the same anchor must undo the placement, for example 81 + 19 = 100 for a
        // right anchor.
        o.GetPosition(back, c.anchor);
        EXPECT_EQ(back.x, 100) << "anchor " << c.anchor;
        EXPECT_EQ(back.y, 100) << "anchor " << c.anchor;
    }
    // Anchors above 8: SetPosition and GetPosition change nothing, Show takes top-left.
    CxDisplayObject o;
    o.SetSize(20, 10);
    o.SetPosition(5, 6, KIV_ANCHOR_TOPLEFT);
    o.SetPosition(50, 60, 9);
    // The value -1 reveals whether the output point is written. It is not, so a caller that may
    // pass such an anchor has to set the point first.
    CxPoint untouched(-1, -1);
    o.GetPosition(untouched, 9);
    EXPECT_EQ(o.GetPosition().x, 5);
    EXPECT_EQ(untouched.x, -1);
    o.Show(50, 60, 9);
    EXPECT_EQ(o.GetPosition().x, 50);
    EXPECT_EQ(o.GetPosition().y, 60);
}

TEST_F(DisplayTest, DirtyRectanglesMergeOnlyWhenTheyShareAPixel)
{
    MakeRoot(100, 100);
    AddDirtyRect(CxRect(0, 0, 9, 9));
    AddDirtyRect(CxRect(10, 0, 19, 9)); // touches the first at an edge only
    EXPECT_EQ(DirtyText(), "(0,0,9,9)(10,0,19,9)");
    // Columns and rows 5..14 meet both entries, so the three become one bounding box. It also
    // covers pixels that none of them had, such as (0,14).
    AddDirtyRect(CxRect(5, 5, 14, 14)); // overlaps both
    EXPECT_EQ(DirtyText(), "(0,0,19,14)");

    // A chain: the merged rectangle swallows one seen earlier in the scan.
    ClearDirtyRects();
    AddDirtyRect(CxRect(0, 0, 4, 4));
    AddDirtyRect(CxRect(20, 0, 24, 4));
    AddDirtyRect(CxRect(10, 0, 14, 4));
    // The second entry grows from (20,0,24,4) to (20,0,30,4); the list still holds three separate
    // rectangles.
    AddDirtyRect(CxRect(22, 2, 30, 3)); // joins the second, which now reaches...
    // Row 3 from x 3 to 21 crosses columns 0..4, 10..14 and 20..30, so a single rectangle is left.
    AddDirtyRect(CxRect(3, 3, 21, 3));  // ...everything
    EXPECT_EQ(DirtyText(), "(0,0,30,4)");

    // Clipped to the root; outside or empty: not queued.
    ClearDirtyRects();
    AddDirtyRect(CxRect(90, 95, 120, 130));
    // The root covers columns 0..99, so column 100 is the first one outside.
    AddDirtyRect(CxRect(100, 0, 110, 10));
    AddDirtyRect(CxRect(-20, -20, -1, -1));
    // With inclusive edges, 5..4 is empty, while 5..5 would be one pixel.
    AddDirtyRect(CxRect(5, 5, 4, 4));
    EXPECT_EQ(DirtyText(), "(90,95,99,99)");
}

TEST_F(DisplayTest, WithoutRootNothingIsQueued)
{
    // There is no root rectangle to clip against, so the area is dropped rather than kept for a
    // later root.
    AddDirtyRect(CxRect(0, 0, 9, 9));
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
}

TEST_F(DisplayTest, ShowAndHideQueueTheCoveredAreas)
{
    CxDisplayObject* root = MakeRoot(200, 200);
    CxDisplayObject panel;
    // Create leaves the object hidden and queues nothing; the rectangle below comes from Show: 10
    // + 99 = 109 and 20 + 99 = 119.
    panel.Create(10, 20, 100, 100, root, 1);
    panel.Show();
    EXPECT_EQ(DirtyText(), "(10,20,109,119)");

    CxDisplayObject child;
    child.Create(5, 5, 20, 10, &panel, 2);
    ClearDirtyRects();
    child.Show(5, 5, KIV_ANCHOR_TOPLEFT); // the same place: only its rectangle
    // Parent offsets are added on the way to the root: x 10 + 5 = 15 and y 20 + 5 = 25, then 19
    // and 9 more for the far edges.
    EXPECT_EQ(DirtyText(), "(15,25,34,34)");

    ClearDirtyRects();
    child.Show(60, 70, KIV_ANCHOR_TOPLEFT); // a move: old and new area
    EXPECT_EQ(DirtyText(), "(15,25,34,34)(70,90,89,99)");

    ClearDirtyRects();
    // Hiding queues the area it uncovers, so that whatever lies beneath is drawn again.
    child.Hide();
    child.Hide(); // already hidden: nothing
    EXPECT_EQ(DirtyText(), "(70,90,89,99)");

    // Under a hidden parent showing and hiding queue nothing.
    panel.Hide();
    ClearDirtyRects();
    // The new position is stored even though nothing is queued, as the check of x below shows.
    child.Show(0, 0, KIV_ANCHOR_TOPLEFT);
    child.Hide();
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
    EXPECT_EQ(child.GetPosition().x, 0);
}

TEST_F(DisplayTest, ResizeToTheSameSizeOnlyTellsTheObject)
{
    struct Sized : CxDisplayObject {
        void OnResize(const CxSize& s) override { told.push_back(s.cx); }
        std::vector<int32_t> told;
    };
    CxDisplayObject* root = MakeRoot(100, 100);
    Sized o;
    o.Create(10, 10, 20, 20, root, 0);
    o.Resize(CxSize(20, 20));
    EXPECT_FALSE(o.IsShown());
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
    // Only the new area is queued. Had the hidden object's old 20 x 20 area been added, the merged
    // result would reach down to y 29 instead of 14.
    o.Resize(CxSize(30, 5)); // shown afterwards, even though it was hidden
    EXPECT_TRUE(o.IsShown());
    EXPECT_EQ(o.GetWidth(), 30);
    EXPECT_EQ(DirtyText(), "(10,10,39,14)");
    EXPECT_EQ(o.told, (std::vector<int32_t>{20, 30}));
}

TEST_F(DisplayTest, CenterInParentTruncatesTheHalves)
{
    CxDisplayObject parent, child;
    parent.SetSize(100, 51);
    child.SetSize(15, 10);
    parent.AddChild(&child);
    // The difference is halved, not each size: (100 - 15) / 2 = 42, where 100 / 2 - 15 / 2 would
    // give 43. For y, (51 - 10) / 2 = 20.
    child.CenterInParent();
    EXPECT_EQ(child.GetPosition().x, 42);
    EXPECT_EQ(child.GetPosition().y, 20);
    EXPECT_TRUE(child.IsShown());
    CxDisplayObject orphan;
    orphan.SetPosition(7, 7, KIV_ANCHOR_TOPLEFT);
    // Without a parent there is no area to centre in, and x goes from 7 to 0.
    orphan.CenterInParent();
    EXPECT_EQ(orphan.GetPosition().x, 0);
}

TEST_F(DisplayTest, CoordinatesVisibleRectAndTotalBounds)
{
    CxDisplayObject* root = MakeRoot(100, 100);
    CxDisplayObject a, b;
    a.Create(10, 20, 30, 30, root, 0);
    b.Create(25, -5, 20, 10, &a, 0);

    CxPoint p(1, 2);
    // The offsets of b and a are added in turn: 1 + 25 + 10 = 36 and 2 - 5 + 20 = 17.
    b.ClientToScreen(p);
    EXPECT_EQ(p.x, 36);
    EXPECT_EQ(p.y, 17);
    b.ScreenToClient(p);
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 2);
    CxRect r(0, 0, 19, 9);
    b.ClientToScreen(r);
    EXPECT_EQ(RectText(r), "(35,15,54,24)");

    // On screen b is (35,15,54,24); the cut leaves x 35..39 and y 20..24. The result is in b's own
    // coordinates, hence 0..4 and 5..9.
    b.GetVisibleRect(r); // cut by a's rectangle (10..39, 20..49)
    EXPECT_EQ(RectText(r), "(0,5,4,9)");
    // This one stays in screen coordinates and is not cut by the parent.
    a.GetChildScreenRect(&b, r);
    EXPECT_EQ(RectText(r), "(35,15,54,24)");
    // The union of a's own 0..29 square with b at x 25..44 and y -5..4, in a's coordinates.
    a.GetTotalBounds(r); // hidden children count too
    EXPECT_EQ(RectText(r), "(0,-5,44,29)");
}

TEST_F(DisplayTest, CountChildrenByFlags)
{
    CxDisplayObject top, a, b, aa, ab;
    top.AddChild(&a);
    top.AddChild(&b);
    a.AddChild(&aa);
    a.AddChild(&ab);
    a.Show();
    aa.Show();
    EXPECT_EQ(top.CountChildren(0, 0), 2);
    EXPECT_EQ(top.CountChildren(KIV_COUNT_SHOWN, 0), 1);
    // The object asked is not counted itself: a, b, aa and ab make 4. Of these only a and aa are
    // shown.
    EXPECT_EQ(top.CountChildren(KIV_COUNT_RECURSIVE, 0), 4);
    EXPECT_EQ(top.CountChildren(KIV_COUNT_RECURSIVE | KIV_COUNT_SHOWN, 0), 2);
}

TEST_F(DisplayTest, HitTestFindsTheTopmostShownObjectIncludingEdgePixels)
{
    CxDisplayObject* root = MakeRoot(100, 100);
    CxDisplayObject under, over, hidden, inner;
    under.Create(10, 10, 20, 20, root, 1);
    over.Create(20, 20, 20, 20, root, 2);
    // Added last and as large as the root, this object would win at the points inside the root if
    // hidden objects could be hit.
    hidden.Create(0, 0, 100, 100, root, 3);
    inner.Create(0, 0, 5, 5, &over, 4);
    under.Show();
    over.Show();
    inner.Show();
    over.Disable(); // disabled objects are hit like any other

    // On both axes under spans 10..29, over 20..39 and inner 20..24. Where under and over overlap,
    // the later one wins; pixel 40 is the first past over, so the root answers there. Points
    // outside the root give null.
    struct Case {
        int32_t x, y;
        CxDisplayObject* expect;
    } cases[] = {
        {10, 10, &under}, {29, 29, &over}, {19, 15, &under}, {20, 20, &inner},  {24, 24, &inner}, {25, 25, &over},
        {39, 39, &over},  {40, 39, root},  {50, 50, root},   {100, 5, nullptr}, {-1, 5, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(root->HitTest(CxPoint(c.x, c.y), 0), c.expect) << c.x << "," << c.y;

    // A kind mask skips objects (and subtrees) of other kinds.
    EXPECT_EQ(root->HitTest(CxPoint(24, 24), KIV_KIND_SPRITE), nullptr);
}

TEST_F(DisplayTest, NotificationsClimbUntilHandled)
{
    Recorder top(true), mid(false);
    CxDisplayObject leaf;
    top.AddChild(&mid);
    mid.AddChild(&leaf);
    Events().clear();
    // The climb starts at the object called, not at the sender: mid records and declines, then top
    // records and handles it.
    mid.Notify(KIV_NOTIFY_LISTBOX, &leaf, 7, 0);
    ASSERT_EQ(Events().size(), 2u);
    EXPECT_EQ(Events()[0].object, &mid);
    EXPECT_EQ(Events()[1].object, &top);
    EXPECT_EQ(Events()[1].what, "notify2:7");
    // The leaf records nothing itself, so the call adds one event for mid and one for top, 2 + 2 =
    // 4.
    leaf.OnNotify(0x10000000, nullptr, 0, 0); // the base hands it to the parent
    EXPECT_EQ(Events().size(), 4u);
}

TEST_F(DisplayTest, ADestroyedObjectLeavesNoPointerToItself)
{
    CxDisplayObject* root = MakeRoot(50, 50);
    auto parent = std::make_unique<CxDisplayObject>();
    CxDisplayObject a, b, sibling;
    parent->AttachTo(nullptr); // the root
    sibling.AttachTo(root);
    parent->AddChild(&a);
    parent->AddChild(&b);
    // A parent does not own its children: a and b survive, lose their parent and are unlinked from
    // each other. The parent also leaves the root's list, where sibling remains.
    parent.reset();
    EXPECT_EQ(a.GetParent(), nullptr);
    EXPECT_EQ(b.GetParent(), nullptr);
    EXPECT_EQ(a.GetNextSibling(), nullptr);
    EXPECT_EQ(root->GetFirstChild(), &sibling);
    EXPECT_EQ(root->CountChildren(0, 0), 1);

    // The destructor itself has to clear the global pointer and release the children, whichever
    // way the root is deleted. The local root pointer must not be used after this.
    delete g_pRootObject; // not through DestroyRootDisplayObject
    EXPECT_EQ(g_pRootObject, nullptr);
    EXPECT_EQ(sibling.GetParent(), nullptr);
}

TEST_F(DisplayTest, InitRootSizesTheRootAndQueuesTheWholeSurface)
{
    InitRootDisplayObject(nullptr);
    EXPECT_EQ(g_pRootObject, nullptr);
    CxDrawSurface screen(64, 48, 16, nullptr, KIV_PF_565);
    InitRootDisplayObject(&screen);
    ASSERT_NE(g_pRootObject, nullptr);
    EXPECT_TRUE(g_pRootObject->IsShown());
    EXPECT_EQ(g_pRootObject->GetWidth(), 64);
    EXPECT_EQ(DirtyText(), "(0,0,63,47)");

    CxDisplayObject* first = g_pRootObject;
    CxDrawSurface larger(80, 60, 16, nullptr, KIV_PF_565);
    // The earlier (0,0,63,47) is still queued but lies inside the new area, so merging leaves one
    // rectangle. Keeping the same root object keeps pointers to it valid.
    InitRootDisplayObject(&larger); // the same root, resized
    EXPECT_EQ(g_pRootObject, first);
    EXPECT_EQ(DirtyText(), "(0,0,79,59)");
    DestroyRootDisplayObject();
    EXPECT_EQ(g_pRootObject, nullptr);
}

// Records the dirty rectangles it draws; on its first draw it queues a rectangle
// and clears the list, as a draw that reports an error and redraws may do.
class DrawSpy : public CxDisplayObject {
public:
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override
    {
        drawn.push_back(RectText(*pDirty));
        // The entry is added before the size is tested, so this branch runs on the first draw
        // only, and a test can skip it by adding an entry beforehand.
        if (drawn.size() == 1) {
            AddDirtyRect(CxRect(0, 0, 3, 3));
            ClearDirtyRects();
            AddDirtyRect(CxRect(40, 40, 41, 41));
        }
        // The base draws the children; without this call a spy nested in another would never be
        // reached.
        CxDisplayObject::Draw(pSurface, pDirty);
    }
    std::vector<std::string> drawn;
};

TEST_F(DisplayTest, RedrawWalksTheTakenListAndKeepsRectanglesQueuedMeanwhile)
{
    CxDisplayObject* root = MakeRoot(100, 100);
    DrawSpy spy;
    spy.Create(0, 0, 100, 100, root, 0);
    spy.Show();
    // Show has queued the whole root, which would swallow the three small rectangles added next.
    ClearDirtyRects();
    AddDirtyRect(CxRect(0, 0, 9, 9));
    AddDirtyRect(CxRect(50, 50, 59, 59));
    AddDirtyRect(CxRect(80, 0, 89, 9));

    CxDrawSurface screen(100, 100, 16, nullptr, KIV_PF_565);
    // The list is taken before drawing starts, so the clear inside the first draw cannot drop the
    // two rectangles still waiting, and the one queued meanwhile is not drawn in this pass.
    RedrawDirtyRects(&screen);
    EXPECT_EQ(spy.drawn, (std::vector<std::string>{"(0,0,9,9)", "(50,50,59,59)", "(80,0,89,9)"}));
    EXPECT_EQ(DirtyText(), "(40,40,41,41)"); // for the next frame

    RedrawDirtyRects(nullptr); // no surface: the list stays
    EXPECT_EQ(DirtyRects().size(), 1u);
    root->Hide(); // a hidden root draws nothing, the list is still emptied
    RedrawDirtyRects(&screen);
    EXPECT_EQ(spy.drawn.size(), 3u);
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
}

TEST_F(DisplayTest, DrawGivesEachShownChildItsPartInItsOwnCoordinates)
{
    CxDisplayObject* root = MakeRoot(100, 100);
    DrawSpy a, b, hidden;
    a.Create(10, 10, 20, 20, root, 0);
    b.Create(5, 5, 10, 10, &a, 0);
    hidden.Create(0, 0, 100, 100, root, 0);
    a.Show();
    b.Show();
    a.drawn.push_back("-"); // skip the first-draw behaviour of the spies
    b.drawn.push_back("-");
    CxDrawSurface screen(100, 100, 16, nullptr, KIV_PF_565);
    // For a, x becomes 12 - 10 = 2 to 17 - 10 = 7, and y is cut to 0..19. For b, 5 more is
    // subtracted, giving -3..2, which is cut to 0..2.
    CxRect dirty(12, 0, 17, 99);
    root->Draw(&screen, &dirty);
    EXPECT_EQ(a.drawn, (std::vector<std::string>{"-", "(2,0,7,19)"}));
    EXPECT_EQ(b.drawn, (std::vector<std::string>{"-", "(0,0,2,9)"}));
    EXPECT_TRUE(hidden.drawn.empty());
    CxRect empty;
    // Neither an empty nor a null rectangle reaches the children, so a keeps its placeholder and
    // one real entry.
    root->Draw(&screen, &empty);
    root->Draw(&screen, nullptr);
    EXPECT_EQ(a.drawn.size(), 2u);
}

} // namespace
