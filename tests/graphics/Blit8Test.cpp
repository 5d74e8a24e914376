// Blitters of 8-bit sources: 8 to 8 with every op at equal size, the stretch
// patterns of scaled blits, the keyed block copy on both paths, 8 to 16 through the
// lookup table, and 8 to 24 / 32 through the palette.
#include "BlitTestUtil.h"
#include "graphics/CxSurfBlit8.h"

#include <random>

using blittest::Fx;
using blittest::MMXFlag;
using blittest::Plain;
using blittest::Px;
using blittest::Surf;
using surftest::Pixels;
using surftest::SurfaceTest;

namespace {

// Draws small palette surfaces onto 8, 16, 24 and 32-bit ones and compares exact bytes or pixels.
// Sources are built from index lists, and SetColours gives indexes 1 to 4 known colours where the
// destination is not 8-bit. For stretches, Rows stores each row's number in its pixels and
// RowsShown reads it back, so the wanted result is a list of source rows. CopyRectKeyed8 is also
// called directly on plain buffers, once for each MMX setting.
const uint32_t E = 0xEE; // destination background

class Blit8Test : public SurfaceTest {};

TEST_F(Blit8Test, EqualSizeOpsTable)
{
    // Op 2 draws every second column counted back from the last one: width 5 draws columns 4, 2
    // and 0, width 4 draws 3 and 1. This is why the first column depends on the width. Amounts are
    // cut to a byte, so 0x155 and 0x255 both write 0x55.
    struct Case {
        const char* what;
        int32_t w;
        Px src;
        int32_t key;
        ST_BLIT_EFFECT fx;
        Px want;
    } cases[] = {
        {"op 0 copies", 5, {1, 2, 3, 4, 5}, -1, Fx(0), {1, 2, 3, 4, 5}},
        {"op 0 keyed leaves key bytes", 5, {1, 2, 3, 4, 5}, 3, Fx(0), {1, 2, E, 4, 5}},
        {"op 11 is a copy", 5, {1, 2, 3, 4, 5}, 3, Fx(11), {1, 2, E, 4, 5}},
        {"op 2, odd width: first and last columns take the source", 5, {1, 2, 3, 4, 5}, -1, Fx(2), {1, E, 3, E, 5}},
        {"op 2, even width: first column keeps the destination", 4, {1, 2, 3, 4}, -1, Fx(2), {E, 2, E, 4}},
        {"op 2 keyed", 5, {1, 2, 3, 4, 5}, 3, Fx(2), {1, E, E, E, 5}},
        {"op 8 writes a for key bytes", 5, {1, 2, 3, 4, 3}, 3, Fx(8, 0x155), {1, 2, 0x55, 4, 0x55}},
        {"op 8 without key copies", 5, {1, 2, 3, 4, 5}, -1, Fx(8, 0x55), {1, 2, 3, 4, 5}},
        {"op 9 silhouette", 5, {1, 2, 3, 4, 5}, 3, Fx(9, 0x55), {0x55, 0x55, E, 0x55, 0x55}},
        {"op 9 without key fills everything", 5, {1, 2, 3, 4, 5}, -1, Fx(9, 0x255), {0x55, 0x55, 0x55, 0x55, 0x55}},
        {"op 3 draws nothing", 5, {1, 2, 3, 4, 5}, -1, Fx(3), {E, E, E, E, E}},
        {"op 10 draws nothing", 5, {1, 2, 3, 4, 5}, 3, Fx(10, 5, 5, 5), {E, E, E, E, E}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Surf(c.w, 1, 8, 0, c.src);
        auto dest = Plain(c.w, 1, 8, 0, E);
        src->BltTo(dest.get(), 0, 0, nullptr, c.key, &c.fx);
        EXPECT_EQ(Pixels(*dest), c.want);
    }
}

TEST_F(Blit8Test, NoEffectIsACopyAndTwoRowsUseBothPitches)
{
    auto src = Surf(3, 2, 8, 0, {1, 2, 3, 4, 5, 6});
    auto dest = Plain(5, 3, 8, 0, E);
    src->BltTo(dest.get(), 1, 1, nullptr, -1, nullptr);
    // The source is 3 wide and the destination 5. Stepping both with one pitch would shift the
    // second row, so 4, 5, 6 would not stand right below 1, 2, 3.
    EXPECT_EQ(Pixels(*dest), (Px{E, E, E, E, E, E, 1, 2, 3, E, E, 4, 5, 6, E}));
}

// Source rows hold their row number + 1 in every column.
std::unique_ptr<CxDrawSurface> Rows(int32_t w, int32_t h)
{
    Px px;
    for (int32_t y = 0; y < h; y++)
        for (int32_t x = 0; x < w; x++)
            px.push_back(uint32_t(y + 1));
    return Surf(w, h, 8, 0, px);
}

// The source row (counted from 0) shown by each destination row, read in column 0.
std::vector<int> RowsShown(CxDrawSurface& dest)
{
    // The background 0xEE reads as 237 here, so a row that was not drawn cannot be mistaken for a
    // source row. Only column 0 is looked at.
    std::vector<int> out;
    for (int32_t y = 0; y < dest.GetHeight(); y++)
        out.push_back(int(dest.GetPixel(0, y)) - 1);
    return out;
}

TEST_F(Blit8Test, StretchPatterns)
{
    // The shared rule is y * srcH / destH cut down: for 3 rows to 8, row 5 shows 15 / 8 = 1. With
    // equal widths the lower half is filled from the bottom edge instead, so row 5 shows 2 and the
    // pattern is symmetric. Changing the destination width alone can therefore change the rows.
    struct Case {
        const char* what;
        int32_t srcW, srcH, destW, destH;
        std::vector<int> want;
    } cases[] = {
        {"equal widths, 3 rows to 8: symmetric", 2, 3, 2, 8, {0, 0, 0, 1, 1, 2, 2, 2}},
        {"equal widths, 3 rows to 7: symmetric, middle from the bottom", 2, 3, 2, 7, {0, 0, 0, 2, 2, 2, 2}},
        {"equal widths, 8 rows to 3", 2, 8, 2, 3, {0, 2, 5}},
        {"other widths, 3 rows to 8: the shared rule", 2, 3, 3, 8, {0, 0, 0, 1, 1, 1, 2, 2}},
        {"other widths, 3 rows to 7", 2, 3, 4, 7, {0, 0, 0, 1, 1, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Rows(c.srcW, c.srcH);
        auto dest = Plain(c.destW, c.destH, 8, 0, E);
        CxRect D(0, 0, c.destW - 1, c.destH - 1);
        // The wanted rows are the same for all three ops, because a scaled blit without a key
        // ignores them. If op 9 were applied, the fill 0x77 would read as row 118, and op 2 would
        // leave column 0 undrawn at even widths.
        for (int op : {0, 2, 9}) {
            ST_BLIT_EFFECT fx = Fx(op, 0x77);
            src->Blt(dest.get(), &D, nullptr, -1, &fx);
            EXPECT_EQ(RowsShown(*dest), c.want) << "op " << op;
        }
    }
}

TEST_F(Blit8Test, ScaledColumnsFollowTheSharedRule)
{
    auto src = Surf(4, 1, 8, 0, {1, 2, 3, 4});
    auto dest = Plain(3, 1, 8, 0, E);
    CxRect D(0, 0, 2, 0);
    src->Blt(dest.get(), &D, nullptr, -1, nullptr);
    // Column x shows source column x * 4 / 3 cut down: 0, 1, 2. The last source column is dropped.
    EXPECT_EQ(Pixels(*dest), (Px{1, 2, 3}));

    auto src2 = Surf(2, 2, 8, 0, {1, 2, 3, 4});
    auto dest2 = Plain(4, 4, 8, 0, E);
    CxRect D2(0, 0, 3, 3);
    src2->Blt(dest2.get(), &D2, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(*dest2), (Px{1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4, 3, 3, 4, 4}));
}

TEST_F(Blit8Test, ScaledWithKeyTable)
{
    // The source pixels 1 and 3 are doubled first and the key is tested on the result, so both
    // copies of the 3 are treated alike. Op 2 loses its column pattern here, and op 9 needs the
    // key to fill at all, unlike at equal size.
    struct Case {
        const char* what;
        int32_t key;
        ST_BLIT_EFFECT fx;
        Px want;
    } cases[] = {
        {"keyed copy", 3, Fx(0), {1, 1, E, E}},
        {"op 2 is a keyed copy", 3, Fx(2), {1, 1, E, E}},
        {"op 8 on the samples", 3, Fx(8, 0x55), {1, 1, 0x55, 0x55}},
        {"op 9 on the samples", 3, Fx(9, 0x55), {0x55, 0x55, E, E}},
        {"op 9 without key is a plain scaled copy", -1, Fx(9, 0x55), {1, 1, 3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Surf(2, 1, 8, 0, {1, 3});
        auto dest = Plain(4, 1, 8, 0, E);
        CxRect D(0, 0, 3, 0);
        src->Blt(dest.get(), &D, nullptr, c.key, &c.fx);
        EXPECT_EQ(Pixels(*dest), c.want);
    }
}

TEST_F(Blit8Test, KeyedBlockCopyGivesTheSameBytesOnBothPaths)
{
    std::mt19937 rng(7);
    // The widths cover two groups of eight, one group, one group with a byte left over, and less
    // than a group.
    for (int32_t width : {16, 8, 9, 3}) {
        // The five extra bytes per row leave a margin on both sides of the copied block, so a
        // write past either edge shows up when the whole buffers are compared.
        const int32_t h = 3, pitch = width + 5;
        std::vector<uint8_t> src(size_t(pitch) * h), dest0(size_t(pitch) * h);
        for (auto& b : src)
            b = uint8_t(rng() % 4); // many key bytes (key 0)
        // Destination bytes start at 0x80 and source bytes are 0 to 3, so a copied byte and a kept
        // one can never look the same.
        for (auto& b : dest0)
            b = uint8_t(0x80 + rng() % 16);
        std::vector<uint8_t> want = dest0;
        for (int32_t y = 0; y < h; y++)
            for (int32_t x = 0; x < width; x++)
                if (src[size_t(y) * pitch + x + 1] != 0)
                    want[size_t(y) * pitch + x + 2] = src[size_t(y) * pitch + x + 1];
        for (int mmx : blittest::kMMXSettings) {
            MMXFlag flag(mmx);
            std::vector<uint8_t> dest = dest0;
            // The block is read from column 1 and written to column 2, matching the x + 1 and x +
            // 2 of the loop above, so mixing up the two offsets changes the result.
            CopyRectKeyed8(dest.data(), src.data(), 2, 1, width, h, pitch, pitch, 0);
            EXPECT_EQ(dest, want) << "width " << width << " mmx " << mmx;
        }
    }
}

// Palette entries 1-4: red, green, blue, white.
void SetColours(CxDrawSurface& s)
{
    uint8_t pal[768];
    // Starts from the present palette so that the entries outside 1 to 4 keep their colours. Each
    // entry is three bytes, which is why the new ones go in at pal + 3.
    std::memcpy(pal, s.GetPalette(), sizeof(pal));
    const uint8_t colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::memcpy(pal + 3, colours, sizeof(colours));
    s.SetPalette(pal);
}

TEST_F(Blit8Test, EightToSixteenTable)
{
    // The key is compared with the palette index, not the colour: key 2 skips green. Op 2 is a
    // half mix here: red over white is 0x7800 + 0x7BEF = 0xF3EF. Op 9 without a key looks its
    // amount up in the palette, so 3 gives blue, while with a key it writes the amount as a raw
    // pixel.
    struct Case {
        const char* what;
        int32_t format;
        uint32_t background;
        int32_t key;
        ST_BLIT_EFFECT fx;
        Px want;
    } cases[] = {
        {"op 0 at 5-6-5", 2, 0xAAAA, -1, Fx(0), {0xF800, 0x07E0, 0x001F, 0xFFFF}},
        {"op 0 at 5-5-5", 1, 0xAAAA, -1, Fx(0), {0x7C00, 0x03E0, 0x001F, 0x7FFF}},
        {"op 0 keyed", 2, 0xAAAA, 2, Fx(0), {0xF800, 0xAAAA, 0x001F, 0xFFFF}},
        {"op 2 at 5-6-5 over white", 2, 0xFFFF, -1, Fx(2), {0xF3EF, 0x7FCF, 0x7BFE, 0xF7DE}},
        {"op 2 at 5-5-5 over black", 1, 0x0000, -1, Fx(2), {0x3C00, 0x01E0, 0x000F, 0x3DEF}},
        {"op 2 keyed", 2, 0xFFFF, 4, Fx(2), {0xF3EF, 0x7FCF, 0x7BFE, 0xFFFF}},
        {"op 8 keyed writes a for the key", 2, 0xAAAA, 2, Fx(8, 0x11234), {0xF800, 0x1234, 0x001F, 0xFFFF}},
        {"op 9 keyed", 2, 0xAAAA, 2, Fx(9, 0x1234), {0x1234, 0xAAAA, 0x1234, 0x1234}},
        {"op 9 without key: a is a palette index", 2, 0xAAAA, -1, Fx(9, 3), {0x001F, 0x001F, 0x001F, 0x001F}},
        {"op 3: palette pixels are opaque", 2, 0xAAAA, -1, Fx(3), {0xF800, 0x07E0, 0x001F, 0xFFFF}},
        {"op 10 goes through the generic blitter", 2, 0x0000, -1, Fx(10, 0, 0, 255), {0xF81F, 0x07FF, 0x001F, 0xFFFF}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = Surf(4, 1, 8, 0, {1, 2, 3, 4});
        SetColours(*src);
        auto dest = Plain(4, 1, 16, c.format, c.background);
        src->BltTo(dest.get(), 0, 0, nullptr, c.key, &c.fx);
        EXPECT_EQ(Pixels(*dest), c.want);
    }
}

TEST_F(Blit8Test, OneSourceBlittedToBothSixteenBitFormatsTakesEachFormatsColours)
{
    auto src = Surf(4, 1, 8, 0, {1, 2, 3, 4});
    SetColours(*src);
    // The order 1, 2, 1 matters: the same source changes format and changes back. A lookup table
    // left over from the round before would draw red as 0x7C00 where 0xF800 is wanted, or the
    // reverse.
    const struct {
        int32_t format;
        Px want;
    } rounds[] = {
        {1, {0x7C00, 0x03E0, 0x001F, 0x7FFF}},
        {2, {0xF800, 0x07E0, 0x001F, 0xFFFF}},
        {1, {0x7C00, 0x03E0, 0x001F, 0x7FFF}},
    };
    for (const auto& r : rounds) {
        SCOPED_TRACE(r.format);
        auto dest = Plain(4, 1, 16, r.format, 0xAAAA);
        src->BltTo(dest.get(), 0, 0, nullptr, -1, nullptr);
        EXPECT_EQ(Pixels(*dest), r.want);
        auto scaled = Plain(8, 1, 16, r.format, 0xAAAA);
        CxRect D(0, 0, 7, 0);
        src->Blt(scaled.get(), &D, nullptr, -1, nullptr);
        EXPECT_EQ(Pixels(*scaled)[0], r.want[0]);
    }
}

TEST_F(Blit8Test, EightToSixteenScaledIgnoresTheOp)
{
    auto src = Surf(2, 1, 8, 0, {1, 2});
    SetColours(*src);
    auto dest = Plain(4, 1, 16, 2, 0xAAAA);
    CxRect D(0, 0, 3, 0);
    ST_BLIT_EFFECT fx = Fx(9, 0x1234);
    src->Blt(dest.get(), &D, nullptr, 2, &fx);
    // Op 9 would write 0x1234, but the palette red appears, so the op is dropped. The key still
    // works: both copies of index 2 keep the background.
    EXPECT_EQ(Pixels(*dest), (Px{0xF800, 0xF800, 0xAAAA, 0xAAAA}));
}

TEST_F(Blit8Test, EightToTrueColourThroughThePalette)
{
    auto src = Surf(4, 1, 8, 0, {1, 2, 3, 4});
    SetColours(*src);
    ST_BLIT_EFFECT fx = Fx(2); // ignored
    auto d24 = Plain(4, 1, 24, 0, 0x123456);
    src->BltTo(d24.get(), 0, 0, nullptr, 2, &fx);
    // 24-bit values are 0xBBGGRR.
    EXPECT_EQ(Pixels(*d24), (Px{0x0000FF, 0x123456, 0xFF0000, 0xFFFFFF}));

    auto d32 = Plain(4, 1, 32, 0, 0x12345678);
    src->BltTo(d32.get(), 0, 0, nullptr, 2, &fx);
    // Red goes to the high colour byte here but to the low one in the 24-bit case, and this
    // blitter writes a top byte of 0.
    EXPECT_EQ(Pixels(*d32), (Px{0x00FF0000, 0x12345678, 0x000000FF, 0x00FFFFFF}));

    // The generic blitter gives the palette pixel its alpha of 255.
    auto g32 = Plain(4, 1, 32, 0, 0);
    CxRect R(0, 0, 3, 0);
    // BltGeneric is called directly, so the test locks both surfaces itself and unlocks them
    // before Pixels reads the result. R serves as source and destination rectangle, since both are
    // 4 x 1.
    src->Lock();
    g32->Lock();
    src->BltGeneric(g32.get(), &R, &R, -1, nullptr);
    g32->Unlock();
    src->Unlock();
    EXPECT_EQ(Pixels(*g32), (Px{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
}

// At equal size the same formats do draw, so it is the scaling that leaves both destinations at
// their background.
TEST_F(Blit8Test, ScaledEightToTrueColourDrawsNothing)
{
    auto src = Surf(2, 1, 8, 0, {1, 2});
    CxRect D(0, 0, 3, 0);
    auto d24 = Plain(4, 1, 24, 0, 0x123456);
    src->Blt(d24.get(), &D, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(*d24), Px(4, 0x123456));
    auto d32 = Plain(4, 1, 32, 0, 0x12345678);
    src->Blt(d32.get(), &D, nullptr, -1, nullptr);
    EXPECT_EQ(Pixels(*d32), Px(4, 0x12345678));
}

TEST_F(Blit8Test, SameSurfaceStretchReadsTheOriginalRows)
{
    // Rows 0-2 stretched over rows 0-7 of the same surface.
    auto s = Rows(2, 8);
    CxRect D(0, 0, 1, 7), S(0, 0, 1, 2);
    s->Blt(s.get(), &D, &S, -1, nullptr);
    // Same pattern as 3 rows to 8 at equal widths. Rows 1 and 2 are overwritten by the stretch
    // itself, so reading them in place after that would give row 0 where 1 and 2 are wanted.
    EXPECT_EQ(RowsShown(*s), (std::vector<int>{0, 0, 0, 1, 1, 2, 2, 2}));
}

} // namespace
