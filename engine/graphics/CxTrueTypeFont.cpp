// TrueType fonts through FreeType: one shared library object, face 0 of the file,
// glyphs hinted by FreeType's automatic hinter and rendered at every use (bitmap
// strikes of other depths converted to 8-bit coverage), then copied (targets of 8
// bits or fewer, monochrome) or blended (deeper targets) by blit callbacks.
#include "graphics/CxFont.h"

#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"
#include "platform/PlatFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

// Renders text one glyph at a time from an outline face that each font object owns, on top of a
// library handle all of them share and count. Each draw or measurement first sets the pixel size
// on the face, since that size is state of the face and the line metrics follow it. Drawing loads
// the glyph into the face's slot, wraps the slot's bitmap as a temporary surface and lets that
// surface's blit call back into one of three pixel routines chosen by target depth. A font without
// a face draws nothing and measures 0.
FT_LibraryRec_* g_FreeTypeLibrary = nullptr;
int32_t g_nFreeTypeFonts = 0;

namespace {
// Never the font's own hinting instructions.
const FT_Int32 kLoadFlags = FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT;

// 1/255 as the blends take it.
const float kCoverageScale = 0.003921569f;

// Weights target t against colour c and truncates: t = 0, c = 31 at coverage 128 gives a of about
// 0.502, 15.56, hence 15.
inline int32_t Blend(int32_t t, int32_t c, float a) { return int32_t(float(t) * (1.0f - a) + float(c) * a); }

// A monochrome glyph on a palette target: set bits take the colour b, clear bits
// leave the target as it is.
int32_t CopyGlyphMono(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t,
                      int32_t nColor, int32_t)
{
    // Offset from glyph to target coordinates: with pD->left 100 and pS->left 2, dx is 98 and
    // glyph column 5 lands on 103.
    const int32_t dx = pD->left - pS->left, dy = pD->top - pS->top;
    for (int32_t y = pS->top; y <= pS->bottom; y++)
        for (int32_t x = pS->left; x <= pS->right; x++)
            if (FontReadPixel(pSrc, x, y))
                FontWritePixel(pDest, x + dx, y + dy, uint32_t(nColor));
    return pD->Width();
}

// The grey levels of a bitmap FreeType hands back as it is (bitmap fonts and the
// embedded strikes of outline fonts keep their own depth); 0 for a mode the glyph
// surfaces cannot show (LCD and colour bitmaps, which no load here asks for).
int32_t GreyLevels(const FT_Bitmap& bm)
{
    switch (bm.pixel_mode) {
    case FT_PIXEL_MODE_MONO:
        return 2;
    case FT_PIXEL_MODE_GRAY2:
        return 4;
    case FT_PIXEL_MODE_GRAY4:
        return 16;
    case FT_PIXEL_MODE_GRAY:
        return bm.num_grays >= 2 && bm.num_grays <= 256 ? bm.num_grays : 256;
    default:
        return 0;
    }
}

// A bitmap of 8-bit coverage made from FreeType's: its levels scaled to 0-255.
class CoverageBitmap {
public:
    CoverageBitmap() { FT_Bitmap_Init(&m_Bitmap); }
    ~CoverageBitmap() { FT_Bitmap_Done(g_FreeTypeLibrary, &m_Bitmap); }
    CoverageBitmap(const CoverageBitmap&) = delete;
    CoverageBitmap& operator=(const CoverageBitmap&) = delete;

    // False when FreeType cannot convert the bitmap.
    bool Convert(const FT_Bitmap& bm, int32_t levels)
    {
        if (FT_Bitmap_Convert(g_FreeTypeLibrary, &bm, &m_Bitmap, 1) != 0 || m_Bitmap.pitch < int(m_Bitmap.width))
            return false;
        const uint32_t top = uint32_t(levels - 1);
        for (unsigned int y = 0; y < m_Bitmap.rows; y++) {
            uint8_t* row = m_Bitmap.buffer + size_t(y) * size_t(m_Bitmap.pitch);
            for (unsigned int x = 0; x < m_Bitmap.width; x++)
                row[x] = uint8_t((row[x] < top ? row[x] : top) * 255u / top);
        }
        return true;
    }
    const FT_Bitmap& Get() const { return m_Bitmap; }

private:
    FT_Bitmap m_Bitmap;
};

// Entry i is grey level i, so a coverage byte used as a palette index stands for a colour of the
// same value.
void SetGreyPalette(CxDrawSurface& surface)
{
    uint8_t grey[768];
    for (int i = 0; i < 256; i++)
        grey[i * 3] = grey[i * 3 + 1] = grey[i * 3 + 2] = uint8_t(i);
    surface.SetPalette(grey);
}
} // namespace

