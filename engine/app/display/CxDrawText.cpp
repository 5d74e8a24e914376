// CxDrawText: rendering the text into the sprite's image.
#include "app/display/CxDrawText.h"
#include "app/frame/CxWindowApp.h"
#include "graphics/CxFont.h"

namespace {

// The text's rectangle inside an image of that size: 4 pixels off each side.
const int32_t kTextMargin = 4;

} // namespace

CxDrawText::CxDrawText()
    : m_pFont(nullptr),
      m_nTextColor(-1),
      m_nBackColor(KIV_DT_NO_BACK),
      m_nShadowColor(0),
      m_dwTextFlags(KIV_TEXT_VCENTER | 1),
      m_nTextSize(0),
      m_dwRenderFlags(KIV_DT_RENDER | KIV_DT_DEPTH_MASK)
{
    m_nKind |= KIV_KIND_TEXT;
}

CxDrawText::~CxDrawText() {}

int32_t CxDrawText::SetText(const char* pszText)
{
    Invalidate();
    m_strText = pszText ? pszText : "";
    Show();
    return m_nError;
}

const CxString& CxDrawText::GetText() const { return m_strText; }

int32_t CxDrawText::SetFont(int32_t nFontID)
{
    m_pFont = FindFont(nFontID);
    Invalidate();
    return m_nError;
}

void CxDrawText::SetImageDepth(uint32_t nBpp)
{
    m_dwRenderFlags = (m_dwRenderFlags & ~KIV_DT_DEPTH_MASK) | (nBpp & KIV_DT_DEPTH_MASK);
    Invalidate();
}

void CxDrawText::SetRerenderAlways(bool bOn)
{
    if (bOn)
        m_dwRenderFlags |= KIV_DT_RERENDER;
    else
        m_dwRenderFlags &= ~KIV_DT_RERENDER;
    Invalidate();
}

int32_t CxDrawText::ImageDepth(const CxDrawSurface* pSurface) const
{
    const uint32_t depth = m_dwRenderFlags & KIV_DT_DEPTH_MASK;
    if (depth != KIV_DT_DEPTH_MASK)
        return static_cast<int32_t>(depth);
    CxWindowApp* app = CxWindowApp::GetWindowApp();
    if (app && app->GetDepth() > 0)
        return app->GetDepth();
    return pSurface ? pSurface->GetBitsPerPixel() : 16;
}

bool CxDrawText::EnsureImage(CxDrawSurface* pSurface)
{
    const int32_t w = Width(), h = Height();
    if (m_pImage && m_pImage->GetWidth() == w && m_pImage->GetHeight() == h)
        return true;
    // Making the image would queue the object's rectangle, from inside a redraw:
    // the object counts as hidden meanwhile.
    const uint32_t shown = m_nFlags & KIV_DOF_SHOWN;
    const CxSize size = m_Size;
    m_nFlags &= ~KIV_DOF_SHOWN;
    CreateImage(w, h, ImageDepth(pSurface));
    m_nFlags |= shown;
    m_Size = size; // a failed image must not shrink the object
    return m_pImage != nullptr;
}

void CxDrawText::Render(CxDrawSurface* pSurface, const CxRect& dirty)
{
    m_dwRenderFlags &= ~KIV_DT_RENDER;
    if (!EnsureImage(pSurface))
        return;
    const int32_t w = m_pImage->GetWidth(), h = m_pImage->GetHeight();
    if (m_nBackColor != KIV_DT_NO_BACK) {
        m_pImage->FillRect(nullptr, static_cast<uint32_t>(m_nBackColor));
        // A background that is the sprite's colour key stays transparent at every
        // depth: the key becomes the value the image really holds (a 16-bit image
        // keeps only the low bits of the fill).
        if (m_nColorKey == m_nBackColor)
            m_nColorKey = static_cast<int32_t>(m_pImage->GetPixel(0, 0));
    } else if (pSurface) {
        // The background is the screen under the object, which the tree has just
        // drawn; only the dirty part of it is known now.
        CxRect screen = dirty;
        ClientToScreen(screen);
        pSurface->BltTo(m_pImage, dirty.left, dirty.top, &screen, KIV_NO_KEY, nullptr);
        const bool partial = dirty.left > 0 || dirty.top > 0 || dirty.right < w - 1 || dirty.bottom < h - 1;
        if (partial || (m_dwRenderFlags & KIV_DT_RERENDER))
            m_dwRenderFlags |= KIV_DT_RENDER;
    }
    const CxRect textRect(kTextMargin, 0, w - 1 - kTextMargin, h - 1);
    DrawTextInRect(m_pImage, &textRect, m_nTextColor, &m_strText, m_dwTextFlags, m_nTextSize, m_pFont, KIV_FONT_KEY,
                   m_nShadowColor);
}

void CxDrawText::Draw(CxDrawSurface* pSurface, const CxRect* pDirty)
{
    if (m_nError != 0 || !pDirty || pDirty->IsEmpty() || !IsShown())
        return;
    if ((m_dwRenderFlags & KIV_DT_RENDER) && m_pFont)
        Render(pSurface, *pDirty);
    CxSprite::Draw(pSurface, pDirty);
}
