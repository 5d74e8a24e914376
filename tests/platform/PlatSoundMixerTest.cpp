// The mixer, driven frame by frame through a pull-mode driver: data forms, levels,
// master volume, saturation, resampling, loops, stop and resume, and the pool.
#include "platform/PlatSound.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace wavbytes;

namespace {

// Checks the mixer by pulling exact numbers of frames and comparing them with sample values worked
// out by hand. Open starts the sound layer, turns pull mode on and only then opens a driver, Play
// gives a new sample a file and starts it, and Pull asks for the next frames. Sound advances only
// as far as a test pulls, so position and status are known after each call. Open must run before
// Pull, because it records the channel count that sizes the output. TearDown ends the layer after
// each test, so the tests share no driver or sample.
class PullMixer : public ::testing::Test {
protected:
    // Runs even when a test stopped at a failed ASSERT. No test closes the driver it opened, so
    // that is left to the shutdown, and pull mode is put back to 0 because the setting would
    // otherwise carry over into later tests of the same process.
    void TearDown() override
    {
        PlatSoundShutdown();
        PlatSoundSetPullMode(0);
    }

    PlatSoundDriver* Open(int32_t rate, int bits, int channels)
    {
        PlatSoundStartup();
        PlatSoundSetPullMode(1);
        // The check below is an EXPECT, since a fatal ASSERT cannot be used in a function that
        // returns a value. After a failed open the test goes on with a null driver.
        PlatSoundDriver* d = PlatSoundOpenDriver(rate, bits, channels, PLAT_SOUND_DRIVER_DEFAULT);
        EXPECT_NE(d, nullptr) << PlatSoundLastError();
        m_channels = channels;
        return d;
    }

    // A sample playing the given 16-bit file.
    PlatSoundSample* Play(PlatSoundDriver* d, const Bytes& file)
    {
        PlatSoundSample* s = PlatSoundAllocateSample(d);
        EXPECT_NE(s, nullptr);
        // Callers often pass a temporary file that is gone once Play returns, so the sample may
        // not depend on these bytes afterwards.
        EXPECT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1) << PlatSoundLastError();
        EXPECT_EQ(PlatSoundStartSample(s), 1) << PlatSoundLastError();
        return s;
    }

    std::vector<int16_t> Pull(PlatSoundDriver* d, uint32_t frames)
    {
        // The filler 12345 appears in no expected result, so a value the mixer failed to write
        // shows up as a mismatch.
        std::vector<int16_t> out(frames * m_channels, 12345);
        // The full count is expected even when nothing is playing: the rest is silence, not a
        // short read.
        EXPECT_EQ(PlatSoundPull(d, out.data(), frames), frames);
        return out;
    }

    // Values per frame of the open driver. Pull multiplies by it, so a stereo driver yields left
    // and right alternating.
    int m_channels = 1;
};

// Gives n values start, start + step and so on, each different, so a skipped or repeated frame is
// noticed. Ramp(300, -3000, 20) ends at -3000 + 299 * 20 = 2980; the values must stay within 16
// bits.
std::vector<int16_t> Ramp(int n, int start, int step)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<int16_t>(start + i * step));
    return v;
}

TEST_F(PullMixer, PlaysAFileAtItsRateAndThenReportsDone)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    std::vector<int16_t> ramp = Ramp(300, -3000, 20); // longer than one mix pass
    PlatSoundSample* s = Play(d, Pcm16Wav(22050, 1, ramp));
    EXPECT_EQ(PlatSoundGetSamplePlaybackRate(s), 22050);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);

    // One frame less than the file holds, so the sample must still count as playing. The next pull
    // takes the last frame and then runs dry.
    std::vector<int16_t> head = Pull(d, 299);
    EXPECT_EQ(head, std::vector<int16_t>(ramp.begin(), ramp.end() - 1));
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);
    std::vector<int16_t> tail = Pull(d, 3);
    EXPECT_EQ(tail, (std::vector<int16_t>{ramp.back(), 0, 0}));
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);

    // Start plays from the beginning again.
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    EXPECT_EQ(Pull(d, 2), (std::vector<int16_t>{ramp[0], ramp[1]}));
}

