// Colour work on a surface: darken / lighten, alpha, replacing and swapping pixel
// values, palette remapping and reduction, colour statistics and the 7 x 7 blur.
#include "graphics/CxSurf.h"

#include "foundation/CxBinaryTree.h"
#include "graphics/CxSurfaceLock.h"

#include <cmath>
#include <cstring>

namespace {
// Colour statistics of palette reduction, keyed by 0xBBGGRR.
struct ST_PALINFO {
    // Starts at 1 for a colour seen in the image and grows with each further pixel and with the
    // counts of colours merged into it.
    uint32_t count;
    int32_t index; // palette index the colour keeps; -1 for a colour of the image
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
// An entry merged into another one; walks pass over it.
const int32_t kMerged = -2;

// Merged nodes stay in the tree with index kMerged, so a walk with Successor never meets a removed
// node.
typedef CxBinaryTree<int32_t, ST_PALINFO> PalTree;

// Blur weights of the 7 x 7 neighbourhood, rows dy = -3..3, columns dx = -3..3; sum 1000.
const int kBlurKernel[7][7] = {
    {0, 0, 1, 2, 1, 0, 0},      {0, 3, 13, 22, 13, 3, 0}, {1, 13, 59, 97, 59, 13, 1}, {2, 22, 97, 156, 97, 22, 2},
    {1, 13, 59, 97, 59, 13, 1}, {0, 3, 13, 22, 13, 3, 0}, {0, 0, 1, 2, 1, 0, 0},
};

// The lowest bits set: Mask(5) is 31. The argument must stay below 32, since a shift by the full
// width is undefined.
inline uint32_t Mask(int bits) { return (1u << bits) - 1u; }

// Cuts the fraction off instead of rounding: 100.9 gives 100, 300.4 gives 255, -3 gives 0.
inline uint8_t TruncClamp(double v)
{
    // Written as a negated test so that NaN, which fails every comparison, also ends up as 0 and
    // doesn't reach the cast.
    if (!(v > 0))
        return 0;
    return v >= 255 ? 255 : static_cast<uint8_t>(v);
}
} // namespace

// Sum of the absolute differences of the three low bytes, from 0 to 765; bits 24 and up don't
// count. 0x102030 against 0x112233 gives 3 + 2 + 1 = 6. The channel order is irrelevant as long as
// both keys use the same one.
int32_t ColorDistance(int32_t nKey1, int32_t nKey2)
{
    int32_t d = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int32_t a = (nKey1 >> shift) & 255, b = (nKey2 >> shift) & 255;
        d += a > b ? a - b : b - a;
    }
    return d;
}

// ---------------------------------------------------------------------------
// Channel operations (16, 24 and 32 bits)

namespace {
// Calls fn(r, g, b) with the 8-bit channels of every pixel of r at 16, 24 and 32
// bits and writes the channels back, alpha unchanged.  The lock is the caller's.
template <class Fn>
void ForEachChannels(CxDrawSurface& s, const CxRect& r, Fn fn)
{
    int R = s.GetRedBits(), G = s.GetGreenBits(), B = s.GetBlueBits();
    int bpp = s.GetBitsPerPixel();
    for (int32_t y = r.top; y <= r.bottom; y++) {
        for (int32_t x = r.left; x <= r.right; x++) {
            uint8_t* p = s.GetPixelAddress(x, y);
            if (bpp == 16) {
                uint16_t v;
                std::memcpy(&v, p, 2);
                // Whatever lies above the colour bits: one bit for 5-5-5 colours, nothing for
                // 5-6-5. It is put back as it was.
                uint32_t alpha = uint32_t(v) >> (R + G + B);
                // Each channel is moved to the top of its byte with zeros below, so a 5-bit 31
                // becomes 248, not 255. The shifts need channel widths of at most 8.
                uint8_t cr = static_cast<uint8_t>(((v >> (G + B)) & Mask(R)) << (8 - R));
                uint8_t cg = static_cast<uint8_t>(((v >> B) & Mask(G)) << (8 - G));
                uint8_t cb = static_cast<uint8_t>((v & Mask(B)) << (8 - B));
                fn(cr, cg, cb);
                // The low bits of the results are dropped again. A 5-bit 16 is handed out as 128;
                // if fn makes it 67, then 67 >> 3 stores 8.
                v = static_cast<uint16_t>(alpha << (R + G + B) | uint32_t(cr >> (8 - R)) << (G + B) |
                                          uint32_t(cg >> (8 - G)) << B | uint32_t(cb >> (8 - B)));
                std::memcpy(p, &v, 2);
            } else if (bpp == 24) {
                // The bytes lie in memory as blue, green, red. fn takes references, so it changes
                // the pixel in place and there is nothing to write back.
                fn(p[2], p[1], p[0]);
            } else if (bpp == 32) {
                fn(p[2], p[1], p[0]);
            }
        }
    }
}
} // namespace

