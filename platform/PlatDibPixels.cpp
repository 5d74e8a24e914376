// Pixel layouts of DIB sections: conversion of rows to and from 0xFFRRGGBB and
// raw copies between rows of one layout.
#include "platform/PlatGdiInternal.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// For a channel of 1 to 8 bits, (v * mul + add) >> post equals the rounded
// v * 255 / (2^bits - 1) of the expansion table for every v, and stays below 2^16.
struct Expansion {
    // Example for 5 bits: 16 * 527 + 23 = 8455, and 8455 >> 6 = 132, which is 16 * 255 / 31
    // rounded. Staying below 2^16 is what lets the SSE2 code work in 16-bit lanes.
    uint16_t mul;
    uint16_t add;
    uint8_t post;
};
// Indexed by the channel's width in bits. Entry 0 is filler, because PlatDibFormatSetup refuses an
// empty mask.
const Expansion kExpansions[9] = {{0, 0, 0},    {255, 0, 0},  {85, 0, 0},  {73, 0, 1}, {17, 0, 0},
                                  {527, 23, 6}, {259, 33, 6}, {129, 0, 6}, {1, 0, 0}};

// Row 0 is the top of the picture in both orders. In a bottom-up bitmap of height 100, y = 0 lies
// in stored row 99. The row is widened before the multiplication so that large bitmaps do not
// overflow 32 bits. y is not checked.
uint8_t* RowAddress(const PlatBitmap* b, int32_t y)
{
    int32_t row = b->bottomUp ? b->height - 1 - y : y;
    return b->bits + static_cast<size_t>(row) * b->pitch;
}

// Index of pixel x in a row of 1, 4 or 8 bits (the leftmost pixel in the high bits).
uint32_t GetIndex(const uint8_t* row, uint16_t bitCount, int32_t x)
{
    switch (bitCount) {
    case 8:
        return row[x];
    case 4:
        // Even x takes the high half of the byte: x = 5 is the low half of byte 2.
        return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    default:
        // One bit per pixel: x = 10 is bit 5 of byte 1.
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    }
}

// Below 8 bits a byte is shared by several pixels, so it is read, changed in one place and written
// back; the neighbours keep their values.
void SetIndex(uint8_t* row, uint16_t bitCount, int32_t x, uint32_t v)
{
    switch (bitCount) {
    case 8:
        row[x] = static_cast<uint8_t>(v);
        return;
    case 4: {
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? static_cast<uint8_t>((b & 0xF0u) | (v & 0x0Fu))
                    : static_cast<uint8_t>((b & 0x0Fu) | ((v & 0x0Fu) << 4));
        return;
    }
    default: {
        uint8_t& b = row[x >> 3];
        uint8_t bit = static_cast<uint8_t>(0x80u >> (x & 7));
        b = (v & 1u) ? static_cast<uint8_t>(b | bit) : static_cast<uint8_t>(b & ~bit);
        return;
    }
    }
}

uint32_t Channel(const PlatDibFormat& f, int c, uint32_t v)
{
    uint32_t x = (v & f.masks[c]) >> f.shift[c];
    // Narrow channels go through the rounding table. Wider ones keep their top 8 bits: a 10-bit
    // 1023 becomes 1023 >> 2 = 255.
    return f.bits[c] <= 8 ? f.expand[c][x] : (x >> (f.bits[c] - 8)) & 0xFFu;
}

uint32_t Unpack(const PlatDibFormat& f, uint32_t v)
{
    return 0xFF000000u | Channel(f, 0, v) << 16 | Channel(f, 1, v) << 8 | Channel(f, 2, v);
}

