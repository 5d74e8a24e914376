// Sample data in their given forms (PCM, RIFF WAVE files) decoded into the 16-bit
// frames that the mixer plays.
#include "platform/PlatSoundInternal.h"

#include <cstdlib>

// Turns bare PCM bytes and RIFF WAVE files into malloc'd, interleaved 16-bit frames held in a
// PlatPcm. A WAVE file is parsed first, its sample bytes then go to the ADPCM or the PCM decoder
// by format, and the rate is filled in last; bare PCM leaves the rate at 0. Both decoders here
// reset their output without freeing it, so frames it still owns must go through PlatPcmFree
// first.
void PlatPcmFree(PlatPcm& pcm)
{
    std::free(pcm.frames);
    pcm = PlatPcm{};
}

int PlatDecodePcm(const uint8_t* data, size_t size, int bits, int channels, PlatPcm& out)
{
    out = PlatPcm{};
    if (bits != 8 && bits != 16)
        return PlatSoundFail("PCM with %d bits per sample is not supported", bits);
    if (channels < 1 || channels > 2)
        return PlatSoundFail("PCM with %d channels is not supported", channels);
    const size_t frameBytes = static_cast<size_t>(bits / 8) * channels;
    // Rounds down, dropping a trailing partial frame: 10 bytes of 16-bit stereo, at 4 bytes per
    // frame, give 2 frames.
    const size_t count = data ? size / frameBytes : 0;
    if (count == 0)
        return PlatSoundFail("The PCM data hold no complete frame");
    if (count > UINT32_MAX)
        return PlatSoundFail("The PCM data are too long");
    int16_t* frames = static_cast<int16_t*>(std::malloc(count * channels * sizeof(int16_t)));
    if (!frames)
        return PlatSoundFail("Out of memory for %zu frames", count);
    const size_t values = count * channels;
    if (bits == 8) {
        // Unsigned 8-bit is centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
        for (size_t i = 0; i < values; ++i)
            frames[i] = static_cast<int16_t>((data[i] - 128) * 256); // unsigned 8-bit
    } else {
        for (size_t i = 0; i < values; ++i)
            frames[i] = static_cast<int16_t>(PlatGet16(data + 2 * i));
    }
    out.frames = frames;
    out.count = static_cast<uint32_t>(count);
    out.channels = channels;
    return 1;
}

int PlatDecodeWav(const uint8_t* file, size_t size, PlatPcm& out)
{
    out = PlatPcm{};
    PlatWavInfo info;
    if (!PlatSoundWavInfo(file, size, &info))
        return 0;
    // The upper bound keeps the cast to the signed rate below from turning negative.
    if (info.rate == 0 || info.rate > INT32_MAX)
        return PlatSoundFail("Invalid WAV file: sample rate %u", info.rate);
    int ok;
    if (info.adpcm) {
        if (info.bits != 4)
            return PlatSoundFail("IMA ADPCM with %u bits per sample is not supported", info.bits);
        ok = PlatDecodeAdpcm(info.data, info.length, info.channels, info.blockAlign, info.samples, out);
    } else if (info.formatTag == PLAT_WAV_FORMAT_PCM) {
        ok = PlatDecodePcm(info.data, info.length, info.bits, info.channels, out);
    } else {
        return PlatSoundFail("WAV format tag 0x%x is not supported", info.formatTag);
    }
    if (ok)
        out.rate = static_cast<int32_t>(info.rate);
    return ok;
}
