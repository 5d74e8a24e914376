// The font registry (list, ids, default font, font filters by extension), text
// layout (DrawTextInRect, WrapText) and the pixel helpers of the fonts' blits.
#include "graphics/CxFont.h"

#include "foundation/CxMemory.h"
#include "foundation/Kivstr.h"
#include "foundation/kivmisc.h"
#include "graphics/CxBitmapFont.h"
#include "graphics/CxSurf.h"

#include <cassert>
#include <cstring>

// Keeps the loaded fonts in one list, loads them through filters chosen by file extension, and
// lays text out in rectangles. LoadFont and AddBitmapFont both hand their font to ListFont; from
// then on the list owns it until RemoveFont deletes it. DrawTextInRect breaks lines with WrapText
// if asked, then draws character by character, moving the pen by each returned advance. The pixel
// helpers at the end convert raw pixel values to colour channels and back for the glyph blits.
CxLinkedList<CxFont*> g_FontList;
int32_t g_nDefaultFontID = 0;
ST_FONT_FILTER g_FontFilters[KIV_MAX_FONT_FILTERS];

namespace {
// Ids come from a counter, so they fit 32 bits on any build and a removed font's
// id is not handed to the next font.
int32_t g_nLastFontID = 0;

int32_t NewFontID()
{
    for (;;) {
        // The counter restarts at 1 after INT32_MAX instead of overflowing; from then on the
        // FindFont test skips ids that are still in use.
        g_nLastFontID = g_nLastFontID == INT32_MAX ? 1 : g_nLastFontID + 1;
        if (g_nLastFontID != -1 && g_nLastFontID != 0 && !FindFont(g_nLastFontID))
            return g_nLastFontID;
    }
}

// Lists the font and gives it its id when one is asked for.  False when the list
// cannot take it (no memory for the node): the caller still owns the font.
bool ListFont(CxFont* pFont, int32_t* pID)
{
    // A font listed without pID keeps its id, 0 from the CxFont constructor, and FindFont cannot
    // reach it.
    const int32_t nID = pID ? NewFontID() : 0;
    if (!g_FontList.AddTail(pFont))
        return false;
    // The id is set and stored after the font is in the list, so a failed listing leaves *pID
    // untouched.
    if (pID)
        *pID = pFont->SetID(nID);
    return true;
}

CxListNode<CxFont*>* FindFontNode(int32_t nID)
{
    // The default is resolved before the zero test, so -1 without a default font finds nothing
    // instead of matching a font with id 0.
    if (nID == -1)
        nID = g_nDefaultFontID;
    if (nID == 0)
        return nullptr;
    for (CxListNode<CxFont*>* node = g_FontList.GetHead(); node; node = node->m_pNext) {
        if (node->m_Data->GetID() == nID)
            return node;
    }
    return nullptr;
}
} // namespace

// ---------------------------------------------------------------------------
// Registry

int32_t RegisterFontFilter(const char* pszExt, FontLoadFunction pfnLoad)
{
    if (!pszExt || pszExt[0] != '.') {
        ReportError(KIV_ERR_ARGUMENT, "Extension MUST include the period as in '.ttf'");
        return KIV_ERR_ARGUMENT;
    }
    // The NUL needs the eighth byte: ".abcdef" fits, ".abcdefg" is refused.
    if (std::strlen(pszExt) >= sizeof(g_FontFilters[0].szExt)) {
        ReportError(KIV_ERR_ARGUMENT, "Extension '%s' is longer than 7 characters", pszExt);
        return KIV_ERR_ARGUMENT;
    }
    for (ST_FONT_FILTER& e : g_FontFilters) {
        if (e.szExt[0])
            continue;
        std::strcpy(e.szExt, pszExt);
        e.pfnLoad = pfnLoad;
        return 0;
    }
    return 0;
}

int32_t UnregisterFontFilter(const char* pszPattern)
{
    for (ST_FONT_FILTER& e : g_FontFilters) {
        // The pattern is matched against the stored text with its period: ".ttf" or "*ttf" frees
        // that entry, "ttf" does not.
        if (!e.szExt[0] || !StrMatchWildcard(pszPattern, e.szExt))
            continue;
        e.szExt[0] = 0;
        e.pfnLoad = nullptr;
    }
    return 0;
}

