// CxTextListBox: making the text lines, finding one, and colouring the rows.
#include "app/widgets/CxTextListBox.h"
#include "foundation/kivmisc.h"

CxTextListBox::CxTextListBox()
    : m_nItemFontID(-1),
      m_nItemTextColor(-1),
      m_nItemBackColor(-1),
      m_nSelTextColor(255),
      m_nSelBackColor(255),
      m_nItemShadowColor(0),
      m_nItemTextSize(12)
{
    SetRowHeight(12);
}

void CxTextListBox::InsertText(int32_t nIndex, const char* pszText, int32_t nBpp)
{
    CxDrawText* item = new CxDrawText;
    if (!item) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a new CxDrawText");
        return;
    }
    item->Create(2, 2, GetWidth() - 4, m_nRowHeight, this, 0);
    if (nBpp != 0)
        item->CreateImage(item->GetWidth(), item->GetHeight(), nBpp);
    item->SetTextSize(m_nItemTextSize);
    item->SetTextColor(m_nItemTextColor);
    item->SetBackColor(m_nItemBackColor);
    // A background of -1 leaves the colour key unset.
    if (m_nItemBackColor != -1)
        item->SetColorKey(m_nItemBackColor);
    item->SetShadowColor(m_nItemShadowColor);
    item->SetFont(m_nItemFontID);
    item->SetText(pszText);
    item->Open();
    InsertItem(nIndex, item);
}

void CxTextListBox::InsertString(int32_t nIndex, const char* pszText) { InsertText(nIndex, pszText, 0); }
void CxTextListBox::PrependString(const char* pszText) { InsertString(0, pszText); }
void CxTextListBox::AppendString(const char* pszText) { InsertString(m_nItemCount, pszText); }

// A null pszText is searched for as an empty text.
int32_t CxTextListBox::FindString(const char* pszText) const
{
    // Items of other kinds are counted too, so the result is a position in the whole list: with an
    // image, "A" and "B", finding "B" gives 2.
    int32_t index = 0;
    for (CxListNode<CxDisplayObject*>* n = m_Items.GetHead(); n; n = n->m_pNext, index++) {
        // Only text items have a text to compare.
        if (n->m_Data && (n->m_Data->GetKind() & KIV_KIND_TEXT) &&
            static_cast<CxDrawText*>(n->m_Data)->GetText().Compare(pszText ? pszText : "") == 0)
            return index;
    }
    return -1;
}

void CxTextListBox::PlaceItem(CxDisplayObject* pItem, int32_t nIndex, int32_t nRow)
{
    // The cast below holds only for items with the text bit, so the others take the base class
    // layout.
    if (!(pItem->GetKind() & KIV_KIND_TEXT)) {
        CxListBox::PlaceItem(pItem, nIndex, nRow);
        return;
    }
    CxDrawText* text = static_cast<CxDrawText*>(pItem);
    const bool selected = nIndex == m_nSelection;
    text->SetTextSize(m_nItemTextSize);
    // The colours are chosen anew at each layout, so a line that has lost the selection gets its
    // plain colours back here.
    text->SetTextColor(selected ? m_nSelTextColor : m_nItemTextColor);
    text->SetBackColor(selected ? m_nSelBackColor : m_nItemBackColor);
    text->SetFont(m_nItemFontID);
    // Row 3 at a row height of 12 lands at y = 3 * 12 + 2 = 38.
    text->Show(2, nRow * m_nRowHeight + 2, KIV_ANCHOR_TOPLEFT);
}