// Multiplies the channels by the low byte of nLevel over 255, so 0 gives black and 256 acts like
// 0. At level 128 a channel of 200 becomes 100.39, stored as 100. Palette depths are left as they
// are.
int32_t CxDrawSurface::Darken(int32_t nLevel, const CxRect* pRect)
{
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || (m_nBpp != 16 && m_nBpp != 24 && m_nBpp != 32) || !ClipToSurface(pRect, r))
        return m_nError;
    double f = (nLevel & 255) * (1.0 / 255);
    auto scale = [f](uint8_t& c) { c = static_cast<uint8_t>(c * f); };
    ForEachChannels(*this, r, [&](uint8_t& cr, uint8_t& cg, uint8_t& cb) {
        scale(cr);
        scale(cg);
        scale(cb);
    });
    return m_nError;
}

// The factor runs from 1 at level 0 to about 2 at level 255. At level 128 a channel of 200 would
// become 300.4 and is held at 255. Being a product, it leaves black pixels black.
int32_t CxDrawSurface::Lighten(int32_t nLevel, const CxRect* pRect)
{
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || (m_nBpp != 16 && m_nBpp != 24 && m_nBpp != 32) || !ClipToSurface(pRect, r))
        return m_nError;
    double f = 1 + (nLevel & 255) * (1.0 / 255);
    // Unlike in Darken, the product can pass 255, and converting such a double to uint8_t is
    // undefined, hence the clamp.
    auto scale = [f](uint8_t& c) { c = TruncClamp(c * f); };
    ForEachChannels(*this, r, [&](uint8_t& cr, uint8_t& cg, uint8_t& cb) {
        scale(cr);
        scale(cg);
        scale(cb);
    });
    return m_nError;
}

namespace {
// Rewrites the alpha of every pixel of r at 16 and 32 bits: alpha = fn(old alpha).
template <class Fn>
void ForEachAlpha(CxDrawSurface& s, const CxRect& r, Fn fn)
{
    // At 16 bits the alpha starts right above the colour bits, so their total width is its
    // position.
    int shift = s.GetRedBits() + s.GetGreenBits() + s.GetBlueBits();
    for (int32_t y = r.top; y <= r.bottom; y++) {
        for (int32_t x = r.left; x <= r.right; x++) {
            uint8_t* p = s.GetPixelAddress(x, y);
            if (s.GetBitsPerPixel() == 32) {
                p[3] = fn(p[3]);
                continue;
            }
            uint16_t v;
            std::memcpy(&v, p, 2);
            // The mask width is capped at 16, the size of the pixel. With 5-5-5 colours shift is
            // 15 and the colour is v & 0x7FFF.
            uint32_t colour = v & Mask(shift > 16 ? 16 : shift);
            // The alpha is passed in the pixel's own units, not widened to 8 bits: a 1-bit alpha
            // arrives as 0 or 1.
            uint32_t alpha = fn(static_cast<uint8_t>((uint32_t(v) >> shift) & 255));
            // The cast keeps the low bits of the new alpha that fit above the colour. With one
            // alpha bit, 255 is stored as 1 and 254 as 0.
            v = static_cast<uint16_t>(alpha << shift | colour);
            std::memcpy(p, &v, 2);
        }
    }
}
} // namespace

