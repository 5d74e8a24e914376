// CxWave's data: the WAV information of synthetic files (and of files that lie), the
// data forms as the pull mixer plays them, the ID3 skip, playback rate and device
// loops, IMA ADPCM both ways, Reverse and ApplyTremolo.
#include "tests/support/CxSoundTestSupport.h"

#include <cmath>
#include <string>

using namespace soundtest;
using namespace wavbytes;

namespace {

// Bytes for tests in which only the size counts. None of them is 0xFF, so they can never look like
// the start of an MPEG frame either.
Bytes Filler(size_t n) { return Bytes(n, 0x5A); }

// The chunk holds one 32-bit number, the count of sample frames. Compressed data need it because
// their last block may be only partly used.
Bytes Fact(uint32_t frames)
{
    Bytes b;
    Put32(b, frames);
    return Chunk("fact", b);
}

// "fmt " of IMA ADPCM with the extra size and frames-per-block fields.
Bytes AdpcmFmt(uint16_t channels, uint16_t blockAlign)
{
    // The first field is the size of what follows it, 2 bytes, so the chunk body is 16 + 4 = 20
    // bytes long.
    Bytes extra;
    Put16(extra, 2);
    // Each block starts with 4 bytes per channel that hold one full sample, and the rest is 4 bits
    // per sample. For mono blocks of 512 bytes: (512 - 4) * 8 / 4 + 1 = 1017 frames.
    Put16(extra, static_cast<uint16_t>((blockAlign - 4 * channels) * 8 / (4 * channels) + 1));
    return Fmt(0x11, channels, 22050, blockAlign, 4, extra);
}

// 8-bit WAV samples are unsigned with silence at 128, so the tests write them as 128 plus or minus
// something.
Bytes Pcm8(std::initializer_list<uint8_t> values) { return Bytes(values); }

// A PCM file of any width from its raw sample bytes.
Bytes PcmWav(uint16_t bits, uint16_t channels, const Bytes& data, uint32_t rate = 22050)
{
    // Bytes in one frame: 24 bits mono give 3, 16 bits stereo give 4.
    const uint16_t align = static_cast<uint16_t>(bits / 8 * channels);
    return Riff({Chunk("fmt ", Fmt(1, channels, rate, align, bits)), Chunk("data", data)});
}

// The sample bytes of the wave's data.
Bytes Samples(CxWave& wave)
{
    // Returns a copy, so the result stays good when the wave's data are changed or replaced later.
    // The check is an EXPECT because gtest's ASSERT macros need a function that returns void.
    ST_WAVEINFO info;
    EXPECT_EQ(wave.GetWaveInfo(&info), 0);
    if (!info.pData)
        return {};
    return Bytes(info.pData, info.pData + info.nLength);
}

// Joins little-endian byte pairs: 0x18, 0xFC becomes 0xFC18, which is -1000. An odd byte at the
// end is dropped. Writing the bound as i + 1 keeps it right for empty input, where size() - 1
// would wrap around.
std::vector<int16_t> Words(const Bytes& bytes)
{
    std::vector<int16_t> v;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        v.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return v;
}

class Wave : public PulledSound {
protected:
    // The base fixture is set up first, then the pull driver is started, so every test below can
    // play a sound at once and read the mix with Pull.
    void SetUp() override
    {
        PulledSound::SetUp();
        Start();
    }
};

TEST_F(Wave, ReadsTheWaveInformationOfSyntheticFiles)
{
    const size_t kPcmData = 12 + 8 + 16 + 8; // RIFF header, "fmt " chunk, "data" header
    const struct {
        const char* name;
        Bytes file;
        uint32_t flags;
        // Where the samples start in the file. A chunk of odd size is followed by a pad byte: LIST
        // with 3 bytes takes 8 + 3 + 1 = 12, which puts the samples of that row at 12 + 12 + 8 +
        // 16 + 8 = 56.
        size_t dataOffset;
        // For PCM, samples counts single values and not frames: 16 bytes of 16-bit stereo are 8.
        // For ADPCM it is the "fact" number or, without one, whole blocks: 600 bytes in blocks of
        // 512 count as two, 2 * 1017 = 2034. Raw data of 11 bytes give 5, the odd byte left out.
        uint32_t rate, length, samples;
        uint16_t bits, channels;
        uint32_t adpcm;
    } cases[] = {
        {"pcm 8 mono", PcmWav(8, 1, Filler(10), 11025), 0, kPcmData, 11025, 10, 10, 8, 1, 0},
        {"pcm 8 stereo", PcmWav(8, 2, Filler(8)), 0, kPcmData, 22050, 8, 8, 8, 2, 0},
        {"pcm 16 mono", PcmWav(16, 1, Filler(6)), 0, kPcmData, 22050, 6, 3, 16, 1, 0},
        {"pcm 16 stereo", PcmWav(16, 2, Filler(16), 44100), 0, kPcmData, 44100, 16, 8, 16, 2, 0},
        {"ids in any case, adat",
         Riff({Chunk("LIST", Filler(3)), Chunk("Fmt ", Fmt(1, 1, 8000, 2, 16)), Chunk("ADAT", Filler(4))}), 0,
         12 + 12 + 8 + 16 + 8, 8000, 4, 2, 16, 1, 0},
        {"adpcm with fact", Riff({Chunk("fmt ", AdpcmFmt(1, 512)), Fact(1500), Chunk("data", Filler(1024))}), 0,
         12 + 8 + 20 + 12 + 8, 22050, 1024, 1500, 4, 1, 1},
        {"adpcm without fact: whole blocks", Riff({Chunk("fmt ", AdpcmFmt(1, 512)), Chunk("data", Filler(600))}), 0,
         12 + 8 + 20 + 8, 22050, 600, 2034, 4, 1, 1},
        {"raw: 16-bit mono at 22000 Hz", Filler(11), KIV_SOUND_RAW, 0, 22000, 11, 5, 16, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxWave wave;
        // Raw data have no header to recognise them by; the flag is what keeps GetWaveInfo from
        // looking for one.
        wave.m_nPlayFlags = c.flags;
        ASSERT_EQ(wave.SetData(c.file.data(), static_cast<uint32_t>(c.file.size()), 1), 0);
        ST_WAVEINFO info;
        ASSERT_EQ(wave.GetWaveInfo(&info), 0);
        // The format field is 0 in every row, the ADPCM ones included; compressed data are told by
        // nADPCM.
        EXPECT_EQ(info.nFormat, 0u);
        // The address lies inside the caller's buffer: SetData, as called here, made no copy. The
        // buffer therefore has to outlive the wave, as the table does.
        EXPECT_EQ(info.pData, c.file.data() + c.dataOffset);
        EXPECT_EQ(info.nRate, c.rate);
        EXPECT_EQ(info.nLength, c.length);
        EXPECT_EQ(info.nSamples, c.samples);
        EXPECT_EQ(info.nBits, c.bits);
        EXPECT_EQ(info.nChannels, c.channels);
        EXPECT_EQ(info.nADPCM, c.adpcm);
        EXPECT_EQ(wave.IsCompressed(), static_cast<int>(c.adpcm));
    }
}

TEST_F(Wave, RefusesFilesThatAreNoneOrLieWithInvalidWavFile)
{
    // A valid format chunk, shared by the rows so that each has just the one defect it is named
    // for.
    const Bytes fmt = Chunk("fmt ", Fmt(1, 1, 22050, 2, 16));
    Bytes notWave = Riff({fmt, Chunk("data", Filler(4))});
    // Bytes 8 to 11 are the form type, so "WAVE" becomes "WXVE" while the RIFF id and the size
    // stay right.
    notWave[9] = 'X';
    const struct {
        const char* name;
        // The size 0xFFFFFFF0 is chosen to overflow: added in 32 bits to the offset 20 after that
        // chunk's header it gives 4, which would look like a place inside the file. The walk over
        // the chunks must refuse it all the same.
        Bytes file;
    } cases[] = {
        {"not WAVE", notWave},
        {"shorter than a RIFF header", Bytes{'R', 'I', 'F', 'F', 4, 0}},
        {"no fmt", Riff({Chunk("data", Filler(4))})},
        {"no data", Riff({fmt, Chunk("LIST", Filler(4))})},
        {"data size lies", Riff({fmt, Chunk("data", Filler(4), 5000)})},
        {"chunk before fmt lies", Riff({Chunk("LIST", Filler(4), 0xFFFFFFF0), fmt})},
        {"block align 0", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 0, 16)), Chunk("data", Filler(4))})},
        {"adpcm block align 0", Riff({Chunk("fmt ", Fmt(0x11, 1, 22050, 0, 4)), Chunk("data", Filler(4))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_errors.Clear();
        // A new wave for each row, because a sound that has its error set does nothing more.
        CxWave wave;
        ASSERT_EQ(wave.SetData(c.file.data(), static_cast<uint32_t>(c.file.size()), 1), 0);
        ST_WAVEINFO info;
        // A leftover value in the record, to show that it is zeroed on failure too and that
        // callers never see old numbers.
        info.nRate = 123;
        EXPECT_EQ(wave.GetWaveInfo(&info), KIV_ERR_FILETYPE);
        EXPECT_EQ(info.nRate, 0u);
        EXPECT_EQ(info.pData, nullptr);
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text, "Invalid WAV File");
    }
    // Nothing loaded: a zeroed record, no error.
    CxWave empty;
    ST_WAVEINFO info;
    // Set beforehand for the same reason: the 0 below must come from the call.
    info.nBits = 9;
    EXPECT_EQ(empty.GetWaveInfo(&info), 0);
    EXPECT_EQ(info.nBits, 0);
}

