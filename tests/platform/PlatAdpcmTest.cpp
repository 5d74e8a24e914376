// IMA ADPCM: decoding of hand-computed blocks, and PCM -> ADPCM -> PCM round trips
// through whole RIFF files.
#include "platform/PlatSound.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

using namespace wavbytes;

namespace {

// A whole file returned by the layer, freed on scope exit.
struct LayerFile {
    // Stays null when a call is refused, so PlatSoundFree is also called with null. A copy of this
    // struct would free the same file twice.
    void* data = nullptr;
    size_t size = 0;
    ~LayerFile() { PlatSoundFree(data); }
};

Bytes AdpcmWav(uint16_t channels, uint16_t blockAlign, const Bytes& blocks)
{
    Bytes extra;
    Put16(extra, 2);
    // Frames per block: the 4-byte header of each channel holds one sample itself, and the rest is
    // 4 bits per sample. Mono with 6 bytes gives 2 * 8 / 4 + 1 = 5, stereo with 16 gives 8 * 8 / 8
    // + 1 = 9.
    Put16(extra, static_cast<uint16_t>((blockAlign - 4 * channels) * 8 / (4 * channels) + 1));
    return Riff({Chunk("fmt ", Fmt(0x11, channels, 22050, blockAlign, 4, extra)), Chunk("data", blocks)});
}

std::vector<int16_t> Samples(const PlatWavInfo& info)
{
    std::vector<int16_t> v(info.length / 2);
    // Joins little-endian byte pairs and restores the sign: 0xED, 0xFF gives 0xFFED, which is -19.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = static_cast<int16_t>(info.data[2 * i] | info.data[2 * i + 1] << 8);
    return v;
}

// Decompresses an ADPCM file and returns its interleaved 16-bit samples.
std::vector<int16_t> Decompress(const Bytes& adpcm, PlatWavInfo* pcmInfo = nullptr)
{
    // Parses twice, first the ADPCM input and then the PCM file made from it. The result is a
    // copied vector, as pcm frees that file on return.
    PlatWavInfo info;
    EXPECT_EQ(PlatSoundWavInfo(adpcm.data(), adpcm.size(), &info), 1) << PlatSoundLastError();
    LayerFile pcm;
    EXPECT_EQ(PlatSoundDecompressAdpcm(&info, &pcm.data, &pcm.size), 1) << PlatSoundLastError();
    PlatWavInfo out;
    EXPECT_EQ(PlatSoundWavInfo(pcm.data, pcm.size, &out), 1) << PlatSoundLastError();
    EXPECT_EQ(out.formatTag, PLAT_WAV_FORMAT_PCM);
    EXPECT_EQ(out.bits, 16);
    EXPECT_EQ(out.channels, info.channels);
    EXPECT_EQ(out.rate, info.rate);
    if (pcmInfo)
        *pcmInfo = out;
    return Samples(out);
}

struct Vector {
    const char* name;
    uint16_t channels;
    Bytes block;
    std::vector<int16_t> expected; // interleaved
};

// Worked by hand from the step and index tables: step 7 at index 0, nibble 7 adds
// 7/8 + 7 + 7/2 + 7/4 = 11 and moves the index by 8 (step 16), and so on.
TEST(PlatAdpcm, DecodesKnownBlocks)
{
    // The nibbles of 0xF7, 0x80 are read as 7, F, 0, 8. F at step 16 subtracts 2 + 16 + 8 + 4 =
    // 30, so 11 becomes -19 and the index moves to 16 (step 34); 0 adds 34/8 = 4, giving -15, and
    // at step 31 the 8 subtracts 3, giving -18. In the second case 0xF8, 0x7F is the start value
    // 32760, and index 88 is the largest step, so both nibbles hit the limit 32767.
    const Vector cases[] = {
        {"mono, low nibble first", 1, {0, 0, 0, 0, 0xF7, 0x80}, {0, 11, -19, -15, -18}},
        {"mono, clamped at the top", 1, {0xF8, 0x7F, 88, 0, 0x77}, {32760, 32767, 32767}},
        // Left word first, then right; 8 samples per word.
        {"stereo words take turns",
         2,
         {100, 0, 0, 0, 0x9C, 0xFF, 0, 0, 0x77, 0x77, 0x77, 0x77, 0xFF, 0xFF, 0xFF, 0xFF},
         {100, -100, 111, -111, 141, -141, 204, -204, 340, -340, 633, -633, 1264, -1264, 2621, -2621, 5531, -5531}},
    };
    for (const Vector& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = AdpcmWav(c.channels, static_cast<uint16_t>(c.block.size()), c.block);
        EXPECT_EQ(Decompress(file), c.expected);
    }
}

TEST(PlatAdpcm, FactLimitsTheFramesAndAShortLastBlockStillDecodes)
{
    // Two mono blocks of 6 bytes (5 frames each) and a last one of 5 bytes (3 frames).
    Bytes blocks = {0, 0, 0, 0, 0xF7, 0x80, 0, 0, 0, 0, 0xF7, 0x80, 0, 0, 0, 0, 0xF7};
    Bytes noFact = AdpcmWav(1, 6, blocks);
    std::vector<int16_t> all = Decompress(noFact);
    EXPECT_EQ(all, (std::vector<int16_t>{0, 11, -19, -15, -18, 0, 11, -19, -15, -18, 0, 11, -19}));

    Bytes fact;
    // Keeps 7 of the 13 frames: all five of the first block and two of the second.
    Put32(fact, 7);
    Bytes extra = {2, 0, 5, 0};
    Bytes withFact =
        Riff({Chunk("fmt ", Fmt(0x11, 1, 22050, 6, 4, extra)), Chunk("fact", fact), Chunk("data", blocks)});
    EXPECT_EQ(Decompress(withFact), (std::vector<int16_t>{0, 11, -19, -15, -18, 0, 11}));
}

struct Signal {
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint32_t frames;
    uint16_t blockAlign; // expected in the compressed file
};

TEST(PlatAdpcm, RoundTripStaysCloseToTheSignal)
{
    const Signal cases[] = {
        {"mono 22050, partial last block", 1, 22050, 22050, 512},
        {"stereo 44100", 2, 44100, 10000, 2048},
        {"mono 8000", 1, 8000, 3000, 256},
    };
    for (const Signal& c : cases) {
        SCOPED_TRACE(c.name);
        // Left: a 440 Hz tone; right: a quieter 1 kHz tone, so that crossed channels show.
        std::vector<int16_t> values;
        for (uint32_t i = 0; i < c.frames; ++i) {
            double t = static_cast<double>(i) / c.rate;
            values.push_back(static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * t)));
            if (c.channels == 2)
                values.push_back(static_cast<int16_t>(-5000 * std::sin(2 * M_PI * 1000 * t)));
        }
        Bytes pcm = Pcm16Wav(c.rate, c.channels, values);
        PlatWavInfo info;
        ASSERT_EQ(PlatSoundWavInfo(pcm.data(), pcm.size(), &info), 1);
        LayerFile adpcm;
        ASSERT_EQ(PlatSoundCompressAdpcm(&info, &adpcm.data, &adpcm.size), 1) << PlatSoundLastError();

