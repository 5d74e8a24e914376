// CxFont: an abstract font that draws one character onto a surface and measures
// text at a pixel size; the font registry (the global font list found by id, the
// default font, loaders by file extension), the built-in 8x12 font and
// DrawTextInRect, which lays text out in a rectangle.  CxFreeTypeFont is the
// outline font drawn through FreeType.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxLinkedList.h"
#include "foundation/CxObject.h"
#include "foundation/CxRect.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxDrawSurface;
struct FT_FaceRec_;
struct FT_LibraryRec_;

// Colour key argument of DrawChar meaning "the font's own key".
const int32_t KIV_FONT_KEY = -2;

class CxFont : public CxError, public CxObject {
public:
    CxFont() : m_nID(0) {}
    ~CxFont() override {}
    CxFont(const CxFont&) = delete;
    CxFont& operator=(const CxFont&) = delete;

    virtual int32_t Load(const char* pszPath) = 0;
    virtual int32_t Unload() = 0;
    // Draws the character with its cell's top-left corner at (x, y); nColor is a
    // pixel value of the target's format.  Returns the advance (0 when nothing
    // could be drawn).
    virtual int32_t DrawChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor,
                             int32_t nSize, int32_t nKey) = 0;
    virtual int32_t GetStringWidth(const char* pszText, int32_t nSize) = 0;
    virtual int32_t GetCharWidth(uint16_t nChar, int32_t nSize) = 0;
    // The line height; the size itself unless a font knows better.
    virtual int32_t GetHeight(int32_t nSize) { return nSize; }
    // The size used wherever a size of 0 is given.
    virtual int32_t GetDefaultSize() = 0;
    // cx is added after every character, cy between lines.
    virtual CxSize GetSpacing() { return CxSize(0, 0); }
    virtual int32_t GetID() { return m_nID; }
    virtual int32_t SetID(int32_t nID) { return m_nID = nID; }

    int32_t m_nID;
};

// ---------------------------------------------------------------------------
// Registry

// Makes a font from a file; nArg is always 0.  Null when no font could be made.
typedef CxFont* (*FontLoadFunction)(const char* pszPath, int32_t nArg);

const int KIV_MAX_FONT_FILTERS = 10;

struct ST_FONT_FILTER {
    char szExt[8]; // ".ttf" and its NUL; a free entry starts with NUL
    FontLoadFunction pfnLoad;
};

extern CxLinkedList<CxFont*> g_FontList;
extern int32_t g_nDefaultFontID; // 0: no default font
extern ST_FONT_FILTER g_FontFilters[KIV_MAX_FONT_FILTERS];

// The extension must start with '.' and hold at most 7 characters (16 otherwise).
// A full table ignores the request and returns 0.
int32_t RegisterFontFilter(const char* pszExt, FontLoadFunction pfnLoad);
// Frees every entry whose extension matches the pattern list ("*" frees all).
int32_t UnregisterFontFilter(const char* pszPattern);
// Loads the file with the first filter of its extension and lists the new font;
// with pID it gets a unique id (never 0 or -1), stored there too.  Failures are
// reported; always returns 0.
int32_t LoadFont(const char* pszPath, int32_t* pID);
// Makes a bitmap font that owns the glyph strip (also when it fails) and lists it;
// pID as in LoadFont.  Returns the error code (the font is not listed then).
int32_t AddBitmapFont(CxDrawSurface* pStrip, int32_t* pID);
// The first listed font with the id; -1 stands for the default font.  Id 0 is no
// font's id, so it finds nothing.
CxFont* FindFont(int32_t nID);
// Unlists and deletes the font; an empty list has no default font.  Returns 0.
int32_t RemoveFont(int32_t nID);
// The built-in 8x12 font becomes the default font.  Returns 0.
int32_t CreateBuiltInFont();
int32_t DestroyBuiltInFont();

// ---------------------------------------------------------------------------
// Text drawing