TEST_F(Wave, PlaysEachDataFormThroughTheMixer)
{
    // A header-led form: the wave-format header, then the samples.
    auto header = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t align, const Bytes& samples) {
        // The first 14 bytes are the same for every tag: tag, channels, rate, bytes per second and
        // block align.
        Bytes b;
        Put16(b, tag);
        Put16(b, channels);
        Put32(b, rate);
        Put32(b, rate * align);
        Put16(b, align);
        // With tag 0 the samples follow right after those 14 bytes; there is no sample width and
        // no extra size.
        if (tag != 0) {
            Put16(b, align / channels * 8);
            // An odd number on purpose: the samples then start at 14 + 2 + 2 + 3 = 21, so 16-bit
            // values lie at odd addresses and must still be read correctly.
            Put16(b, 3); // extra bytes
            b.insert(b.end(), {9, 9, 9});
        }
        b.insert(b.end(), samples.begin(), samples.end());
        return b;
    };
    const Bytes words = Pcm16({1000, -2000, 3000, -4000});
    const struct {
        const char* name;
        Bytes data;
        uint32_t flags;
        int32_t rate;
        // Stereo is averaged into the mono mix: (1000 - 2000) / 2 = -500. 8-bit values have 128
        // taken off and are multiplied by 256: 10 and 30 above the middle give 20 * 256. Rows at
        // another rate leave this empty, since resampling would change the values; for them only
        // the rate is checked.
        std::vector<int16_t> mix; // at 22050 Hz, mono, volume 127
    } cases[] = {
        {"riff 16 mono", Pcm16Wav(22050, 1, {1000, -2000, 3000, -4000}), 0, 22050, {1000, -2000, 3000, -4000}},
        {"riff 8 stereo mixed to mono",
         PcmWav(8, 2, Pcm8({128 + 10, 128 + 30, 128, 128 - 20})),
         0,
         22050,
         {20 * 256, -10 * 256}},
        {"header-led 16 mono", header(1, 1, 22050, 2, words), KIV_SOUND_WAVEFORMAT, 22050, {1000, -2000, 3000, -4000}},
        {"header-led 8 mono, tag 0",
         header(0, 1, 22050, 1, Pcm8({128 + 1, 128 - 1})),
         KIV_SOUND_WAVEFORMAT,
         22050,
         {256, -256}},
        {"header-led 16 stereo", header(1, 2, 22050, 4, words), KIV_SOUND_WAVEFORMAT, 22050, {-500, -500}},
        {"header-led 8 stereo",
         header(1, 2, 22050, 2, Pcm8({128 + 4, 128 + 2})),
         KIV_SOUND_WAVEFORMAT,
         22050,
         {3 * 256}},
        {"header-led rate", header(1, 1, 11025, 2, words), KIV_SOUND_WAVEFORMAT, 11025, {}},
        {"raw", words, KIV_SOUND_RAW, 22000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxWave wave;
        Give(wave, c.data, c.flags);
        wave.Play();
        ASSERT_TRUE(wave.IsPlaying());
        EXPECT_EQ(PlatSoundSampleStatus(wave.m_hSample), PLAT_SAMPLE_PLAYING);
        EXPECT_EQ(wave.GetPlaybackRate(), c.rate);
        if (!c.mix.empty()) {
            // Pulls just as many frames as are expected, so neither silence after the end nor a
            // missing frame goes unnoticed.
            EXPECT_EQ(Pull(static_cast<uint32_t>(c.mix.size())), c.mix);
        }
    }
}

