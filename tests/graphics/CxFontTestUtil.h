// Helpers of the font tests: a fixed-width font that records what it is asked to
// draw, a fixture that leaves the font registry as it found it, ink counting and
// a small Targa writer for images a person can look at.
#pragma once
#include "tests/support/SurfaceTestUtil.h"
#include "graphics/CxFont.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fonttest {

const char* const kRobotoRegular = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Regular.ttf";
const char* const kRobotoBold = "/usr/share/fonts/truetype/roboto/unhinted/RobotoCondensed-Bold.ttf";

struct DrawCall {
    int32_t x, y;
    uint16_t ch;
    int32_t color, size, key;
};

// Every character is kWidth pixels wide; the line height is the size.
class FakeFont : public CxFont {
public:
    static constexpr int32_t kWidth = 8;
    static constexpr int32_t kDefault = 10;

    int32_t Load(const char*) override { return 0; }
    int32_t Unload() override { return 0; }
    int32_t DrawChar(CxDrawSurface*, int32_t x, int32_t y, uint16_t ch, int32_t color, int32_t size,
                     int32_t key) override
    {
        calls.push_back({x, y, ch, color, size, key});
        return kWidth;
    }
    int32_t GetStringWidth(const char* text, int32_t) override
    {
        return text ? int32_t(std::strlen(text)) * kWidth : 0;
    }
    int32_t GetCharWidth(uint16_t, int32_t) override { return kWidth; }
    int32_t GetDefaultSize() override { return kDefault; }
    CxSize GetSpacing() override { return spacing; }

    std::vector<DrawCall> calls;
    CxSize spacing;
};

// Empties the filter table and expects an empty font list; restores both after.
class FontRegistryTest : public surftest::SurfaceTest {
protected:
    FontRegistryTest() : m_savedDefault(g_nDefaultFontID)
    {
        std::memcpy(m_savedFilters, g_FontFilters, sizeof(m_savedFilters));
        std::memset(g_FontFilters, 0, sizeof(g_FontFilters));
    }
    ~FontRegistryTest() override
    {
        while (!g_FontList.IsEmpty())
            delete g_FontList.RemoveHead();
        g_nDefaultFontID = m_savedDefault;
        std::memcpy(g_FontFilters, m_savedFilters, sizeof(m_savedFilters));
    }
    void SetUp() override { ASSERT_TRUE(g_FontList.IsEmpty()); }

private:
    ST_FONT_FILTER m_savedFilters[KIV_MAX_FONT_FILTERS];
    int32_t m_savedDefault;
};

// A path in the folder of the test program (the build's tests folder), wherever
// the program is started from.
inline std::string OutputPath(const char* name)
{
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::string(name) : (exe.parent_path() / name).string();
}

inline bool FileExists(const char* path)
{
    FILE* f = std::fopen(path, "rb");
    if (f)
        std::fclose(f);
    return f != nullptr;
}

// Pixels of the surface equal to the value.
inline int CountValue(CxDrawSurface& s, uint32_t value)
{
    int n = 0;
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            n += s.GetPixel(x, y) == value;
    return n;
}

// Bounding box of the pixels that differ from the value (empty when none).
inline CxRect InkBox(CxDrawSurface& s, uint32_t background)
{
    CxRect box(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN);
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            if (s.GetPixel(x, y) != background) {
                box.left = x < box.left ? x : box.left;
                box.right = x > box.right ? x : box.right;
                box.top = y < box.top ? y : box.top;
                box.bottom = y > box.bottom ? y : box.bottom;
            }
    return box.left == INT32_MAX ? CxRect() : box;
}

// An uncompressed true-colour Targa of the surface, top row first: 16-bit pixels as
// they are, 24- and 32-bit ones as 24-bit (the alpha byte dropped, so that
// viewers show text that left it 0).
inline bool WriteTarga(CxDrawSurface& s, const std::string& path)
{
    const int32_t bpp = s.GetBitsPerPixel();
    if (bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const int32_t w = s.GetWidth(), h = s.GetHeight(), outBpp = bpp == 16 ? 16 : 24;
    const uint8_t header[18] = {
        0,   0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(w), uint8_t(w >> 8), uint8_t(h), uint8_t(h >> 8), uint8_t(outBpp),
        0x20};
    bool ok = std::fwrite(header, 1, sizeof(header), f) == sizeof(header);
    std::vector<uint8_t> row;
    s.Lock();
    for (int32_t y = 0; ok && y < h; y++) {
        const uint8_t* p = s.GetPixelAddress(0, y);
        row.assign(p, p + size_t(w) * size_t(bpp / 8));
        if (bpp == 32) {
            for (int32_t x = 0; x < w; x++)
                std::memmove(&row[size_t(x) * 3], &row[size_t(x) * 4], 3);
            row.resize(size_t(w) * 3);
        }
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    s.Unlock();
    return std::fclose(f) == 0 && ok;
}

// A BDF bitmap font of the depth (1, 2, 4 or 8 bits per pixel) and a pixel size of
// 12 with the one character 'A': an 8 x 12 cell, every row the coverages 0, 0, 85,
// 85, 170, 170, 255, 255 from left to right as the nearest levels of the depth.
inline std::string BdfFont(int depth)
{
    const int top = (1 << depth) - 1;
    std::string row;
    uint32_t bits = 0;
    int used = 0;
    for (int x = 0; x < 8; x++) {
        const int coverage = (x / 2) * 85;
        bits = bits << depth | uint32_t((coverage * top + 127) / 255);
        used += depth;
        if (used % 8 == 0) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", unsigned(bits & 255));
            row += hex;
            bits = 0;
        }
    }
    std::string text = "STARTFONT 2.1\nFONT -kiv-fixture-medium-r-normal--12-120-72-72-c-80-iso10646-1\n";
    text += "SIZE 12 72 72 " + std::to_string(depth) + "\nFONTBOUNDINGBOX 8 12 0 -2\n";
    text += "STARTPROPERTIES 2\nFONT_ASCENT 10\nFONT_DESCENT 2\nENDPROPERTIES\nCHARS 1\n";
    text += "STARTCHAR A\nENCODING 65\nSWIDTH 666 0\nDWIDTH 8 0\nBBX 8 12 0 -2\nBITMAP\n";
    for (int y = 0; y < 12; y++)
        text += row + "\n";
    return text + "ENDCHAR\nENDFONT\n";
}

} // namespace fonttest
