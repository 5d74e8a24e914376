#include "AssetReaders.h"

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <iterator>

std::string AssetDir() { return KIV_ASSET_DIR; }

bool FileExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

static bool Slurp(const std::string& path, std::vector<uint8_t>& b)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    b.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

static uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }
static uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::string ReadTga(const std::string& path, TgaPicture& pic)
{
    std::vector<uint8_t> b;
    if (!Slurp(path, b))
        return "missing";
    if (b.size() < 18)
        return "shorter than a Targa header";
    pic.type = b[2];
    pic.width = int(U16(b, 12));
    pic.height = int(U16(b, 14));
    pic.depth = b[16];
    pic.descriptor = b[17];
    if (b[1] != 0)
        return "has a colour map";
    if (pic.depth != 16)
        return "is not 16 bits per pixel";
    if (pic.type != 2 && pic.type != 10)
        return "is neither raw nor run-length true colour";
    size_t count = size_t(pic.width) * size_t(pic.height), pos = 18 + size_t(b[0]);
    pic.px.assign(count, 0);
    if (pic.type == 2) {
        if (pos + 2 * count > b.size())
            return "pixel data is short";
        for (size_t i = 0; i < count; ++i)
            pic.px[i] = uint16_t(U16(b, pos + 2 * i));
        return "";
    }
    size_t i = 0;
    while (i < count) {
        if (pos >= b.size())
            return "run-length data ends early";
        uint8_t h = b[pos++];
        size_t n = (h & 0x7Fu) + 1;
        if (i + n > count)
            return "run-length packet runs past the pixels";
        if (h & 0x80) {
            if (pos + 2 > b.size())
                return "run-length data ends early";
            uint16_t v = uint16_t(U16(b, pos));
            pos += 2;
            for (size_t k = 0; k < n; ++k)
                pic.px[i++] = v;
        } else {
            if (pos + 2 * n > b.size())
                return "run-length data ends early";
            for (size_t k = 0; k < n; ++k, pos += 2)
                pic.px[i++] = uint16_t(U16(b, pos));
        }
    }
    if (pos != b.size())
        return "bytes after the pixels";
    return "";
}

std::string ReadWav(const std::string& path, WavSound& snd)
{
    std::vector<uint8_t> b;
    if (!Slurp(path, b))
        return "missing";
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF WAVE file";
    size_t pos = 12;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        uint32_t size = U32(b, pos + 4);
        size_t body = pos + 8;
        if (body + size > b.size())
            return "chunk runs past the file";
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            if (size < 16)
                return "short fmt chunk";
            snd.format = int(U16(b, body));
            snd.channels = int(U16(b, body + 2));
            snd.rate = int(U32(b, body + 4));
            snd.bits = int(U16(b, body + 14));
            haveFmt = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (!haveFmt)
                return "data before fmt";
            snd.samples.resize(size / 2);
            for (size_t i = 0; i < snd.samples.size(); ++i)
                snd.samples[i] = int16_t(U16(b, body + 2 * i));
            return "";
        }
        pos = body + size + (size & 1);
    }
    return "no data chunk";
}