int32_t BlendGlyph16(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t,
                     int32_t nColor, int32_t)
{
    const int32_t R = pDest->GetRedBits(), G = pDest->GetGreenBits(), B = pDest->GetBlueBits();
    // Field masks follow the target's bit counts, which serves 5-5-5 and 5-6-5 alike: for 5-6-5
    // they are 31, 63 and 31, with red shifted by 11 and green by 5.
    const uint32_t maskR = (1u << R) - 1, maskG = (1u << G) - 1, maskB = (1u << B) - 1;
    const uint32_t color = uint32_t(nColor);
    const int32_t cr = int32_t((color >> (G + B)) & maskR), cg = int32_t((color >> B) & maskG),
                  cb = int32_t(color & maskB);
    // The smaller extent of the two rectangles bounds the loops, so neither is overrun when they
    // differ.
    const int32_t w = pS->Width() < pD->Width() ? pS->Width() : pD->Width();
    const int32_t h = pS->Height() < pD->Height() ? pS->Height() : pD->Height();
    for (int32_t y = 0; y < h; y++) {
        uint16_t* row = reinterpret_cast<uint16_t*>(pDest->GetPixelAddress(pD->left, pD->top + y));
        for (int32_t x = 0; x < w; x++) {
            const float a = float(FontReadPixel(pSrc, pS->left + x, pS->top + y) & 255) * kCoverageScale;
            const uint32_t t = row[x];
            const int32_t r = Blend(int32_t((t >> (G + B)) & maskR), cr, a);
            const int32_t g = Blend(int32_t((t >> B) & maskG), cg, a);
            const int32_t b = Blend(int32_t(t & maskB), cb, a);
            // Each blended channel lies between two values that fit its field, so the parts can be
            // joined without masking again.
            row[x] = uint16_t(uint32_t(r) << (G + B) | uint32_t(g) << B | uint32_t(b));
        }
    }
    return pD->Width();
}

// The general blend for the deep targets other than 16 bits: it reads, splits, mixes and repacks
// each pixel through the font helpers instead of addressing rows itself. It gives 0 if either
// surface has no accessible pixels.
int32_t BlendGlyphRGB(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t,
                      int32_t nColor, int32_t)
{
    CxSurfaceLock lockSrc(*pSrc);
    CxSurfaceLock lockDest(*pDest);
    if (!lockSrc.Ok() || !lockDest.Ok())
        return 0;
    // The colour is a pixel value of the target, like every text colour.
    int32_t cr, cg, cb;
    FontSplitPixel(pDest, uint32_t(nColor), cr, cg, cb);
    const int32_t dx = pD->left - pS->left, dy = pD->top - pS->top;
    for (int32_t y = pS->top; y <= pS->bottom && y + dy <= pD->bottom; y++) {
        for (int32_t x = pS->left; x <= pS->right && x + dx <= pD->right; x++) {
            const float a = float(FontReadPixel(pSrc, x, y) & 255) * kCoverageScale;
            int32_t r, g, b;
            FontSplitPixel(pDest, FontReadPixel(pDest, x + dx, y + dy), r, g, b);
            FontWritePixel(pDest, x + dx, y + dy,
                           FontPackPixel(pDest, Blend(r, cr, a), Blend(g, cg, a), Blend(b, cb, a)));
        }
    }
    return pD->Width();
}

// ---------------------------------------------------------------------------

CxFreeTypeFont::CxFreeTypeFont() : m_pFace(nullptr)
{
    // The first font starts the library. If that fails the handle stays null and Load reports it;
    // the count rises regardless, so that the destructor's decrement always has its match.
    if (g_nFreeTypeFonts == 0) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) == 0)
            g_FreeTypeLibrary = library;
    }
    g_nFreeTypeFonts++;
}

CxFreeTypeFont::~CxFreeTypeFont()
{
    // The face must go before the library, because FT_Done_FreeType also destroys the faces still
    // open and a later FT_Done_Face would touch freed memory.
    CxFreeTypeFont::Unload();
    g_nFreeTypeFonts--;
    if (g_nFreeTypeFonts == 0 && g_FreeTypeLibrary) {
        FT_Done_FreeType(g_FreeTypeLibrary);
        g_FreeTypeLibrary = nullptr;
    }
}

int32_t CxFreeTypeFont::Load(const char* pszPath)
{
    Unload();
    // Font paths resolve like every other file: "\" separators, any letter case.
    char resolved[KIV_MAX_PATH];
    const char* path = pszPath;
    // When the path can't be resolved, the original spelling goes to FreeType, whose failure to
    // open it is then reported below.
    if (pszPath && PlatResolvePath(pszPath, resolved, sizeof(resolved), 0))
        path = resolved;
    FT_Face face = nullptr;
    if (!g_FreeTypeLibrary || !path || FT_New_Face(g_FreeTypeLibrary, path, 0, &face) != 0) {
        SetError(this, KIV_ERR_OPEN, "Unable to load font: %s", pszPath ? pszPath : "");
        return m_nError;
    }
    m_pFace = face;
    return m_nError;
}

int32_t CxFreeTypeFont::Unload()
{
    if (m_pFace)
        FT_Done_Face(m_pFace);
    // Clearing the pointer makes a repeated Unload harmless, as when the destructor follows an
    // explicit call.
    m_pFace = nullptr;
    return m_nError;
}

