// Direct drawing on a surface: pixels and channels, lines, circles, rectangles,
// the flood fill, flips, quarter turns, row scrolling and row packing.
#include "graphics/CxSurf.h"

#include "foundation/CxQueue.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurfaceLock.h"

#include <cstring>

namespace {
// Stores the low 16 bits. memcpy keeps the store valid at addresses not aligned for the type.
inline void Store16(uint16_t* p, uint32_t v)
{
    uint16_t w = static_cast<uint16_t>(v);
    std::memcpy(p, &w, 2);
}
inline void Store32(void* p, uint32_t v) { std::memcpy(p, &v, 4); }
} // namespace

// ---------------------------------------------------------------------------
// Span fills

void FillPixels16(uint16_t* pDest, uint32_t nValue, int32_t nCount)
{
    if (nCount <= 0)
        return;
    uint32_t v = nValue & 0xFFFF;
    // Both halves are equal, so the result doesn't depend on byte order. A count of 5 takes two
    // pair stores and one single store.
    uint32_t pair = v << 16 | v;
    for (; nCount >= 2; nCount -= 2, pDest += 2)
        Store32(pDest, pair);
    if (nCount)
        Store16(pDest, v);
}

// A count of zero or less writes nothing.
void FillPixels32(uint32_t* pDest, uint32_t nValue, int32_t nCount)
{
    for (int32_t i = 0; i < nCount; i++)
        Store32(pDest + i, nValue);
}

// Writes the nCount % 8 odd words first, then the rest, a multiple of 8. Both branches below leave
// the same contents. For 21 words the head is 5 and the rest 16.
void FillWords16(uint16_t* pDest, uint32_t nValue, int32_t nCount)
{
    if (nCount <= 0)
        return;
    uint16_t v = static_cast<uint16_t>(nValue);
    int32_t head = nCount % 8;
    for (int32_t i = 0; i < head; i++)
        Store16(pDest + i, v);
    uint16_t* rest = pDest + head;
    int32_t words = nCount - head;
    if (g_bMMX) {
        // 8-byte stores of four copies, from the end of the range to its start.
        uint64_t quad = uint64_t(v) * 0x0001000100010001ull;
        // With 16 words i runs 12, 8, 4, 0. As the number of words is a multiple of 4, the last
        // store begins exactly at rest.
        for (int32_t i = words - 4; i >= 0; i -= 4)
            std::memcpy(rest + i, &quad, 8);
    } else {
        for (int32_t i = 0; i < words; i += 8)
            for (int k = 0; k < 8; k++)
                Store16(rest + i + k, v);
    }
}

// ---------------------------------------------------------------------------
// Pixels

uint32_t CxDrawSurface::ReadPixel(int32_t x, int32_t y)
{
    // The pixel must lie on the surface and the caller must hold the lock; neither is tested here.
    // The qualified name fixes the call to this class's own GetPixelAddress.
    const uint8_t* p = CxDrawSurface::GetPixelAddress(x, y);
    switch (m_nBpp) {
    case 1:
        // The leftmost pixel of a byte is its top bit: x = 10 is bit 5 of its byte.
        return (*p >> (7 - (x & 7))) & 1;
    case 2:
        // Four pixels to a byte, leftmost highest: x = 5 gives a shift of 4.
        return (*p >> (6 - 2 * (x & 3))) & 3;
    case 4:
        // The even column is the high half of the byte.
        return (x & 1) ? (*p & 15) : (*p >> 4);
    case 8:
        return *p;
    case 16: {
        uint16_t w;
        std::memcpy(&w, p, 2);
        return w;
    }
    case 24:
        // Unlike the 16- and 32-bit cases, this value is put together by hand, first byte highest.
        // WritePixel takes it apart the same way, and the two have to stay in step.
        return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
    case 32: {
        uint32_t w;
        std::memcpy(&w, p, 4);
        return w;
    }
    default:
        return 0;
    }
}

