// CxCommonDialog: the grey panel of a common-look dialog.
#include "app/widgets/CxCommonDialog.h"
#include "app/widgets/CxCommonLook.h"
#include "app/screen/CxCursor.h"

CxCommonDialog::CxCommonDialog() {}

CxCommonDialog::~CxCommonDialog() {}

int32_t CxCommonDialog::Create(int32_t x, int32_t y, int32_t nWidth, int32_t nHeight, CxDisplayObject* pParent,
                               int32_t nId)
{
    CxDialogBox::Create(x, y, nWidth, nHeight, pParent, nId);
    // Without an image there is nothing to draw on, so the error code is returned with the object
    // already placed.
    if (CreateImage(nWidth, nHeight, 8) != 0 || !m_pImage)
        return m_nError;
    // The rectangle names the last column and row: a 200 by 100 dialog gives 0, 0, 199, 99.
    DrawRaisedPanel(m_pImage, CxRect(0, 0, nWidth - 1, nHeight - 1));
    return m_nError;
}

int32_t CxCommonDialog::OnMouseMove(uint32_t nFlags, const CxPoint& pt)
{
    SetCursorType(0);
    return CxDialogBox::OnMouseMove(nFlags, pt);
}
