// CxBitmapFont: a font whose glyphs are cut from one glyph strip, a single row of
// cells each preceded by a separator column; glyphs are blitted from the strip,
// scaled to the requested size and optionally recoloured.
#pragma once
#include "graphics/CxFont.h"

#include <cstdint>

// In-memory description of the strip.
struct ST_FONT_HEADER {
    uint32_t nMagic;      // 'FONT'
    uint32_t nVersion;    // 1
    uint32_t nFlags;      // KIV_BMFONT_* bits
    uint32_t nBitmapSize; // the strip's pitch x height
    uint32_t nGlyphCount;
    uint32_t nHeight; // the strip's height, the default size
    uint32_t nReserved[2];
};

// One cell of the strip, bounds inclusive, in strip coordinates.
struct ST_FONT_GLYPH {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    int32_t nReserved[2];
    uint16_t nCode;
};

const uint32_t KIV_BMFONT_MAGIC = 0x464F4E54u; // 'FONT', 'F' in the top byte
enum : uint32_t {
    // Record index = character code, and sizes other than the default scale.  The
    // only flag that is tested.
    KIV_BMFONT_INDEXED = 0x20,
    // What Create sets: the indexed flag with 0x02 and 0x04.
    KIV_BMFONT_CREATE_FLAGS = 0x26
};

class CxBitmapFont : public CxFont {
public:
    static constexpr int32_t kInitialColorKey = 10;

    CxBitmapFont();
    ~CxBitmapFont() override;

    // Cuts the strip into glyphs; the font takes the surface over, also when this
    // fails.  Returns the error code.
    int32_t Create(CxDrawSurface* pStrip);
    // Replaces strip and glyphs with an image file's.
    int32_t Load(const char* pszPath) override;
    int32_t Unload() override;
    // nColor -1 copies the glyph's pixels, any other value paints every non-key
    // pixel in it; nKey -2 is the font's own key.  A character without a glyph
    // draws nothing.
    int32_t DrawChar(CxDrawSurface* pSurface, int32_t x, int32_t y, uint16_t nChar, int32_t nColor, int32_t nSize,
                     int32_t nKey) override;
    int32_t GetStringWidth(const char* pszText, int32_t nSize) override;
    int32_t GetCharWidth(uint16_t nChar, int32_t nSize) override;
    int32_t GetDefaultSize() override { return int32_t(m_Header.nHeight); }

    // The record of the character, or null.
    const ST_FONT_GLYPH* GetGlyph(uint16_t nChar) const;

    ST_FONT_HEADER m_Header;
    ST_FONT_GLYPH* m_pGlyphs;
    CxDrawSurface* m_pBitmap;
    int32_t m_nColorKey;
};