// Mirror of ReadPixel with the same preconditions. Below 8 bits the byte is read, changed and
// stored, so the other pixels in it survive.
void CxDrawSurface::WritePixel(int32_t x, int32_t y, uint32_t v)
{
    uint8_t* p = CxDrawSurface::GetPixelAddress(x, y);
    switch (m_nBpp) {
    case 1: {
        // At this depth a nonzero v sets the pixel, even one whose lowest bit is 0. The 2- and
        // 4-bit cases mask v instead, so there 4 and 16 become 0.
        uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
        *p = v ? (*p | bit) : (*p & ~bit);
        break;
    }
    case 2: {
        int shift = 6 - 2 * (x & 3);
        *p = static_cast<uint8_t>((*p & ~(3 << shift)) | ((v & 3) << shift));
        break;
    }
    case 4:
        if (x & 1)
            *p = static_cast<uint8_t>((*p & 0xF0) | (v & 15));
        else
            *p = static_cast<uint8_t>((*p & 0x0F) | ((v & 15) << 4));
        break;
    case 8:
        *p = static_cast<uint8_t>(v);
        break;
    case 16:
        Store16(reinterpret_cast<uint16_t*>(p), v);
        break;
    case 24:
        p[0] = static_cast<uint8_t>(v >> 16);
        p[1] = static_cast<uint8_t>(v >> 8);
        p[2] = static_cast<uint8_t>(v);
        break;
    case 32:
        Store32(p, v);
        break;
    default:
        break;
    }
}

uint32_t CxDrawSurface::GetPixel(const CxPoint& pt) { return GetPixel(pt.x, pt.y); }

// Locks for this one read, so loops do better with one lock of their own and ReadPixel. The result
// 0 stands for a failed lock as well as for a pixel of value 0. Coordinates aren't checked.
uint32_t CxDrawSurface::GetPixel(int32_t x, int32_t y)
{
    CxSurfaceLock lock(*this);
    return lock.Ok() ? ReadPixel(x, y) : 0;
}

void CxDrawSurface::SetPixel(int32_t x, int32_t y, uint32_t nValue)
{
    CxSurfaceLock lock(*this);
    if (lock.Ok())
        WritePixel(x, y, nValue);
}

void CxDrawSurface::SetPixel(const CxPoint& pt, uint32_t nValue) { SetPixel(pt.x, pt.y, nValue); }

// Reads and decodes the whole pixel for one channel; for several channels of a pixel, one GetPixel
// and one DecodePixel do the same with less work.
uint8_t CxDrawSurface::GetRed(int32_t x, int32_t y)
{
    uint8_t r, g, b, a;
    DecodePixel(GetPixel(x, y), r, g, b, a);
    return r;
}

uint8_t CxDrawSurface::GetGreen(int32_t x, int32_t y)
{
    uint8_t r, g, b, a;
    DecodePixel(GetPixel(x, y), r, g, b, a);
    return g;
}

uint8_t CxDrawSurface::GetBlue(int32_t x, int32_t y)
{
    uint8_t r, g, b, a;
    DecodePixel(GetPixel(x, y), r, g, b, a);
    return b;
}

// ---------------------------------------------------------------------------
// Spans, lines, rectangles

// Columns x0..x1 of row y, all on the surface; the caller holds the lock.
void CxDrawSurface::FillSpan(int32_t y, int32_t x0, int32_t x1, uint32_t nColor)
{
    // Widened before the multiplication, so the offset of a far row can't overflow 32 bits.
    uint8_t* row = m_pBits + int64_t(y) * m_nPitch;
    // Both ends belong to the span: x0 == x1 fills one pixel.
    int32_t n = x1 - x0 + 1;
    switch (m_nBpp) {
    case 8:
        std::memset(row + x0, static_cast<uint8_t>(nColor), static_cast<size_t>(n));
        break;
    case 16:
        FillPixels16(reinterpret_cast<uint16_t*>(row) + x0, nColor, n);
        break;
    case 32:
        FillPixels32(reinterpret_cast<uint32_t*>(row) + x0, nColor, n);
        break;
    default:
        // Depths 1, 2, 4 and 24 have no fill for whole units and go pixel by pixel.
        for (int32_t x = x0; x <= x1; x++)
            WritePixel(x, y, nColor);
        break;
    }
}

void CxDrawSurface::Line(const CxPoint& p1, const CxPoint& p2, uint32_t nColor)
{
    Line(p1.x, p1.y, p2.x, p2.y, nColor);
}

