// Fuzz target: a font file loaded as the game loads its text font (the ".ttf" filter
// of the registry, LoadFont into an id of its own; FreeType opens whatever format
// the contents are), measured, then drawn with DrawTextInRect at several sizes and
// flags onto 8-, 16- and 32-bit surfaces, the rectangles partly or wholly off the
// surface, and removed again.
#include "fuzz/FuzzFile.h"
#include "foundation/CxMemory.h"
#include "foundation/CxString.h"
#include "foundation/kivmisc.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"

#include <cstring>
#include <memory>

namespace {

// A descender, a wide letter, a space to break at, a line feed, characters that are
// skipped, a byte above 127 and a control character.  Short: every character is
// rendered at every draw and measured many times over by the wrapping.
const char kText[] = "Ag W\n\t\r\xe9\x01";

struct DrawCase {
    int32_t size;
    uint32_t flags;
    CxRect rect;
};

// Surfaces of 48 x 32: the rectangles reach over every edge.
const DrawCase kCases[] = {
    {0, 0, CxRect(-6, -4, 30, 20)},
    {9, KIV_TEXT_HCENTER | KIV_TEXT_VCENTER | KIV_TEXT_SHADOW, CxRect(20, 10, 70, 50)},
    {17, KIV_TEXT_WRAP | KIV_TEXT_RIGHT | KIV_TEXT_BOTTOM, CxRect(-20, -30, 40, 31)},
    {40, KIV_TEXT_WRAP | KIV_TEXT_HCENTER | KIV_TEXT_SHADOW, CxRect(0, 0, 47, 31)},
    {1, KIV_TEXT_RIGHT, CxRect(-100, -100, -1, -1)},
    {-3, KIV_TEXT_WRAP, CxRect(10, 5, 12, 40)},
};

struct Target {
    std::unique_ptr<CxDrawSurface> surface;
    int32_t color, shadow;
};

Target g_targets[3];

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    RegisterFontFilter(".ttf", CreateFreeTypeFont);
    const struct {
        int32_t bpp, format, color, shadow;
    } kinds[] = {{8, KIV_PF_DEFAULT, 7, 1}, {16, KIV_PF_565, 0xF81F, 0x0841}, {32, KIV_PF_888, 0x00FF8040, 0x00102030}};
    for (size_t i = 0; i < 3; i++) {
        g_targets[i].surface.reset(new CxDrawSurface(48, 32, kinds[i].bpp, nullptr, kinds[i].format));
        g_targets[i].color = kinds[i].color;
        g_targets[i].shadow = kinds[i].shadow;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::InputFile file(data, size, ".ttf");
    int32_t id = 0;
    LoadFont(file.Path(), &id);
    CxFont* font = FindFont(id);
    if (!font)
        return 0;
    // What the game's text sprites and dialogs measure.
    size_t sum = 0;
    for (int32_t s : {0, 12, 24})
        sum += size_t(font->GetHeight(s)) + size_t(font->GetStringWidth(kText, s)) +
               size_t(font->GetCharWidth('W', s)) + size_t(font->GetDefaultSize());
    const CxRect narrow(0, 0, 20, 100);
    int32_t widest = 0, lines = 0;
    char* wrapped = WrapText(kText, &narrow, font, 14, &widest, &lines);
    if (wrapped)
        sum += std::strlen(wrapped);
    Free(wrapped);
    (void)sum;

    const CxString text(kText);
    for (Target& t : g_targets) {
        CxDrawSurface& s = *t.surface;
        s.Lock();
        std::memset(s.GetBits(), 0x55, size_t(s.GetPitch()) * size_t(s.GetHeight()));
        s.Unlock();
    }
    // Every case on one of the surfaces, each surface taking two: which one turns with
    // the input's length, so that over the corpus every case meets every depth.
    const size_t kCaseCount = sizeof(kCases) / sizeof(kCases[0]);
    for (size_t i = 0; i < kCaseCount; i++) {
        const DrawCase& c = kCases[i];
        Target& t = g_targets[(i + size) % 3];
        DrawTextInRect(t.surface.get(), &c.rect, t.color, &text, c.flags, c.size, font, KIV_FONT_KEY, t.shadow);
    }
    RemoveFont(id);
    return 0;
}
