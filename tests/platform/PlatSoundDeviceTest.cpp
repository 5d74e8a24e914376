// The layer over a real SDL audio device (SDL's dummy driver in the test
// environment, which consumes audio in real time), opening without any device, and
// the layer's start-up, shut-down and preferences.
#include "platform/PlatKernel.h"
#include "platform/PlatSound.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

using namespace wavbytes;

namespace {

// Sets SDL_AUDIODRIVER for the life of the object, then restores it.
class AudioDriverEnv {
public:
    explicit AudioDriverEnv(const char* value)
    {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        m_had = old != nullptr;
        if (old)
            m_old = old;
        if (value)
            setenv("SDL_AUDIODRIVER", value, 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    ~AudioDriverEnv()
    {
        if (m_had)
            setenv("SDL_AUDIODRIVER", m_old.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

private:
    bool m_had = false;
    std::string m_old;
};

class SoundDevice : public ::testing::Test {
protected:
    void SetUp() override { PlatSoundStartup(); }
    void TearDown() override { PlatSoundShutdown(); }
};

// Polls until the status leaves `from`, for at most timeoutMs.
int WaitWhile(PlatSoundSample* s, int from, uint32_t timeoutMs)
{
    for (uint32_t waited = 0; waited < timeoutMs && PlatSoundSampleStatus(s) == from; waited += 5)
        PlatSleep(5);
    return PlatSoundSampleStatus(s);
}

TEST_F(SoundDevice, DummyDevicePlaysASampleToItsEnd)
{
    AudioDriverEnv env("dummy");
    PlatSoundDriver* d = PlatSoundOpenDriver(22050, 16, 1, PLAT_SOUND_DRIVER_DEFAULT);
    ASSERT_NE(d, nullptr) << PlatSoundLastError();
    EXPECT_EQ(PlatSoundPull(d, nullptr, 0), 0u);
    int16_t buffer[4];
    EXPECT_EQ(PlatSoundPull(d, buffer, 4), 0u) << "a device driver is not pulled";
    EXPECT_EQ(PlatSoundGetMasterVolume(d), 1.0f);
    PlatSoundSetMasterVolume(d, 0.5f);
    EXPECT_EQ(PlatSoundGetMasterVolume(d), 0.5f);

    PlatSoundSample* s = PlatSoundAllocateSample(d);
    ASSERT_NE(s, nullptr);
    Bytes file = Pcm16Wav(22050, 1, std::vector<int16_t>(2205, 1000)); // 0.1 s
    ASSERT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1) << PlatSoundLastError();
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    EXPECT_EQ(WaitWhile(s, PLAT_SAMPLE_PLAYING, 5000), PLAT_SAMPLE_DONE);
    PlatSoundCloseDriver(d);
}

TEST_F(SoundDevice, CallsLockAgainstTheRunningCallback)
{
    AudioDriverEnv env("dummy");
    PlatSoundSetPreference(PLAT_SOUND_PREF_DEVICE_RATE, 1);
    PlatSoundDriver* d = PlatSoundOpenDriver(44100, 16, 2, PLAT_SOUND_DRIVER_ALTERNATE);
    PlatSoundSetPreference(PLAT_SOUND_PREF_DEVICE_RATE, 0);
    ASSERT_NE(d, nullptr) << PlatSoundLastError();
    PlatSoundSample* s = PlatSoundAllocateSample(d);
    Bytes file = Pcm16Wav(22050, 2, std::vector<int16_t>(200, -500));
    ASSERT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1);
    PlatSoundSetSampleLoopCount(s, 0);
    ASSERT_EQ(PlatSoundStartSample(s), 1);
    // Change everything the mixer reads while it runs, and replace the data under it.
    for (int i = 0; i < 200; ++i) {
        PlatSoundSetSampleVolumeLevels(s, (i % 10) / 10.0f, 0.5f);
        PlatSoundSetSamplePlaybackRate(s, 11025 + 100 * i);
        PlatSoundSetMasterVolume(d, (i % 7) / 7.0f);
        if (i % 50 == 0) {
            ASSERT_EQ(PlatSoundSetSampleFile(s, file.data(), file.size()), 1);
            ASSERT_EQ(PlatSoundStartSample(s), 1);
        }
        PlatSleep(1);
    }
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);
    PlatSoundStopSample(s);
    PlatSleep(30);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_STOPPED);
    PlatSoundResumeSample(s);
    EXPECT_EQ(PlatSoundSampleStatus(s), PLAT_SAMPLE_PLAYING);
    // Shut-down closes the driver with the sample still playing.
}

TEST_F(SoundDevice, OpenFailsCleanlyWithoutADevice)
{
    AudioDriverEnv env("kiv-no-such-driver");
    for (int kind : {PLAT_SOUND_DRIVER_DEFAULT, PLAT_SOUND_DRIVER_ALTERNATE}) {
        PlatSoundSetLastError("");
        EXPECT_EQ(PlatSoundOpenDriver(22050, 16, 1, kind), nullptr);
        EXPECT_STRNE(PlatSoundLastError(), "");
    }
}

TEST_F(SoundDevice, AlternateTriesTheRealBackEndsQuietly)
{
    // Without SDL_AUDIODRIVER SDL's choice and then every real back-end are tried, as
    // the game does; whether one opens depends on the machine, but the dummy driver
    // is never taken as a device.  Without a sound device each fails, and neither
    // they nor the sound libraries under them write to stderr: the failure is the
    // layer's last error.
    AudioDriverEnv env(nullptr);
    testing::internal::CaptureStderr();
    for (int kind : {PLAT_SOUND_DRIVER_DEFAULT, PLAT_SOUND_DRIVER_ALTERNATE}) {
        PlatSoundSetLastError("");
        PlatSoundDriver* d = PlatSoundOpenDriver(22050, 16, 1, kind);
        if (d)
            PlatSoundCloseDriver(d);
        else
            EXPECT_STRNE(PlatSoundLastError(), "");
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(SoundLayer, RefusesDriversBeforeStartUpAndBadFormats)
{
    PlatSoundShutdown(); // harmless without a start-up, and twice
    PlatSoundShutdown();
    PlatSoundSetPullMode(1);
    EXPECT_EQ(PlatSoundOpenDriver(22050, 16, 1, 0), nullptr);
    EXPECT_NE(std::string(PlatSoundLastError()).find("not started"), std::string::npos);
    ASSERT_EQ(PlatSoundStartup(), 1);
    EXPECT_EQ(PlatSoundOpenDriver(22050, 24, 1, 0), nullptr);
    EXPECT_EQ(PlatSoundOpenDriver(22050, 16, 3, 0), nullptr);
    EXPECT_EQ(PlatSoundOpenDriver(0, 16, 1, 0), nullptr);
    EXPECT_NE(PlatSoundOpenDriver(22050, 8, 2, 0), nullptr);
    PlatSoundShutdown(); // closes it
    PlatSoundSetPullMode(0);
}

TEST(SoundLayer, PreferencesReturnTheirPreviousValue)
{
    EXPECT_EQ(PlatSoundSetPreference(PLAT_SOUND_PREF_MIX_FRAGMENTS, 4), 8);
    EXPECT_EQ(PlatSoundSetPreference(PLAT_SOUND_PREF_MIX_FRAGMENTS, 1000), 4);
    EXPECT_EQ(PlatSoundSetPreference(PLAT_SOUND_PREF_MIX_FRAGMENTS, 8), 64); // clamped
    EXPECT_EQ(PlatSoundSetPreference(PLAT_SOUND_PREF_DEVICE_RATE, 1), 0);
    EXPECT_EQ(PlatSoundSetPreference(PLAT_SOUND_PREF_DEVICE_RATE, 0), 1);
    EXPECT_EQ(PlatSoundSetPreference(3, 1), -1);
}

} // namespace
