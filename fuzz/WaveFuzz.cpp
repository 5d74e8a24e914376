// Fuzz target: the wave loader and the sound layer under it, on a pull-mode driver
// (no device; the mix is made when asked).  The first byte picks the file name the
// data are loaded under: ".wav" (the RIFF walk: raw PCM and IMA ADPCM), ".mp3" (the
// ID3 skip and the decoder) or ".raw"; the rest is the file.  The loaded sound is
// inspected, played and mixed, and the in-place effects run over it.
#include "fuzz/FuzzFile.h"
#include "app/sound/CxWave.h"
#include "foundation/kivmisc.h"
#include "platform/PlatSound.h"

#include <vector>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    PlatSoundSetPullMode(1);
    ST_SOUND_SETTINGS settings = {8, 22050, 16, 1};
    if (StartSound(&settings) != 0 || !g_pSoundDriver)
        std::abort();
    SetMasterVolume(KIV_MAX_VOLUME);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const char* const names[] = {".wav", ".wav", ".mp3", ".raw"};
    const uint8_t pick = data[0];
    fuzzfile::InputFile file(data + 1, size - 1, names[pick & 3]);
    CxWave wave;
    wave.SetVolume(KIV_MAX_VOLUME);
    if (wave.Load(file.Path()) != 0)
        return 0;
    ST_WAVEINFO info;
    wave.GetWaveInfo(&info);
    wave.IsCompressed();
    if (pick & 0x10)
        wave.SetPlaybackRate(11025);
    if (wave.Play() == 0) {
        std::vector<int16_t> mix(4096);
        PlatSoundPull(g_pSoundDriver, mix.data(), static_cast<uint32_t>(mix.size()));
        wave.GetPlaybackRate();
        wave.Stop();
    }
    if (!(wave.m_nPlayFlags & KIV_SOUND_MP3)) {
        wave.Reverse();
        wave.ApplyTremolo(3.0f, 0.5f, 0.8f);
        if (pick & 0x20)
            wave.CompressADPCM();
        else
            wave.DecompressADPCM();
        wave.GetWaveInfo(&info);
        if (wave.Play() == 0) {
            std::vector<int16_t> mix(1024);
            PlatSoundPull(g_pSoundDriver, mix.data(), static_cast<uint32_t>(mix.size()));
            wave.Stop();
        }
    }
    wave.Unload();
    return 0;
}