TEST_F(PullMixer, Resamples22050To44100ByInterpolation)
{
    PlatSoundDriver* d = Open(44100, 16, 1);
    PlatSoundSample* s = Play(d, Pcm16Wav(22050, 1, {0, 1000, 2000, -2000}));
    // Each output frame moves half a source frame. Positions 0, 0.5, 1 and 1.5 give 0, 500, 1000
    // and 1500, and 2.5 gives the middle of 2000 and -2000, which is 0. Position 3.5 has no right
    // neighbour, so the last value is held once before silence.
    EXPECT_EQ(Pull(d, 9), (std::vector<int16_t>{0, 500, 1000, 1500, 2000, 0, -2000, -2000, 0}));
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);

    // A rate change takes effect while playing: 44100 Hz data now pass frame by frame.
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // Two outputs leave the position at source frame 1, so after the change to 44100 the next
    // values are frames 1, 2 and 3 untouched.
    EXPECT_EQ(Pull(d, 2), (std::vector<int16_t>{0, 500}));
    PlatSoundSetSamplePlaybackRate(s, 44100);
    EXPECT_EQ(Pull(d, 3), (std::vector<int16_t>{1000, 2000, -2000}));
    EXPECT_EQ(PlatSoundGetSamplePlaybackRate(s), 44100);
    PlatSoundSetSamplePlaybackRate(s, 0); // refused
    EXPECT_EQ(PlatSoundGetSamplePlaybackRate(s), 44100);
}

// One row: the levels to set, and the stereo frame that a constant source of 10000 must then give.
struct Levels {
    const char* name;
    float left, right, master;
    int16_t expectLeft, expectRight;
};

TEST_F(PullMixer, AppliesLevelsAndMasterVolume)
{
    // 1.15 fixed point: gain = round(level * 32768), sample * gain >> 15.
    const Levels cases[] = {
        {"full", 1.0f, 1.0f, 1.0f, 10000, 10000},
        {"left and right apart", 1.0f, 0.25f, 1.0f, 10000, 2500},
        {"master halves both", 1.0f, 0.5f, 0.5f, 5000, 2500},
        {"engine volume 100 of 127", 100 / 127.0f, 0.0f, 1.0f, 7874, 0}, // gain 25802
        {"levels above 1 clamp", 3.0f, -2.0f, 7.0f, 10000, 0},
        {"NaN is silence", NAN, 1.0f, NAN, 0, 0},
    };
    // The file is mono and the driver stereo, so each source frame feeds both sides and only the
    // levels make them differ.
    PlatSoundDriver* d = Open(22050, 16, 2);
    PlatSoundSample* s = Play(d, Pcm16Wav(22050, 1, std::vector<int16_t>(64, 10000)));
    // Endless looping keeps the constant signal going, however many rows the table has.
    PlatSoundSetSampleLoopCount(s, 0);
    for (const Levels& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row sets both levels and the master volume, so no row depends on the one before it.
        // The sample is already playing, so the new values must count from the very next frame.
        PlatSoundSetSampleVolumeLevels(s, c.left, c.right);
        PlatSoundSetMasterVolume(d, c.master);
        EXPECT_EQ(Pull(d, 1), (std::vector<int16_t>{c.expectLeft, c.expectRight}));
    }
    // The getters must report the clamped levels, not the ones passed in. The start value -1 lies
    // outside the range, so an untouched output is noticed.
    float left = -1, right = -1;
    PlatSoundSetSampleVolumeLevels(s, 2.0f, -0.5f);
    PlatSoundGetSampleVolumeLevels(s, &left, &right);
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(right, 0.0f);
    PlatSoundSetMasterVolume(d, 0.25f);
    EXPECT_EQ(PlatSoundGetMasterVolume(d), 0.25f);
}

TEST_F(PullMixer, SaturatesTheSumAfterTheMasterVolume)
{
    PlatSoundDriver* d = Open(22050, 16, 2);
    // Left of the stereo file loud and positive, right loud and negative.
    Bytes loud = Pcm16Wav(22050, 2, {30000, -30000, 30000, -30000});
    Play(d, loud);
    Play(d, loud);
    // 30000 + 30000 = 60000 is cut to 32767. The halved master then gives 30000; cutting before
    // the master volume would give about 16383 instead.
    EXPECT_EQ(Pull(d, 1), (std::vector<int16_t>{32767, -32768}));
    PlatSoundSetMasterVolume(d, 0.5f);
    EXPECT_EQ(Pull(d, 1), (std::vector<int16_t>{30000, -30000}));
}

