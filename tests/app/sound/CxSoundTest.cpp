// The sound list, play queues, loops, the service and its throttle, delete-when-done
// sounds, the cache lock of a play, volumes, loading and the start-up settings,
// against a pull-mode driver whose mix the tests make.
#include "tests/support/CxSoundTestSupport.h"
#include "platform/PlatKernel.h"

#include <cstdio>
#include <string>

using namespace soundtest;

namespace {

const int kFrames = 100; // every test sound, unless it says otherwise

TEST_F(PulledSound, QueuedSoundStartsAtOnceAndTheNextWaitsUntilItIsDoneAndServiced)
{
    Start(1);
    CxWave first, second;
    Give(first, RampWav(kFrames, 1000, 1), KIV_SOUND_QUEUED);
    Give(second, RampWav(kFrames, -1000, -1), KIV_SOUND_QUEUED);

    first.Play();
    EXPECT_TRUE(first.IsPlaying());
    EXPECT_TRUE(first.IsQueued());
    second.Play();
    EXPECT_TRUE(second.IsQueued());
    EXPECT_FALSE(second.IsPlaying());
    EXPECT_EQ(g_apSoundQueues[0]->GetCount(), 2u);

    EXPECT_EQ(Pull(kFrames), Ramp(kFrames, 1000, 1));
    EXPECT_TRUE(first.IsDone());
    UpdateAllSounds(); // ends the first: its callback, off the queue; the second starts
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(first.IsQueued());
    EXPECT_EQ(CompletionsOf(&first), 1);
    EXPECT_TRUE(second.IsPlaying());
    EXPECT_EQ(Pull(kFrames), Ramp(kFrames, -1000, -1));
    UpdateAllSounds();
    EXPECT_EQ(CompletionsOf(&second), 1);
    EXPECT_EQ(g_apSoundQueues[0]->GetCount(), 0u);
}

TEST_F(PulledSound, QueuesAreChosenByFewestEntriesAndTiesGoToTheLaterQueue)
{
    Start(3);
    CxWave waves[5];
    const int32_t expected[5] = {2, 1, 0, 2, 1};
    for (int i = 0; i < 5; i++) {
        Give(waves[i], RampWav(kFrames), KIV_SOUND_QUEUED);
        waves[i].Play();
        EXPECT_EQ(waves[i].m_nQueue, expected[i]) << "sound " << i;
    }
    // A sound keeps its queue for later plays.
    waves[2].Play();
    EXPECT_EQ(waves[2].m_nQueue, 0);
    EXPECT_EQ(PickSoundQueue(), 0);
}

TEST_F(PulledSound, QueueCountIsClampedToOneToSixteen)
{
    const struct {
        int32_t asked, made;
    } cases[] = {{-3, 1}, {0, 1}, {1, 1}, {5, 5}, {16, 16}, {40, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        Start(c.asked);
        EXPECT_EQ(g_nSoundQueues, c.made);
        for (int i = 0; i < KIV_MAX_SOUND_QUEUES; i++)
            EXPECT_EQ(g_apSoundQueues[i] != nullptr, i < c.made);
        StopSound();
    }
    // [Engine.Sound] NumQueues overrides the record.
    SoundSettings settings;
    settings.Set("Engine.Sound", "NumQueues", 3);
    Start(8);
    EXPECT_EQ(g_nSoundQueues, 3);
}

TEST_F(PulledSound, LoopCountPlaysThatManyTimesWithACallbackAfterEach)
{
    Start();
    CxWave wave;
    Give(wave, RampWav(kFrames));
    wave.m_nLoopCount = 3;
    wave.Play();
    EXPECT_EQ(PlatSoundGetSampleLoopCount(wave.m_hSample), 1); // the engine repeats it
    for (int play = 1; play <= 3; play++) {
        SCOPED_TRACE(play);
        EXPECT_TRUE(wave.IsPlaying());
        EXPECT_EQ(Pull(kFrames), Ramp(kFrames, 100, 10));
        UpdateAllSounds();
        EXPECT_EQ(CompletionsOf(&wave), play);
    }
    EXPECT_FALSE(wave.IsPlaying());

    // With device loops the device repeats it and the engine sees one end.
    Completions().clear();
    wave.m_nPlayFlags |= KIV_SOUND_DEVICE_LOOPS;
    wave.Play();
    EXPECT_EQ(PlatSoundGetSampleLoopCount(wave.m_hSample), 3);
    Pull(2 * kFrames);
    UpdateAllSounds();
    EXPECT_EQ(CompletionsOf(&wave), 0);
    Pull(kFrames);
    UpdateAllSounds();
    EXPECT_EQ(CompletionsOf(&wave), 1);
    EXPECT_FALSE(wave.IsPlaying());
}

TEST_F(PulledSound, ServiceRunsAtMostOncePer100Ms)
{
    PlatSetTestClock(1, 5000);
    Start();
    CxWave wave;
    Give(wave, RampWav(kFrames));
    wave.Play();
    SoundServiceCallback(); // the first call services at once
    Pull(kFrames);

    const struct {
        uint32_t advance;
        int completions;
    } steps[] = {{0, 0}, {50, 0}, {50, 0}, {1, 1}};
    for (const auto& step : steps) {
        PlatAdvanceTestClock(step.advance);
        for (int pass = 0; pass < 1000; pass++) // however often the loop turns
            SoundServiceCallback();
        EXPECT_EQ(CompletionsOf(&wave), step.completions) << "after +" << step.advance << " ms";
    }
    // The timer restarted with that service.
    wave.Play();
    Pull(kFrames);
    PlatAdvanceTestClock(100);
    SoundServiceCallback();
    EXPECT_EQ(CompletionsOf(&wave), 1);
    PlatAdvanceTestClock(1);
    SoundServiceCallback();
    EXPECT_EQ(CompletionsOf(&wave), 2);
    PlatSetTestClock(0, 0);
}

TEST_F(PulledSound, DeleteWhenDoneSoundsLeaveAtTheFirstServiceAfterTheyEndButNotWhilePaused)
{
    Start();
    CxWave* done = new CxWave;
    CxWave* paused = new CxWave;
    Give(*done, RampWav(kFrames), KIV_SOUND_AUTODELETE);
    Give(*paused, RampWav(kFrames), KIV_SOUND_AUTODELETE);
    CxWave* notPlayed = new CxWave; // never played: kept
    notPlayed->m_nPlayFlags = KIV_SOUND_AUTODELETE;

    done->Play();
    paused->Play();
    UpdateAllSounds();
    EXPECT_TRUE(InSoundList(done));
    paused->Pause();
    Pull(kFrames);
    UpdateAllSounds();
    EXPECT_FALSE(InSoundList(done));
    EXPECT_TRUE(InSoundList(paused)); // its device reports no play, but it is paused
    EXPECT_TRUE(InSoundList(notPlayed));

    paused->Resume();
    Pull(kFrames);
    UpdateAllSounds();
    EXPECT_FALSE(InSoundList(paused));
    EXPECT_TRUE(InSoundList(notPlayed));
    // StopSound deletes the rest of them.
    StopSound();
    EXPECT_EQ(g_pSoundList, nullptr);
}

CxSound* g_pVictim = nullptr;

void DeleteItself(int32_t, CxSound* sound)
{
    Completions().push_back(sound);
    delete sound;
}

void DeleteVictim(int32_t, CxSound* sound)
{
    Completions().push_back(sound);
    delete g_pVictim;
    g_pVictim = nullptr;
}

TEST_F(PulledSound, CallbacksMayDeleteSoundsDuringTheServiceWalk)
{
    Start();
    CxWave* first = new CxWave;
    CxWave* victim = new CxWave;
    CxWave* last = new CxWave;
    CxWave* self = new CxWave;
    for (CxWave* w : {first, victim, last, self})
        Give(*w, RampWav(kFrames));
    first->m_pfnCallback = DeleteVictim;
    self->m_pfnCallback = DeleteItself;
    self->m_nLoopCount = 5; // its callback deletes it before any repeat
    g_pVictim = victim;
    for (CxWave* w : {first, victim, last, self})
        w->Play();
    Pull(kFrames);

    UpdateAllSounds();
    // Each survivor served once, although the walk started again after each deletion.
    EXPECT_EQ(Completions(), (std::vector<CxSound*>{first, last, self}));
    EXPECT_FALSE(InSoundList(victim));
    EXPECT_FALSE(InSoundList(self));
    delete first;
    delete last;
    EXPECT_EQ(g_pSoundList, nullptr);
}

TEST_F(PulledSound, APlayHoldsExactlyOneCacheLockUntilItStops)
{
    Start();
    CxWave wave;
    Give(wave, RampWav(kFrames));
    EXPECT_EQ(wave.GetLockCount(), 0);
    wave.Play();
    EXPECT_EQ(wave.GetLockCount(), 1);
    wave.Play(); // stops first
    EXPECT_EQ(wave.GetLockCount(), 1);
    wave.Stop();
    wave.Stop();
    EXPECT_EQ(wave.GetLockCount(), 0);

    // Queue starts and loop repeats lock too, and the end unlocks.
    wave.m_nPlayFlags = KIV_SOUND_QUEUED;
    wave.m_nLoopCount = 2;
    wave.Play();
    EXPECT_EQ(wave.GetLockCount(), 1);
    Pull(kFrames);
    UpdateAllSounds();
    EXPECT_TRUE(wave.IsPlaying());
    EXPECT_EQ(wave.GetLockCount(), 1);
    Pull(kFrames);
    UpdateAllSounds();
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.GetLockCount(), 0);

    // Unload-after-release drops the data with the sample, once.
    wave.m_nPlayFlags = KIV_SOUND_UNLOAD;
    wave.m_nLoopCount = 1;
    wave.Play();
    wave.Stop();
    EXPECT_EQ(wave.GetLockCount(), 0);
    EXPECT_FALSE(wave.IsLoaded());
    wave.Play(); // nothing to play and no file to read again
    EXPECT_FALSE(wave.IsPlaying());
    EXPECT_EQ(wave.GetLockCount(), 0);
}

TEST_F(PulledSound, UnloadedQueuedSoundReadsItsFileAgainAndKeepsItsPlaceInTheQueue)
{
    Start(1);
    kivtest::TempFolder folder;
    const std::string path = folder / "again.wav";
    const Bytes file = RampWav(kFrames);
    kivtest::WriteBytes(path, std::string(file.begin(), file.end()));

    CxWave blocker; // first in the list: it ends before the others are looked at
    CxWave wave, after;
    wave.m_pfnCallback = RecordCompletion;
    wave.SetVolume(KIV_MAX_VOLUME);
    ASSERT_EQ(wave.Load(path.c_str()), 0);
    wave.m_nPlayFlags = KIV_SOUND_UNLOAD | KIV_SOUND_QUEUED;
    wave.Play();
    wave.Stop(); // the data go with the sample
    EXPECT_FALSE(wave.IsLoaded());

    // The blocker holds the queue while the unloaded sound waits behind it.
    Give(blocker, RampWav(kFrames));
    blocker.m_nPlayFlags = KIV_SOUND_QUEUED;
    blocker.Play();
    wave.Play();
    Give(after, RampWav(kFrames), KIV_SOUND_QUEUED);
    after.Play();
    Pull(kFrames);
    UpdateAllSounds(); // the blocker ends; the wave reads its file and starts
    EXPECT_TRUE(wave.IsLoaded());
    EXPECT_TRUE(wave.IsPlaying());
    EXPECT_TRUE(wave.IsQueued());
    EXPECT_FALSE(after.IsPlaying()); // still behind it
    UpdateAllSounds();
    EXPECT_FALSE(after.IsPlaying());
    EXPECT_EQ(Pull(kFrames), Ramp(kFrames, 100, 10));
}

TEST_F(PulledSound, VolumesAreClampedTo0To127)
{
    Start();
    CxWave wave;
    Give(wave, RampWav(kFrames));
    wave.Play();
    const struct {
        int32_t asked, kept;
        float level;
    } cases[] = {{-5, 0, 0.0f}, {0, 0, 0.0f}, {100, 100, 100.0f / 127}, {127, 127, 1.0f}, {500, 127, 1.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        wave.SetVolume(c.asked);
        EXPECT_EQ(wave.GetVolume(), c.kept);
        float left = -1, right = -1;
        PlatSoundGetSampleVolumeLevels(wave.m_hSample, &left, &right);
        EXPECT_NEAR(left, c.level, 1e-6);
        EXPECT_NEAR(right, c.level, 1e-6);
        // A start takes the volume too.
        wave.Play();
        PlatSoundGetSampleVolumeLevels(wave.m_hSample, &left, &right);
        EXPECT_NEAR(left, c.level, 1e-6);

        SetMasterVolume(c.asked);
        EXPECT_EQ(GetMasterVolume(), c.kept);
    }
}

TEST_F(PulledSound, LoadReadsTheFileAndItsNameGivesTheDataForm)
{
    Start();
    kivtest::TempFolder folder;
    const struct {
        const char* name;
        uint32_t form;
    } cases[] = {{"a.mp3", KIV_SOUND_MP3}, {"B.Raw", KIV_SOUND_RAW}, {"c.wav", 0}, {"d.MP3.raw", KIV_SOUND_MP3}};
    CxWave wave;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        kivtest::WriteBytes(path, "0123456789");
        ASSERT_EQ(wave.Load(path.c_str()), 0);
        EXPECT_EQ(wave.m_nPlayFlags & (KIV_SOUND_MP3 | KIV_SOUND_RAW), c.form);
        EXPECT_STREQ(wave.GetName(), path.c_str());
        ASSERT_EQ(wave.m_nSize, 10u);
        EXPECT_EQ(std::string(static_cast<const char*>(wave.m_pData), 10), "0123456789");
    }

    const std::string missing = folder / "missing.wav";
    EXPECT_EQ(wave.Load(missing.c_str()), KIV_ERR_OPEN);
    EXPECT_FALSE(wave.IsLoaded());
    ASSERT_FALSE(m_errors.Reports().empty());
    EXPECT_EQ(m_errors.Reports().back().code, KIV_ERR_OPEN);
    EXPECT_EQ(m_errors.Reports().back().text, "Could not open sound file: " + missing);
    // With the error set, the sound does nothing more.
    const std::string good = folder / "c.wav";
    EXPECT_EQ(wave.Load(good.c_str()), KIV_ERR_OPEN);
    EXPECT_FALSE(wave.IsLoaded());
}

TEST_F(PulledSound, StartSoundReadsTheDeviceSettings)
{
    SoundSettings settings;
    settings.Set("Engine.Sound", "NumChannels", 2).Set("Engine.Sound", "MasterVolume", 64);
    ASSERT_EQ(StartSound(nullptr), 0);
    EXPECT_EQ(GetMasterVolume(), 64);
    CxWave wave;
    Give(wave, wavbytes::Pcm16Wav(22050, 1, {1000, 2000}));
    wave.Play();
    // Stereo output: the mono sample in both channels, at 64/127 of the master.
    std::vector<int16_t> out(4, 0);
    ASSERT_EQ(PlatSoundPull(g_pSoundDriver, out.data(), 2), 2u);
    EXPECT_NEAR(out[0], 1000 * 64 / 127, 2);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_NEAR(out[2], 2000 * 64 / 127, 2);
}

TEST_F(PulledSound, WithoutADeviceEveryPlayCompletesAtOnce)
{
    SoundSettings settings;
    settings.Set("Engine.Sound", "NumChannels", 3); // no such device
    ST_SOUND_SETTINGS record = {8, 22050, 16, 1};
    testing::internal::CaptureStdout();
    EXPECT_EQ(StartSound(&record), KIV_ERR_UNKNOWN);
    // Not reported as an error, but the player is told in one trace line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "No sound device: playing without sound\n");
    EXPECT_EQ(g_pSoundDriver, nullptr);
    EXPECT_FALSE(g_bSoundOn);
    EXPECT_TRUE(m_errors.Reports().empty());
    EXPECT_EQ(GetMasterVolume(), -1);

    CxWave wave;
    Give(wave, RampWav(kFrames));
    for (uint32_t flags : std::initializer_list<uint32_t>{0, KIV_SOUND_WAIT, KIV_SOUND_EXCLUSIVE}) {
        SCOPED_TRACE(flags);
        Completions().clear();
        wave.m_nPlayFlags = flags;
        wave.Play();
        UpdateAllSounds();
        EXPECT_EQ(CompletionsOf(&wave), 1);
        EXPECT_TRUE(wave.IsDone());
    }
    CxWave* once = new CxWave;
    Give(*once, RampWav(kFrames), KIV_SOUND_AUTODELETE);
    once->Play();
    UpdateAllSounds();
    EXPECT_FALSE(InSoundList(once));
}

TEST_F(PulledSound, StopSoundReleasesEverySampleBeforeTheDriverCloses)
{
    Start();
    CxWave* wave = new CxWave;
    Give(*wave, RampWav(kFrames));
    wave->Play();
    ASSERT_NE(wave->m_hSample, nullptr);
    StopSound();
    EXPECT_EQ(wave->m_hSample, nullptr);
    EXPECT_EQ(wave->GetLockCount(), 0);
    delete wave; // touches no handle of the closed driver
}

} // namespace
