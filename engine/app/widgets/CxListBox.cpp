// CxListBox: the owned items, the view (top index, visible rows), the selection
// and the layout of the rows.
#include "app/widgets/CxListBox.h"
#include "app/display/KivKeyCodes.h"

// Keeps a list of display objects it owns and lays out a window of them as rows of equal height,
// starting at the top index. Inserting, deleting, selecting and a change of the top index all lead
// to UpdateItems, which places the window anew. Keys reach SetTopIndex through the scroll methods;
// clicks reach SetSelection through ClickRow, which then tells the parent. Rows can be computed or
// clicked only once a row height is set, and -1 visible rows means the count is not known yet.
CxListBox::CxListBox()
    : m_nAlignment(KIV_LB_LEFT),
      m_nItemCount(0),
      m_nTopIndex(0),
      m_nVisibleRows(-1),
      m_nSelection(-1),
      m_nRowHeight(0)
{
    m_nKind |= KIV_KIND_LISTBOX;
}

CxListBox::~CxListBox()
{
    for (CxListNode<CxDisplayObject*>* n = m_Items.GetHead(); n; n = n->m_pNext)
        delete n->m_Data;
    m_Items.RemoveAll();
}

void CxListBox::SetAlignment(int32_t nAlignment) { m_nAlignment = nAlignment; }
int32_t CxListBox::GetAlignment() const { return m_nAlignment; }
int32_t CxListBox::GetSelection() const { return m_nSelection; }
int32_t CxListBox::GetCount() const { return m_nItemCount; }
void CxListBox::SetVisibleRows(int32_t nRows) { m_nVisibleRows = nRows; }
int32_t CxListBox::GetVisibleRows() const { return m_nVisibleRows; }
int32_t CxListBox::GetRowHeight() const { return m_nRowHeight; }
int32_t CxListBox::GetTopIndex() const { return m_nTopIndex; }

void CxListBox::SetRowHeight(int32_t nPixels)
{
    m_nRowHeight = nPixels;
    ComputeVisibleRows();
}

void CxListBox::ComputeVisibleRows()
{
    if (m_nRowHeight == 0)
        return;
    // Only whole rows count: height 100 with rows of 20 gives 96 / 20 = 4. Height 20 gives 16 / 20
    // = 0, stored as -1, so ComputeRowsIfUnknown tries again later.
    m_nVisibleRows = (GetHeight() - 4) / m_nRowHeight;
    if (m_nVisibleRows == 0)
        m_nVisibleRows = -1;
}

void CxListBox::ComputeRowsIfUnknown()
{
    if (m_nVisibleRows == -1)
        ComputeVisibleRows();
}

// ---------------------------------------------------------------------------
// Items

void CxListBox::InsertItem(int32_t nIndex, CxDisplayObject* pItem)
{
    // A null item adds nothing, yet the selection is still cleared and the rows are laid out
    // again.
    if (pItem) {
        // The rows are places in the list box, so an item becomes its child.
        if (pItem->GetParent() != this)
            pItem->AttachTo(this);
        CxListNode<CxDisplayObject*>* before = nIndex < 0 ? nullptr : m_Items.GetNode(nIndex);
        if (nIndex <= 0)
            before = m_Items.GetHead();
        // The box owns the item from the call on, so each failure below deletes it and the caller
        // must not use the pointer again.
        if (m_Items.GetCount() >= CxLinkedList<CxDisplayObject*>::kMaxCount) {
            delete pItem; // the list is full; the item was handed over all the same
        } else if (!before) {
            if (m_Items.AddTail(pItem))
                m_nItemCount++;
            else
                delete pItem;
        } else {
            CxListNode<CxDisplayObject*>* node = m_Items.NewNode(pItem);
            if (!node) {
                delete pItem;
            } else {
                // The new node takes its links first, because before->m_pPrev is still needed to
                // find the neighbour or the head before it is overwritten.
                node->m_pPrev = before->m_pPrev;
                node->m_pNext = before;
                if (before->m_pPrev)
                    before->m_pPrev->m_pNext = node;
                else
                    m_Items.m_pHead = node;
                before->m_pPrev = node;
                // This splice bypasses AddTail, so the list's own count is raised by hand, in step
                // with m_nItemCount.
                m_Items.m_nCount++;
                m_nItemCount++;
            }
        }
    }
    ClearSelection();
}