// Uses the low byte of nAlpha. Depths other than 16 and 32 return before ForEachAlpha, whose
// second branch takes each pixel as 16 bits.
int32_t CxDrawSurface::SetAlpha(int32_t nAlpha, const CxRect* pRect)
{
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || (m_nBpp != 16 && m_nBpp != 32) || !ClipToSurface(pRect, r))
        return m_nError;
    uint8_t alpha = static_cast<uint8_t>(nAlpha);
    ForEachAlpha(*this, r, [alpha](uint8_t) { return alpha; });
    return m_nError;
}

// Results are truncated and held to 0..255, so a negative factor gives 0. A 1-bit alpha of 1
// scaled by 0.5 becomes 0.
int32_t CxDrawSurface::ScaleAlpha(double dFactor, const CxRect* pRect)
{
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || (m_nBpp != 16 && m_nBpp != 32) || !ClipToSurface(pRect, r))
        return m_nError;
    ForEachAlpha(*this, r, [dFactor](uint8_t a) { return TruncClamp(a * dFactor); });
    return m_nError;
}

// ---------------------------------------------------------------------------
// Pixel values

namespace {
// Calls fn(value) -> new value for every pixel slot of the rows (8, 16, 24, 32 bits).
template <class Fn>
void ForEachSlot(CxDrawSurface& s, Fn fn)
{
    int bpp = s.GetBitsPerPixel();
    for (int32_t y = 0; y < s.GetHeight(); y++) {
        uint8_t* p = s.GetPixelAddress(0, y);
        for (int32_t x = 0; x < s.GetWidth(); x++) {
            if (bpp == 8) {
                p[x] = static_cast<uint8_t>(fn(p[x]));
            } else if (bpp == 16) {
                uint16_t v;
                std::memcpy(&v, p + x * 2, 2);
                v = static_cast<uint16_t>(fn(v));
                std::memcpy(p + x * 2, &v, 2);
            } else if (bpp == 24) {
                uint8_t* q = p + x * 3;
                // The first byte in memory goes to the top of the value, as in ReadPixel, so a
                // value read there can be passed to ReplaceColor or SwapColors unchanged.
                uint32_t v = fn(uint32_t(q[0]) << 16 | uint32_t(q[1]) << 8 | q[2]);
                q[0] = static_cast<uint8_t>(v >> 16);
                q[1] = static_cast<uint8_t>(v >> 8);
                q[2] = static_cast<uint8_t>(v);
            } else {
                uint32_t v;
                std::memcpy(&v, p + x * 4, 4);
                v = fn(v);
                std::memcpy(p + x * 4, &v, 4);
            }
        }
    }
}

// Callers of ForEachSlot must test this first: its last branch treats whatever isn't 8, 16 or 24
// bits as four bytes per pixel.
bool HasSlots(int bpp) { return bpp == 8 || bpp == 16 || bpp == 24 || bpp == 32; }
} // namespace

// Compares the whole stored value: a palette index at 8 bits, and at 32 bits the top byte counts
// too. A nFrom with bits beyond the depth matches no pixel; such bits of nTo are cut off on
// writing.
int32_t CxDrawSurface::ReplaceColor(uint32_t nFrom, uint32_t nTo)
{
    CxSurfaceLock lock(*this);
    if (!lock.Ok() || !HasSlots(m_nBpp))
        return m_nError;
    ForEachSlot(*this, [=](uint32_t v) { return v == nFrom ? nTo : v; });
    return m_nError;
}

