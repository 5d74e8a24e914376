// PlatSoundWavInfo over synthetic RIFF files: the fields it reads, the sample counts,
// and files whose sizes or fields lie.
#include "platform/PlatSound.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <string>

using namespace wavbytes;

namespace {

// Builds small RIFF files in memory and checks what PlatSoundWavInfo reports for them. Two tables
// drive the tests: one lists well-formed or tolerated files with each expected field, the other
// broken files with a piece of the expected error text. The chunk builders take a body and, where
// a row needs it, a false size to write in the header. Filler supplies sound data whose content
// does not matter, since only sizes and positions are checked.
Bytes Filler(size_t n) { return Bytes(n, 0x5A); }

// "fmt " of IMA ADPCM with the extra size and frames-per-block fields.
Bytes AdpcmFmt(uint16_t channels, uint16_t blockAlign)
{
    Bytes extra;
    Put16(extra, 2);
    // Each channel has a 4-byte header holding one frame, and every further byte holds two frames
    // of one channel. Mono with 512 bytes gives (512 - 4) * 8 / 4 + 1 = 1017, and stereo with 1024
    // gives the same.
    Put16(extra, static_cast<uint16_t>((blockAlign - 4 * channels) * 8 / (4 * channels) + 1));
    return Fmt(0x11, channels, 22050, blockAlign, 4, extra);
}

// The chunk states the number of frames outright. When it is found, it takes the place of the
// count worked out from the block size.
Bytes Fact(uint32_t frames)
{
    Bytes b;
    Put32(b, frames);
    return Chunk("fact", b);
}

// A file and the fields expected from it. dataOffset counts from the start of the file to the
// first byte of sound, and adpcm is 1 for format tag 0x11.
struct Good {
    const char* name;
    Bytes file;
    size_t dataOffset;
    uint16_t tag;
    uint32_t rate, length, samples;
    uint16_t bits, channels, blockAlign;
    uint32_t adpcm;
};

const size_t kPcmData = 12 + 8 + 16 + 8; // RIFF header, "fmt " chunk, "data" header

TEST(PlatWavInfo, ReadsFormatAndCountsSamples)
{
    // With its 8-byte header and the padding byte this chunk takes 12 bytes, the second 12 in the
    // offset of the row that uses it. A reader that ignored the padding would miss the next chunk
    // by one byte.
    const Bytes list = Chunk("LIST", Filler(3)); // odd body: padded to 4
    // Samples of 8 or 16 bits are length * 8 / bits, so 16 bytes of 16-bit sound are 8. ADPCM
    // without a fact chunk rounds up to whole blocks: 600 bytes are two blocks, 2034 frames. In
    // the last row the RIFF size 4 + 28 + 520 ends right after the data chunk, so the 7 behind it
    // is ignored.
    const Good cases[] = {
        {"pcm 8 mono", Riff({Chunk("fmt ", Fmt(1, 1, 11025, 1, 8)), Chunk("data", Filler(10))}), kPcmData, 1, 11025, 10,
         10, 8, 1, 1, 0},
        {"pcm 8 stereo", Riff({Chunk("fmt ", Fmt(1, 2, 22050, 2, 8)), Chunk("data", Filler(8))}), kPcmData, 1, 22050, 8,
         8, 8, 2, 2, 0},
        {"pcm 16 mono", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 2, 16)), Chunk("data", Filler(6))}), kPcmData, 1, 22050, 6,
         3, 16, 1, 2, 0},
        // Both channels count: 16 bytes of 16-bit stereo are 8 samples.
        {"pcm 16 stereo", Riff({Chunk("fmt ", Fmt(1, 2, 44100, 4, 16)), Chunk("data", Filler(16))}), kPcmData, 1, 44100,
         16, 8, 16, 2, 4, 0},
        {"ids in any case, adat, odd chunk first",
         Riff({list, Chunk("FMT ", Fmt(1, 1, 8000, 2, 16)), Chunk("aDaT", Filler(4))}), 12 + 12 + 8 + 16 + 8, 1, 8000,
         4, 2, 16, 1, 2, 0},
        {"no bits: no samples", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 1, 0)), Chunk("data", Filler(4))}), kPcmData, 1,
         8000, 4, 0, 0, 1, 1, 0},
        // The RIFF size is only consulted for "fact".
        {"riff size past the end", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 1, 8)), Chunk("data", Filler(2))}, 100000),
         kPcmData, 1, 8000, 2, 2, 8, 1, 1, 0},
        {"adpcm mono with fact", Riff({Chunk("fmt ", AdpcmFmt(1, 512)), Fact(1500), Chunk("data", Filler(1024))}),
         12 + 8 + 20 + 12 + 8, 0x11, 22050, 1024, 1500, 4, 1, 512, 1},
        // 1017 frames per block, partial blocks counted full.
        {"adpcm mono without fact", Riff({Chunk("fmt ", AdpcmFmt(1, 512)), Chunk("data", Filler(600))}),
         12 + 8 + 20 + 8, 0x11, 22050, 600, 2034, 4, 1, 512, 1},
        {"adpcm stereo without fact", Riff({Chunk("fmt ", AdpcmFmt(2, 1024)), Chunk("data", Filler(1024))}),
         12 + 8 + 20 + 8, 0x11, 22050, 1024, 1017, 4, 2, 1024, 1},
        {"adpcm fact outside the riff size",
         Riff({Chunk("fmt ", AdpcmFmt(1, 512)), Chunk("data", Filler(512)), Fact(7)}, 4 + 28 + 520), 12 + 8 + 20 + 8,
         0x11, 22050, 512, 1017, 4, 1, 512, 1},
    };
    for (const Good& c : cases) {
        SCOPED_TRACE(c.name);
        PlatWavInfo info;
        ASSERT_EQ(PlatSoundWavInfo(c.file.data(), c.file.size(), &info), 1) << PlatSoundLastError();
        // The sound is not copied: info.data points into the caller's bytes and is valid only as
        // long as they are.
        EXPECT_EQ(info.data, c.file.data() + c.dataOffset);
        EXPECT_EQ(info.formatTag, c.tag);
        EXPECT_EQ(info.rate, c.rate);
        EXPECT_EQ(info.length, c.length);
        EXPECT_EQ(info.samples, c.samples);
        EXPECT_EQ(info.bits, c.bits);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.blockAlign, c.blockAlign);
        EXPECT_EQ(info.adpcm, c.adpcm);
    }
}

