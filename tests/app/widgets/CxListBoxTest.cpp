// List boxes: visible rows, insertion order and deletion, scrolling by calls and
// keys, clicks that select and notify, the highlight of selected sprite items,
// alignment, text lines with their colours, the common look, and drawn rows.
#include "tests/support/AppTestUtil.h"
#include "tests/support/WidgetTestUtil.h"

#include "app/widgets/CxCommonTextListBox.h"
#include "app/widgets/CxListBox.h"
#include "app/widgets/CxTextListBox.h"
#include "app/frame/CxWindowApp.h"

#include <memory>
#include <string>

using apptest::DisplayTest;

namespace {

// A parent that logs list-box codes and the keys handed to it.
class ListParent : public CxDisplayObject {
public:
    // For list boxes nCode is the row index that a click selected, so a click on item 7 logs "7".
    // A notification of another type fails the test at once.
    void OnNotify(int32_t nType, CxDisplayObject*, int32_t nCode, int32_t) override
    {
        EXPECT_EQ(nType, KIV_NOTIFY_LISTBOX);
        Add(std::to_string(nCode));
    }
    // The "k" keeps forwarded keys apart from row indices, since both share one log.
    void OnKeyDown(int32_t nKey, int32_t) override { Add("k" + std::to_string(nKey)); }
    void Add(const std::string& s) { m_log += (m_log.empty() ? "" : " ") + s; }
    // Taking the log also empties it, so each expectation covers only what happened since the
    // previous Take.
    std::string Take()
    {
        std::string s = m_log;
        m_log.clear();
        return s;
    }
    std::string m_log;
};

// A sprite item of w x 12 with a 16-bit image of one value and the index as id.
CxSprite* Item(int32_t id, int32_t w = 20, uint32_t value = 0x0841, int32_t bpp = 16)
{
    CxSprite* s = new CxSprite;
    s->SetId(id);
    // Only the 16-bit image is given the 565 format explicitly; the 8-bit one takes the default.
    CxDrawSurface* img = new CxDrawSurface(w, 12, bpp, nullptr, bpp == 16 ? KIV_PF_565 : KIV_PF_DEFAULT);
    img->FillRect(nullptr, value);
    s->SetImage(img, 1);
    return s;
}

// Holds one list box at a time below a logging parent that fills the root. The parent starts at
// (0, 0), so adding 10 to a list-box coordinate gives the screen coordinate.
class ListBoxTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        MakeRoot(300, 300);
        // The root must exist by now, because the parent is created as its child.
        parent.Create(0, 0, 300, 300, g_pRootObject, 1);
        parent.Show();
    }
    void TearDown() override
    {
        // Teardown runs from the inside out: the list box goes while its parent is still attached,
        // and the base fixture comes last.
        box.reset();
        parent.Detach();
        DisplayTest::TearDown();
    }
    // A shown 100 x 100 list box at (10, 10) with rows of 12 and n sprite items.
    template <class T = CxListBox>
    T* Make(int32_t n, int32_t height = 100)
    {
        T* b = new T;
        // A second Make in the same test destroys the previous list box, so pointers from an
        // earlier call must not be used afterwards.
        box.reset(b);
        b->Create(10, 10, 100, height, &parent, 5);
        b->Show();
        b->SetRowHeight(12);
        for (int32_t i = 0; i < n; i++)
            b->AppendItem(Item(i));
        return b;
    }
    // The ids of the shown items in row order, e.g. "4-11"; "" for none.
    std::string Shown() const
    {
        std::string s;
        int32_t first = -1, last = -1;
        for (int32_t i = 0; i < box->GetCount(); i++) {
            CxDisplayObject* it = box->GetItem(i);
            if (!it->IsShown())
                continue;
            // Doubles as a layout check on each shown row: with top index 4, item 11 must lie at y
            // = (11 - 4) * 12 = 84.
            EXPECT_EQ(it->GetPosition().y, (i - box->GetTopIndex()) * 12) << "item " << i;
            if (first < 0)
                first = it->GetId();
            last = it->GetId();
        }
        return first < 0 ? "" : std::to_string(first) + "-" + std::to_string(last);
    }

    ListParent parent;
    std::unique_ptr<CxListBox> box;
};