int32_t LoadFont(const char* pszPath, int32_t* pID)
{
    const ST_FONT_FILTER* filter = nullptr;
    // The lowest slot wins when two filters share an extension; the other is used only once the
    // first is unregistered.
    for (const ST_FONT_FILTER& e : g_FontFilters) {
        if (e.szExt[0] && HasExtension(pszPath, e.szExt)) {
            filter = &e;
            break;
        }
    }
    // HasExtension fails for a null path, so a filter found here implies a path that can be
    // printed; the report below has no such guarantee.
    if (filter && !filter->pfnLoad)
        ReportError(KIV_ERR_ARGUMENT, "No Load function registered for '%s'", pszPath);
    CxFont* pFont = (filter && filter->pfnLoad) ? filter->pfnLoad(pszPath, 0) : nullptr;
    if (!pFont) {
        ReportError(KIV_ERR_UNKNOWN, "No font file filter registered for '%s'", pszPath ? pszPath : "");
        return 0;
    }
    // A font whose own loading failed is listed all the same: it said so itself.
    if (!ListFont(pFont, pID))
        delete pFont;
    return 0;
}

int32_t AddBitmapFont(CxDrawSurface* pStrip, int32_t* pID)
{
    CxBitmapFont* pFont = new CxBitmapFont();
    if (!pFont) {
        delete pStrip;
        ReportError(KIV_ERR_NOMEMORY, "Could not allocate a new CxBitmapFont");
        return KIV_ERR_NOMEMORY;
    }
    // The font owns the strip from here on, so deleting the font on either failure below releases
    // the strip too.
    const int32_t nError = pFont->Create(pStrip);
    if (nError) {
        delete pFont;
        return nError;
    }
    if (!ListFont(pFont, pID)) {
        delete pFont;
        return KIV_ERR_NOMEMORY;
    }
    return 0;
}

CxFont* FindFont(int32_t nID)
{
    CxListNode<CxFont*>* node = FindFontNode(nID);
    return node ? node->m_Data : nullptr;
}

int32_t RemoveFont(int32_t nID)
{
    if (CxListNode<CxFont*>* node = FindFontNode(nID))
        delete g_FontList.Remove(node);
    if (g_FontList.IsEmpty())
        g_nDefaultFontID = 0;
    return 0;
}

int32_t DestroyBuiltInFont()
{
    RemoveFont(g_nDefaultFontID);
    // RemoveFont resets the default only when the list becomes empty; this covers the case where
    // other fonts remain.
    g_nDefaultFontID = 0;
    return 0;
}

// ---------------------------------------------------------------------------
// Text layout

int32_t DrawFontChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor, int32_t nSize,
                     CxFont* pFont, int32_t nKey)
{
    return pFont ? pFont->DrawChar(pSurface, x, y, nChar, nColor, nSize, nKey) : 0;
}

namespace {
// A line may end after one of these; the character itself stays on the line it ends.
const char kBreakChars[] = " ,.;:!?]}/";

// The cast through uint8_t keeps codes above 127 positive: byte 0xE9 becomes 233, not the
// sign-extended 0xFFE9.
inline uint16_t CharAt(const char* p) { return static_cast<uint8_t>(*p); }

int32_t LineWidth(CxFont* pFont, const char* pFirst, const char* pEnd, int32_t nSize)
{
    int32_t w = 0;
    for (const char* p = pFirst; p < pEnd; p++)
        w += pFont->GetCharWidth(CharAt(p), nSize);
    return w;
}
} // namespace

