// Bitmap fonts: cutting a glyph strip into cells, measuring, and drawing glyphs
// unscaled or scaled, as they are or recoloured.
#include "graphics/CxBitmapFont.h"

#include "foundation/CxMemory.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"

#include <cstring>

namespace {
// Nearest-neighbour blit of a glyph, keyed, painted in b (a target pixel value)
// or, for b = -1, with its own pixels converted to the target's depth.  It serves
// the depth pairs whose blitters do not scale or do not recolour.
int32_t BltGlyph(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                 int32_t nColor, int32_t)
{
    // 16.16 steps source / destination, truncated, as the scaling blitters take them.
    const int64_t stepX = (int64_t(pS->Width()) << 16) / pD->Width();
    const int64_t stepY = (int64_t(pS->Height()) << 16) / pD->Height();
    int64_t sy = int64_t(pS->top) << 16;
    for (int32_t y = pD->top; y <= pD->bottom; y++, sy += stepY) {
        int64_t sx = int64_t(pS->left) << 16;
        for (int32_t x = pD->left; x <= pD->right; x++, sx += stepX) {
            const uint32_t v = FontReadPixel(pSrc, int32_t(sx >> 16), int32_t(sy >> 16));
            if (nKey != KIV_NO_KEY && v == uint32_t(nKey))
                continue;
            uint32_t out = uint32_t(nColor);
            if (nColor == -1) {
                int32_t r, g, b;
                FontSplitPixel(pSrc, v, r, g, b);
                out = FontPackPixel(pDest, r, g, b);
            }
            FontWritePixel(pDest, x, y, out);
        }
    }
    return pD->Width();
}

// Whether the engine's blitter for the pair of depths draws the glyph as asked: a
// keyed copy, or every non-key pixel in one colour (op 9), unscaled or scaled.
// The other pairs scale or recolour nothing, or compare a 24-bit key in another
// byte order than the strip's pixels read.
bool BlitterDrawsGlyph(int32_t srcBpp, int32_t destBpp, bool scaled, bool recolour)
{
    if ((srcBpp == 8 && destBpp == 8) || (srcBpp == 16 && destBpp == 16))
        return true;
    if (srcBpp == 8 && destBpp == 16)
        return !(scaled && recolour); // its scaled blit ignores the op
    if (srcBpp == 8 && (destBpp == 24 || destBpp == 32))
        return !scaled && !recolour; // palette colours at equal size only
    return false;
}
} // namespace

CxBitmapFont::CxBitmapFont() : m_pGlyphs(nullptr), m_pBitmap(nullptr), m_nColorKey(kInitialColorKey)
{
    std::memset(&m_Header, 0, sizeof(m_Header));
}

CxBitmapFont::~CxBitmapFont() { CxBitmapFont::Unload(); }

int32_t CxBitmapFont::Unload()
{
    delete m_pBitmap;
    m_pBitmap = nullptr;
    Free(m_pGlyphs);
    m_pGlyphs = nullptr;
    m_Header.nGlyphCount = 0;
    return 0;
}

int32_t CxBitmapFont::Load(const char* pszPath)
{
    Unload();
    return Create(LoadImageSurface(pszPath));
}

int32_t CxBitmapFont::Create(CxDrawSurface* pStrip)
{
    if (pStrip != m_pBitmap)
        Unload();
    m_pBitmap = pStrip;
    if (!pStrip)
        return m_nError;
    const int32_t width = pStrip->GetWidth(), height = pStrip->GetHeight();
    m_Header.nMagic = KIV_BMFONT_MAGIC;
    m_Header.nVersion = 1;
    m_Header.nFlags = KIV_BMFONT_CREATE_FLAGS;
    m_Header.nBitmapSize = uint32_t(int64_t(pStrip->GetPitch()) * height);
    m_Header.nGlyphCount = 0;
    m_Header.nHeight = uint32_t(height);

    m_nColorKey = kInitialColorKey;
    bool keyFound = false;
    if (pStrip->GetColorKey() != KIV_NO_KEY) {
        m_nColorKey = pStrip->GetColorKey();
        keyFound = true;
    }
    CxSurfaceLock lock(*pStrip);
    if (!lock.Ok() || width < 1 || height < 1)
        return m_nError;

    // Every column whose top pixel has the colour of (0, 0) starts a cell.
    const uint32_t separator = FontReadPixel(pStrip, 0, 0);
    int32_t count = 0;
    for (int32_t x = 0; x < width; x++) {
        const uint32_t v = FontReadPixel(pStrip, x, 0);
        if (v == separator) {
            count++;
        } else if (!keyFound) {
            m_nColorKey = int32_t(v);
            keyFound = true;
        }
    }
    m_pGlyphs = static_cast<ST_FONT_GLYPH*>(Alloc(size_t(count) * sizeof(ST_FONT_GLYPH), 1));
    if (!m_pGlyphs) {
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate a font char array with %d entries", count);
        return m_nError;
    }
    int32_t k = 0;
    for (int32_t x = 0; x < width; x++) {
        if (FontReadPixel(pStrip, x, 0) != separator)
            continue;
        if (k > 0)
            m_pGlyphs[k - 1].right = x - 1;
        ST_FONT_GLYPH& g = m_pGlyphs[k];
        g.left = x + 1;
        g.top = 0;
        g.bottom = height - 1;
        g.nCode = uint16_t(k);
        k++;
    }
    m_pGlyphs[k - 1].right = width - 1;
    m_Header.nGlyphCount = uint32_t(k);
    return m_nError;
}