TEST_F(Wave, HeaderLedDataThatLieGiveInvalidWavFileAndNoSample)
{
    // Builds the data from 16-bit fields, so a row can stop at any field. Six fields are 12 bytes,
    // less than the 14 of the shortest header; seven are exactly 14, but tag 1 asks for more.
    auto bytes = [](std::initializer_list<uint32_t> fields16) {
        Bytes b;
        for (uint32_t f : fields16)
            Put16(b, f);
        return b;
    };
    // tag, channels, rate (two words), bytes per second (two), block align, bits, extra size
    const struct {
        const char* name;
        // In the row with the extra size past the end, 100 bytes are claimed and one field of 2
        // bytes follows. The rows with a block align of 0, three channels or a rate of 0 are long
        // enough and fail by their values alone.
        Bytes data;
    } cases[] = {
        {"shorter than the header", bytes({1, 1, 22050, 0, 0, 0})},
        {"no room for the extra size", bytes({1, 1, 22050, 0, 0, 0, 2})},
        {"extra size past the end", bytes({1, 1, 22050, 0, 0, 0, 2, 16, 100, 7})},
        {"block align 0", bytes({1, 1, 22050, 0, 0, 0, 0, 16, 0, 7, 7})},
        {"three channels", bytes({1, 3, 22050, 0, 0, 0, 6, 16, 0, 7, 7})},
        {"rate 0", bytes({1, 1, 0, 0, 0, 0, 2, 16, 0, 7, 7})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_errors.Clear();
        CxWave wave;
        Give(wave, c.data, KIV_SOUND_WAVEFORMAT);
        EXPECT_EQ(wave.Play(), KIV_ERR_FILETYPE);
        EXPECT_EQ(wave.m_hSample, nullptr);
        // A start that fails must give back the cache lock it may have taken, or the data would
        // stay locked with no sample to release them.
        EXPECT_EQ(wave.GetLockCount(), 0);
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        EXPECT_EQ(m_errors.Reports()[0].text, "Invalid WAV File");
    }
}

// 128 kbit/s, 44100 Hz, mono MPEG-1 Layer III frames that decode to silence.
Bytes SilentMp3(int frames)
{
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        // The header stands for 128 kbit/s at 44100 Hz without padding, so a frame is 144 * 128000
        // / 44100 = 417 bytes, rounded down. The decoder finds the next frame by that length, so
        // the 4 header bytes have to be followed by exactly 413.
        b.insert(b.end(), {0xFF, 0xFB, 0x90, 0xC4});
        b.insert(b.end(), 417 - 4, 0);
    }
    return b;
}