TEST_F(PullMixer, MixesDownToMonoAndOutputs8Bits)
{
    PlatSoundDriver* d = Open(22050, 8, 1);
    Play(d, Pcm16Wav(22050, 2, {1000, 3000, -32768, -32768, 32767, 32767}));
    // Read directly instead of through Pull, which collects 16-bit values. The filler 1 differs
    // from all four expected bytes.
    uint8_t out[4] = {1, 1, 1, 1};
    ASSERT_EQ(PlatSoundPull(d, out, 4), 4u);
    // mean of left and right, >> 8, + 128
    EXPECT_EQ(out[0], (2000 >> 8) + 128);
    // -32768 >> 8 is -128, plus 128 is 0, and 32767 >> 8 is 127, giving 255. Silence in unsigned
    // 8-bit sound is 128, not 0.
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 255);
    EXPECT_EQ(out[3], 128);
}

TEST_F(PullMixer, LoopsAFixedNumberOfTimesOrWithoutEnd)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    PlatSoundSample* s = PlatSoundAllocateSample(d);
    Bytes file = Pcm16Wav(22050, 1, {10, 20, 30});
    ASSERT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1);
    PlatSoundSetSampleLoopCount(s, 3);
    EXPECT_EQ(PlatSoundGetSampleLoopCount(s), 3);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // Three plays of three frames fill nine, and the tenth is silence.
    EXPECT_EQ(Pull(d, 10), (std::vector<int16_t>{10, 20, 30, 10, 20, 30, 10, 20, 30, 0}));
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);

    PlatSoundSetSampleLoopCount(s, 0);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // 3000 frames are exactly 1000 plays, so the next pull must begin with 10 again.
    Pull(d, 3000);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);
    EXPECT_EQ(Pull(d, 4), (std::vector<int16_t>{10, 20, 30, 10}));

    PlatSoundSetSampleLoopCount(s, -5); // below 0: once
    EXPECT_EQ(PlatSoundGetSampleLoopCount(s), 1);
}

TEST_F(PullMixer, LoopSeamInterpolatesIntoTheNextPlay)
{
    // At twice the file's rate each play of two frames gives four outputs, so two plays fill eight
    // and the ninth is silent. The fourth lies halfway between 1000 and the next play's 0, which
    // is 500.
    PlatSoundDriver* d = Open(44100, 16, 1);
    PlatSoundSample* s = PlatSoundAllocateSample(d);
    Bytes file = Pcm16Wav(22050, 1, {0, 1000});
    ASSERT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1);
    PlatSoundSetSampleLoopCount(s, 2);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // The first play's last frame leans toward the second's first; the last holds.
    EXPECT_EQ(Pull(d, 9), (std::vector<int16_t>{0, 500, 1000, 500, 0, 500, 1000, 1000, 0}));
}

TEST_F(PullMixer, StopKeepsThePositionAndResumeContinues)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    // The value is ten times the frame index, so 400 after resuming means frame 40: the 20 silent
    // frames did not move the position.
    std::vector<int16_t> ramp = Ramp(100, 0, 10);
    PlatSoundSample* s = Play(d, Pcm16Wav(22050, 1, ramp));
    Pull(d, 40);
    PlatSoundStopSample(s);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_STOPPED);
    EXPECT_EQ(Pull(d, 20), std::vector<int16_t>(20, 0));
    PlatSoundResumeSample(s);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);
    EXPECT_EQ(Pull(d, 3), (std::vector<int16_t>{400, 410, 420}));

    // Resume does nothing to a sample that has played to its end.
    Pull(d, 100);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);
    // Stop followed by Resume must not bring an ended sample back to life or change its status.
    PlatSoundStopSample(s);
    PlatSoundResumeSample(s);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);
    EXPECT_EQ(Pull(d, 2), (std::vector<int16_t>{0, 0}));
}

