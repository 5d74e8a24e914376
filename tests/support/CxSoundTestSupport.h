// Test helpers for the sound classes: a fixture that starts the sound system on a
// pull-mode driver (the test makes the mix, so plays end exactly when it says),
// completion-callback records, and a few WAV builders on top of the platform tests'.
#pragma once
#include "app/sound/CxSound.h"
#include "app/sound/CxWave.h"
#include "foundation/CxOption.h"
#include "platform/PlatSound.h"
#include "tests/support/FileTestSupport.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace soundtest {

using wavbytes::Bytes;

// Every completion callback, in order.
inline std::vector<CxSound*>& Completions()
{
    static std::vector<CxSound*> calls;
    return calls;
}

inline void RecordCompletion(int32_t code, CxSound* sound)
{
    EXPECT_EQ(code, 0);
    Completions().push_back(sound);
}

inline int CompletionsOf(CxSound* sound)
{
    return static_cast<int>(std::count(Completions().begin(), Completions().end(), sound));
}

inline bool InSoundList(CxSound* sound)
{
    for (CxSound* s = g_pSoundList; s; s = static_cast<CxSound*>(s->next))
        if (s == sound)
            return true;
    return false;
}

inline std::vector<int16_t> Ramp(int n, int start, int step)
{
    std::vector<int16_t> v;
    for (int i = 0; i < n; ++i)
        v.push_back(static_cast<int16_t>(start + i * step));
    return v;
}

// A 16-bit mono file of `frames` frames at the driver's default rate.
inline Bytes RampWav(int frames, int start = 100, int step = 10)
{
    return wavbytes::Pcm16Wav(22050, 1, Ramp(frames, start, step));
}

// A wave holding a copy of the file at full volume, with the completion recorder.
inline void Give(CxWave& wave, const Bytes& file, uint32_t flags = 0)
{
    wave.m_nPlayFlags = flags;
    wave.m_pfnCallback = RecordCompletion;
    wave.SetVolume(KIV_MAX_VOLUME);
    ASSERT_EQ(wave.SetData(file.data(), static_cast<uint32_t>(file.size()), 0), 0);
}

// Settings for StartSound, kept in g_pAppOptions while the object lives.
class SoundSettings {
public:
    SoundSettings() : m_previous(g_pAppOptions) { g_pAppOptions = &m_options; }
    ~SoundSettings() { g_pAppOptions = m_previous; }
    SoundSettings(const SoundSettings&) = delete;
    SoundSettings& operator=(const SoundSettings&) = delete;

    SoundSettings& Set(const char* section, const char* key, int32_t value)
    {
        m_options.SetInt(section, key, value);
        return *this;
    }

private:
    CxOptions m_options;
    CxOptions* m_previous;
};

// The sound system on a pull-mode driver: 22050 Hz, 16 bits, mono.
class PulledSound : public ::testing::Test {
protected:
    void SetUp() override
    {
        Completions().clear();
        PlatSoundSetPullMode(1);
    }
    void TearDown() override
    {
        StopSound();
        PlatSoundSetPullMode(0);
    }

    void Start(int32_t queues = 8)
    {
        ST_SOUND_SETTINGS settings = {queues, 22050, 16, 1};
        ASSERT_EQ(StartSound(&settings), 0);
        ASSERT_NE(g_pSoundDriver, nullptr);
        SetMasterVolume(KIV_MAX_VOLUME); // the mix is the samples themselves
    }

    // The next frames of the mix (mono).
    std::vector<int16_t> Pull(uint32_t frames)
    {
        std::vector<int16_t> out(frames, 12345);
        EXPECT_EQ(PlatSoundPull(g_pSoundDriver, out.data(), frames), frames);
        return out;
    }

    kivtest::ErrorRecorder m_errors;
};

} // namespace soundtest
