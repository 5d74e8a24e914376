// CxListBox: a sprite that shows its items (display objects it owns) in rows of
// a fixed height from a top index, with one optional selected item drawn
// highlighted; a click selects a row and tells the parent (list-box notification,
// code = the item's index), the navigation keys move the view.
#pragma once
#include "app/display/CxSprite.h"
#include "foundation/CxLinkedList.h"

#include <cstdint>

// Row alignments.
enum : int32_t {
    KIV_LB_LEFT = 1,
    KIV_LB_CENTER = 2,
    KIV_LB_RIGHT = 3
};

class CxListBox : public CxSprite {
public:
    CxListBox();
    // Deletes every item.
    ~CxListBox() override;

    virtual void SetAlignment(int32_t nAlignment);
    virtual int32_t GetAlignment() const;
    virtual void SetSelection(int32_t nIndex);
    virtual int32_t GetSelection() const;
    // Takes the item (null inserts nothing) before the one at the index, at the
    // end for an index past it; clears the selection.
    virtual void InsertItem(int32_t nIndex, CxDisplayObject* pItem);
    virtual void PrependItem(CxDisplayObject* pItem);
    virtual void AppendItem(CxDisplayObject* pItem);
    virtual void DeleteItem(int32_t nIndex);
    virtual void DeleteAllItems();
    virtual int32_t GetCount() const;
    // Null outside the list.
    virtual CxDisplayObject* GetItem(int32_t nIndex) const;
    virtual void SetVisibleRows(int32_t nRows);
    virtual int32_t GetVisibleRows() const;
    // (height - 4) / row height; -1 when no row fits.
    virtual void ComputeVisibleRows();
    virtual void LineUp();
    virtual void LineDown();
    virtual void PageUp();
    virtual void PageDown();
    virtual void ScrollToTop();
    virtual void ScrollToBottom();
    virtual void ScrollTo(int32_t nIndex);
    virtual void ScrollUp(int32_t nRows);
    virtual void ScrollDown(int32_t nRows);
    virtual void SetRowHeight(int32_t nPixels);
    virtual int32_t GetRowHeight() const;
    virtual int32_t GetTopIndex() const;
    virtual void ClearSelection();
    // Hides every item, shows those of the visible rows and queues a redraw.
    virtual void UpdateItems();
    virtual void SetTopIndex(int32_t nIndex);

    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonDblClk(uint32_t nFlags, const CxPoint& pt) override;

protected:
    // The item of row r placed by UpdateItems.
    virtual void PlaceItem(CxDisplayObject* pItem, int32_t nIndex, int32_t nRow);
    // The highlight of a sprite item: plain, or the selection's effect.
    void SetItemEffect(CxDisplayObject* pItem, bool bSelected);
    void ComputeRowsIfUnknown();
    int32_t ClickRow(const CxPoint& pt);

    int32_t m_nAlignment;
    CxLinkedList<CxDisplayObject*> m_Items;
    int32_t m_nItemCount;
    int32_t m_nTopIndex;
    int32_t m_nVisibleRows;
    int32_t m_nSelection;
    int32_t m_nRowHeight;
};
