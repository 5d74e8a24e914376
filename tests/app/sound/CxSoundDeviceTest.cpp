// Plays that wait for their end, over a real device (SDL's dummy driver in the test
// environment, which consumes sound in real time): the wait sleeps, and an exclusive
// play pauses the rest of its group until it is over.
#include "tests/support/CxSoundTestSupport.h"

#include <chrono>
#include <ctime>

using namespace soundtest;

namespace {

class DeviceSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        Completions().clear();
        ASSERT_EQ(StartSound(nullptr), 0) << "a sound device (the tests use SDL_AUDIODRIVER=dummy)";
    }
    void TearDown() override { StopSound(); }

    kivtest::ErrorRecorder m_errors;
};

TEST_F(DeviceSound, AWaitingPlayReturnsAtTheEndAndSleepsMeanwhile)
{
    CxWave wave;
    Give(wave, RampWav(4410, 0, 1), KIV_SOUND_WAIT); // 200 ms
    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();
    EXPECT_EQ(wave.Play(), 0);
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

    EXPECT_GE(wallMs, 100.0);
    EXPECT_LT(cpuMs, wallMs / 2) << "the wait must not spin";
    EXPECT_TRUE(wave.IsDone());
    EXPECT_FALSE(wave.IsPlaying()); // stopped: the sample went back
    EXPECT_EQ(CompletionsOf(&wave), 1);
    EXPECT_EQ(wave.GetLockCount(), 0);
    UpdateAllSounds();
    EXPECT_EQ(CompletionsOf(&wave), 1);
}

struct GroupSeen {
    CxWave* music = nullptr;
    CxWave* elsewhere = nullptr;
    bool musicPaused = false;
    int musicStatus = 0;
    bool elsewherePaused = true;
};
GroupSeen g_seen;

void LookAtTheGroup(int32_t code, CxSound* sound)
{
    RecordCompletion(code, sound);
    g_seen.musicPaused = g_seen.music->IsPaused();
    g_seen.musicStatus = PlatSoundSampleStatus(g_seen.music->m_hSample);
    g_seen.elsewherePaused = g_seen.elsewhere->IsPaused();
}

TEST_F(DeviceSound, AnExclusivePlayPausesItsGroupUntilItEnds)
{
    CxWave music, elsewhere, jingle;
    Give(music, RampWav(22050), KIV_SOUND_DEVICE_LOOPS);
    music.m_nLoopCount = 0; // without end
    Give(elsewhere, RampWav(22050), KIV_SOUND_DEVICE_LOOPS);
    elsewhere.m_nLoopCount = 0;
    elsewhere.m_nGroup = 7;
    Give(jingle, RampWav(2205), KIV_SOUND_EXCLUSIVE); // 100 ms
    jingle.m_pfnCallback = LookAtTheGroup;
    g_seen.music = &music;
    g_seen.elsewhere = &elsewhere;
    music.Play();
    elsewhere.Play();

    EXPECT_EQ(jingle.Play(), 0);
    EXPECT_EQ(CompletionsOf(&jingle), 1);
    EXPECT_TRUE(g_seen.musicPaused);
    EXPECT_EQ(g_seen.musicStatus, PLAT_SAMPLE_STOPPED);
    EXPECT_FALSE(g_seen.elsewherePaused);
    // Over: the group plays again.
    EXPECT_FALSE(music.IsPaused());
    EXPECT_EQ(PlatSoundSampleStatus(music.m_hSample), PLAT_SAMPLE_PLAYING);
    EXPECT_EQ(PlatSoundSampleStatus(elsewhere.m_hSample), PLAT_SAMPLE_PLAYING);
}

} // namespace