TEST_F(PullMixer, AddressDataFollowTheTypeAndAreCopied)
{
    PlatSoundDriver* d = Open(22050, 16, 2);
    PlatSoundSample* s = PlatSoundAllocateSample(d);
    // Unsigned 8-bit data centre on 128 and are scaled by 256: 128 becomes 0, 0 becomes -32768 and
    // 255 becomes 127 * 256.
    uint8_t stereo8[] = {128, 0, 255, 192};
    ASSERT_EQ(PlatSoundSetSampleAddress(s, stereo8, sizeof stereo8), 1);
    ASSERT_EQ(PlatSoundSetSampleType(s, PLAT_SAMPLE_STEREO_8), 1);
    PlatSoundSetSamplePlaybackRate(s, 22050);
    stereo8[0] = 0; // the layer plays its own copy
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    EXPECT_EQ(Pull(d, 3), (std::vector<int16_t>{0, -32768, 127 * 256, 64 * 256, 0, 0}));

    // The same bytes read as mono 16-bit: two frames of one word each.
    ASSERT_EQ(PlatSoundSetSampleType(s, PLAT_SAMPLE_MONO_16), 1);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    EXPECT_EQ(Pull(d, 2), (std::vector<int16_t>{128, 128, static_cast<int16_t>(0xC0FF), static_cast<int16_t>(0xC0FF)}));
    EXPECT_EQ(PlatSoundSetSampleType(s, 4), 0);

    // IMA ADPCM by address: blocks of 512 bytes; one short block here.
    const uint8_t adpcm[] = {0, 0, 0, 0, 0xF7, 0x80};
    ASSERT_EQ(PlatSoundSetSampleAddress(s, adpcm, sizeof adpcm), 1);
    ASSERT_EQ(PlatSoundSetSampleType(s, PLAT_SAMPLE_ADPCM_MONO), 1);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // The four header bytes give the first frame, 0. The nibbles follow, low one first: 7 adds 11,
    // then F subtracts 30 and reaches -19. Six bytes therefore make five frames, each copied to
    // both sides.
    EXPECT_EQ(Pull(d, 5), (std::vector<int16_t>{0, 0, 11, 11, -19, -19, -15, -15, -18, -18}));
}

TEST_F(PullMixer, PlaysAnAdpcmFileAsItsDecompressedSamples)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    std::vector<int16_t> tone;
    for (int i = 0; i < 2000; ++i)
        tone.push_back(static_cast<int16_t>(8000 * std::sin(i * 0.05)));
    Bytes pcm = Pcm16Wav(22050, 1, tone);
    PlatWavInfo info;
    ASSERT_EQ(PlatSoundWavInfo(pcm.data(), pcm.size(), &info), 1);
    void* adpcm = nullptr;
    size_t adpcmSize = 0;
    // info points into the file it was read from, so pcm must live until the compression is done.
    ASSERT_EQ(PlatSoundCompressAdpcm(&info, &adpcm, &adpcmSize), 1);
    void* back = nullptr;
    size_t backSize = 0;
    ASSERT_EQ(PlatSoundWavInfo(adpcm, adpcmSize, &info), 1);
    // The reference is the layer's own decompression rather than the tone, because ADPCM loses
    // detail.
    ASSERT_EQ(PlatSoundDecompressAdpcm(&info, &back, &backSize), 1);

    PlatSoundSample* s = PlatSoundAllocateSample(d);
    ASSERT_EQ(PlatSoundSetSampleFile(s, adpcm, adpcmSize), 1) << PlatSoundLastError();
    PlatSoundFree(adpcm); // the sample keeps its own decoded copy
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    std::vector<int16_t> played = Pull(d, 2000);
    // Done after 2000 frames: nothing beyond the length of the original tone may be played.
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);
    // info still points into the freed ADPCM file and must be read again from the decompressed one
    // before its data are used.
    ASSERT_EQ(PlatSoundWavInfo(back, backSize, &info), 1);
    for (size_t i = 0; i < played.size(); ++i)
        ASSERT_EQ(played[i], static_cast<int16_t>(info.data[2 * i] | info.data[2 * i + 1] << 8)) << i;
    PlatSoundFree(back);
}