// Draws both end points. A horizontal line on the surface is clipped and filled as a span; other
// lines are walked point by point, and points outside are passed over.
void CxDrawSurface::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t nColor)
{
    if (m_nError)
        return;
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return;
    // A horizontal line above or below the surface falls through to the walk, which then plots
    // nothing.
    if (y1 == y2 && y1 >= 0 && y1 < m_nHeight) {
        int32_t x0 = x1 < x2 ? x1 : x2, xe = x1 < x2 ? x2 : x1;
        if (x0 < 0)
            x0 = 0;
        if (xe > m_nWidth - 1)
            xe = m_nWidth - 1;
        if (x0 <= xe)
            FillSpan(y1, x0, xe, nColor);
        return;
    }
    // Error walk: a step is taken on an axis only when its error exceeds n.
    int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
    int64_t adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    int32_t sx = dx > 0 ? 1 : (dx < 0 ? -1 : 0), sy = dy > 0 ? 1 : (dy < 0 ? -1 : 0);
    int64_t n = adx > ady ? adx : ady;
    int64_t x = x1, y = y1, ex = 0, ey = 0;
    // The first round can't step, as no error exceeds n yet, so the start is plotted twice and n +
    // 2 rounds are needed to reach the end. From (0,0) to (2,1), n is 2 and the rounds plot (0,0),
    // (0,0), (1,0), (2,1).
    for (int64_t i = 0; i < n + 2; i++) {
        // Testing each point, rather than moving the end points, keeps the visible part on the
        // same pixels as the unclipped line. The walk still costs the full length.
        if (x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight)
            WritePixel(static_cast<int32_t>(x), static_cast<int32_t>(y), nColor);
        ex += adx;
        ey += ady;
        if (ex > n) {
            ex -= n;
            x += sx;
        }
        if (ey > n) {
            ey -= n;
            y += sy;
        }
    }
}

// The right and bottom edges are part of the outline. Corners are written twice with the same
// value.
void CxDrawSurface::DrawRect(const CxRect& r, uint32_t nColor)
{
    if (m_nError)
        return;
    Line(r.left, r.top, r.right, r.top, nColor);
    Line(r.right, r.top, r.right, r.bottom, nColor);
    Line(r.right, r.bottom, r.left, r.bottom, nColor);
    Line(r.left, r.bottom, r.left, r.top, nColor);
}

void CxDrawSurface::FillRect(const CxRect* pRect, uint32_t nColor)
{
    if (m_nError)
        return;
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return;
    if (!pRect) {
        // Covers the padding behind each row too, which lets one call fill the whole block.
        size_t bytes = static_cast<size_t>(int64_t(m_nPitch) * m_nHeight);
        switch (m_nBpp) {
        case 1:
            std::memset(m_pBits, nColor ? 0xFF : 0x00, bytes);
            break;
        case 2:
            // Multiplying by 0x55 repeats the two bits four times: 2 gives 0xAA. The 4-bit case
            // does likewise with 0x11, where 7 gives 0x77.
            std::memset(m_pBits, static_cast<int>((nColor & 3) * 0x55), bytes);
            break;
        case 4:
            std::memset(m_pBits, static_cast<int>((nColor & 15) * 0x11), bytes);
            break;
        case 8:
            std::memset(m_pBits, static_cast<uint8_t>(nColor), bytes);
            break;
        case 16:
            FillWords16(reinterpret_cast<uint16_t*>(m_pBits), nColor, static_cast<int32_t>(bytes / 2));
            break;
        case 24:
            // Three equal bytes can't be assumed, and a 3-byte pattern need not line up with the
            // pitch, so the pixels are written singly and the padding stays.
            for (int32_t y = 0; y < m_nHeight; y++)
                for (int32_t x = 0; x < m_nWidth; x++)
                    WritePixel(x, y, nColor);
            break;
        case 32:
            FillPixels32(reinterpret_cast<uint32_t*>(m_pBits), nColor, static_cast<int32_t>(bytes / 4));
            break;
        default:
            break;
        }
        return;
    }
    CxRect r;
    if (!ClipToSurface(pRect, r))
        return;
    for (int32_t y = r.top; y <= r.bottom; y++)
        FillSpan(y, r.left, r.right, nColor);
}

// ---------------------------------------------------------------------------
// Circles and the flood fill

void CxDrawSurface::Circle(const CxPoint& pt, int32_t nRadius, uint32_t nColor) { Circle(pt.x, pt.y, nRadius, nColor); }

