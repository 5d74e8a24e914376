// The Targa reader.  The whole file is read into memory, the header is checked against
// the file's size before anything is copied, and the pixels are placed row by row at
// their top-left-origin position while raw rows or run-length packets are decoded.
#include "graphics/KivImageFilters.h"

#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"
#include "graphics/CxSurf.h"
#include "graphics/CxSurfaceLock.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace {
const size_t kHeaderSize = 18;

enum {
    TGA_NO_IMAGE = 0,
    TGA_MAPPED = 1,
    TGA_TRUECOLOR = 2,
    TGA_RLE_MAPPED = 9,
    TGA_RLE_TRUECOLOR = 10
};

// Origin corner: bits 4 (right to left) and 5 (top to bottom) of the descriptor; a
// descriptor with bit 6 or 7 set is taken as top-left.
enum {
    TGA_ORIGIN_MASK = 0xF0,
    TGA_BOTTOM_LEFT = 0x00,
    TGA_BOTTOM_RIGHT = 0x10,
    TGA_TOP_RIGHT = 0x30
};

struct TargaHeader {
    uint8_t idLength;
    uint8_t mapType;
    uint8_t imageType;
    uint16_t mapFirst;
    uint16_t mapLength;
    uint8_t mapEntryBits;
    uint16_t width;
    uint16_t height;
    uint8_t depth;
    uint8_t descriptor;
};

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

TargaHeader ParseHeader(const uint8_t* p)
{
    TargaHeader h;
    h.idLength = p[0];
    h.mapType = p[1];
    h.imageType = p[2];
    h.mapFirst = ReadLe16(p + 3);
    h.mapLength = ReadLe16(p + 5);
    h.mapEntryBits = p[7];
    h.width = ReadLe16(p + 12);
    h.height = ReadLe16(p + 14);
    h.depth = p[16];
    h.descriptor = p[17];
    return h;
}

int32_t Fail(int32_t code, const char* message)
{
    ReportError(code, "%s", message);
    return code;
}

// Receives the file's pixel stream, rows in file order, and writes each pixel where a
// top-left-origin image has it.  The caller never hands it more than Remaining().
class TargaPixelSink {
public:
    TargaPixelSink(uint8_t* pBits, int32_t nPitch, int32_t nWidth, int32_t nHeight, int32_t nBytesPerPixel,
                   uint8_t nDescriptor)
        : m_pBits(pBits),
          m_nPitch(nPitch),
          m_nWidth(nWidth),
          m_nHeight(nHeight),
          m_nBpp(nBytesPerPixel),
          m_nRow(0),
          m_nCol(0)
    {
        const int origin = nDescriptor & TGA_ORIGIN_MASK;
        m_bBottomUp = origin == TGA_BOTTOM_LEFT || origin == TGA_BOTTOM_RIGHT;
        m_bRightToLeft = origin == TGA_BOTTOM_RIGHT || origin == TGA_TOP_RIGHT;
    }

    size_t Remaining() const { return size_t(m_nHeight - m_nRow) * size_t(m_nWidth) - size_t(m_nCol); }

    // n pixels from pSrc, one after the other (bStep) or the same pixel n times.
    void Put(const uint8_t* pSrc, size_t n, bool bStep)
    {
        assert(n <= Remaining());
        while (n) {
            const size_t inRow = std::min(n, size_t(m_nWidth - m_nCol));
            const int32_t row = m_bBottomUp ? m_nHeight - 1 - m_nRow : m_nRow;
            uint8_t* rowBits = m_pBits + int64_t(row) * m_nPitch;
            if (bStep && !m_bRightToLeft) {
                std::memcpy(rowBits + size_t(m_nCol) * m_nBpp, pSrc, inRow * m_nBpp);
                pSrc += inRow * m_nBpp;
            } else {
                for (size_t i = 0; i < inRow; i++) {
                    const int32_t col = m_bRightToLeft ? m_nWidth - 1 - (m_nCol + int32_t(i)) : m_nCol + int32_t(i);
                    std::memcpy(rowBits + size_t(col) * m_nBpp, pSrc, size_t(m_nBpp));
                    if (bStep)
                        pSrc += m_nBpp;
                }
            }
            n -= inRow;
            m_nCol += static_cast<int32_t>(inRow);
            if (m_nCol == m_nWidth) {
                m_nCol = 0;
                m_nRow++;
            }
        }
    }

private:
    uint8_t* m_pBits;
    int32_t m_nPitch, m_nWidth, m_nHeight, m_nBpp;
    int32_t m_nRow, m_nCol;
    bool m_bBottomUp, m_bRightToLeft;
};

int32_t DecodeRaw(TargaPixelSink& sink, const uint8_t* p, size_t nAvailable, size_t nBytesPerPixel)
{
    const size_t pixels = sink.Remaining();
    if (nAvailable / nBytesPerPixel < pixels)
        return Fail(KIV_ERR_FILETYPE, "Targa image data is truncated!");
    sink.Put(p, pixels, true);
    return 0;
}