TEST_F(ListBoxTest, VisibleRowsComeFromTheHeight)
{
    // Rows are (height - 4) / rowHeight: 96 / 12 = 8 and 48 / 8 = 6. When not even one row fits,
    // as with 11 / 12, the result is -1 and not 0.
    const struct {
        int32_t height, rowHeight, rows;
    } cases[] = {{100, 12, 8}, {16, 12, 1}, {15, 12, -1}, {4, 12, -1}, {52, 8, 6}};
    for (const auto& c : cases) {
        CxListBox* b = Make(0, c.height);
        EXPECT_EQ(b->GetKind(), KIV_KIND_SPRITE | KIV_KIND_LISTBOX);
        b->SetRowHeight(c.rowHeight);
        EXPECT_EQ(b->GetVisibleRows(), c.rows) << c.height << " / " << c.rowHeight;
    }
}

TEST_F(ListBoxTest, ItemsAreInsertedInOrderAndDeletedByIndex)
{
    CxListBox* b = Make(0);
    b->AppendItem(Item(1));
    b->PrependItem(Item(0));
    b->InsertItem(1, Item(5));
    // An index past the end appends, and the null item after it is ignored. The ids grow as 1, 01,
    // 051, 0519.
    b->InsertItem(99, Item(9));
    b->InsertItem(2, nullptr);
    std::string ids;
    for (int32_t i = 0; i < b->GetCount(); i++)
        ids += std::to_string(b->GetItem(i)->GetId());
    EXPECT_EQ(ids, "0519");
    EXPECT_EQ(b->GetItem(-1), nullptr);
    EXPECT_EQ(b->GetItem(4), nullptr);
    // Index 4 equals the count, so it is already out of range; both calls leave the list
    // unchanged.
    b->DeleteItem(4);
    b->DeleteItem(-1);
    EXPECT_EQ(b->GetCount(), 4);
    b->DeleteItem(1);
    EXPECT_EQ(b->GetItem(1)->GetId(), 1);
    EXPECT_EQ(b->GetCount(), 3);
    b->DeleteAllItems();
    EXPECT_EQ(b->GetCount(), 0);
    EXPECT_EQ(b->GetTopIndex(), 0);
}

TEST_F(ListBoxTest, ScrollingKeepsTheViewWithinTheList)
{
    CxListBox* b = Make(20);
    EXPECT_EQ(Shown(), "0-7");
    // The bottom puts the last item in the last of the 8 rows: 20 - 8 = 12. LineDown cannot go
    // past that, and PageUp moves by a full view to 4.
    b->ScrollToBottom();
    EXPECT_EQ(Shown(), "12-19");
    b->LineDown();
    EXPECT_EQ(b->GetTopIndex(), 12);
    b->PageUp();
    EXPECT_EQ(Shown(), "4-11");
    b->ScrollUp(10);
    EXPECT_EQ(b->GetTopIndex(), 0);
    b->PageDown();
    EXPECT_EQ(Shown(), "8-15");
    // SetTopIndex is limited by the last item, not by the last full view, so 25 becomes 19 and a
    // single row shows.
    b->SetTopIndex(25);
    EXPECT_EQ(Shown(), "19-19");
    b->ScrollTo(3);
    EXPECT_EQ(Shown(), "3-10");
    // Leaves items 0 to 18 with 18 on top. Deleting that one too leaves 18 items, so the top index
    // must drop to 17.
    b->DeleteItem(19);
    b->SetTopIndex(18);
    b->DeleteItem(18);
    EXPECT_EQ(b->GetTopIndex(), 17) << "the top index stays within the list";

    CxListBox* small = Make(5);
    small->ScrollDown(3);
    small->ScrollToBottom();
    EXPECT_EQ(Shown(), "0-4") << "all items fit";
}

TEST_F(ListBoxTest, KeysMoveTheViewAndOthersGoToTheParent)
{
    CxListBox* b = Make(20);
    // Each key starts from the top index the previous one left, so the order matters: 12, 12 - 1,
    // 11 - 8, 3 + 1, 4 + 8, then 0.
    const struct {
        int32_t key, top;
    } keys[] = {{KIV_KEY_END, 12}, {KIV_KEY_UP, 11},       {KIV_KEY_PAGEUP, 3},
                {KIV_KEY_DOWN, 4}, {KIV_KEY_PAGEDOWN, 12}, {KIV_KEY_HOME, 0}};
    b->SetSelection(2);
    for (const auto& k : keys) {
        b->OnKeyDown(k.key, 0);
        EXPECT_EQ(b->GetTopIndex(), k.top) << k.key;
    }
    EXPECT_EQ(b->GetSelection(), 2) << "the keys scroll, the selection stays";
    // Neither scrolling nor SetSelection notifies the parent; in these tests only clicks do.
    EXPECT_EQ(parent.Take(), "");
    b->OnKeyDown('a', 0);
    b->OnKeyDown(KIV_KEY_LEFT, 0);
    EXPECT_EQ(parent.Take(), "k97 k272");
}

