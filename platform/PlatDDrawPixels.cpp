// Pixel formats of the full-screen layer and the raw copies of its fast blit.
#include "platform/PlatDDrawInternal.h"

#include <cstring>

namespace {

// Used both to tell a palettised format from an RGB one and to strip unrelated flags before the
// switch, which would otherwise match no case.
const uint32_t kIndexedFlags =
    PLAT_DDPF_PALETTEINDEXED1 | PLAT_DDPF_PALETTEINDEXED2 | PLAT_DDPF_PALETTEINDEXED4 | PLAT_DDPF_PALETTEINDEXED8;

uint32_t IndexedBits(uint32_t flags)
{
    switch (flags & kIndexedFlags) {
    case PLAT_DDPF_PALETTEINDEXED1:
        return 1;
    case PLAT_DDPF_PALETTEINDEXED2:
        return 2;
    case PLAT_DDPF_PALETTEINDEXED4:
        return 4;
    case PLAT_DDPF_PALETTEINDEXED8:
        return 8;
    default:
        return 0; // none, or more than one
    }
}

// Raw value of pixel x of a row (sub-byte pixels: the leftmost in the high bits).
uint32_t GetRaw(const uint8_t* row, uint32_t bits, int32_t x)
{
    switch (bits) {
    case 1:
        // Pixel 10 at 1 bit is in byte 1 (10 >> 3), and 10 & 7 = 2 gives a shift of 5, the third
        // bit from the left.
        return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case 2:
        return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3u;
    case 4:
        return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case 8:
        return row[x];
    case 16: {
        const uint8_t* p = row + size_t(x) * 2;
        // Built byte by byte, low byte first, so neither the host's byte order nor the row's
        // alignment matters. SetRaw writes in the same order.
        return uint32_t(p[0]) | uint32_t(p[1]) << 8;
    }
    case 24: {
        const uint8_t* p = row + size_t(x) * 3;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
    }
    default: {
        const uint8_t* p = row + size_t(x) * 4;
        return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    }
    }
}

// Replaces one pixel inside a shared byte. The other bits are kept because they belong to
// neighbouring pixels, and v is masked so it can't spill into them.
void SetSubByte(uint8_t& b, uint32_t shift, uint32_t mask, uint32_t v)
{
    b = static_cast<uint8_t>((b & ~(mask << shift)) | ((v & mask) << shift));
}

void SetRaw(uint8_t* row, uint32_t bits, int32_t x, uint32_t v)
{
    switch (bits) {
    case 1:
        SetSubByte(row[x >> 3], 7u - uint32_t(x & 7), 1u, v);
        return;
    case 2:
        SetSubByte(row[x >> 2], 6u - 2u * uint32_t(x & 3), 3u, v);
        return;
    case 4:
        SetSubByte(row[x >> 1], (x & 1) ? 0u : 4u, 0x0Fu, v);
        return;
    default: {
        uint8_t* p = row + size_t(x) * (bits / 8);
        for (uint32_t i = 0; i < bits / 8; ++i)
            p[i] = static_cast<uint8_t>(v >> (8 * i));
        return;
    }
    }
}

} // namespace

// Rounds up to whole bytes: 10 pixels at 1 bit give (10 + 7) / 8 = 2. The width is widened before
// the multiplication, so the product isn't computed in 32-bit signed arithmetic.
size_t PlatDDRowBytes(int32_t width, uint32_t bitCount) { return (static_cast<size_t>(width) * bitCount + 7u) / 8u; }

bool PlatDDFormatValid(const PlatDDPixelFormat& f)
{
    if (f.flags & kIndexedFlags)
        return !(f.flags & PLAT_DDPF_RGB) && IndexedBits(f.flags) == f.bitCount;
    if (!(f.flags & PLAT_DDPF_RGB) || (f.bitCount != 16 && f.bitCount != 24 && f.bitCount != 32))
        return false;
    // The masks are checked by the DIB layer's own setup, run on a zeroed scratch copy so that f
    // stays untouched.
    PlatDibFormat check;
    std::memset(&check, 0, sizeof(check));
    check.bitCount = static_cast<uint16_t>(f.bitCount);
    check.masks[0] = f.redMask;
    check.masks[1] = f.greenMask;
    check.masks[2] = f.blueMask;
    if (!PlatDibFormatSetup(&check))
        return false;
    // An alpha mask counts only when its flag is set; a leftover value without the flag doesn't
    // reject the format.
    const uint32_t alpha = (f.flags & PLAT_DDPF_ALPHAPIXELS) ? f.alphaMask : 0u;
    return (alpha & (f.redMask | f.greenMask | f.blueMask)) == 0;
}

