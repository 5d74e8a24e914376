// The mixer: every playing sample, resampled to the driver's rate by linear
// interpolation and scaled by its levels, is summed; the sum is scaled by the master
// volume and saturated to 16 bits.  Runs on SDL's audio thread under the device lock
// (or in PlatSoundPull) and allocates nothing.
#include "platform/PlatSoundInternal.h"

#include <cassert>

namespace {

// Whether another play follows the current one.
bool Repeats(const PlatSoundSample& s) { return s.loopCount == 0 || s.playsLeft > 1; }

// Past the end: wraps into the next play (as many as the step skipped), or ends.
bool Wrap(PlatSoundSample& s)
{
    const uint64_t end = static_cast<uint64_t>(s.pcm.count) << 32;
    const uint64_t plays = s.position / end;
    if (s.loopCount != 0) {
        if (static_cast<uint64_t>(s.playsLeft) <= plays)
            return false;
        s.playsLeft -= static_cast<int32_t>(plays);
    }
    s.position %= end;
    return true;
}

void MixSample(PlatSoundSample& s, int32_t* acc, uint32_t frames, int outChannels)
{
    const int16_t* pcm = s.pcm.frames;
    const uint32_t count = s.pcm.count;
    const int ch = s.pcm.channels;
    const uint64_t end = static_cast<uint64_t>(count) << 32;
    assert(pcm && count > 0 && s.position < end);
    for (uint32_t i = 0; i < frames; ++i) {
        const uint32_t at = static_cast<uint32_t>(s.position >> 32);
        const uint32_t next = at + 1 < count ? at + 1 : (Repeats(s) ? 0 : at);
        const int64_t frac = static_cast<int64_t>((s.position >> 16) & 0xFFFF);
        const int16_t* a = pcm + static_cast<size_t>(at) * ch;
        const int16_t* b = pcm + static_cast<size_t>(next) * ch;
        int32_t left = a[0] + static_cast<int32_t>(((b[0] - a[0]) * frac) >> 16);
        int32_t right = ch == 2 ? a[1] + static_cast<int32_t>(((b[1] - a[1]) * frac) >> 16) : left;
        left = (left * s.gainLeft) >> 15;
        right = (right * s.gainRight) >> 15;
        if (outChannels == 2) {
            acc[2 * i] += left;
            acc[2 * i + 1] += right;
        } else {
            acc[i] += (left + right) >> 1;
        }
        s.position += s.step;
        if (s.position >= end && !Wrap(s)) {
            s.status = PLAT_SAMPLE_DONE;
            s.position = 0;
            return;
        }
    }
}

// The accumulated value scaled by the master volume, saturated to 16 bits.
int32_t Output(int32_t sum, int32_t masterGain)
{
    const int64_t v = (static_cast<int64_t>(sum) * masterGain) >> 15;
    return v > 32767 ? 32767 : (v < -32768 ? -32768 : static_cast<int32_t>(v));
}

} // namespace

void PlatSoundMix(PlatSoundDriver* d, uint8_t* out, uint32_t frames)
{
    const int ch = d->channels;
    while (frames > 0) {
        const uint32_t n = frames < kPlatMixChunkFrames ? frames : kPlatMixChunkFrames;
        const uint32_t values = n * static_cast<uint32_t>(ch);
        for (uint32_t i = 0; i < values; ++i)
            d->mix[i] = 0;
        for (PlatSoundSample& s : d->samples)
            if (s.status == PLAT_SAMPLE_PLAYING)
                MixSample(s, d->mix, n, ch);
        if (d->bits == 16) {
            int16_t* dst = reinterpret_cast<int16_t*>(out);
            for (uint32_t i = 0; i < values; ++i)
                dst[i] = static_cast<int16_t>(Output(d->mix[i], d->masterGain));
        } else {
            for (uint32_t i = 0; i < values; ++i)
                out[i] = static_cast<uint8_t>((Output(d->mix[i], d->masterGain) >> 8) + 128);
        }
        out += values * (d->bits / 8);
        frames -= n;
    }
}
