// CxDrawText: a sprite whose image is a rendered text.  The text is rendered into
// the image only when something changed (the render bit); otherwise the image is
// just blitted.
#pragma once
#include "app/display/CxSprite.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxFont;

// m_dwRenderFlags.
enum : uint32_t {
    KIV_DT_RENDER = 0x40000000u,    // render the text at the next draw
    KIV_DT_RERENDER = 0x80000000u,  // render again after every partial draw
    KIV_DT_DEPTH_MASK = 0x3FFFFFFFu // depth of the text image; all ones: the screen's
};

// Background colour meaning "the screen under the object".
const int32_t KIV_DT_NO_BACK = -1;

class CxDrawText : public CxSprite {
public:
    CxDrawText();
    ~CxDrawText() override;

    // Renders the text when the render bit is set and a font is there, then draws
    // as a sprite.  Nothing while the object has an error or is hidden.
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;

    // Sets the render bit, copies the text and re-shows the object (which queues
    // its rectangle).  Null is the empty text.
    virtual int32_t SetText(const char* pszText);
    virtual const CxString& GetText() const;

    // -1 is the default font.  Sets the render bit; queues no redraw.
    int32_t SetFont(int32_t nFontID);
    CxFont* GetFont() const { return m_pFont; }

    // Each stores the value and sets the render bit; none queues a redraw.
    void SetTextColor(int32_t nColor)
    {
        m_nTextColor = nColor;
        Invalidate();
    }
    void SetBackColor(int32_t nColor)
    {
        m_nBackColor = nColor;
        Invalidate();
    }
    void SetShadowColor(int32_t nColor)
    {
        m_nShadowColor = nColor;
        Invalidate();
    }
    void SetTextFlags(uint32_t dwFlags)
    {
        m_dwTextFlags = dwFlags;
        Invalidate();
    }
    void SetTextSize(int32_t nSize)
    {
        m_nTextSize = nSize;
        Invalidate();
    }
    // Depth of the text image in bits per pixel; KIV_DT_DEPTH_MASK: the screen's.
    void SetImageDepth(uint32_t nBpp);
    // With it set, a transparent text renders again after every partial draw.
    void SetRerenderAlways(bool bOn);
    // The text renders again at the next draw.
    void Invalidate() { m_dwRenderFlags |= KIV_DT_RENDER; }
    bool NeedsRender() const { return (m_dwRenderFlags & KIV_DT_RENDER) != 0; }

    int32_t GetTextColor() const { return m_nTextColor; }
    int32_t GetBackColor() const { return m_nBackColor; }
    int32_t GetShadowColor() const { return m_nShadowColor; }
    uint32_t GetTextFlags() const { return m_dwTextFlags; }
    int32_t GetTextSize() const { return m_nTextSize; }
    uint32_t GetRenderFlags() const { return m_dwRenderFlags; }

protected:
    // Renders m_strText into the image for a draw of the dirty rectangle.
    void Render(CxDrawSurface* pSurface, const CxRect& dirty);
    // A blank image of the object's size, made without queuing a redraw; false
    // when none could be made.
    bool EnsureImage(CxDrawSurface* pSurface);
    // The image's depth: the one asked for, else the screen's (the target's
    // without an application).
    int32_t ImageDepth(const CxDrawSurface* pSurface) const;

    CxFont* m_pFont;
    CxString m_strText;
    int32_t m_nTextColor;
    int32_t m_nBackColor;
    int32_t m_nShadowColor;
    uint32_t m_dwTextFlags;
    int32_t m_nTextSize;
    uint32_t m_dwRenderFlags;
};