        PlatWavInfo coded;
        ASSERT_EQ(PlatSoundWavInfo(adpcm.data, adpcm.size, &coded), 1) << PlatSoundLastError();
        EXPECT_EQ(coded.adpcm, 1u);
        EXPECT_EQ(coded.bits, 4);
        EXPECT_EQ(coded.channels, c.channels);
        EXPECT_EQ(coded.rate, c.rate);
        EXPECT_EQ(coded.blockAlign, c.blockAlign);
        EXPECT_EQ(coded.samples, c.frames); // from "fact"
        // The last block is padded to full size, so only the fact count tells the real length. By
        // the formula in AdpcmWav a 512-byte mono block holds 1017 frames, so 22050 frames make 21
        // full blocks and 693 frames in a 22nd.
        EXPECT_EQ(coded.length % c.blockAlign, 0u);

        const uint8_t* bytes = static_cast<const uint8_t*>(adpcm.data);
        std::vector<int16_t> back = Decompress(Bytes(bytes, bytes + adpcm.size));
        // Equal sizes show that the padding was cut off again, and the assertion keeps the loop
        // below inside back.
        ASSERT_EQ(back.size(), values.size());
        // The step size starts at its smallest and needs a few samples to catch the
        // tone; after that the error stays small.
        const size_t warmUp = 50 * c.channels;
        double errorSquares = 0, signalSquares = 0;
        int worst = 0;
        for (size_t i = 0; i < values.size(); ++i) {
            int error = std::abs(back[i] - values[i]);
            // The warm-up is left out of the peak error only; its errors still count in the
            // signal-to-noise sum.
            if (i >= warmUp)
                worst = std::max(worst, error);
            errorSquares += static_cast<double>(error) * error;
            signalSquares += static_cast<double>(values[i]) * values[i];
        }
        // More than 20 dB means that the signal has over 100 times the energy of the error.
        EXPECT_GT(10 * std::log10(signalSquares / errorSquares), 20.0) << "signal to noise, dB";
        EXPECT_LT(worst, 1000) << "largest error after the warm-up";
    }
}