void CxDrawSurface::Circle(int32_t x, int32_t y, int32_t nRadius, uint32_t nColor)
{
    if (m_nError)
        return;
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return;
    // Points off the surface are left out.
    auto plot = [&](int64_t px, int64_t py) {
        if (px >= 0 && px < m_nWidth && py >= 0 && py < m_nHeight)
            WritePixel(static_cast<int32_t>(px), static_cast<int32_t>(py), nColor);
    };
    // Mirrors one point of an eighth of the circle into the other seven. For a = 0 or a == b some
    // of the points coincide and are simply written again.
    auto eight = [&](int64_t a, int64_t b) {
        plot(x + a, y + b);
        plot(x - a, y + b);
        plot(x + b, y + a);
        plot(x - b, y + a);
        plot(x - a, y - b);
        plot(x + a, y - b);
        plot(x - b, y - a);
        plot(x + b, y - a);
    };
    // Takes the low 16 bits, so -1 acts as 65535 and the radius can't be negative.
    int64_t radius = static_cast<uint16_t>(nRadius);
    // Integer midpoint walk: d tells when b has to shrink. Radius 3 starts with d = -3 and plots
    // (0,3); d becomes 3 and (1,3) follows; then b drops to 2, a reaches 2 and the loop ends.
    int64_t a = 0, b = radius, d = 3 - 2 * radius;
    while (a < b) {
        eight(a, b);
        if (d > 0) {
            d += 4 * (a - b) + 10;
            b--;
        } else {
            d += 4 * a + 6;
        }
        a++;
    }
    // The point on the diagonal, (2,2) for radius 3, if the walk hits it exactly. For radius 0
    // this plots the centre alone.
    if (a == b)
        eight(a, b);
}

void CxDrawSurface::FilledCircle(const CxPoint& pt, int32_t nRadius, uint32_t nColor)
{
    FilledCircle(pt.x, pt.y, nRadius, nColor);
}

void CxDrawSurface::FilledCircle(int32_t x, int32_t y, int32_t nRadius, uint32_t nColor)
{
    // The outline comes first because it is the border that stops the fill. The fill replaces the
    // connected pixels that have the centre's value, so other colours already inside stay. With
    // the centre off the surface, the outline alone is drawn.
    Circle(x, y, nRadius, nColor);
    FloodFill(x, y, nColor);
}

void CxDrawSurface::FloodFill(int32_t x, int32_t y, uint32_t nColor)
{
    CxSurfaceLock lock(*this);
    if (!lock.Ok() || !IsPixelDepth(m_nBpp))
        return;
    // As unsigned numbers negative coordinates become huge, so one comparison tests both bounds.
    uint32_t w = static_cast<uint32_t>(m_nWidth), h = static_cast<uint32_t>(m_nHeight);
    if (static_cast<uint32_t>(x) >= w || static_cast<uint32_t>(y) >= h)
        return;
    // The colour as the pixel will hold it: a recoloured pixel must no longer
    // match the target, or the fill would never end.
    switch (m_nBpp) {
    case 1:
        nColor = nColor ? 1 : 0;
        break;
    case 2:
        nColor &= 3;
        break;
    case 4:
        nColor &= 15;
        break;
    case 8:
        nColor &= 0xFF;
        break;
    case 16:
        nColor &= 0xFFFF;
        break;
    case 24:
        nColor &= 0xFFFFFF;
        break;
    default:
        break;
    }
    uint32_t target = ReadPixel(x, y);
    if (target == nColor)
        return;
    CxQueue<ST_POINT> queue;
    // Pixels are recoloured when they are queued, not when they are taken out, so none enters the
    // queue twice and its length is limited by the number of pixels.
    WritePixel(x, y, nColor);
    queue.Enqueue(ST_POINT{x, y});
    // Pixels that touch only at a corner don't connect, so a diagonal line is enough to hold the
    // fill back.
    static const int kStep[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}; // up, right, down, left
    while (!queue.IsEmpty()) {
        ST_POINT p = queue.Dequeue();
        for (const auto& step : kStep) {
            int32_t nx = p.x + step[0], ny = p.y + step[1];
            if (static_cast<uint32_t>(nx) >= w || static_cast<uint32_t>(ny) >= h)
                continue;
            if (ReadPixel(nx, ny) != target)
                continue;
            WritePixel(nx, ny, nColor);
            queue.Enqueue(ST_POINT{nx, ny});
        }
    }
}

// ---------------------------------------------------------------------------
// Flips, quarter turns, scrolling, packing