TEST_F(ListBoxTest, AClickSelectsTheRowUnderThePointer)
{
    CxListBox* b = Make(10);
    b->SetTopIndex(5);                         // shows items 5 to 9
    DispatchLButtonDown(0, CxPoint(200, 200)); // off the list box
    // Dispatched points are screen points. This one is y = 30 in the list box, row 30 / 12 = 2,
    // and 5 + 2 selects item 7.
    DispatchLButtonDown(0, CxPoint(15, 10 + 30));
    EXPECT_EQ(b->GetSelection(), 7);
    EXPECT_EQ(parent.Take(), "7");
    // Direct calls take the list box's own coordinates, without the offset of 10.
    b->OnLButtonDown(0, CxPoint(5, 80)); // row 6: item 11 does not exist
    EXPECT_EQ(b->GetSelection(), 7);
    EXPECT_EQ(parent.Take(), "");
    b->OnLButtonDblClk(0, CxPoint(5, 0));
    EXPECT_EQ(b->GetSelection(), 5);
    EXPECT_EQ(parent.Take(), "5");
    b->AppendItem(Item(10));
    EXPECT_EQ(b->GetSelection(), -1) << "an insertion clears the selection";
    EXPECT_FALSE(b->HasFocus());
}

TEST_F(ListBoxTest, TheSelectedSpriteGetsTheHighlightOfItsImage)
{
    CxListBox* b = Make(0);
    b->AppendItem(Item(0)); // 16-bit, no key: blue added
    CxSprite* keyed = Item(1);
    keyed->SetColorKey(0);
    b->AppendItem(keyed);             // 16-bit, keyed: key pixels dark blue
    b->AppendItem(Item(2, 20, 3, 8)); // 8-bit: key pixels index 252
    const struct {
        int32_t op, a, b, c;
    } expect[] = {{BLTFX_ADDRGB, 0, 0, 60},
                  {BLTFX_KEYFILL, int32_t(keyed->GetImage()->RGBToPixel(0, 0, 128)), 0, 0},
                  {BLTFX_KEYFILL, 252, 0, 0}};
    for (int32_t i = 0; i < 3; i++) {
        b->SetSelection(i);
        for (int32_t j = 0; j < 3; j++) {
            ST_BLIT_EFFECT fx;
            // All three items are read after each selection, so a highlight left behind on the
            // previously selected item fails the test.
            static_cast<CxSprite*>(b->GetItem(j))->GetEffect(&fx);
            if (j != i) {
                EXPECT_EQ(fx.op, BLTFX_COPY) << i << " " << j;
                continue;
            }
            EXPECT_EQ(fx.op, expect[i].op) << i;
            EXPECT_EQ(fx.a, expect[i].a) << i;
            EXPECT_EQ(fx.c, expect[i].c) << i;
        }
    }
}

TEST_F(ListBoxTest, RowsAreAlignedLeftCentredOrRight)
{
    const struct {
        // Items are 20 wide in a box of 100, which gives (100 - 20) / 2 = 40 and 100 - 20 = 80.
        int32_t alignment, x;
    } cases[] = {{KIV_LB_LEFT, 0}, {KIV_LB_CENTER, 40}, {KIV_LB_RIGHT, 80}}; // right: ending on the last column
    for (const auto& c : cases) {
        CxListBox* b = Make(2);
        b->SetAlignment(c.alignment);
        // The items were placed before the alignment changed, so they are laid out again before
        // their positions are read.
        b->UpdateItems();
        EXPECT_EQ(b->GetAlignment(), c.alignment);
        EXPECT_EQ(b->GetItem(1)->GetPosition().x, c.x) << c.alignment;
        EXPECT_EQ(b->GetItem(1)->GetPosition().y, 12);
    }
}