// Narrow channels are cut, not rounded. This still undoes Unpack exactly: a 5-bit 16 expands to
// 132, and 132 >> 3 is 16 again. Channels wider than 8 bits get zeros in their low bits. Alpha is
// dropped, and bits outside the three masks come out as 0.
uint32_t Pack(const PlatDibFormat& f, uint32_t argb)
{
    const uint32_t c8[3] = {(argb >> 16) & 0xFFu, (argb >> 8) & 0xFFu, argb & 0xFFu};
    uint32_t v = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t x = f.bits[c] <= 8 ? c8[c] >> (8 - f.bits[c]) : c8[c] << (f.bits[c] - 8);
        v |= (x << f.shift[c]) & f.masks[c];
    }
    return v;
}

// The table entry closest to the colour (squared distance; the lowest index wins ties).
uint32_t Nearest(const PlatDibFormat& f, uint32_t argb)
{
    uint32_t best = 0;
    uint32_t bestDistance = 0xFFFFFFFFu;
    for (uint32_t i = 0; i < f.tableSize; ++i) {
        int32_t dr = static_cast<int32_t>((f.table[i] >> 16) & 0xFFu) - static_cast<int32_t>((argb >> 16) & 0xFFu);
        int32_t dg = static_cast<int32_t>((f.table[i] >> 8) & 0xFFu) - static_cast<int32_t>((argb >> 8) & 0xFFu);
        int32_t db = static_cast<int32_t>(f.table[i] & 0xFFu) - static_cast<int32_t>(argb & 0xFFu);
        // The largest distance is 3 * 255 * 255 = 195075, so the sum fits and any entry beats the
        // starting value. An empty table gives index 0.
        uint32_t d = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
            if (d == 0)
                break;
        }
    }
    return best;
}

} // namespace

// Expects the bit count and masks to be filled in, and derives the shifts, widths and expansion
// data that Channel, Pack and PlatDibRead16 rely on. Formats of up to 8 bits use the colour table
// and need none of this. After a false return the format may be partly filled and must not be
// used.
bool PlatDibFormatSetup(PlatDibFormat* f)
{
    if (f->bitCount <= 8)
        return true;
    // Shifting a 32-bit one by 32 is undefined, so the full width is handled apart.
    const uint32_t limit = f->bitCount >= 32 ? 0xFFFFFFFFu : (1u << f->bitCount) - 1u;
    uint32_t seen = 0;
    for (int c = 0; c < 3; ++c) {
        uint32_t m = f->masks[c];
        // A zero mask has to be refused before the shift search below, which stops only at a set
        // bit. Masks must also fit the pixel and not overlap.
        if (m == 0 || (m & ~limit) != 0 || (m & seen) != 0)
            return false;
        seen |= m;
        uint8_t shift = 0;
        while (((m >> shift) & 1u) == 0)
            ++shift;
        uint32_t run = m >> shift;
        // Adding 1 to a solid block carries past its top: 0x3F & 0x40 is 0. A gap leaves a common
        // bit: 5 & 6 is 4.
        if ((run & (run + 1u)) != 0) // not one block of ones
            return false;
        uint8_t bits = 0;
        while ((run >> bits) & 1u)
            ++bits;
        f->shift[c] = shift;
        f->bits[c] = bits;
        if (bits <= 8) {
            uint32_t max = (1u << bits) - 1u;
            // Adding half of max rounds to the nearest value: for 5 bits, v = 16 gives (4080 + 15)
            // / 31 = 132.
            for (uint32_t v = 0; v <= max; ++v)
                f->expand[c][v] = static_cast<uint8_t>((v * 255u + max / 2u) / max);
            f->mul[c] = kExpansions[bits].mul;
            f->add[c] = kExpansions[bits].add;
            f->post[c] = kExpansions[bits].post;
        }
    }
    return true;
}

// Tells whether raw pixel values mean the same colours in both formats. Table formats compare
// every entry the bit count can address. Masks do not matter at 24 bits, because rows are read and
// written in a fixed byte order.
bool PlatDibFormatSame(const PlatDibFormat& a, const PlatDibFormat& b)
{
    if (a.bitCount != b.bitCount)
        return false;
    if (a.bitCount <= 8)
        return std::memcmp(a.table, b.table, sizeof(a.table[0]) * (1u << a.bitCount)) == 0;
    if (a.bitCount == 24)
        return true;
    return std::memcmp(a.masks, b.masks, sizeof(a.masks)) == 0;
}