void CxListBox::PrependItem(CxDisplayObject* pItem) { InsertItem(0, pItem); }
void CxListBox::AppendItem(CxDisplayObject* pItem) { InsertItem(m_nItemCount, pItem); }

void CxListBox::DeleteItem(int32_t nIndex)
{
    CxListNode<CxDisplayObject*>* node = nIndex < 0 ? nullptr : m_Items.GetNode(nIndex);
    if (!node)
        return;
    // Unlinked before the delete, so the UpdateItems run by ClearSelection cannot reach a dead
    // item.
    CxDisplayObject* item = m_Items.Remove(node);
    item->Hide();
    delete item;
    m_nItemCount--;
    // Keeps the top on an existing item: with 5 items and top 4, a deletion leaves 4 items and
    // moves the top to 3.
    if (m_nTopIndex >= m_nItemCount)
        m_nTopIndex = m_nItemCount > 0 ? m_nItemCount - 1 : 0;
    ClearSelection();
}

void CxListBox::DeleteAllItems()
{
    for (CxListNode<CxDisplayObject*>* n = m_Items.GetHead(); n; n = n->m_pNext) {
        n->m_Data->Hide();
        delete n->m_Data;
    }
    // Must come before ClearSelection, whose UpdateItems walks the list and would call Hide on
    // deleted items.
    m_Items.RemoveAll();
    m_nItemCount = 0;
    m_nTopIndex = 0;
    ClearSelection();
}

CxDisplayObject* CxListBox::GetItem(int32_t nIndex) const
{
    if (nIndex < 0 || nIndex >= m_nItemCount)
        return nullptr;
    CxListNode<CxDisplayObject*>* node = m_Items.GetNode(nIndex);
    return node ? node->m_Data : nullptr;
}

void CxListBox::SetSelection(int32_t nIndex)
{
    // The index is not checked; one that matches no item is stored and highlights nothing.
    m_nSelection = nIndex;
    UpdateItems();
}

void CxListBox::ClearSelection()
{
    m_nSelection = -1;
    UpdateItems();
}

// ---------------------------------------------------------------------------
// View

void CxListBox::SetTopIndex(int32_t nIndex)
{
    if (nIndex == m_nTopIndex)
        return;
    // The limit is the last item, not the last full view, so ScrollTo can leave empty rows below
    // it.
    if (nIndex >= m_nItemCount)
        nIndex = m_nItemCount > 0 ? m_nItemCount - 1 : 0;
    m_nTopIndex = nIndex < 0 ? 0 : nIndex;
    UpdateItems();
}

void CxListBox::ScrollUp(int32_t nRows)
{
    ComputeRowsIfUnknown();
    if (m_nItemCount <= m_nVisibleRows)
        return;
    const int32_t t = m_nTopIndex - nRows;
    // The last top index that still fills the view: 10 items in 4 rows give 6, so ScrollDown(3)
    // from 5 aims at 8 and stops at 6.
    const int32_t last = m_nItemCount - m_nVisibleRows;
    SetTopIndex(t < 0 ? 0 : (t < last ? t : last));
}

void CxListBox::ScrollDown(int32_t nRows) { ScrollUp(-nRows); }
void CxListBox::LineUp() { ScrollUp(1); }
void CxListBox::LineDown() { ScrollDown(1); }
void CxListBox::PageUp() { ScrollUp(m_nVisibleRows); }
void CxListBox::PageDown() { ScrollDown(m_nVisibleRows); }
void CxListBox::ScrollToTop() { SetTopIndex(0); }
void CxListBox::ScrollTo(int32_t nIndex) { SetTopIndex(nIndex); }

void CxListBox::ScrollToBottom()
{
    const int32_t top = m_nItemCount - m_nVisibleRows;
    SetTopIndex(top < 0 ? 0 : top);
}

// ---------------------------------------------------------------------------
// Layout