TEST(PlatAdpcm, Compresses8BitPcm)
{
    // 8-bit PCM is unsigned with 128 as silence, so a sample v stands for (v - 128) * 256 at 16
    // bits: 188 is 15360.
    Bytes tone;
    for (int i = 0; i < 600; ++i)
        tone.push_back(static_cast<uint8_t>(128 + std::lround(60 * std::sin(i * 0.1))));
    Bytes pcm = Riff({Chunk("fmt ", Fmt(1, 1, 11025, 1, 8)), Chunk("data", tone)});
    PlatWavInfo info;
    ASSERT_EQ(PlatSoundWavInfo(pcm.data(), pcm.size(), &info), 1);
    LayerFile adpcm;
    ASSERT_EQ(PlatSoundCompressAdpcm(&info, &adpcm.data, &adpcm.size), 1) << PlatSoundLastError();
    const uint8_t* bytes = static_cast<const uint8_t*>(adpcm.data);
    std::vector<int16_t> back = Decompress(Bytes(bytes, bytes + adpcm.size));
    ASSERT_EQ(back.size(), tone.size());
    EXPECT_EQ(back[0], (tone[0] - 128) * 256); // a block's first sample is exact
    // Skips the samples in which the step size may still be catching up; 600 is a little over two
    // 8-bit steps of 256.
    for (size_t i = 20; i < tone.size(); ++i)
        EXPECT_NEAR(back[i], (tone[i] - 128) * 256, 600) << i;
}

TEST(PlatAdpcm, RefusesTheWrongInput)
{
    Bytes pcm = Pcm16Wav(22050, 1, {1, 2, 3, 4});
    Bytes adpcm = AdpcmWav(1, 6, {0, 0, 0, 0, 0xF7, 0x80});
    PlatWavInfo pcmInfo, adpcmInfo;
    ASSERT_EQ(PlatSoundWavInfo(pcm.data(), pcm.size(), &pcmInfo), 1);
    ASSERT_EQ(PlatSoundWavInfo(adpcm.data(), adpcm.size(), &adpcmInfo), 1);
    // One LayerFile serves the refused calls: none of them may store a file, so data stays null.
    LayerFile out;
    EXPECT_EQ(PlatSoundCompressAdpcm(&adpcmInfo, &out.data, &out.size), 0);
    EXPECT_EQ(PlatSoundDecompressAdpcm(&pcmInfo, &out.data, &out.size), 0);
    EXPECT_EQ(out.data, nullptr);
    EXPECT_STRNE(PlatSoundLastError(), "");

    // A valid PCM description with just the sample width changed, so the refusal is down to the 24
    // bits.
    PlatWavInfo wide = pcmInfo;
    wide.bits = 24;
    EXPECT_EQ(PlatSoundCompressAdpcm(&wide, &out.data, &out.size), 0);
    EXPECT_EQ(PlatSoundCompressAdpcm(nullptr, &out.data, &out.size), 0);
}

} // namespace