// Packets: a header byte h; bit 7 set, the next pixel (h & 0x7F) + 1 times; else the
// next h + 1 pixels as they stand.  Packets may cross row ends.
int32_t DecodeRunLength(TargaPixelSink& sink, const uint8_t* p, size_t nAvailable, size_t nBytesPerPixel)
{
    const uint8_t* end = p + nAvailable;
    while (sink.Remaining()) {
        if (p == end)
            return Fail(KIV_ERR_FILETYPE, "Targa image data is truncated!");
        const uint8_t h = *p++;
        const size_t count = size_t(h & 0x7F) + 1;
        if (count > sink.Remaining())
            return Fail(KIV_ERR_FILETYPE, "Targa run-length packet runs past the image!");
        const size_t bytes = (h & 0x80) ? nBytesPerPixel : count * nBytesPerPixel;
        if (size_t(end - p) < bytes)
            return Fail(KIV_ERR_FILETYPE, "Targa image data is truncated!");
        sink.Put(p, count, !(h & 0x80));
        p += bytes;
    }
    return 0;
}
} // namespace

int32_t LoadTarga(CxDrawSurface* pSurface, const char* pszPath, int32_t)
{
    assert(pSurface);
    CxFileBuffer file;
    const int32_t nLoad = LoadFile(pszPath, file);
    if (nLoad)
        return nLoad;
    const uint8_t* data = static_cast<const uint8_t*>(file.GetData());
    const size_t size = file.GetSize();
    if (!data || size < kHeaderSize)
        return Fail(KIV_ERR_UNKNOWN, "Could not read TARGA header from buffer.");

    TargaHeader h = ParseHeader(data);
    // A 15-bit depth is the same 5-5-5 pixel in two bytes (the top bit unused).
    if (h.depth == 15)
        h.depth = 16;
    const bool bMapped = h.imageType == TGA_MAPPED || h.imageType == TGA_RLE_MAPPED;
    const bool bRunLength = h.imageType == TGA_RLE_MAPPED || h.imageType == TGA_RLE_TRUECOLOR;
    if (h.imageType == TGA_NO_IMAGE)
        return Fail(KIV_ERR_FILETYPE, "Targa file does not contain image data!");
    if (!bMapped && h.imageType != TGA_TRUECOLOR && h.imageType != TGA_RLE_TRUECOLOR)
        return Fail(KIV_ERR_FILETYPE, "Unsupported Targa file type!");
    if (h.depth != 8 && h.depth != 16 && h.depth != 24 && h.depth != 32)
        return Fail(KIV_ERR_FILETYPE, "Unsupported Targa pixel depth!");
    if (h.width == 0 || h.height == 0)
        return Fail(KIV_ERR_FILETYPE, "Targa file does not contain image data!");
    const int32_t pitch = CxDrawSurface::PitchForWidth(h.width, h.depth);
    if (pitch < 0 || uint64_t(pitch) * h.height > uint64_t(INT32_MAX))
        return Fail(KIV_ERR_FILETYPE, "Targa image is too large!");

    // Image ID, colour map, then the image data to the end of the file.
    size_t offset = kHeaderSize + h.idLength;
    if (offset > size)
        return Fail(KIV_ERR_FILETYPE, "Targa image data is truncated!");
    size_t mapBytes = 0;
    bool bCopyMap = false;
    if (h.mapType == 1) {
        mapBytes = size_t(h.mapLength) * h.mapEntryBits / 8;
        if (mapBytes > size - offset)
            return Fail(KIV_ERR_FILETYPE, "Targa colour map runs past the end of the file!");
        // Only 24-bit entries within the 256 palette entries can be used; a true-colour
        // image does not need its map.
        bCopyMap = h.mapLength && h.mapEntryBits == 24 && h.mapFirst + h.mapLength <= 256;
        if (h.mapLength && !bCopyMap && bMapped)
            return Fail(KIV_ERR_FILETYPE, "Targa colour map does not fit the palette!");
    }

    // The pixel data must be able to fill the image before any memory is taken for
    // it: raw data exactly, run-length data at one packet per 128 pixels at least.
    const size_t bytesPerPixel = h.depth / 8;
    const uint64_t pixels = uint64_t(h.width) * h.height;
    const uint64_t least = bRunLength ? (pixels + 127) / 128 * (1 + bytesPerPixel) : pixels * bytesPerPixel;
    if (least > size - offset - mapBytes)
        return Fail(KIV_ERR_FILETYPE, "Targa image data is truncated!");

    if (pSurface->HasExternalBits()) {
        // The caller's memory has the old size: the image gets memory of its own.
        pSurface->Destroy();
        pSurface->SetExternalBits(false);
    }
    pSurface->CreateSurface(h.width, h.height, h.depth, pitch);
    pSurface->SetPixelFormat(h.depth == 16 ? KIV_PF_555 : KIV_PF_DEFAULT);
    if (bCopyMap) {
        // The file stores blue, green, red; the palette red, green, blue.
        uint8_t palette[768];
        std::memcpy(palette, pSurface->GetPalette(), sizeof(palette));
        uint8_t* entry = palette + size_t(h.mapFirst) * 3;
        std::memcpy(entry, data + offset, mapBytes);
        for (size_t i = 0; i < h.mapLength; i++, entry += 3)
            std::swap(entry[0], entry[2]);
        pSurface->SetPalette(palette);
    }
    offset += mapBytes;

    CxSurfaceLock lock(*pSurface);
    if (!lock.Ok())
        return Fail(KIV_ERR_NOMEMORY, "pBits is NULL!");
    TargaPixelSink sink(pSurface->GetBits(), pitch, h.width, h.height, static_cast<int32_t>(bytesPerPixel),
                        h.descriptor);
    if (bRunLength)
        return DecodeRunLength(sink, data + offset, size - offset, bytesPerPixel);
    return DecodeRaw(sink, data + offset, size - offset, bytesPerPixel);
}