void CxListBox::SetItemEffect(CxDisplayObject* pItem, bool bSelected)
{
    if (!(pItem->GetKind() & KIV_KIND_SPRITE))
        return;
    CxSprite* sprite = static_cast<CxSprite*>(pItem);
    ST_BLIT_EFFECT fx = {};
    // Unselected sprites get the plain copy as well, which removes a highlight left by an earlier
    // layout.
    fx.op = BLTFX_COPY;
    CxDrawSurface* image = sprite->GetImage();
    if (bSelected) {
        fx.op = BLTFX_KEYFILL;
        if (!image || image->GetBitsPerPixel() == 8) {
            fx.a = 252;
        } else if (sprite->GetColorKey() == KIV_NO_KEY) {
            fx.op = BLTFX_ADDRGB;
            fx.a = 0;
            fx.b = 0;
            fx.c = 60; // a blue tint
        } else {
            fx.a = static_cast<int32_t>(image->RGBToPixel(0, 0, 128));
        }
    }
    sprite->SetEffect(&fx);
}

void CxListBox::PlaceItem(CxDisplayObject* pItem, int32_t nIndex, int32_t nRow)
{
    SetItemEffect(pItem, nIndex == m_nSelection);
    const int32_t y = nRow * m_nRowHeight;
    if (m_nAlignment == KIV_LB_CENTER)
        pItem->Show(GetWidth() / 2, y, KIV_ANCHOR_TOP);
    else if (m_nAlignment == KIV_LB_RIGHT)
        pItem->Show(GetWidth() - 1, y, KIV_ANCHOR_TOPRIGHT); // the anchor names the last column
    else
        pItem->Show(0, y, KIV_ANCHOR_TOPLEFT);
}

void CxListBox::UpdateItems()
{
    if (m_nError == 0) {
        ComputeRowsIfUnknown();
        // Which items were shown is not recorded, so all are hidden before the window is placed.
        for (CxListNode<CxDisplayObject*>* n = m_Items.GetHead(); n; n = n->m_pNext)
            n->m_Data->Hide();
        CxListNode<CxDisplayObject*>* node = m_Items.GetNode(m_nTopIndex);
        int32_t placed = 0;
        // Item heights can end the loop before the row count does: items 40 high in rows of 20 and
        // a box of 100 add up to 40, 80, 120, so three are placed although four rows are computed.
        for (int32_t row = 0; node && row < m_nVisibleRows && m_nTopIndex + row < m_nItemCount && placed < GetHeight();
             row++, node = node->m_pNext) {
            CxDisplayObject* item = node->m_Data;
            if (!item)
                continue;
            PlaceItem(item, m_nTopIndex + row, row);
            placed += item->GetHeight();
        }
    }
    QueueRedraw();
}

// ---------------------------------------------------------------------------
// Input

void CxListBox::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    switch (nKey) {
    case KIV_KEY_END:
        ScrollToBottom();
        return;
    case KIV_KEY_HOME:
        ScrollToTop();
        return;
    case KIV_KEY_UP:
        LineUp();
        return;
    case KIV_KEY_DOWN:
        LineDown();
        return;
    case KIV_KEY_PAGEUP:
        PageUp();
        return;
    case KIV_KEY_PAGEDOWN:
        PageDown();
        return;
    default:
        // Keys the list does not use climb to the parent; the test against this rules out endless
        // recursion.
        if (m_pParent && m_pParent != this)
            m_pParent->OnKeyDown(nKey, nRepeat);
    }
}

int32_t CxListBox::ClickRow(const CxPoint& pt)
{
    if (m_nRowHeight == 0)
        return 1;
    // With top 3, rows of 20 and y 45 the index is 3 + 2 = 5.
    const int32_t index = m_nTopIndex + pt.y / m_nRowHeight;
    if (index < m_nTopIndex || index >= m_nTopIndex + m_nVisibleRows || index >= m_nItemCount)
        return 1;
    // Selected before the notification, so the parent's handler already sees the new selection.
    SetSelection(index);
    if (m_pParent)
        m_pParent->OnNotify(KIV_NOTIFY_LISTBOX, this, index, 0);
    return 1;
}

int32_t CxListBox::OnLButtonDown(uint32_t, const CxPoint& pt) { return ClickRow(pt); }
int32_t CxListBox::OnLButtonDblClk(uint32_t, const CxPoint& pt) { return ClickRow(pt); }