int32_t CxDrawSurface::FlipVertical(const CxRect* pRect)
{
    if (m_nError)
        return m_nError;
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || !IsPixelDepth(m_nBpp) || !ClipToSurface(pRect, r))
        return m_nError;
    // Below 8 bits whole bytes move: from the byte of the left pixel to the byte
    // of the right one.
    int64_t first = int64_t(r.left) * m_nBpp / 8;
    int64_t bytes = m_nBpp >= 8 ? int64_t(r.Width()) * m_nBpp / 8 : int64_t(r.right) * m_nBpp / 8 - first + 1;
    uint8_t* row = new uint8_t[static_cast<size_t>(bytes)];
    if (!row) {
        SetError(this, KIV_ERR_NOMEMORY, "Error: FlipVertical - Could not allocate %ld bytes for row",
                 static_cast<long>(bytes));
        return m_nError;
    }
    // Half the rows suffice, since each round exchanges two; the middle row of an odd height stays
    // where it is.
    for (int32_t i = 0; i < r.Height() / 2; i++) {
        uint8_t* a = m_pBits + int64_t(r.top + i) * m_nPitch + first;
        uint8_t* b = m_pBits + int64_t(r.bottom - i) * m_nPitch + first;
        FastCopy(row, a, static_cast<size_t>(bytes));
        FastCopy(a, b, static_cast<size_t>(bytes));
        FastCopy(b, row, static_cast<size_t>(bytes));
    }
    delete[] row;
    return m_nError;
}

int32_t CxDrawSurface::FlipHorizontal(const CxRect* pRect)
{
    if (m_nError)
        return m_nError;
    CxSurfaceLock lock(*this);
    CxRect r;
    if (!lock.Ok() || !IsPixelDepth(m_nBpp) || !ClipToSurface(pRect, r))
        return m_nError;
    for (int32_t y = r.top; y <= r.bottom; y++) {
        // Exchanges single pixels through ReadPixel and WritePixel, so below 8 bits the region is
        // kept to the exact column, unlike in FlipVertical. A middle column stays.
        for (int32_t i = 0; i < r.Width() / 2; i++) {
            int32_t xa = r.left + i, xb = r.right - i;
            uint32_t va = ReadPixel(xa, y);
            WritePixel(xa, y, ReadPixel(xb, y));
            WritePixel(xb, y, va);
        }
    }
    return m_nError;
}

int32_t CxDrawSurface::Rotate(int32_t nDegrees)
{
    if (m_nError)
        return m_nError;
    // The remainder keeps the sign of nDegrees, hence the second step: -90 gives 270, 450 gives
    // 90.
    int32_t angle = ((nDegrees % 360) + 360) % 360;
    // A half turn is the two flips together; the shape stays, so no new memory is needed.
    if (angle == 180) {
        FlipHorizontal(nullptr);
        return FlipVertical(nullptr);
    }
    // A quarter turn plus the half turn, so the code below has to handle 90 degrees alone.
    if (angle == 270) {
        Rotate(90);
        FlipHorizontal(nullptr);
        return FlipVertical(nullptr);
    }
    // Angles that aren't multiples of 90 leave the picture unchanged.
    if (angle != 90 || !IsPixelDepth(m_nBpp))
        return m_nError;

    if (m_nWidth == m_nHeight) {
        // In place, one clockwise step along each 4-cycle of positions.
        CxSurfaceLock lock(*this);
        if (!lock.Ok())
            return m_nError;
        int32_t n = m_nHeight;
        // These bounds visit each cycle once. For n = 3 they give (0,0) and (1,0), whose two
        // cycles cover the 8 outer pixels; the centre doesn't move.
        for (int32_t y = 0; y < n / 2; y++) {
            for (int32_t x = 0; x < (n + 1) / 2; x++) {
                // All four pixels are read before the first write, as each is overwritten by its
                // predecessor. For n = 3 the value at (0,0) goes to (2,0), the top right corner.
                uint32_t p0 = ReadPixel(x, y);
                uint32_t p3 = ReadPixel(y, n - 1 - x);
                uint32_t p2 = ReadPixel(n - 1 - x, n - 1 - y);
                uint32_t p1 = ReadPixel(n - 1 - y, x);
                WritePixel(n - 1 - y, x, p0);
                WritePixel(n - 1 - x, n - 1 - y, p1);
                WritePixel(y, n - 1 - x, p2);
                WritePixel(x, y, p3);
            }
        }
        return m_nError;
    }

    // Not square: the turned picture needs memory of the new shape.  Caller-owned
    // pixels cannot be replaced, so such a surface is refused.
    if (HasExternalBits())
        return KIV_ERR_ARGUMENT;
    // The picture is copied before CreateSurface gives this surface its new shape, and the turned
    // pixels are then read from the copy.
    CxDrawSurface copy(*this);
    CxSurfaceLock lockCopy(copy);
    if (copy.GetError() || !lockCopy.Ok())
        return m_nError;
    // Carried across CreateSurface by hand, so that the turned pixels, copied as raw values, keep
    // the channel layout they were written with.
    uint8_t format = m_nPixelFormat, a = m_nAlphaBits, r = m_nRedBits, g = m_nGreenBits, b = m_nBlueBits;
    // The old height is needed for the target column below, after m_nHeight has changed.
    int32_t h = m_nHeight;
    if (CreateSurface(m_nHeight, m_nWidth, m_nBpp, -1) != 0)
        return m_nError;
    m_nPixelFormat = format;
    m_nAlphaBits = a;
    m_nRedBits = r;
    m_nGreenBits = g;
    m_nBlueBits = b;
    // Taken after CreateSurface, so that it covers the new pixels.
    CxSurfaceLock lock(*this);
    if (!lock.Ok())
        return m_nError;
    // Row y becomes column h - 1 - y: with h = 2, (0,0) goes to (1,0) and (0,1) to (0,0).
    for (int32_t y = 0; y < copy.GetHeight(); y++)
        for (int32_t x = 0; x < copy.GetWidth(); x++)
            WritePixel(h - 1 - y, x, copy.ReadPixel(x, y));
    return m_nError;
}

