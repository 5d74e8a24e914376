/*
 * Loads one font face through FreeType and turns text into pixel widths, wrapped lines and
 * coverage masks. Open must succeed first; until then widths and heights are 0 and masks stay
 * empty. CharWidth is the base measure: StringWidth sums it, and Wrap and Render build on those
 * sums. The const methods still set the pixel size on the shared face, so none may rely on a size
 * left by an earlier call.
 */
#include "FontFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstring>

#define LIB static_cast<FT_Library>(m_lib)
#define FACE static_cast<FT_Face>(m_face)

FontFace::FontFace()
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) == 0)
        m_lib = lib;
}

FontFace::~FontFace()
{
    // The face goes first, because closing the library also frees its faces and a later
    // FT_Done_Face would free it twice.
    if (m_face)
        FT_Done_Face(FACE);
    if (m_lib)
        FT_Done_FreeType(LIB);
}

bool FontFace::Open(const std::string& path)
{
    if (!m_lib)
        return false;
    FT_Face face = nullptr;
    if (FT_New_Face(LIB, path.c_str(), 0, &face) != 0)
        return false;
    // The old face is dropped only once the new one has loaded, so a failed Open keeps the font in
    // use.
    if (m_face)
        FT_Done_Face(FACE);
    m_face = face;
    return true;
}

int FontFace::CharWidth(unsigned char c, int size) const
{
    if (!m_face)
        return 0;
    FT_Set_Pixel_Sizes(FACE, 0, size ? size : 12);
    if (FT_Load_Char(FACE, c, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
        return 0;
    // Advances are in 1/64 pixel and the shift drops the fraction: 480 is 7.5 pixels and counts as
    // 7.
    return int(FACE->glyph->advance.x >> 6);
}

int FontFace::StringWidth(const std::string& text, int size) const
{
    int w = 0;
    for (unsigned char c : text)
        w += CharWidth(c, size);
    return w;
}

int FontFace::LineHeight(int size) const
{
    if (!m_face)
        return 0;
    FT_Set_Pixel_Sizes(FACE, 0, size);
    return int(FACE->size->metrics.height >> 6);
}

WrapResult FontFace::Wrap(const std::string& text, int boxWidth, int size) const
{
    // The game's line breaking: break after the last of " ,.;:!?]}/" that fits, or
    // after a single character when none does.
    WrapResult r;
    std::string buf = text;
    for (char c : text)
        r.lines += c == '\n';
    if (StringWidth(buf, size) < boxWidth) {
        r.widest = StringWidth(buf, size);
    } else {
        size_t L = 0;
        while (StringWidth(buf.substr(L), size) >= boxWidth) {
            size_t i = L;
            int sum = 0;
            while (i < buf.size() && buf[i] != '\n' && sum < boxWidth)
                sum += CharWidth((unsigned char)buf[i++], size);
            if (i < buf.size() && buf[i] == '\n') {
                L = i + 1;
                continue;
            }
            size_t last = std::string::npos;
            // The character that reached boxWidth is itself tried first. The text's last character
            // is passed over, since a break after it would leave an empty line.
            for (size_t k = i; k-- > L + 1;) {
                if (std::strchr(" ,.;:!?]}/", buf[k]) && k != buf.size() - 1) {
                    last = k;
                    break;
                }
            }
            if (last == std::string::npos)
                last = L;
            buf.insert(last + 1, 1, '\n');
            ++r.lines;
            r.widest = std::max(r.widest, StringWidth(buf.substr(L, last + 1 - L), size));
            // Steps over the break character and the new newline: "ab cd" broken after index 2
            // goes on at index 4, the "c".
            L = last + 2;
        }
    }
    size_t s = 0;
    for (size_t i = 0; i <= buf.size(); ++i)
        if (i == buf.size() || buf[i] == '\n') {
            r.text.push_back(buf.substr(s, i - s));
            s = i + 1;
        }
    return r;
}

TextMask FontFace::Render(const std::string& text, int size) const
{
    TextMask m;
    if (!m_face || text.empty())
        return m;
    int H = LineHeight(size);
    float span = float(FACE->bbox.yMax - FACE->bbox.yMin);
    // d is the negative depth below the baseline: bounds of -200 to 800 and H of 20 give -4, which
    // puts the baseline at row 16.
    int d = span != 0 ? int(float(FACE->bbox.yMin) / span * H) : 0;
    m.w = StringWidth(text, size) + size; // room for overhangs
    m.h = H + size / 2;
    m.originX = size / 4;
    m.cov.assign(size_t(m.w) * m.h, 0.0f);
    int pen = 0;
    for (unsigned char c : text) {
        FT_Set_Pixel_Sizes(FACE, 0, size);
        if (FT_Load_Char(FACE, c, FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
            continue;
        FT_GlyphSlot g = FACE->glyph;
        int gx = pen + g->bitmap_left + m.originX, gy = H - g->bitmap_top + d;
        for (unsigned row = 0; row < g->bitmap.rows; ++row)
            for (unsigned col = 0; col < g->bitmap.width; ++col) {
                int x = gx + int(col), y = gy + int(row);
                if (x < 0 || y < 0 || x >= m.w || y >= m.h)
                    continue;
                float v = g->bitmap.buffer[row * g->bitmap.pitch + col] / 255.0f;
                float& o = m.cov[size_t(y) * m.w + x];
                // Neighbouring glyphs may overlap, so the stronger coverage wins instead of the
                // later glyph.
                o = std::max(o, v);
            }
        pen += int(g->advance.x >> 6);
    }
    return m;
}