// Makes the 10-byte tag header only; a caller that wants the tag's contents appends them.
Bytes Id3Tag(uint8_t version, uint32_t size)
{
    Bytes b = {'I', 'D', '3', version, 0, 0};
    // The size is stored in four bytes of 7 bits each, the highest first, so that no byte has its
    // top bit set: 1024 = 8 * 128 becomes 0, 0, 8, 0. The largest possible size is 0x0FFFFFFF.
    for (int shift = 21; shift >= 0; shift -= 7)
        b.push_back(static_cast<uint8_t>((size >> shift) & 0x7F));
    return b;
}

TEST_F(Wave, Id3TagIsSkippedWithinItsData)
{
    const struct {
        const char* name;
        Bytes data;
        // The header's own 10 bytes plus the size it states: 10 + 1024 = 1034. The size is not
        // compared with the data here, so a 10-byte buffer can give a skip of 268 million; whoever
        // uses the result must check it against the data's length.
        uint32_t skip;
    } cases[] = {
        {"version 2.3, size 1024", Id3Tag(3, 1024), 1034},
        {"largest size", Id3Tag(3, 0x0FFFFFFF), 10 + 0x0FFFFFFF},
        {"version 2.4 is left to the decoder", Id3Tag(4, 1024), 0},
        {"no tag", SilentMp3(1), 0},
        {"too short for a size", Bytes{'I', 'D', '3', 3, 0, 0, 0, 0, 8}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SkipID3Tag(c.data.data(), c.data.size()), c.skip) << c.name;

    // A tagged stream plays; a tag that claims more than the data is refused.
    Bytes tagged = Id3Tag(3, 1024);
    // Fills the tag up to the 10 + 1024 bytes it claims, so that the first frame starts exactly
    // where the skip ends.
    tagged.resize(1034, 0);
    const Bytes frames = SilentMp3(20);
    tagged.insert(tagged.end(), frames.begin(), frames.end());
    CxWave mp3;
    Give(mp3, tagged, KIV_SOUND_MP3);
    EXPECT_EQ(mp3.Play(), 0);
    EXPECT_EQ(PlatSoundSampleStatus(mp3.m_hSample), PLAT_SAMPLE_PLAYING);
    EXPECT_EQ(mp3.GetPlaybackRate(), 44100);

    // The skip would be 100010 bytes, but the data are only 10 + 20 * 417 = 8350 long. Play has to
    // notice this before anything is read at that place.
    Bytes lying = Id3Tag(3, 100000);
    lying.insert(lying.end(), frames.begin(), frames.end());
    CxWave bad;
    Give(bad, lying, KIV_SOUND_MP3);
    EXPECT_EQ(bad.Play(), KIV_ERR_FILETYPE);
    EXPECT_EQ(bad.m_hSample, nullptr);
    ASSERT_FALSE(m_errors.Reports().empty());
    EXPECT_EQ(m_errors.Reports().back().text, "Invalid MP3 File");
}

TEST_F(Wave, RateOverrideAppliesToEveryStartAndAtOnce)
{
    CxWave wave;
    Give(wave, RampWav(100));
    EXPECT_EQ(wave.GetPlaybackRate(), 0); // no sample
    wave.SetPlaybackRate(11025);
    // Two starts, because each one sets up the sample from the file's rate again and the override
    // has to be applied every time.
    for (int start = 0; start < 2; start++) {
        wave.Play();
        EXPECT_EQ(wave.GetPlaybackRate(), 11025);
    }
    // Checked without another Play: a sound that has its sample takes the new rate at once.
    wave.SetPlaybackRate(44100);
    EXPECT_EQ(wave.GetPlaybackRate(), 44100);
    // -1 removes the override; the start that follows goes back to the 22050 of the file.
    wave.SetPlaybackRate(-1);
    wave.Play();
    EXPECT_EQ(wave.GetPlaybackRate(), 22050); // the file's own
}

// A step of 0.05 radians makes a cycle of about 126 frames, slow enough for 4-bit differences to
// follow. Each channel is shifted by one radian more than the one before, so exchanged channels
// would show up as large differences.
std::vector<int16_t> Sine(int frames, int channels, double amplitude)
{
    std::vector<int16_t> v;
    for (int f = 0; f < frames; f++)
        for (int c = 0; c < channels; c++)
            v.push_back(static_cast<int16_t>(std::lround(amplitude * std::sin(f * 0.05 + c))));
    return v;
}

TEST_F(Wave, AdpcmRoundTripKeepsTheSound)
{
    for (uint16_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        const std::vector<int16_t> original = Sine(3000, channels, 8000);
        CxWave wave;
        Give(wave, Pcm16Wav(22050, channels, original));
        // Compressing replaces the data, and the name must survive that.
        wave.SetName("kept.wav");

        ASSERT_EQ(wave.CompressADPCM(), 0);
        ST_WAVEINFO info;
        ASSERT_EQ(wave.GetWaveInfo(&info), 0);
        EXPECT_EQ(info.nADPCM, 1u);
        EXPECT_EQ(info.nBits, 4);
        EXPECT_EQ(info.nChannels, channels);
        // This counts frames, so it is 3000 for stereo as well, although the PCM form of the same
        // sound counted 6000 values.
        EXPECT_EQ(info.nSamples, 3000u);          // from "fact"
        // The left side is in bytes and the right in 16-bit values, so the limit is half the PCM
        // size: for mono, 3000 against 6000 bytes of PCM and about 1500 of ADPCM.
        EXPECT_LT(info.nLength, original.size()); // about a quarter
        EXPECT_STREQ(wave.GetName(), "kept.wav");

        ASSERT_EQ(wave.DecompressADPCM(), 0);
        EXPECT_FALSE(wave.IsCompressed());
        const std::vector<int16_t> back = Words(Samples(wave));
        // The length must come back exactly, so any filling of the last block is not taken for
        // sound. The comparison loop relies on the equal sizes for its index.
        ASSERT_EQ(back.size(), original.size());
        // Past the first frames, where the coder's step is still growing.
        int worst = 0;
        // Leaves out 16 frames, that is 16 values for each channel.
        for (size_t i = 16 * channels; i < back.size(); i++)
            worst = std::max(worst, std::abs(back[i] - original[i]));
        EXPECT_LT(worst, 800) << "of an amplitude of 8000";

        // The ADPCM data play like the PCM ones.
        wave.CompressADPCM();
        wave.Play();
        EXPECT_EQ(PlatSoundSampleStatus(wave.m_hSample), PLAT_SAMPLE_PLAYING);
    }
    // Compressing twice is refused by the layer: error 13.
    CxWave twice;
    Give(twice, Pcm16Wav(22050, 1, Sine(100, 1, 100)));
    ASSERT_EQ(twice.CompressADPCM(), 0);
    EXPECT_EQ(twice.CompressADPCM(), KIV_ERR_UNKNOWN);
    ASSERT_FALSE(m_errors.Reports().empty());
    // Tests the beginning only, since the reason in the parentheses is the sound layer's wording.
    EXPECT_EQ(m_errors.Reports().back().text.rfind("CompressADPCM failed. (", 0), 0u);
}

TEST_F(Wave, ReverseReversesWholeFramesOverTheData)
{
    const struct {
        const char* name;
        Bytes file;
        uint32_t flags;
        // Frames change places, but the bytes inside a frame keep their order: {1, 2, 3, 4, 5, 6,
        // 7, 8} as 16-bit stereo gives {5, 6, 7, 8, 1, 2, 3, 4}. Turning the bytes round one by
        // one would spoil the 16-bit values and exchange left and right.
        Bytes reversed; // sample bytes afterwards
    } cases[] = {
        {"8 mono", PcmWav(8, 1, {1, 2, 3, 4, 5}), 0, {5, 4, 3, 2, 1}},
        {"8 stereo", PcmWav(8, 2, {1, 2, 3, 4, 5, 6}), 0, {5, 6, 3, 4, 1, 2}},
        {"16 mono", PcmWav(16, 1, {1, 2, 3, 4, 5, 6}), 0, {5, 6, 3, 4, 1, 2}},
        {"16 stereo", PcmWav(16, 2, {1, 2, 3, 4, 5, 6, 7, 8}), 0, {5, 6, 7, 8, 1, 2, 3, 4}},
        // A partial frame at the end stays where it is.
        {"16 stereo, partial frame",
         PcmWav(16, 2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}),
         0,
         {5, 6, 7, 8, 1, 2, 3, 4, 9, 10, 11}},
        {"raw", {1, 2, 3, 4, 5}, KIV_SOUND_RAW, {3, 4, 1, 2, 5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxWave wave;
        Give(wave, c.file, c.flags);
        // The size before and after must agree, header included: the samples are exchanged in
        // place and nothing is added or cut off.
        const size_t size = wave.m_nSize;
        ASSERT_EQ(wave.Reverse(), 0);
        EXPECT_EQ(Samples(wave), c.reversed);
        EXPECT_EQ(wave.m_nSize, size);
    }

    // ADPCM data: decompressed, reversed, compressed again.
    const std::vector<int16_t> ramp = Ramp(2000, -8000, 8);
    CxWave adpcm;
    Give(adpcm, Pcm16Wav(22050, 1, ramp));
    adpcm.CompressADPCM();
    ASSERT_EQ(adpcm.Reverse(), 0);
    EXPECT_TRUE(adpcm.IsCompressed());
    adpcm.DecompressADPCM();
    const std::vector<int16_t> back = Words(Samples(adpcm));
    ASSERT_EQ(back.size(), ramp.size());
    EXPECT_NEAR(back.front(), ramp.back(), 400);
    // Frame i comes from frame 1999 - i, so 1000 comes from 999. The tolerance covers two passes
    // through the coder, one before the reversal and one after.
    EXPECT_NEAR(back[1000], ramp[999], 400);

    // Widths other than 8 and 16 bits are refused with an error, not treated as one of them.
    CxWave wide;
    Give(wide, PcmWav(24, 1, Filler(9)));
    EXPECT_EQ(wide.Reverse(), KIV_ERR_UNKNOWN);
}

TEST_F(Wave, TremoloScalesFramesByItsGainCurve)
{
    const double halfPi = 1.5707963267948966;
    const struct {
        const char* name;
        Bytes file;
        // The phase is in radians and depth mixes between no effect at 0 and the full curve at 1.
        // The 8-bit rows follow (sin + 1) / 2 * depth + (1 - depth): at phase 0 and depth 1 the
        // gain is 0.5, and 201 becomes 100.5, rounded up to 101. The gain acts on the unsigned
        // byte itself, so a gain of 0 gives 0 and not the middle value 128.
        float frequency, phase, depth;
        Bytes expected;
        int slack; // sin(pi) and the like are only nearly 0: ceil may add one
    } cases[] = {
        {"depth 0 keeps the samples", PcmWav(8, 1, {200, 100, 7}), 3000.0f, 0.3f, 0.0f, {200, 100, 7}, 0},
        {"8-bit half gain rounds up", PcmWav(8, 1, {201, 100, 7}), 0.0f, 0.0f, 1.0f, {101, 50, 4}, 0},
        {"8-bit gain 1 at the crest", PcmWav(8, 1, {200, 100, 7}), 0.0f, float(halfPi), 1.0f, {200, 100, 7}, 1},
        {"8-bit gain 0 in the trough", PcmWav(8, 1, {200, 100, 7}), 0.0f, float(-halfPi), 1.0f, {0, 0, 0}, 1},
        // A quarter of the rate: sin = 0, 1, 0, -1 frame by frame, both channels alike.
        {"8-bit stereo follows the frame",
         PcmWav(8, 2, {100, 200, 100, 200, 100, 200, 100, 200}, 8000),
         2000.0f,
         0.0f,
         1.0f,
         {50, 100, 100, 200, 50, 100, 0, 0},
         1},
        // 16 bits: (sin + 1.2) * 0.4 * depth + (1 - depth); trough at depth 1: 0.08.
        {"16-bit trough", PcmWav(16, 1, Pcm16({10000, -10000})), 0.0f, float(-halfPi), 1.0f, Pcm16({800, -800}), 0},
        {"16-bit crest", PcmWav(16, 1, Pcm16({10000, -10000})), 0.0f, float(halfPi), 1.0f, Pcm16({8800, -8800}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CxWave wave;
        Give(wave, c.file);
        ASSERT_EQ(wave.ApplyTremolo(c.frequency, c.phase, c.depth), 0);
        const Bytes got = Samples(wave);
        ASSERT_EQ(got.size(), c.expected.size());
        // Compares single bytes, so a slack other than 0 suits 8-bit rows only. In 16-bit data a
        // difference of one can carry into the high byte: 0x00FF and 0x0100 differ by 255 in their
        // low bytes.
        for (size_t i = 0; i < got.size(); i++)
            EXPECT_NEAR(got[i], c.expected[i], c.slack) << "byte " << i;
    }

    CxWave wide;
    Give(wide, PcmWav(24, 1, Filler(9)));
    EXPECT_EQ(wide.ApplyTremolo(1.0f, 0.0f, 1.0f), KIV_ERR_UNKNOWN);
    // A NaN would make every gain NaN, and turning that into an integer sample has no defined
    // result, so it is an argument error.
    CxWave nan;
    Give(nan, PcmWav(8, 1, {1, 2}));
    EXPECT_EQ(nan.ApplyTremolo(std::nanf(""), 0.0f, 1.0f), KIV_ERR_ARGUMENT);
}

// Here the file goes to Play without a GetWaveInfo call by the test, and the text has the layer's
// reason in parentheses. Some rows, such as the 24-bit one, are well-formed files that just cannot
// be played.
TEST_F(Wave, FilesTheSoundLayerRefusesGiveInvalidWavFileWithItsReason)
{
    const Bytes fmt = Chunk("fmt ", Fmt(1, 1, 22050, 2, 16));
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"data size lies", Riff({fmt, Chunk("data", Filler(4), 5000)})},
        {"no fmt", Riff({Chunk("data", Filler(4))})},
        {"24-bit samples", PcmWav(24, 1, Filler(6))},
        {"zero channels", Riff({Chunk("fmt ", Fmt(1, 0, 22050, 2, 16)), Chunk("data", Filler(4))})},
        {"rate 0", Riff({Chunk("fmt ", Fmt(1, 1, 0, 2, 16)), Chunk("data", Filler(4))})},
        {"unknown format tag", Riff({Chunk("fmt ", Fmt(0x55, 1, 22050, 2, 16)), Chunk("data", Filler(4))})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_errors.Clear();
        CxWave wave;
        Give(wave, c.file);
        EXPECT_EQ(wave.Play(), KIV_ERR_FILETYPE);
        EXPECT_EQ(wave.IsPlaying(), 0);
        EXPECT_EQ(wave.m_hSample, nullptr);
        EXPECT_EQ(wave.GetLockCount(), 0);
        ASSERT_EQ(m_errors.Reports().size(), 1u);
        const std::string text = m_errors.Reports()[0].text;
        // The beginning is fixed and the reason is free. The length check after it makes sure that
        // the parentheses are not empty.
        EXPECT_EQ(text.rfind("Invalid WAV File (", 0), 0u) << text;
        EXPECT_GT(text.size(), std::string("Invalid WAV File ()").size()) << "the layer's reason is given";
        // The layer's error text is empty again once it has been reported, so it cannot turn up in
        // the report of a later failure.
        EXPECT_STREQ(PlatSoundLastError(), "");
    }
}

TEST_F(Wave, AnMp3IsNoRiffFileToAskWhetherItIsCompressed)
{
    const Bytes frames = SilentMp3(20);
    CxWave mp3;
    Give(mp3, frames, KIV_SOUND_MP3);
    // An MP3 stream has no RIFF header, and reading it as a WAV file would report an error and set
    // it on the sound. The question has to be answered without that, or the Play below would be
    // blocked by the error.
    EXPECT_EQ(mp3.IsCompressed(), 0);
    EXPECT_EQ(mp3.m_nError, 0);
    EXPECT_TRUE(m_errors.Reports().empty());
    EXPECT_EQ(mp3.Play(), 0);
    EXPECT_EQ(PlatSoundSampleStatus(mp3.m_hSample), PLAT_SAMPLE_PLAYING);

    // Data no decoder takes are refused at the start like a bad WAV file.
    const Bytes noise = Filler(2000);
    CxWave bad;
    Give(bad, noise, KIV_SOUND_MP3);
    EXPECT_EQ(bad.Play(), KIV_ERR_FILETYPE);
    EXPECT_EQ(bad.IsPlaying(), 0);
    ASSERT_FALSE(m_errors.Reports().empty());
    // This refusal comes with the decoder's reason in parentheses, unlike the one for a tag larger
    // than its data, which is the bare "Invalid MP3 File".
    EXPECT_EQ(m_errors.Reports().back().text.rfind("Invalid MP3 File (", 0), 0u) << m_errors.Reports().back().text;
}

} // namespace
