// CxCommonTextListBox: the sunken field and its 8-bit lines.
#include "app/widgets/CxCommonTextListBox.h"
#include "app/widgets/CxCommonLook.h"

// Builds a list field whose sunken white box is painted once, at creation, into its own 8-bit
// image. The rectangle form forwards to the coordinate form, and inserted lines are requested at
// the same depth of 8.
int32_t CxCommonTextListBox::Create(const CxRect& r, CxDisplayObject* pParent, int32_t nId)
{
    return Create(r.left, r.top, r.Width(), r.Height(), pParent, nId);
}

int32_t CxCommonTextListBox::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                                    int32_t nId)
{
    CxDisplayObject::Create(x, y, nWidth, nHeight, pParent, nId);
    // The box is painted straight into m_pImage, so a failed image ends creation with the error
    // code.
    if (CreateImage(nWidth, nHeight, 8) != 0 || !m_pImage)
        return m_nError;
    DrawBevelBox(m_pImage, CxRect(0, 0, nWidth - 1, nHeight - 1), KIV_COMMON_WHITE, KIV_COMMON_DARKGREY,
                 KIV_COMMON_WHITE, KIV_COMMON_BLACK, KIV_COMMON_GREY);
    return m_nError;
}

void CxCommonTextListBox::InsertString(int32_t nIndex, const char* pszText) { InsertText(nIndex, pszText, 8); }