char* WrapText(const char* pszText, const CxRect* pRect, CxFont* pFont, int32_t nSize, int32_t* pWidest,
               int32_t* pLines)
{
    int32_t widest = 0, lines = 1;
    const size_t n = pszText ? std::strlen(pszText) : 0;
    // Room for the worst case, a break after every character, and the NUL.
    char* buf = static_cast<char*>(Alloc(2 * n + 1, 1));
    if (buf && n)
        std::memcpy(buf, pszText, n);
    // Without a rectangle or font the copy stays unbroken and reports width 0 and one line.
    if (buf && pRect && pFont) {
        lines += StrCountChar(buf, '\n');
        const int32_t W = pRect->Width();
        widest = pFont->GetStringWidth(buf, nSize);
        if (W >= 1 && widest >= W) {
            // Measured anew, since the width so far was that of the whole unbroken text.
            widest = 0;
            size_t len = n;
            char* L = buf;
            // Each pass ends one line, until the rest is narrower than W. With 8-pixel characters
            // and W = 32, "ab cd" measures 40; the scan stops after "c" at 32, the search back
            // finds the space, and the text becomes "ab \ncd" with 2 lines and a widest of 24.
            while (*L && pFont->GetStringWidth(L, nSize) >= W) {
                // The characters that fit, up to the first one that reaches W.
                char* stop = L;
                int32_t sum = 0;
                while (*stop && *stop != '\n' && sum < W)
                    sum += pFont->GetCharWidth(CharAt(stop++), nSize);
                // A line feed already in the text ends the line; it was counted beforehand, so
                // lines stays as it is.
                if (*stop == '\n') {
                    L = stop + 1;
                    continue;
                }
                // *L is neither NUL nor a line feed here, so the scan took at least one character.
                // The search below relies on it.
                assert(stop > L);
                char* last = L;
                // Searches back from the character that reached W. If no break character is found,
                // last stays at L and a single character forms the line, so L still advances and
                // the loop ends.
                for (char* p = stop - 1; p > L; p--) {
                    // The final character of the text is no break point; a break after it would
                    // add an empty line.
                    if (p != buf + len - 1 && std::strchr(kBreakChars, *p)) {
                        last = p;
                        break;
                    }
                }
                char* tail = last + 1;
                // Opens a gap of one byte; the ranges overlap, hence memmove, and the extra byte
                // counted is the NUL.
                std::memmove(tail + 1, tail, size_t(buf + len - tail) + 1);
                *tail = '\n';
                // len must follow each insertion, as the last-character test and the size of the
                // next move depend on it.
                len++;
                lines++;
                const int32_t w = LineWidth(pFont, L, tail, nSize);
                if (w > widest)
                    widest = w;
                L = tail + 1;
            }
        }
    }
    if (pWidest)
        *pWidest = widest;
    if (pLines)
        *pLines = lines;
    return buf;
}

int32_t DrawTextInRect(CxDrawSurface* pSurface, const CxRect* pRect, int32_t nColor, const CxString* pText,
                       uint32_t nFlags, int32_t nSize, CxFont* pFont, int32_t nKey, int32_t nShadowColor)
{
    if (!pFont)
        pFont = FindFont(g_nDefaultFontID);
    if (!pFont || !pSurface || !pRect || !pText || pText->IsEmpty())
        return 0;
    if (nSize == 0)
        nSize = pFont->GetDefaultSize();
    const bool wrap = (nFlags & KIV_TEXT_WRAP) != 0;
    const char* text = *pText;
    char* wrapped = nullptr;
    int32_t width = 0, lines = 1;
    if (wrap) {
        // If no buffer could be had, the original text is drawn with width 0 and one line.
        wrapped = WrapText(text, pRect, pFont, nSize, &width, &lines);
        if (wrapped)
            text = wrapped;
    } else {
        width = pFont->GetStringWidth(text, nSize);
    }

    int32_t x = pRect->left, y = pRect->top;
    // Bounds are inclusive: left 10, right 109 and width 40 give 10 + 60 / 2 = 40 when centred,
    // and 109 - 40 + 1 = 70 when right-aligned.
    if (nFlags & KIV_TEXT_HCENTER)
        x = pRect->left + (pRect->right - pRect->left - width + 1) / 2;
    else if (nFlags & KIV_TEXT_RIGHT)
        x = pRect->right - width + 1;
    const int32_t h = pFont->GetHeight(nSize);
    if (nFlags & KIV_TEXT_VCENTER)
        y = pRect->top + (pRect->bottom - pRect->top + 1 - h * lines) / 2;
    else if (nFlags & KIV_TEXT_BOTTOM)
        y = pRect->bottom - h * lines + 1;

    // Every wrapped line starts at this x, so alignment moves the block as a whole and its lines
    // stay flush left.
    const int32_t lineStart = x;
    const CxSize spacing = pFont->GetSpacing();
    for (const char* p = text; *p; p++) {
        const uint16_t ch = CharAt(p);
        if (ch == '\t' || ch == '\r')
            continue;
        // Without wrapping a line feed is skipped and the text goes on along the same line.
        if (ch == '\n') {
            if (wrap) {
                x = lineStart;
                y += h + spacing.cy;
            }
            continue;
        }
        // The shadow goes first so that the character covers it; its advance is ignored, or the
        // pen would move twice.
        if (nFlags & KIV_TEXT_SHADOW)
            DrawFontChar(pSurface, x + 1, y + 1, ch, nShadowColor, nSize, pFont, nKey);
        x += DrawFontChar(pSurface, x, y, ch, nColor, nSize, pFont, nKey) + spacing.cx;
        // One line ends with the character that reaches the right edge.
        if (!wrap && x >= pRect->right)
            break;
    }
    Free(wrapped);
    return 0;
}