// Distance from the bottom of the line to the baseline, negative when the font has descenders.
// With yMin -200, yMax 800 and a line height of 20 it is -200 / 1000 * 20 = -4. It needs an open
// face with its pixel size already set.
int32_t CxFreeTypeFont::BaselineOffset() const
{
    const FT_BBox& box = m_pFace->bbox;
    const double span = double(box.yMax) - double(box.yMin);
    if (span <= 0)
        return 0; // no usable box: the baseline lies one line height down
    const double height = double(m_pFace->size->metrics.height >> 6);
    return int32_t(double(box.yMin) / span * height);
}

int32_t CxFreeTypeFont::DrawChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor,
                                 int32_t nSize, int32_t)
{
    // A font whose file did not open reported that once; it draws nothing.
    if (!m_pFace || !pSurface)
        return 0;
    const int32_t size = nSize ? nSize : kDefaultSize;
    const int32_t color = nColor == -1 ? 0 : nColor;
    const bool mono = pSurface->GetBitsPerPixel() <= 8;
    if (size < 0 || FT_Set_Pixel_Sizes(m_pFace, 0, FT_UInt(size)) != 0 ||
        FT_Load_Char(m_pFace, nChar, kLoadFlags | (mono ? FT_LOAD_MONOCHROME : 0)) != 0) {
        SetError(this, KIV_ERR_UNKNOWN, "Unable to load Character");
        return 0;
    }
    const FT_GlyphSlot slot = m_pFace->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP) {
        SetError(this, KIV_ERR_UNKNOWN, "Unknown glyph format");
        return 0;
    }
    const int32_t advance = int32_t(slot->advance.x >> 6);
    const FT_Bitmap& bm = slot->bitmap;
    if (bm.width == 0 || bm.rows == 0 || bm.pitch <= 0)
        return advance;

    // The glyph as a surface over FreeType's buffer: 1 bit per pixel for a
    // monochrome glyph on a palette target, else 8-bit coverage, converted first
    // when FreeType gave another depth.
    const int32_t levels = GreyLevels(bm);
    const bool monoBitmap = bm.pixel_mode == FT_PIXEL_MODE_MONO && mono;
    const bool convert = !monoBitmap && levels != 256;
    CoverageBitmap converted; // outlives the glyph surface over its buffer
    if (levels == 0 || (convert && !converted.Convert(bm, levels))) {
        SetError(this, KIV_ERR_UNKNOWN, "Unable to load Character");
        return 0;
    }
    const FT_Bitmap& shown = convert ? converted.Get() : bm;
    CxDrawSurface glyph(int32_t(shown.width), int32_t(shown.rows), monoBitmap ? 1 : 8, shown.buffer, KIV_PF_DEFAULT);
    glyph.SetPitch(shown.pitch);
    ST_BLIT_EFFECT fx{};
    fx.op = BLTFX_CALLBACK;
    fx.b = color;
    fx.c = 0;
    if (mono) {
        fx.pfnBlt = CopyGlyphMono;
    } else {
        SetGreyPalette(glyph);
        fx.pfnBlt = pSurface->GetBitsPerPixel() == 16 ? BlendGlyph16 : BlendGlyphRGB;
    }
    const int32_t lineHeight = int32_t(m_pFace->size->metrics.height >> 6);
    glyph.BltTo(pSurface, x + slot->bitmap_left, y + lineHeight - slot->bitmap_top + BaselineOffset(), nullptr,
                KIV_NO_KEY, &fx);
    return advance;
}

int32_t CxFreeTypeFont::GetCharWidth(uint16_t nChar, int32_t nSize)
{
    const int32_t size = nSize ? nSize : kDefaultSize;
    if (!m_pFace || size < 0 || FT_Set_Pixel_Sizes(m_pFace, 0, FT_UInt(size)) != 0 ||
        FT_Load_Char(m_pFace, nChar, kLoadFlags) != 0)
        return 0;
    // Loaded with the same hinting as a glyph drawn on a deep target, so the advance agrees with
    // what DrawChar returns there.
    return int32_t(m_pFace->glyph->advance.x >> 6);
}

int32_t CxFreeTypeFont::GetStringWidth(const char* pszText, int32_t nSize)
{
    if (!pszText)
        return 0;
    int32_t w = 0;
    // Each byte is one character code. The cast keeps 0xE9 at 233 where a signed char would become
    // 65513 as a uint16_t. Advances are summed without kerning.
    for (const char* p = pszText; *p; p++)
        w += GetCharWidth(static_cast<uint8_t>(*p), nSize);
    return w;
}

int32_t CxFreeTypeFont::GetHeight(int32_t nSize)
{
    // The size as it comes: 0 is not the default size here.
    if (!m_pFace || nSize < 0 || FT_Set_Pixel_Sizes(m_pFace, 0, FT_UInt(nSize)) != 0)
        return 0;
    return int32_t(m_pFace->size->metrics.height >> 6);
}

CxFont* CreateFreeTypeFont(const char* pszPath, int32_t)
{
    CxFreeTypeFont* pFont = new CxFreeTypeFont();
    if (pFont)
        pFont->Load(pszPath);
    // The object is returned even if the file did not open; the error stays in the font, and the
    // caller owns it either way.
    return pFont;
}
