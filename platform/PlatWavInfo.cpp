// RIFF WAVE files: the chunk walk behind PlatSoundWavInfo, and writing a new file.
// Every read is bounded by the bytes given: a chunk that claims more than is there
// fails the file instead of being read past.
#include "platform/PlatSoundInternal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Reads the layout of a WAVE image in memory and builds new images. PlatSoundWavInfo finds the
// format and data chunks with FindChunk, starting each search from the first chunk so their order
// does not matter, then derives the sample count. PlatWriteWav computes the full size first and
// fills a single allocation, which the caller releases with PlatSoundFree.
const size_t kRiffHeader = 12; // "RIFF", size, "WAVE"
const size_t kChunkHeader = 8; // identifier, size

// Identifiers match without regard to case; p must have four readable bytes.
bool SameId(const uint8_t* p, const char* id)
{
    for (int i = 0; i < 4; ++i)
        if (std::tolower(p[i]) != std::tolower(static_cast<unsigned char>(id[i])))
            return false;
    return true;
}

enum class Walk {
    Found,
    Missing,
    Corrupt
};

struct Chunk {
    size_t offset = 0; // of the body
    uint32_t size = 0;
};

// Walks the chunks from byte 12 to the first named id or (when given) id2.
Walk FindChunk(const uint8_t* file, size_t size, const char* id, const char* id2, Chunk& chunk)
{
    size_t at = kRiffHeader;
    // The subtraction cannot wrap: PlatSoundWavInfo has checked for at least 12 bytes, and the
    // loop breaks once at passes size.
    while (size - at >= kChunkHeader) {
        const uint8_t* header = file + at;
        uint32_t bodySize = PlatGet32(header + 4);
        size_t body = at + kChunkHeader;
        // Compared with the bytes left instead of adding to body, so a huge claimed size cannot
        // overflow the sum.
        if (bodySize > size - body)
            return Walk::Corrupt;
        if (SameId(header, id) || (id2 && SameId(header, id2))) {
            chunk.offset = body;
            chunk.size = bodySize;
            return Walk::Found;
        }
        // A body of 5 bytes at offset 20 puts the next header at 26.
        at = body + bodySize + (bodySize & 1); // bodies are padded to an even count
        if (at > size)
            break; // the last chunk's pad byte may be missing
    }
    return Walk::Missing;
}

int BadChunk(Walk walk, const char* id)
{
    if (walk == Walk::Corrupt)
        return PlatSoundFail("Invalid WAV file: a chunk runs past the end of the data");
    return PlatSoundFail("Invalid WAV file: no \"%s\" chunk", id);
}

// Frames of IMA ADPCM data: the "fact" count when the chunk lies within the RIFF
// size, else every block counted full.
uint64_t AdpcmFrames(const uint8_t* file, size_t size, const PlatWavInfo& info)
{
    // The RIFF size field counts from byte 8, hence the 8 added; 64 bits keep the sum from
    // wrapping.
    uint64_t riffEnd = static_cast<uint64_t>(PlatGet32(file + 4)) + 8;
    Chunk fact;
    if (FindChunk(file, size, "fact", nullptr, fact) == Walk::Found && fact.size >= 4 && fact.offset + 4 <= riffEnd)
        return PlatGet32(file + fact.offset);
    // Each channel has a 4-byte block header that yields one sample, and the other bytes hold
    // 4-bit samples. A mono block of 512 gives 508 * 8 / 4 + 1 = 1017. The caller has ruled out 0
    // channels and a block smaller than its headers, which would break this arithmetic.
    uint64_t perBlock = (info.blockAlign - 4u * info.channels) * 8u / (4u * info.channels) + 1;
    // A partial last block counts as a whole one: 1000 bytes in blocks of 512 make 2.
    uint64_t blocks = (static_cast<uint64_t>(info.length) + info.blockAlign - 1) / info.blockAlign;
    return perBlock * blocks;
}

} // namespace