TEST_F(PullMixer, SampleHandlesComeFromAFixedPool)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    std::vector<PlatSoundSample*> all;
    for (int i = 0; i < PLAT_SOUND_SAMPLE_HANDLES; ++i) {
        all.push_back(PlatSoundAllocateSample(d));
        ASSERT_NE(all.back(), nullptr);
        // An allocated handle without data reports done, which sets it apart from a free one.
        EXPECT_EQ(PlatSoundSampleStatus(all.back()), PLAT_SAMPLE_DONE);
    }
    // Cleared first, so the text found below must come from the failed allocation.
    PlatSoundSetLastError("");
    EXPECT_EQ(PlatSoundAllocateSample(d), nullptr);
    EXPECT_NE(std::string(PlatSoundLastError()).find("sample handles"), std::string::npos);

    PlatSoundSample* freed = all[7];
    PlatSoundReleaseSample(freed);
    // The pool entry outlives its release, so the status can still be asked for. It is the only
    // free entry, so the next allocation must return the same pointer.
    EXPECT_EQ(PlatSoundSampleStatus(freed), PLAT_SAMPLE_FREE);
    EXPECT_EQ(PlatSoundAllocateSample(d), freed);
}

TEST_F(PullMixer, InitAndFailedDataLeaveTheSampleEmpty)
{
    PlatSoundDriver* d = Open(22050, 16, 1);
    PlatSoundSample* s = PlatSoundAllocateSample(d);
    EXPECT_EQ(PlatSoundStartSample(s), 0); // no data yet
    EXPECT_STRNE(PlatSoundLastError(), "");

    // 11025 differs from the driver's rate, and the loop count and levels below differ from their
    // defaults, so each reset by PlatSoundInitSample is visible.
    Bytes good = Pcm16Wav(11025, 1, {5, 6, 7});
    ASSERT_EQ(PlatSoundSetSampleFile(s, good.data(), good.size()), 1);
    PlatSoundSetSampleLoopCount(s, 4);
    PlatSoundSetSampleVolumeLevels(s, 0.5f, 0.5f);
    PlatSoundInitSample(s);
    float left = 0, right = 0;
    PlatSoundGetSampleVolumeLevels(s, &left, &right);
    EXPECT_EQ(left, 1.0f);
    EXPECT_EQ(PlatSoundGetSampleLoopCount(s), 1);
    EXPECT_EQ(PlatSoundGetSamplePlaybackRate(s), 22050); // the driver's
    EXPECT_EQ(PlatSoundStartSample(s), 0);

    // Good data go in first, to show that a refused file also removes what the sample held before.
    ASSERT_EQ(PlatSoundSetSampleFile(s, good.data(), good.size()), 1);
    Bytes bad = good;
    bad.resize(bad.size() - 4); // the data chunk now runs past the end
    EXPECT_EQ(PlatSoundSetSampleFile(s, bad.data(), bad.size()), 0);
    EXPECT_EQ(PlatSoundStartSample(s), 0);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_DONE);

    // Format tag 3 with 32 bits is floating point: a well-formed file, refused for its format
    // alone.
    Bytes floats = Riff({Chunk("fmt ", Fmt(3, 1, 22050, 4, 32)), Chunk("data", Bytes(8, 0))});
    EXPECT_EQ(PlatSoundSetSampleFile(s, floats.data(), floats.size()), 0);
    EXPECT_NE(std::string(PlatSoundLastError()).find("not supported"), std::string::npos);
    // The same good bytes are refused or accepted by the name's extension, whose case does not
    // matter.
    EXPECT_EQ(PlatSoundSetSampleNamedFile(s, "a.ogg", good.data(), good.size()), 0);
    EXPECT_EQ(PlatSoundSetSampleNamedFile(s, "SOUND.WAV", good.data(), good.size()), 1);
}

TEST_F(PullMixer, NullHandlesAreHarmless)
{
    // No driver is opened here. Calls with a result must return a neutral value, and the others
    // must simply return.
    PlatSoundStartup();
    EXPECT_EQ(PlatSoundAllocateSample(nullptr), nullptr);
    EXPECT_EQ(PlatSoundSampleStatus(nullptr), PLAT_SAMPLE_FREE);
    EXPECT_EQ(PlatSoundStartSample(nullptr), 0);
    PlatSoundStopSample(nullptr);
    PlatSoundResumeSample(nullptr);
    PlatSoundReleaseSample(nullptr);
    PlatSoundSetSampleVolumeLevels(nullptr, 1, 1);
    EXPECT_EQ(PlatSoundGetSamplePlaybackRate(nullptr), 0);
    EXPECT_EQ(PlatSoundGetMasterVolume(nullptr), 0.0f);
    EXPECT_EQ(PlatSoundPull(nullptr, nullptr, 4), 0u);
    PlatSoundCloseDriver(nullptr);
}

} // namespace
