// MP3 data through libmpg123.  No recorded MP3 is kept in the tree: the stream here
// is made of valid MPEG-1 Layer III frames whose side information and main data are
// all zero, which decode to silence of a known length, rate and channel count.
#include "platform/PlatSound.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

const uint32_t kFrameSamples = 1152; // MPEG-1 Layer III

// 128 kbit/s at 44100 Hz, no padding, no CRC: 144 * 128000 / 44100 = 417 bytes.
Bytes SilentFrames(int frames, bool stereo)
{
    const Bytes header = {0xFF, 0xFB, 0x90, static_cast<uint8_t>(stereo ? 0x04 : 0xC4)};
    Bytes b;
    for (int i = 0; i < frames; ++i) {
        b.insert(b.end(), header.begin(), header.end());
        b.insert(b.end(), 417 - header.size(), 0);
    }
    return b;
}

class Mp3 : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlatSoundStartup();
        PlatSoundSetPullMode(1);
        m_driver = PlatSoundOpenDriver(44100, 16, 2, PLAT_SOUND_DRIVER_DEFAULT);
        ASSERT_NE(m_driver, nullptr);
        m_sample = PlatSoundAllocateSample(m_driver);
    }
    void TearDown() override
    {
        PlatSoundShutdown();
        PlatSoundSetPullMode(0);
    }

    // Plays the sample to its end; returns the frames it lasted (in whole 1152s) and
    // whether every sample was silent.
    uint32_t PlayToEnd(bool* silent)
    {
        EXPECT_EQ(PlatSoundStartSample(m_sample), 1) << PlatSoundLastError();
        std::vector<int16_t> buffer(kFrameSamples * 2);
        uint32_t frames = 0;
        *silent = true;
        while (PlatSoundSampleStatus(m_sample) == PLAT_SAMPLE_PLAYING && frames < 1000 * kFrameSamples) {
            PlatSoundPull(m_driver, buffer.data(), kFrameSamples);
            frames += kFrameSamples;
            for (int16_t v : buffer)
                *silent = *silent && v == 0;
        }
        return frames;
    }

    PlatSoundDriver* m_driver = nullptr;
    PlatSoundSample* m_sample = nullptr;
};

TEST_F(Mp3, DecodesFramesAtTheStreamsRate)
{
    for (bool stereo : {false, true}) {
        SCOPED_TRACE(stereo ? "stereo" : "mono");
        Bytes mp3 = SilentFrames(20, stereo);
        ASSERT_EQ(PlatSoundSetSampleNamedFile(m_sample, ".mp3", mp3.data(), mp3.size()), 1) << PlatSoundLastError();
        EXPECT_EQ(PlatSoundGetSamplePlaybackRate(m_sample), 44100);
        bool silent = false;
        uint32_t frames = PlayToEnd(&silent);
        EXPECT_TRUE(silent);
        // mpg123 may hold back the frame at the very end of a fed stream.
        EXPECT_GE(frames, 19 * kFrameSamples);
        EXPECT_LE(frames, 20 * kFrameSamples);
    }
}

TEST_F(Mp3, SkipsJunkAndTagsAroundTheFrames)
{
    Bytes mp3 = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 20};
    mp3.insert(mp3.end(), 20, 0x55); // a 20-byte ID3v2.3 tag body
    for (int i = 0; i < 300; ++i)
        mp3.push_back(static_cast<uint8_t>(i * 37 + 11)); // junk without a frame sync
    Bytes frames = SilentFrames(20, false);
    mp3.insert(mp3.end(), frames.begin(), frames.end());
    ASSERT_EQ(PlatSoundSetSampleNamedFile(m_sample, "MUSIC.MP3", mp3.data(), mp3.size()), 1) << PlatSoundLastError();
    bool silent = false;
    EXPECT_GE(PlayToEnd(&silent), 19 * kFrameSamples);
}

TEST_F(Mp3, GarbageFailsCleanly)
{
    Bytes garbage;
    for (int i = 0; i < 5000; ++i)
        garbage.push_back(static_cast<uint8_t>((i * 7919) >> 3));
    const Bytes cases[] = {garbage, Bytes(4000, 0), Bytes{0xFF, 0xFB, 0x90}, SilentFrames(1, false)};
    for (const Bytes& c : cases) {
        PlatSoundSetLastError("");
        // An exact-size copy, so that AddressSanitizer sees any read past the end.
        Bytes exact(c);
        int ok = PlatSoundSetSampleNamedFile(m_sample, ".mp3", exact.data(), exact.size());
        if (ok)
            continue; // a lone frame may decode; it must not crash
        EXPECT_STRNE(PlatSoundLastError(), "");
        EXPECT_EQ(PlatSoundStartSample(m_sample), 0);
    }
    EXPECT_EQ(PlatSoundSetSampleNamedFile(m_sample, ".mp3", nullptr, 0), 0);
}

} // namespace