// ---------------------------------------------------------------------------
// Pixel helpers

void FontSplitPixel(CxDrawSurface* pSurface, uint32_t v, int32_t& r, int32_t& g, int32_t& b)
{
    const int32_t bpp = pSurface->GetBitsPerPixel();
    if (bpp <= 8) {
        // Three bytes per palette entry, red first; the mask keeps the index within 256 entries.
        const uint8_t* e = pSurface->GetPalette() + (v & 255) * 3;
        r = e[0], g = e[1], b = e[2];
    } else if (bpp == 16) {
        const int32_t R = pSurface->GetRedBits(), G = pSurface->GetGreenBits(), B = pSurface->GetBlueBits();
        // The field widths come from the surface, so 5-5-5 and 5-6-5 both work. In 5-6-5, 0xF800
        // gives red 31 << 3 = 248, not 255.
        r = int32_t(((v >> (G + B)) & ((1u << R) - 1)) << (8 - R));
        g = int32_t(((v >> B) & ((1u << G) - 1)) << (8 - G));
        b = int32_t((v & ((1u << B) - 1)) << (8 - B));
    } else if (bpp == 24) {
        r = int32_t(v & 255), g = int32_t((v >> 8) & 255), b = int32_t((v >> 16) & 255);
    } else {
        r = int32_t((v >> 16) & 255), g = int32_t((v >> 8) & 255), b = int32_t(v & 255);
    }
}

uint32_t FontPackPixel(CxDrawSurface* pSurface, int32_t r, int32_t g, int32_t b)
{
    const int32_t bpp = pSurface->GetBitsPerPixel();
    if (bpp <= 8)
        return NearestColor(pSurface->GetPalette(), r, g, b, 1 << bpp);
    if (bpp == 16) {
        const int32_t R = pSurface->GetRedBits(), G = pSurface->GetGreenBits(), B = pSurface->GetBlueBits();
        // Channels must be 0 to 255, as a larger one would spill into the next field. In 5-6-5,
        // (255, 128, 0) packs to 0xF800 | 0x0400 = 0xFC00.
        return (uint32_t(r) >> (8 - R)) << (G + B) | (uint32_t(g) >> (8 - G)) << B | (uint32_t(b) >> (8 - B));
    }
    if (bpp == 24)
        return uint32_t(b) << 16 | uint32_t(g) << 8 | uint32_t(r);
    return uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

uint32_t FontReadPixel(CxDrawSurface* pSurface, int32_t x, int32_t y)
{
    const uint8_t* p = pSurface->GetPixelAddress(x, y);
    switch (pSurface->GetBitsPerPixel()) {
    case 8:
        return *p;
    case 16:
        // Built byte by byte, low byte first, so neither alignment nor the host's byte order
        // matters.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    case 24:
        // The first byte goes on top, unlike the other depths: bytes 10 20 30 (hex) read as
        // 0x102030, which FontSplitPixel takes as blue 0x10, green 0x20 and red 0x30.
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    case 32:
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    default:
        return pSurface->GetPixel(x, y);
    }
}

void FontWritePixel(CxDrawSurface* pSurface, int32_t x, int32_t y, uint32_t v)
{
    uint8_t* p = pSurface->GetPixelAddress(x, y);
    // The byte order of each depth must mirror FontReadPixel, or a pixel read and written back
    // would change colour.
    switch (pSurface->GetBitsPerPixel()) {
    case 8:
        p[0] = uint8_t(v);
        break;
    case 16:
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
        break;
    case 24:
        p[0] = uint8_t(v >> 16), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v);
        break;
    case 32:
        p[0] = uint8_t(v), p[1] = uint8_t(v >> 8), p[2] = uint8_t(v >> 16), p[3] = uint8_t(v >> 24);
        break;
    default:
        pSurface->SetPixel(x, y, v);
        break;
    }
}
