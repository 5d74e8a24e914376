/*
 * Reads Targa and WAV files into plain structures, returning an empty text on success and the
 * reason for a refusal otherwise. Both readers load the whole file with Slurp and decode its
 * little-endian fields with U16 and U32. ReadTga takes the header from the raw bytes, then loads
 * the same path through LoadTarga and copies the pixels only if both agree on size and depth.
 * ReadWav walks the RIFF chunks and stops at the first data chunk.
 */
#include "AssetReaders.h"
#include "graphics/CxSurf.h"
#include "graphics/KivImageFilters.h"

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

// There is no bounds check here, so callers must first make sure that the bytes exist.
static uint32_t U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | uint32_t(b[at + 1]) << 8; }
static uint32_t U32(const std::vector<uint8_t>& b, size_t at) { return U16(b, at) | U16(b, at + 2) << 16; }

std::string ReadTga(const std::string& path, TgaPicture& pic)
{
    // The header fields the game relies on, from the file itself.
    std::vector<uint8_t> b;
    if (!Slurp(path, b))
        return "missing";
    if (b.size() < 18)
        return "shorter than a Targa header";
    // The fields are stored before the checks below, so a picture refused by them still carries
    // its header values.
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
    // The pixels as the game loads them: through the engine's Targa reader.
    CxDrawSurface surface;
    const int32_t result = LoadTarga(&surface, path.c_str(), 0);
    if (result != 0)
        return "the engine's Targa reader refuses it (error " + std::to_string(result) + ")";
    if (surface.GetWidth() != pic.width || surface.GetHeight() != pic.height || surface.GetBitsPerPixel() != 16)
        return "the engine reads another size or depth";
    pic.px.assign(size_t(pic.width) * size_t(pic.height), 0);
    for (int y = 0; y < pic.height; ++y)
        for (int x = 0; x < pic.width; ++x)
            pic.px[size_t(y) * size_t(pic.width) + size_t(x)] = uint16_t(surface.GetPixel(CxPoint(x, y)));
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
    // Each chunk needs 8 bytes of header, identifier and size, before its body can be read.
    while (pos + 8 <= b.size()) {
        uint32_t size = U32(b, pos + 4);
        size_t body = pos + 8;
        if (body + size > b.size())
            return "chunk runs past the file";
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            // The bit depth is read at offset 14 of the body, so 16 bytes are the least that will
            // do.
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
            // An odd last byte is dropped: a size of 5 gives 2 samples.
            snd.samples.resize(size / 2);
            for (size_t i = 0; i < snd.samples.size(); ++i)
                snd.samples[i] = int16_t(U16(b, body + 2 * i));
            return "";
        }
        // Chunks start at even offsets, so an odd body is followed by a pad byte that its size
        // does not count: a body at 20 with size 5 leads to 26.
        pos = body + size + (size & 1);
    }
    return "no data chunk";
}