// Decides by depth and, for RGB, by colour masks. Palettised formats of one depth match whatever
// palettes are attached, and alpha is ignored, because copies move raw values.
bool PlatDDFormatSame(const PlatDDPixelFormat& a, const PlatDDPixelFormat& b)
{
    if (a.bitCount != b.bitCount || (a.flags & PLAT_DDPF_RGB) != (b.flags & PLAT_DDPF_RGB))
        return false;
    if (!(a.flags & PLAT_DDPF_RGB))
        return true;
    return a.redMask == b.redMask && a.greenMask == b.greenMask && a.blueMask == b.blueMask;
}

PlatDDPixelFormat PlatDDDisplayFormat(int32_t bitsPerPixel, const uint32_t masks16[3])
{
    PlatDDPixelFormat f;
    std::memset(&f, 0, sizeof(f));
    f.bitCount = static_cast<uint32_t>(bitsPerPixel);
    if (bitsPerPixel == 8) {
        // The colour masks keep the zeros from the memset, as a palettised format has none.
        f.flags = PLAT_DDPF_PALETTEINDEXED8;
        return f;
    }
    f.flags = PLAT_DDPF_RGB;
    if (bitsPerPixel == 16) {
        f.redMask = masks16[0];
        f.greenMask = masks16[1];
        f.blueMask = masks16[2];
        return f;
    }
    // 24 bits: memory order blue, green, red; 32 bits: the same with a pad byte.
    f.redMask = 0x00FF0000u;
    f.greenMask = 0x0000FF00u;
    f.blueMask = 0x000000FFu;
    return f;
}

// Does no checks of its own: the caller must have verified equal formats, both rectangles and that
// bits is present. The loop order alone makes overlapping copies within one surface work.
void PlatDDCopyPixels(PlatDDSurface* dst, int32_t dx, int32_t dy, const PlatDDSurface* src, int32_t sx, int32_t sy,
                      int32_t w, int32_t h, bool keyed)
{
    const uint32_t bits = src->format.bitCount;
    const bool same = dst == src;
    // Onto itself lower down: bottom row first, so no source row is overwritten
    // before it is read.
    const bool upward = same && dy > sy;
    // Within one row moving right: right to left for the same reason.
    const bool leftward = same && dy == sy && dx > sx;
    for (int32_t i = 0; i < h; ++i) {
        // With h = 3, sy = 0 and dy = 1 the rows go 2, 1, 0, so row 2 is read before row 1 is
        // written over it.
        const int32_t r = upward ? h - 1 - i : i;
        uint8_t* d = dst->bits + size_t(dy + r) * size_t(dst->pitch);
        const uint8_t* s = src->bits + size_t(sy + r) * size_t(src->pitch);
        // Whole-byte pixels without a key move a row at a time, memmove covering overlap inside
        // the row. Smaller pixels may start in mid-byte and keyed ones need a test each, so both
        // take the loop below.
        if (!keyed && bits >= 8) {
            const size_t bpp = bits / 8;
            std::memmove(d + size_t(dx) * bpp, s + size_t(sx) * bpp, size_t(w) * bpp);
            continue;
        }
        for (int32_t j = 0; j < w; ++j) {
            const int32_t c = leftward ? w - 1 - j : j;
            const uint32_t v = GetRaw(s, bits, sx + c);
            // The key belongs to the source and both its ends are included. A skipped pixel leaves
            // the destination's old value in place.
            if (keyed && v >= src->keyLow && v <= src->keyHigh)
                continue;
            SetRaw(d, bits, dx + c, v);
        }
    }
}
