// Not part of the test run: scripts/render-sound runs it with SDL's disk audio
// driver to render one sound to a file.  It plays the sound that KIV_RENDER_SOUND
// names, or a 440 Hz tone of half a second, through the engine to its end.
#include "tests/support/CxSoundTestSupport.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

using namespace soundtest;

namespace {

Bytes ToneWav()
{
    std::vector<int16_t> tone;
    for (int i = 0; i < 11025; i++)
        tone.push_back(static_cast<int16_t>(std::lround(16000 * std::sin(i * 440.0 * 6.283185307179586 / 22050))));
    return wavbytes::Pcm16Wav(22050, 1, tone);
}

TEST(SoundRender, DISABLED_PlaysOneSoundToItsEnd)
{
    kivtest::ErrorRecorder errors;
    ASSERT_EQ(StartSound(nullptr), 0) << PlatSoundLastError();
    SetMasterVolume(KIV_MAX_VOLUME);
    {
        CxWave wave;
        wave.SetVolume(KIV_MAX_VOLUME);
        const char* path = std::getenv("KIV_RENDER_SOUND");
        const Bytes tone = ToneWav();
        if (path && *path)
            ASSERT_EQ(wave.Load(path), 0) << path;
        else
            ASSERT_EQ(wave.SetData(tone.data(), static_cast<uint32_t>(tone.size()), 1), 0);
        wave.m_nPlayFlags |= KIV_SOUND_WAIT;
        EXPECT_EQ(wave.Play(), 0);
        std::printf("rendered %s: %u bytes of data\n", path && *path ? path : "a 440 Hz tone", wave.m_nSize);
    }
    for (const kivtest::Report& r : errors.Reports())
        ADD_FAILURE() << r.code << ": " << r.text;
    StopSound();
}

} // namespace