// A file that must be refused. The reason keeps a row from passing because of some other error.
struct Bad {
    const char* name;
    Bytes file;
    const char* reason; // part of the error text
};

TEST(PlatWavInfo, RefusesBrokenFilesWithoutReadingPastThem)
{
    const Bytes fmt = Chunk("fmt ", Fmt(1, 1, 22050, 2, 16));
    Bytes notWave = Riff({fmt, Chunk("data", Filler(4))});
    // Byte 8 is the W of WAVE, after the RIFF id and the size.
    notWave[8] = 'X';
    Bytes truncated = Riff({fmt, Chunk("data", Filler(40))});
    // The data chunk still claims 40 bytes, but only 30 are left.
    truncated.resize(truncated.size() - 10);
    // The size 0xFFFFFFF0 would wrap around if added to a position in 32 bits. The stereo ADPCM
    // row has a block of 4 bytes, less than its two 4-byte channel headers.
    const Bad cases[] = {
        {"not wave", notWave, "not a RIFF WAVE"},
        {"shorter than the header", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A'}, "not a RIFF WAVE"},
        {"no fmt", Riff({Chunk("data", Filler(4))}), "\"fmt \""},
        {"no data", Riff({fmt, Chunk("LIST", Filler(4))}), "\"data\""},
        {"fmt too short", Riff({Chunk("fmt ", Filler(14)), Chunk("data", Filler(4))}), "too short"},
        {"data size lies", Riff({fmt, Chunk("data", Filler(4), 5000)}), "runs past"},
        {"truncated data", truncated, "runs past"},
        {"chunk before fmt lies", Riff({Chunk("LIST", Filler(4), 0xFFFFFFF0), fmt}), "runs past"},
        {"block align 0", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 0, 16)), Chunk("data", Filler(4))}), "block align 0"},
        {"adpcm block align 0", Riff({Chunk("fmt ", Fmt(0x11, 1, 22050, 0, 4)), Chunk("data", Filler(4))}),
         "block align 0"},
        {"adpcm block align below the headers",
         Riff({Chunk("fmt ", Fmt(0x11, 2, 22050, 4, 4)), Chunk("data", Filler(4))}), "below"},
        {"no channels", Riff({Chunk("fmt ", Fmt(0x11, 0, 22050, 512, 4)), Chunk("data", Filler(4))}), "no channels"},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        // An exact-size copy, so that AddressSanitizer sees any read past the end.
        std::vector<uint8_t> exact(c.file);
        PlatWavInfo info;
        // Set beforehand to show that a refusal clears the result and does not leave old values in
        // it.
        info.rate = 123;
        PlatSoundSetLastError("");
        EXPECT_EQ(PlatSoundWavInfo(exact.data(), exact.size(), &info), 0);
        EXPECT_EQ(info.rate, 0u);
        EXPECT_EQ(info.data, nullptr);
        EXPECT_NE(std::string(PlatSoundLastError()).find(c.reason), std::string::npos) << PlatSoundLastError();
    }
    PlatWavInfo info;
    // A null file is refused even when the size claims 100 bytes.
    EXPECT_EQ(PlatSoundWavInfo(nullptr, 100, &info), 0);
}

} // namespace