// The caller must have clipped the span: x, y and n are used unchecked. A count of 0 reads
// nothing.
void PlatDibReadRow(const PlatBitmap* b, int32_t y, int32_t x, int32_t n, uint32_t* out)
{
    const uint8_t* row = RowAddress(b, y);
    const PlatDibFormat& f = b->format;
    switch (f.bitCount) {
    case 32: {
        const uint32_t* p = reinterpret_cast<const uint32_t*>(row) + x;
        for (int32_t i = 0; i < n; ++i)
            out[i] = Unpack(f, p[i]);
        return;
    }
    case 24: {
        const uint8_t* p = row + static_cast<size_t>(x) * 3;
        // Bytes are stored blue, green, red.
        for (int32_t i = 0; i < n; ++i, p += 3)
            out[i] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        return;
    }
    case 16:
        PlatDibRead16(f, reinterpret_cast<const uint16_t*>(row) + x, n, out);
        return;
    default:
        for (int32_t i = 0; i < n; ++i)
            out[i] = f.table[GetIndex(row, f.bitCount, x + i)];
        return;
    }
}

// The reference conversion. PlatDibRead16 uses it for whole rows without SSE2, and with SSE2 for
// the pixels left after the last full group of eight, so both paths must give identical results.
void PlatDibRead16Plain(const PlatDibFormat& f, const uint16_t* p, int32_t n, uint32_t* out)
{
    // Every channel of a 16-bit format is 8 bits or narrower, so the tables serve.
    const uint32_t rm = f.masks[0], gm = f.masks[1], bm = f.masks[2];
    const uint8_t rs = f.shift[0], gs = f.shift[1], bs = f.shift[2];
    const uint8_t* re = f.expand[0];
    const uint8_t* ge = f.expand[1];
    const uint8_t* be = f.expand[2];
    for (int32_t i = 0; i < n; ++i) {
        const uint32_t v = p[i];
        out[i] =
            0xFF000000u | uint32_t(re[(v & rm) >> rs]) << 16 | uint32_t(ge[(v & gm) >> gs]) << 8 | be[(v & bm) >> bs];
    }
}

#if defined(__SSE2__)

namespace {

// One channel's constants, loaded once a row: the stores into the row could
// otherwise alias the format and force a reload every eight pixels.
struct ChannelSse2 {
    __m128i mask, shift, mul, add, post;
    explicit ChannelSse2(const PlatDibFormat& f, int c)
        : mask(_mm_set1_epi16(static_cast<int16_t>(f.masks[c]))),
          shift(_mm_cvtsi32_si128(f.shift[c])),
          mul(_mm_set1_epi16(static_cast<int16_t>(f.mul[c]))),
          add(_mm_set1_epi16(static_cast<int16_t>(f.add[c]))),
          post(_mm_cvtsi32_si128(f.post[c]))
    {
    }
    // The channel of eight pixels, expanded to 8 bits in each 16-bit lane.
    __m128i Expand(__m128i v) const
    {
        // The shifts are logical, so a set top bit is not smeared: 0xF800 >> 11 is 31. Then 31 *
        // 527 + 23 = 16360, and >> 6 gives 255. The low half of the product is enough, since it
        // stays below 2^16.
        const __m128i x = _mm_srl_epi16(_mm_and_si128(v, mask), shift);
        return _mm_srl_epi16(_mm_add_epi16(_mm_mullo_epi16(x, mul), add), post);
    }
};

} // namespace