// DrawTextInRect flags; 0 is left and top aligned on one line.
enum : uint32_t {
    KIV_TEXT_RIGHT = 2, // ignored with KIV_TEXT_HCENTER
    KIV_TEXT_HCENTER = 4,
    KIV_TEXT_BOTTOM = 16, // ignored with KIV_TEXT_VCENTER
    KIV_TEXT_VCENTER = 32,
    KIV_TEXT_SHADOW = 64, // each character first drawn one pixel right and down
    KIV_TEXT_WRAP = 128   // break lines to the width; a line feed starts a line
};

// The font's DrawChar, or 0 for a null font.
int32_t DrawFontChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor, int32_t nSize,
                     CxFont* pFont, int32_t nKey);
// Lays the text out in the rectangle (bounds inclusive; nothing is clipped to it).
// A null font is the default font, size 0 the font's default size.  Returns 0.
int32_t DrawTextInRect(CxDrawSurface* pSurface, const CxRect* pRect, int32_t nColor, const CxString* pText,
                       uint32_t nFlags, int32_t nSize, CxFont* pFont, int32_t nKey, int32_t nShadowColor);
// A copy of the text with line feeds inserted so that lines fit the rectangle's
// width, in a buffer the caller releases with Free (null without memory).  pWidest
// gets the widest line broken for width, pLines the number of lines.
char* WrapText(const char* pszText, const CxRect* pRect, CxFont* pFont, int32_t nSize, int32_t* pWidest,
               int32_t* pLines);

// ---------------------------------------------------------------------------
// Pixel helpers shared by the fonts' blit callbacks; the caller holds the lock.

// The 8-bit red, green and blue of a pixel value of the surface's depth (palette
// entry, 16-bit fields shifted up with zeros, 24-bit 0xBBGGRR, 32-bit 0xAARRGGBB).
void FontSplitPixel(CxDrawSurface* pSurface, uint32_t nValue, int32_t& r, int32_t& g, int32_t& b);
// The reverse: nearest palette entry, fields shifted down, 32 bits with alpha 0.
uint32_t FontPackPixel(CxDrawSurface* pSurface, int32_t r, int32_t g, int32_t b);
uint32_t FontReadPixel(CxDrawSurface* pSurface, int32_t x, int32_t y);
void FontWritePixel(CxDrawSurface* pSurface, int32_t x, int32_t y, uint32_t nValue);

// ---------------------------------------------------------------------------
// TrueType

// An outline font: face 0 of a font file, rendered through FreeType at every draw
// and measurement.  All fonts share one FreeType library object.
class CxFreeTypeFont : public CxFont {
public:
    static constexpr int32_t kDefaultSize = 12;

    CxFreeTypeFont();
    ~CxFreeTypeFont() override;

    int32_t Load(const char* pszPath) override;
    int32_t Unload() override;
    // nKey is not used.  A font without a face draws nothing.
    int32_t DrawChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor, int32_t nSize,
                     int32_t nKey) override;
    int32_t GetStringWidth(const char* pszText, int32_t nSize) override;
    int32_t GetCharWidth(uint16_t nChar, int32_t nSize) override;
    int32_t GetHeight(int32_t nSize) override;
    int32_t GetDefaultSize() override { return kDefaultSize; }

    bool HasFace() const { return m_pFace != nullptr; }

    FT_FaceRec_* m_pFace;

private:
    // Pixels from the pen's y down to the baseline at the current pixel size.
    int32_t BaselineOffset() const;
};

extern FT_LibraryRec_* g_FreeTypeLibrary; // null when none
extern int32_t g_nFreeTypeFonts;          // live CxFreeTypeFont objects

// The font filter function for ".ttf": a new font on which Load was called (its
// error code says whether it worked); null only without memory.
CxFont* CreateFreeTypeFont(const char* pszPath, int32_t nArg);

// Blit callbacks (effect op 17) blending an 8-bit coverage glyph in the colour b
// (a pixel value of the target) into 16-bit targets and into other targets.
int32_t BlendGlyph16(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                     int32_t nColor, int32_t c);
int32_t BlendGlyphRGB(CxDrawSurface* pSrc, CxDrawSurface* pDest, const CxRect* pD, const CxRect* pS, int32_t nKey,
                      int32_t nColor, int32_t c);