// Pixels pushed out on one side come back on the other. A positive n moves right, a negative one
// left; depths below 8 bits are left alone, since the move works on whole bytes.
int32_t CxDrawSurface::ScrollRight(int32_t n, int32_t)
{
    if (m_nError || n == 0 || m_nBpp < 8 || !IsPixelDepth(m_nBpp) || m_nWidth <= 0)
        return m_nError;
    // A rotation of the row: whole turns change nothing.
    n %= m_nWidth;
    if (n == 0)
        return m_nError;
    size_t p = static_cast<size_t>(m_nBpp / 8);
    size_t moved = static_cast<size_t>(n < 0 ? -n : n) * p;
    size_t row = static_cast<size_t>(m_nWidth) * p;
    // Holds just the pixels that wrap around, and serves one row after another.
    uint8_t* buffer = new uint8_t[moved];
    if (!buffer)
        return m_nError;
    {
        CxSurfaceLock lock(*this);
        if (lock.Ok()) {
            for (int32_t y = 0; y < m_nHeight; y++) {
                uint8_t* line = m_pBits + int64_t(y) * m_nPitch;
                if (n > 0) { // the last n pixels go to the start
                    FastCopy(buffer, line + row - moved, moved);
                    // Source and target overlap, which memmove allows. With n = 2 a row ABCDE
                    // saves DE, shifts ABC to the end and becomes DEABC.
                    std::memmove(line + moved, line, row - moved);
                    FastCopy(line, buffer, moved);
                } else { // the first |n| pixels go to the end
                    FastCopy(buffer, line, moved);
                    std::memmove(line, line + moved, row - moved);
                    FastCopy(line + row - moved, buffer, moved);
                }
            }
        }
    }
    delete[] buffer;
    return m_nError;
}

// ScrollLeft by 2 turns ABCDE into CDEAB.
int32_t CxDrawSurface::ScrollLeft(int32_t n, int32_t nIgnored) { return ScrollRight(-n, nIgnored); }

// Closes the gaps between rows so that the pixels lie in one run. The block keeps its size; only
// the rows move and the pitch shrinks.
int32_t CxDrawSurface::PackRows()
{
    CxSurfaceLock lock(*this);
    if (!lock.Ok() || m_nBpp < 8)
        return m_nError;
    int64_t w = int64_t(m_nWidth) * m_nBpp / 8;
    // Rows without padding are already packed.
    if (m_nPitch <= w)
        return m_nError;
    // Rows must go from top to bottom: each moves towards the start and ends before the next one's
    // old place. With w = 6 and pitch 8, row 1 moves from 8 to 6 and row 2 from 16 to 12. Old and
    // new place can overlap, hence memmove.
    for (int32_t y = 1; y < m_nHeight; y++)
        std::memmove(m_pBits + y * w, m_pBits + int64_t(y) * m_nPitch, static_cast<size_t>(w));
    // Changed last, since the loop finds the old rows by the old pitch.
    m_nPitch = static_cast<int32_t>(w);
    return m_nError;
}