int32_t CxDrawSurface::SwapColors(uint32_t nA, uint32_t nB)
{
    CxSurfaceLock lock(*this);
    if (!lock.Ok() || !HasSlots(m_nBpp))
        return m_nError;
    // Both directions are decided in one pass. Two ReplaceColor calls in a row would turn the
    // pixels just changed back and leave a single colour.
    ForEachSlot(*this, [=](uint32_t v) { return v == nA ? nB : (v == nB ? nA : v); });
    return m_nError;
}

// Goes through ReadPixel, so packed depths below 8 bits are counted as well. A result of 0 can
// also mean that the lock failed.
uint32_t CxDrawSurface::CountPixels(uint32_t nValue)
{
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return 0;
    uint32_t count = 0;
    for (int32_t y = 0; y < m_nHeight; y++)
        for (int32_t x = 0; x < m_nWidth; x++)
            count += ReadPixel(x, y) == nValue;
    return count;
}

// Keeps one bit for each possible pixel value, sets the bits of the values met and counts them at
// the end. At 24 and 32 bits the table takes 2^24 / 8 bytes, which is 2 MiB, whatever the size of
// the surface.
uint32_t CxDrawSurface::CountColors()
{
    int bits = m_nBpp >= 24 ? 24 : (m_nBpp < 1 ? 1 : m_nBpp);
    size_t bytes = (size_t(1) << bits) / 8;
    // Depths 1 and 2 have 2 and 4 values, which the division by 8 turns into 0 bytes.
    if (bytes == 0)
        bytes = 1;
    uint8_t* seen = new uint8_t[bytes]();
    if (!seen)
        return 0;
    {
        CxSurfaceLock lock(*this);
        if (lock.Ok()) {
            for (int32_t y = 0; y < m_nHeight; y++) {
                for (int32_t x = 0; x < m_nWidth; x++) {
                    // Drops the top byte of 32-bit pixels, so colours that differ in alpha alone
                    // count once and the index stays inside the table.
                    uint32_t v = ReadPixel(x, y) & 0xFFFFFF;
                    // Value 13 sets bit 5 of byte 1.
                    seen[v >> 3] |= static_cast<uint8_t>(1u << (v & 7));
                }
            }
        }
    }
    uint32_t count = 0;
    for (size_t i = 0; i < bytes; i++)
        count += static_cast<uint32_t>(__builtin_popcount(seen[i]));
    delete[] seen;
    return count;
}