const ST_FONT_GLYPH* CxBitmapFont::GetGlyph(uint16_t nChar) const
{
    if (!m_pGlyphs)
        return nullptr;
    if (m_Header.nFlags & KIV_BMFONT_INDEXED)
        return nChar < m_Header.nGlyphCount ? &m_pGlyphs[nChar] : nullptr;
    for (uint32_t i = 0; i < m_Header.nGlyphCount; i++) {
        if (m_pGlyphs[i].nCode == nChar)
            return &m_pGlyphs[i];
    }
    return nullptr;
}

int32_t CxBitmapFont::GetCharWidth(uint16_t nChar, int32_t nSize)
{
    const int32_t def = GetDefaultSize();
    if (nSize == 0)
        nSize = def;
    const ST_FONT_GLYPH* g = GetGlyph(nChar);
    if (!g)
        return 0;
    const int64_t w = int64_t(g->right) - g->left + 1;
    return def == 0 ? int32_t(w) : int32_t(w * nSize / def);
}

int32_t CxBitmapFont::GetStringWidth(const char* pszText, int32_t nSize)
{
    if (!pszText)
        return 0;
    if (nSize == 0)
        nSize = GetDefaultSize();
    int32_t w = 0;
    for (const char* p = pszText; *p; p++)
        w += GetCharWidth(static_cast<uint8_t>(*p), nSize);
    return w;
}

int32_t CxBitmapFont::DrawChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor,
                               int32_t nSize, int32_t nKey)
{
    if (!pSurface) {
        SetError(this, KIV_ERR_ARGUMENT, "Can't render to a null surface");
        return 0;
    }
    if (!m_pBitmap) {
        SetError(this, KIV_ERR_UNKNOWN, "No bitmap for font");
        return 0;
    }
    // Text read from files or typed may hold codes the font has no glyph for.
    const ST_FONT_GLYPH* g = GetGlyph(nChar);
    if (!g)
        return 0;
    if (nKey == KIV_FONT_KEY)
        nKey = m_nColorKey;

    const CxRect src(g->left, g->top, g->right, g->bottom);
    const int32_t def = GetDefaultSize();
    const bool scaled = (m_Header.nFlags & KIV_BMFONT_INDEXED) && nSize != def;
    int32_t w = src.Width(), h = src.Height();
    if (scaled) {
        const double f = def == 0 ? 1.0 : double(nSize) / double(def);
        w = int32_t(w * f);
        h = int32_t(h * f);
    }
    const bool recolour = nColor != -1;
    ST_BLIT_EFFECT fx{};
    fx.op = recolour ? BLTFX_SILHOUETTE : BLTFX_COPY;
    fx.a = nColor;
    if (!BlitterDrawsGlyph(m_pBitmap->GetBitsPerPixel(), pSurface->GetBitsPerPixel(), scaled, recolour)) {
        fx.op = BLTFX_CALLBACK;
        fx.pfnBlt = BltGlyph;
        fx.b = nColor;
    }
    const CxRect dest(x, y, x + w - 1, y + h - 1);
    if (scaled)
        m_pBitmap->Blt(pSurface, &dest, &src, nKey, &fx);
    else
        m_pBitmap->BltTo(pSurface, x, y, &src, nKey, &fx);
    return w;
}