// The record is zeroed first and filled only on success, so a failure leaves no partial values.
// Its data pointer refers into the given bytes, which must outlive its use.
int PlatSoundWavInfo(const void* data, size_t size, PlatWavInfo* info)
{
    if (!info)
        return PlatSoundFail("No WAV information record");
    *info = PlatWavInfo{};
    const uint8_t* file = static_cast<const uint8_t*>(data);
    if (!file || size < kRiffHeader || !SameId(file + 8, "WAVE"))
        return PlatSoundFail("Invalid WAV file: not a RIFF WAVE file");

    Chunk fmt;
    Walk walk = FindChunk(file, size, "fmt ", nullptr, fmt);
    if (walk != Walk::Found)
        return BadChunk(walk, "fmt ");
    // The fields read below end at byte 16 of the body.
    if (fmt.size < 16)
        return PlatSoundFail("Invalid WAV file: the \"fmt \" chunk is too short");
    const uint8_t* f = file + fmt.offset;
    PlatWavInfo out{};
    out.formatTag = PlatGet16(f);
    out.channels = PlatGet16(f + 2);
    out.rate = PlatGet32(f + 4);
    out.blockAlign = PlatGet16(f + 12);
    out.bits = PlatGet16(f + 14);
    out.adpcm = out.formatTag == PLAT_WAV_FORMAT_IMA_ADPCM ? 1 : 0;
    if (out.channels == 0)
        return PlatSoundFail("Invalid WAV file: no channels");
    if (out.blockAlign == 0)
        return PlatSoundFail("Invalid WAV file: block align 0");

    Chunk body;
    // Either "data" or "adat" is accepted, whichever comes first.
    walk = FindChunk(file, size, "data", "adat", body);
    if (walk != Walk::Found)
        return BadChunk(walk, "data");
    out.data = file + body.offset;
    out.length = body.size;

    uint64_t samples = 0;
    if (out.adpcm && out.bits == 4) {
        if (out.blockAlign < 4u * out.channels)
            return PlatSoundFail("Invalid WAV file: ADPCM block align %u below the block headers", out.blockAlign);
        samples = AdpcmFrames(file, size, out);
    } else if (out.bits != 0) {
        // Counts the values of all channels together: 4000 bytes of 16-bit stereo give 2000. A bit
        // depth of 0 leaves the count at 0.
        samples = static_cast<uint64_t>(out.length) * 8 / out.bits;
    }
    if (samples > UINT32_MAX)
        return PlatSoundFail("Invalid WAV file: too many samples");
    out.samples = static_cast<uint32_t>(samples);
    *info = out;
    return 1;
}

// A null factFrames leaves out the "fact" chunk. The outputs are written only on success.
int PlatWriteWav(const uint8_t* fmt, uint32_t fmtSize, const uint32_t* factFrames, const uint8_t* data, size_t dataSize,
                 void** file, size_t* fileSize)
{
    const size_t padded = fmtSize + (fmtSize & 1);
    // With a 16-byte format, no "fact" chunk and 3 data bytes, the total is 12 + 8 + 16 + 8 + 3 +
    // 1 = 48, and the RIFF size field holds 40.
    size_t total = kRiffHeader + kChunkHeader + padded + (factFrames ? kChunkHeader + 4 : 0) + kChunkHeader + dataSize +
                   (dataSize & 1);
    if (dataSize > UINT32_MAX || total - 8 > UINT32_MAX)
        return PlatSoundFail("The WAV file would be too large");
    // Zeroed memory supplies the pad bytes, which are not written separately.
    uint8_t* out = static_cast<uint8_t*>(std::calloc(1, total));
    if (!out)
        return PlatSoundFail("Out of memory for a WAV file of %zu bytes", total);

    uint8_t* p = out;
    std::memcpy(p, "RIFF", 4);
    PlatPut32(p + 4, static_cast<uint32_t>(total - 8));
    std::memcpy(p + 8, "WAVE", 4);
    p += kRiffHeader;
    std::memcpy(p, "fmt ", 4);
    PlatPut32(p + 4, fmtSize);
    std::memcpy(p + kChunkHeader, fmt, fmtSize);
    p += kChunkHeader + padded;
    if (factFrames) {
        std::memcpy(p, "fact", 4);
        PlatPut32(p + 4, 4);
        PlatPut32(p + kChunkHeader, *factFrames);
        p += kChunkHeader + 4;
    }
    std::memcpy(p, "data", 4);
    // The size field holds the unpadded length; FindChunk adds the pad byte itself.
    PlatPut32(p + 4, static_cast<uint32_t>(dataSize));
    // data may be null when there is nothing to copy, and memcpy must not be given a null pointer.
    if (dataSize)
        std::memcpy(p + kChunkHeader, data, dataSize);
    *file = out;
    *fileSize = total;
    return 1;
}

void PlatSoundFree(void* block) { std::free(block); }