TEST_F(ListBoxTest, TextLinesCarryTheNormalOrTheSelectedColours)
{
    CxTextListBox* b = Make<CxTextListBox>(0);
    EXPECT_EQ(b->GetRowHeight(), 12);
    b->SetItemColors(10, 20);
    b->SetSelColors(30, 40);
    b->AppendString("alpha");
    b->AppendString("beta");
    b->PrependString("zero");
    // The order is now zero, Beta, alpha, beta. The searches below tell the two spellings apart,
    // so matching is case-sensitive.
    b->InsertString(1, "Beta");
    EXPECT_EQ(b->FindString("beta"), 3);
    EXPECT_EQ(b->FindString("Beta"), 1);
    EXPECT_EQ(b->FindString("gamma"), -1);
    auto line = [&](int32_t i) { return static_cast<CxDrawText*>(b->GetItem(i)); };
    EXPECT_EQ(line(0)->GetColorKey(), 20) << "the back colour keys the line";
    // A text line is inset by 2 pixels on each side: 100 - 2 * 2 = 96.
    EXPECT_EQ(line(2)->GetWidth(), 96);
    EXPECT_EQ(line(2)->GetPosition().x, 2);
    EXPECT_EQ(line(2)->GetPosition().y, 2 * 12 + 2);
    b->SetSelection(2);
    for (int32_t i = 0; i < 4; i++) {
        EXPECT_EQ(line(i)->GetTextColor(), i == 2 ? 30 : 10) << i;
        EXPECT_EQ(line(i)->GetBackColor(), i == 2 ? 40 : 20) << i;
        EXPECT_TRUE(line(i)->NeedsRender());
    }
    // Adding a line clears the selection, and the line that was selected must get its normal
    // colours back.
    b->AppendString("more");
    EXPECT_EQ(b->GetSelection(), -1);
    EXPECT_EQ(line(2)->GetTextColor(), 10);
}

TEST_F(ListBoxTest, TheCommonTextListIsASunkenWhiteFieldOf8BitLines)
{
    auto* b = new CxCommonTextListBox;
    box.reset(b);
    // The rectangle's corners are inclusive: 109 - 10 + 1 = 100 wide and 59 - 10 + 1 = 50 high.
    EXPECT_EQ(b->Create(CxRect(10, 10, 109, 59), &parent, 6), 0);
    CxDrawSurface* img = b->GetImage();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->GetBitsPerPixel(), 8);
    EXPECT_EQ(img->GetWidth(), 100);
    // Outer edges dark grey and white, inner edges black and light grey, white inside.
    EXPECT_EQ(widgettest::Pixels(*img, {{0, 0}, {99, 49}, {1, 1}, {98, 48}, {50, 25}}), "248 255 0 7 255");
    b->AppendString("line");
    ASSERT_NE(b->GetItem(0), nullptr);
    CxDrawSurface* line = static_cast<CxSprite*>(b->GetItem(0))->GetImage();
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetBitsPerPixel(), 8);
    EXPECT_EQ(b->GetVisibleRows(), 3); // (50 - 4) / 12
}

TEST_F(ListBoxTest, DrawnRowsShowTheItemsAndTheSelectionTint)
{
    CxListBox* b = Make(0);
    b->SetImage(new CxDrawSurface(100, 100, 16, nullptr, KIV_PF_565), 1);
    // A known background value shows where no item was drawn.
    b->GetImage()->FillRect(nullptr, 0x1111);
    const uint32_t grey = 0x8410; // 565 (16, 32, 16)
    b->AppendItem(Item(0, 20, grey));
    b->AppendItem(Item(1, 20, grey));
    b->SetSelection(1);
    const auto scene = widgettest::DrawScene(300, 300, 16, 0);
    CxDrawSurface& screen = *scene;
    EXPECT_EQ(screen.GetPixel(15, 15), grey);
    // The grey expands to (128, 128, 128), and the selection adds 60 to blue only. The point lies
    // 5 pixels into row 1.
    EXPECT_EQ(screen.GetPixel(15, 10 + 12 + 5), screen.RGBToPixel(128, 128, 128 + 60));
    EXPECT_EQ(screen.GetPixel(35, 15), 0x1111u) << "the list box's image beside the row";
    EXPECT_EQ(screen.GetPixel(15, 10 + 24 + 5), 0x1111u) << "no third row";
}

} // namespace