// Searches the columns from *px on in the rows from *py on, row by row, and returns 1 with the
// position of the first match. Without a match it returns 0 and leaves the start position,
// negative parts of which have become 0.
int32_t CxDrawSurface::FindColor(uint32_t nValue, int32_t* px, int32_t* py)
{
    if (!px || !py || !m_pBits)
        return 0;
    if (*px < 0)
        *px = 0;
    if (*py < 0)
        *py = 0;
    for (int32_t y = *py; y < m_nHeight; y++) {
        for (int32_t x = *px; x < m_nWidth; x++) {
            if (ReadPixel(x, y) == nValue) {
                *px = x;
                *py = y;
                return 1;
            }
        }
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Palettes

void CxDrawSurface::RemapToPalette(const uint8_t* pRGB)
{
    if (m_nBpp != 8 || !pRGB)
        return;
    {
        CxSurfaceLock lock(*this);
        if (lock.Ok()) {
            // The nearest new entry is worked out once for each of the 256 old indices, so pixels
            // need just a table lookup.
            uint8_t map[256];
            for (int i = 0; i < 256; i++)
                map[i] = NearestColor(pRGB, m_aPalette[i * 3], m_aPalette[i * 3 + 1], m_aPalette[i * 3 + 2], 256);
            // Runs over whole rows including the bytes between width and pitch; those pass through
            // the map too.
            size_t bytes = static_cast<size_t>(int64_t(m_nPitch) * m_nHeight);
            for (size_t i = 0; i < bytes; i++)
                m_pBits[i] = map[m_pBits[i]];
        }
    }
    // Has to come after the remapping, because the map is built from the old colours in
    // m_aPalette.
    SetPalette(pRGB);
}

// Counts the colours of the surface in a tree, merges the rarest ones away until at most nCount
// remain, then writes the survivors to pOut as RGB triples. Without reserved colours, entries of
// pOut beyond the survivors keep the caller's contents.
void CxDrawSurface::BuildOptimalPalette(uint8_t* pOut, int bReserveSystemColors, int32_t nCount)
{
    if (!pOut)
        return;
    // The output holds 256 entries at most.
    if (nCount > 256)
        nCount = 256;
    if (nCount < 1)
        nCount = 1;
    PalTree tree;
    int32_t entries = 0;
    int32_t nextIndex = 0;
    // Adds to the count of a known colour or inserts a new one. A pixel with a reserved colour
    // hits the reserved node, which keeps its index, so that colour takes no second place.
    auto addColour = [&](uint8_t r, uint8_t g, uint8_t b, uint32_t count, int32_t index) {
        int32_t key = int32_t(b) << 16 | int32_t(g) << 8 | r;
        for (PalTree::Node* node = tree.m_pRoot; node;) {
            if (key == node->m_Key) {
                node->m_Value.count += count;
                return;
            }
            node = key < node->m_Key ? node->m_pLeft : node->m_pRight;
        }
        if (tree.Insert(key, ST_PALINFO{count, index, r, g, b}))
            entries++;
    };
    if (bReserveSystemColors) {
        // Replaces the caller's count, since the reserved entries sit at both ends of a full
        // palette.
        nCount = 256;
        SetDefaultPalette(pOut);
        for (int i = 0; i < 256; i++)
            if (i <= 10 || i >= 246)
                addColour(pOut[i * 3], pOut[i * 3 + 1], pOut[i * 3 + 2], 999999, i);
        // Image colours go behind the reserved entries 0 to 10. With 21 distinct reserved colours,
        // 235 places remain, 11 to 245.
        nextIndex = 11;
    }
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return;
    for (int32_t y = 0; y < m_nHeight; y++) {
        for (int32_t x = 0; x < m_nWidth; x++) {
            uint8_t r, g, b, a;
            DecodePixel(ReadPixel(x, y), r, g, b, a);
            addColour(r, g, b, 1, -1);
        }
    }
    // Merge the rarest colour into its nearest neighbour until the palette fits.
    // Reserved colours keep their places whatever their counts.
    while (entries > nCount) {
        PalTree::Node* rare = nullptr;
        // The strict comparison keeps the first of equally rare colours, in key order. Each merge
        // walks the whole tree twice, so images with many colours take long.
        for (PalTree::Node* n = tree.First(); n; n = PalTree::Successor(n))
            if (n->m_Value.index == -1 && (!rare || n->m_Value.count < rare->m_Value.count))
                rare = n;
        // Only reserved and merged colours are left, so there is nothing more to give up.
        if (!rare)
            break;
        // Marked before the search below; otherwise the colour would find itself at distance 0.
        rare->m_Value.index = kMerged;
        entries--;
        PalTree::Node* nearest = nullptr;
        // Above the largest distance of 765, so the first candidate is accepted.
        int32_t best = 999999;
        for (PalTree::Node* n = tree.First(); n; n = PalTree::Successor(n)) {
            if (n->m_Value.index == kMerged)
                continue;
            int32_t d = ColorDistance(rare->m_Key, n->m_Key);
            if (d < best) {
                best = d;
                nearest = n;
            }
        }
        // The neighbour keeps its own colour and takes over the count, which makes it less likely
        // to be merged next. With counts 5, 2 and 1 and room for two, the colour counted once
        // goes.
        if (nearest)
            nearest->m_Value.count += rare->m_Value.count;
    }
    // Walks in key order, so new places are handed out by rising blue, then green, then red, not
    // by frequency.
    for (PalTree::Node* n = tree.First(); n; n = PalTree::Successor(n)) {
        const ST_PALINFO& info = n->m_Value;
        int32_t at;
        if (info.index == kMerged)
            continue;
        if (info.index == -1)
            at = nextIndex++;
        else
            at = info.index;
        if (at < 0 || at > 255)
            continue;
        pOut[at * 3] = info.red;
        pOut[at * 3 + 1] = info.green;
        pOut[at * 3 + 2] = info.blue;
    }
}

// ---------------------------------------------------------------------------
// Blur

int32_t CxDrawSurface::Blur(int32_t nPasses, const CxRect* pRect)
{
    if (nPasses <= 0)
        return m_nError;
    CxRect r;
    if (!ClipToSurface(pRect, r))
        return m_nError;
    // A 3-pixel border of the region keeps its pixels, so every neighbour read
    // lies on the surface.
    r.Set(r.left + 3, r.top + 3, r.right - 3, r.bottom - 3);
    if (r.IsEmpty())
        return m_nError;
    CxSurfaceLock lock(*this);
    if (!lock.Ok() || !IsPixelDepth(m_nBpp))
        return m_nError;
    // Results go straight into the surface: pixels above and to the left are already blurred in
    // this pass when they are read, so the scan order is part of the result.
    for (int32_t pass = 0; pass < nPasses; pass++) {
        for (int32_t y = r.top; y <= r.bottom; y++) {
            for (int32_t x = r.left; x <= r.right; x++) {
                if (m_nBpp == 24) {
                    // The three bytes are weighted alike, so their order needs no decoding. A sum
                    // is at most 255 * 1000, which fits easily and divides back to at most 255.
                    uint32_t sum[3] = {0, 0, 0};
                    for (int dy = -3; dy <= 3; dy++) {
                        const uint8_t* row = CxDrawSurface::GetPixelAddress(x - 3, y + dy);
                        for (int dx = 0; dx < 7; dx++) {
                            int w = kBlurKernel[dy + 3][dx];
                            sum[0] += w * row[dx * 3];
                            sum[1] += w * row[dx * 3 + 1];
                            sum[2] += w * row[dx * 3 + 2];
                        }
                    }
                    uint8_t* p = CxDrawSurface::GetPixelAddress(x, y);
                    p[0] = static_cast<uint8_t>(sum[0] / 1000);
                    p[1] = static_cast<uint8_t>(sum[1] / 1000);
                    p[2] = static_cast<uint8_t>(sum[2] / 1000);
                    continue;
                }
                uint32_t sr = 0, sg = 0, sb = 0;
                for (int dy = -3; dy <= 3; dy++) {
                    for (int dx = -3; dx <= 3; dx++) {
                        int w = kBlurKernel[dy + 3][dx + 3];
                        // Saves decoding the 12 neighbours of weight 0, which add nothing to the
                        // sums.
                        if (!w)
                            continue;
                        uint8_t cr, cg, cb, ca;
                        DecodePixel(ReadPixel(x + dx, y + dy), cr, cg, cb, ca);
                        sr += w * cr;
                        sg += w * cg;
                        sb += w * cb;
                    }
                }
                int32_t nr = static_cast<int32_t>(sr / 1000), ng = static_cast<int32_t>(sg / 1000),
                        nb = static_cast<int32_t>(sb / 1000);
                // A mean colour is seldom in the palette, so palette depths take the nearest of
                // their 2, 4, 16 or 256 entries.
                uint32_t v = m_nBpp <= 8 ? NearestColor(m_aPalette, nr, ng, nb, 1 << m_nBpp) : RGBToPixel(nr, ng, nb);
                WritePixel(x, y, v);
            }
        }
    }
    return m_nError;
}
