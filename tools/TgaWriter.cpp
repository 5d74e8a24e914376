/*
 * Converts a painted image to 5-5-5 words and moves such words to and from Targa files. Quantise
 * yields the pixel layout that WriteTga takes: rows from the top, no padding. WriteTga encodes
 * first, compares sizes and only then picks the file type, while ReadTga16 decodes either type and
 * hands rows back top first.
 */
#include "TgaWriter.h"

#include <cmath>
#include <cstdio>

// Ranks 0 to 15, spread so that neighbouring cells differ widely. A shade between two levels
// becomes a fine pattern instead of a visible band.
static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// Rounds up or down depending on the threshold: v = 0.5 scales to 15.5, which gives 15 with
// threshold 0.28 and 16 with 0.53. The clamp keeps out-of-range colours from spilling into the
// bits of the next channel.
static int Channel(float v, float threshold)
{
    float s = v * 31.0f + threshold;
    int q = int(std::floor(s));
    return q < 0 ? 0 : (q > 31 ? 31 : q);
}

std::vector<uint16_t> Quantise(const Image& img, bool keyed)
{
    std::vector<uint16_t> out(size_t(img.Width()) * img.Height());
    for (int y = 0; y < img.Height(); ++y)
        for (int x = 0; x < img.Width(); ++x) {
            uint16_t& o = out[size_t(y) * img.Width() + x];
            if (keyed && img.Alpha(x, y) < 0.5f) {
                o = kKeyColor;
                continue;
            }
            // The added half keeps t between 1/32 and 31/32, so a colour that sits exactly on a
            // level is not shifted by the dither.
            float t = (kBayer[(y + img.DitherY()) & 3][img.DitherX(x) & 3] + 0.5f) / 16.0f;
            const Rgb& c = img.At(x, y);
            uint16_t v = uint16_t(Channel(c.r, t) << 10 | Channel(c.g, t) << 5 | Channel(c.b, t));
            // The key has no green, so the flip sets the lowest green bit and 0x7C1F becomes
            // 0x7C3F. This also applies when keyed is false.
            if (v == kKeyColor)
                v ^= 0x0020; // one green step away from the key
            o = v;
        }
    return out;
}

static void PutWord(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

static std::vector<uint8_t> Header(int type, int w, int h)
{
    // Bytes left at zero mean no id field and no colour map, so the pixels start right at byte 18.
    std::vector<uint8_t> b(18, 0);
    b[2] = uint8_t(type);
    b[12] = uint8_t(w);
    b[13] = uint8_t(w >> 8);
    b[14] = uint8_t(h);
    b[15] = uint8_t(h >> 8);
    b[16] = 16;
    b[17] = 0x20; // top-left origin, no attribute bits (the top bit of a pixel is unused)
    return b;
}

// Packets hold 1 to 128 pixels: the high bit of the first byte marks a run, the low seven bits
// hold the count less one. A A A B C becomes 0x82 A, then 0x01 B C. Rows are not kept apart, so a
// packet may cross a row end.
static std::vector<uint8_t> EncodeRle(const std::vector<uint16_t>& px)
{
    std::vector<uint8_t> b;
    size_t i = 0, n = px.size();
    while (i < n) {
        size_t run = 1;
        while (i + run < n && run < 128 && px[i + run] == px[i])
            ++run;
        if (run >= 2) {
            b.push_back(uint8_t(0x80 | (run - 1)));
            PutWord(b, px[i]);
            i += run;
            continue;
        }
        size_t raw = 1;
        // Stops before a pixel that equals its successor, leaving that pair to start a run packet.
        while (i + raw < n && raw < 128 && !(i + raw + 1 < n && px[i + raw] == px[i + raw + 1]))
            ++raw;
        b.push_back(uint8_t(raw - 1));
        for (size_t k = 0; k < raw; ++k)
            PutWord(b, px[i + k]);
        i += raw;
    }
    return b;
}

bool WriteTga(const std::string& path, int w, int h, const std::vector<uint16_t>& px)
{
    std::vector<uint8_t> rle = EncodeRle(px);
    // Pictures with few runs grow by the packet bytes, and a tie goes to the raw form.
    bool useRle = rle.size() < px.size() * 2;
    std::vector<uint8_t> file = Header(useRle ? 10 : 2, w, h);
    if (useRle) {
        file.insert(file.end(), rle.begin(), rle.end());
    } else {
        for (uint16_t v : px)
            PutWord(file, v);
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    // fclose stands first so that the file is closed even after a short write, and a failure while
    // flushing is still reported.
    return std::fclose(f) == 0 && ok;
}

bool ReadTga16(const std::string& path, int& w, int& h, std::vector<uint16_t>& px)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::vector<uint8_t> b;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        b.insert(b.end(), buf, buf + n);
    std::fclose(f);
    // The length test must come first, since it guards the header bytes indexed here and below.
    if (b.size() < 18 || b[16] != 16 || b[1] != 0)
        return false;
    w = b[12] | b[13] << 8;
    h = b[14] | b[15] << 8;
    size_t count = size_t(w) * h, pos = 18 + b[0];
    px.assign(count, 0);
    auto word = [&](size_t at) { return uint16_t(b[at] | b[at + 1] << 8); };
    if (b[2] == 2) {
        if (pos + count * 2 > b.size())
            return false;
        for (size_t i = 0; i < count; ++i)
            px[i] = word(pos + 2 * i);
    } else if (b[2] == 10) {
        size_t i = 0;
        // The last packet is cut at count pixels. Data that runs out early leaves i below count,
        // which is reported as failure after the loop.
        while (i < count && pos < b.size()) {
            uint8_t hd = b[pos++];
            size_t k = (hd & 0x7F) + 1u;
            if (hd & 0x80) {
                if (pos + 2 > b.size())
                    return false;
                uint16_t v = word(pos);
                pos += 2;
                for (size_t j = 0; j < k && i < count; ++j)
                    px[i++] = v;
            } else {
                for (size_t j = 0; j < k && i < count; ++j) {
                    if (pos + 2 > b.size())
                        return false;
                    px[i++] = word(pos);
                    pos += 2;
                }
            }
        }
        if (i != count)
            return false;
    } else {
        return false;
    }
    if (!(b[17] & 0x20)) { // bottom-left origin: flip
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w; ++x)
                std::swap(px[size_t(y) * w + x], px[size_t(h - 1 - y) * w + x]);
    }
    return true;
}
