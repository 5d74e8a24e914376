// CxTextListBox: a list box of text lines (CxDrawText items) that marks the
// selected line with colours of its own instead of a blit effect.
#pragma once
#include "app/display/CxDrawText.h"
#include "app/widgets/CxListBox.h"

#include <cstdint>

class CxTextListBox : public CxListBox {
public:
    CxTextListBox();

    virtual void InsertString(int32_t nIndex, const char* pszText);
    virtual void PrependString(const char* pszText);
    virtual void AppendString(const char* pszText);
    // The index of the first text item with exactly that text, or -1.
    virtual int32_t FindString(const char* pszText) const;

    // The looks of the lines made from now on (and of every line at the next layout).
    void SetItemFont(int32_t nFontID) { m_nItemFontID = nFontID; }
    void SetItemTextSize(int32_t nSize) { m_nItemTextSize = nSize; }
    void SetItemColors(int32_t nText, int32_t nBack)
    {
        m_nItemTextColor = nText;
        m_nItemBackColor = nBack;
    }
    void SetSelColors(int32_t nText, int32_t nBack)
    {
        m_nSelTextColor = nText;
        m_nSelBackColor = nBack;
    }
    void SetItemShadowColor(int32_t nColor) { m_nItemShadowColor = nColor; }

protected:
    void PlaceItem(CxDisplayObject* pItem, int32_t nIndex, int32_t nRow) override;
    // A line of the list box's width and one row high; an image of nBpp bits per
    // pixel is made for it unless nBpp is 0.
    void InsertText(int32_t nIndex, const char* pszText, int32_t nBpp);

    int32_t m_nItemFontID;
    int32_t m_nItemTextColor;
    int32_t m_nItemBackColor;
    int32_t m_nSelTextColor;
    int32_t m_nSelBackColor;
    int32_t m_nItemShadowColor;
    int32_t m_nItemTextSize;
};
