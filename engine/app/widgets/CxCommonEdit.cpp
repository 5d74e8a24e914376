// CxCommonEdit: drawing the sunken box and the shown text into an 8-bit image.
#include "app/widgets/CxCommonEdit.h"
#include "app/widgets/CxCommonLook.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"

namespace {

// The text is drawn from x 4 to x width - 5.  The caret after a full window (at
// 3 + the window's width, 2 pixels wide) stays there when the window is counted
// from the width less 9.
const int32_t kTextLeft = 4;
const int32_t kTextRight = 5;
const int32_t kTextInset = 9;

} // namespace

CxCommonEdit::CxCommonEdit()
{
    m_nTextInset = kTextInset;
    SetFont(-1);
    SetImageDepth(8);
    CreateCaret(12, KIV_COMMON_BLACK);
}

void CxCommonEdit::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (m_nError != 0)
        return;
    ComputeVisibleChars();
    const uint32_t flags = m_dwEditFlags;
    m_dwEditFlags &= ~KIV_EDIT_FIT_WIDTH; // the common look always shows the window
    RemakeShownText();
    m_dwEditFlags = flags;
    if (!pDirty || pDirty->IsEmpty() || !IsShown())
        return;
    if (NeedsRender()) {
        if (!EnsureImage(pSurface))
            return;
        if (!m_pFont) {
            SetError(this, KIV_ERR_UNKNOWN, "No Font specified for draw text.");
            m_dwRenderFlags &= ~KIV_DT_RENDER;
            return;
        }
        const int32_t w = Width(), h = Height();
        DrawBevelBox(m_pImage, CxRect(0, 0, w - 1, h - 1), KIV_COMMON_WHITE, KIV_COMMON_DARKGREY, KIV_COMMON_WHITE,
                     KIV_COMMON_BLACK, KIV_COMMON_GREY);
        const CxRect textRect(kTextLeft, 0, w - kTextRight, h - 1);
        const CxString drawn = DrawnText();
        DrawTextInRect(m_pImage, &textRect, m_nTextColor, &drawn, m_dwTextFlags | 33, m_nTextSize, m_pFont, -2, 0);
        m_dwRenderFlags &= ~KIV_DT_RENDER;
    }
    if (m_pImage && pSurface) {
        CxRect S = *pDirty;
        if (S.Intersect(S, CxRect(0, 0, m_pImage->GetWidth() - 1, m_pImage->GetHeight() - 1))) {
            CxRect D = S;
            ClientToScreen(D);
            m_pImage->Blt(pSurface, &D, &S, m_nColorKey, nullptr);
        }
    }
    CxDisplayObject::Draw(pSurface, pDirty);
}