void PlatDibRead16(const PlatDibFormat& f, const uint16_t* p, int32_t n, uint32_t* out)
{
    const ChannelSse2 red(f, 0), green(f, 1), blue(f, 2);
    const __m128i alpha = _mm_set1_epi16(static_cast<int16_t>(0xFF00));
    int32_t i = 0;
    // Only full groups of eight are taken: n = 20 converts 16 pixels here and leaves 4. The loads
    // and stores accept unaligned addresses, as a row may start at any x.
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Lanes of (green << 8 | blue) and (0xFF << 8 | red) interleave to 0xFFRRGGBB.
        const __m128i low = _mm_or_si128(blue.Expand(v), _mm_slli_epi16(green.Expand(v), 8));
        const __m128i high = _mm_or_si128(red.Expand(v), alpha);
        // The first store holds pixels 0 to 3 of the group, the second pixels 4 to 7.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), _mm_unpackhi_epi16(low, high));
    }
    PlatDibRead16Plain(f, p + i, n - i, out + i);
}

#else

void PlatDibRead16(const PlatDibFormat& f, const uint16_t* p, int32_t n, uint32_t* out)
{
    PlatDibRead16Plain(f, p, n, out);
}

#endif

void PlatDibWriteRow(PlatBitmap* b, int32_t y, int32_t x, int32_t n, const uint32_t* in)
{
    uint8_t* row = RowAddress(b, y);
    const PlatDibFormat& f = b->format;
    switch (f.bitCount) {
    case 32: {
        uint32_t* p = reinterpret_cast<uint32_t*>(row) + x;
        for (int32_t i = 0; i < n; ++i)
            p[i] = Pack(f, in[i]);
        return;
    }
    case 24: {
        uint8_t* p = row + static_cast<size_t>(x) * 3;
        for (int32_t i = 0; i < n; ++i, p += 3) {
            p[0] = static_cast<uint8_t>(in[i]);
            p[1] = static_cast<uint8_t>(in[i] >> 8);
            p[2] = static_cast<uint8_t>(in[i] >> 16);
        }
        return;
    }
    case 16: {
        uint16_t* p = reinterpret_cast<uint16_t*>(row) + x;
        for (int32_t i = 0; i < n; ++i)
            p[i] = static_cast<uint16_t>(Pack(f, in[i]));
        return;
    }
    default: {
        // Runs of one colour are common, and Nearest scans the table, so the last answer is
        // reused. The flag is needed because 0 is itself a possible first colour.
        uint32_t lastIn = 0;
        uint32_t lastOut = 0;
        bool have = false;
        for (int32_t i = 0; i < n; ++i) {
            if (!have || in[i] != lastIn) {
                lastIn = in[i];
                lastOut = Nearest(f, in[i]);
                have = true;
            }
            SetIndex(row, f.bitCount, x + i, lastOut);
        }
        return;
    }
    }
}

// Both bitmaps must share one layout, since only the destination's bit count is looked at. Overlap
// is handled within a row; when rows of one bitmap move vertically, the caller has to pick the row
// order.
void PlatDibCopyRaw(PlatBitmap* dst, int32_t dy, int32_t dx, const PlatBitmap* src, int32_t sy, int32_t sx, int32_t n)
{
    uint8_t* d = RowAddress(dst, dy);
    const uint8_t* s = RowAddress(src, sy);
    const uint16_t bitCount = dst->format.bitCount;
    if (bitCount >= 8) {
        size_t bpp = bitCount / 8u;
        std::memmove(d + static_cast<size_t>(dx) * bpp, s + static_cast<size_t>(sx) * bpp,
                     static_cast<size_t>(n) * bpp);
        return;
    }
    // Sub-byte pixels: one at a time, right to left when moving right within a row.
    if (d == s && dx > sx) {
        // Moving pixels 0 to 3 onto 1 to 4 from the left would overwrite pixel 1 before it was
        // read.
        for (int32_t i = n - 1; i >= 0; --i)
            SetIndex(d, bitCount, dx + i, GetIndex(s, bitCount, sx + i));
        return;
    }
    for (int32_t i = 0; i < n; ++i)
        SetIndex(d, bitCount, dx + i, GetIndex(s, bitCount, sx + i));
}
