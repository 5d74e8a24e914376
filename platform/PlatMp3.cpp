// MPEG audio decoded through libmpg123 from memory into 16-bit frames.  mpg123 skips
// tags and junk between frames itself; the stream's first format holds, and decoding
// stops where the format would change.
#include "platform/PlatSoundInternal.h"

#include <mpg123.h>

#include <cstdlib>
#include <cstring>

namespace {

// Larger decoded results are refused (about 50 minutes of 44.1 kHz stereo).
const size_t kMaxDecodedBytes = size_t(512) << 20;

struct Output {
    uint8_t* bytes = nullptr;
    size_t used = 0;
    size_t capacity = 0;

    ~Output() { std::free(bytes); }
    bool Reserve(size_t more)
    {
        if (capacity - used >= more)
            return true;
        size_t want = capacity ? capacity * 2 : 64 * 1024;
        while (want - used < more)
            want *= 2;
        void* grown = std::realloc(bytes, want);
        if (!grown)
            return false;
        bytes = static_cast<uint8_t*>(grown);
        capacity = want;
        return true;
    }
};

struct Decoder {
    mpg123_handle* handle = nullptr;
    ~Decoder()
    {
        if (handle)
            mpg123_delete(handle);
    }
};

bool OpenDecoder(Decoder& d)
{
    int error = MPG123_OK;
    d.handle = mpg123_new(nullptr, &error);
    if (!d.handle)
        return PlatSoundFail("MP3 decoder: %s", mpg123_plain_strerror(error));
    // Only 16-bit signed output at the stream's own rate and channel count.
    if (mpg123_param(d.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0) != MPG123_OK ||
        mpg123_format_none(d.handle) != MPG123_OK ||
        mpg123_format2(d.handle, 0, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16) != MPG123_OK ||
        mpg123_open_feed(d.handle) != MPG123_OK)
        return PlatSoundFail("MP3 decoder: %s", mpg123_strerror(d.handle));
    return true;
}

} // namespace

int PlatDecodeMp3(const uint8_t* data, size_t size, PlatPcm& out)
{
    out = PlatPcm{};
    if (!data || size == 0)
        return PlatSoundFail("MP3 data are empty");
    Decoder d;
    if (!OpenDecoder(d))
        return 0;
    if (mpg123_feed(d.handle, data, size) != MPG123_OK)
        return PlatSoundFail("MP3 decoder: %s", mpg123_strerror(d.handle));

    Output pcm;
    long rate = 0;
    int channels = 0;
    for (;;) {
        if (!pcm.Reserve(32 * 1024))
            return PlatSoundFail("Out of memory for decoded MP3 data");
        size_t done = 0;
        int result = mpg123_read(d.handle, pcm.bytes + pcm.used, pcm.capacity - pcm.used, &done);
        pcm.used += done;
        if (result == MPG123_NEW_FORMAT) {
            long newRate = 0;
            int newChannels = 0, encoding = 0;
            mpg123_getformat(d.handle, &newRate, &newChannels, &encoding);
            if (channels && (newRate != rate || newChannels != channels))
                break; // keep what the first format gave
            rate = newRate;
            channels = newChannels;
            continue;
        }
        if (result == MPG123_OK && pcm.used <= kMaxDecodedBytes)
            continue;
        if (result == MPG123_OK)
            return PlatSoundFail("The decoded MP3 data would exceed %zu bytes", kMaxDecodedBytes);
        break; // all input used (MPG123_NEED_MORE), the end, or a damaged stream
    }
    if (channels < 1 || channels > 2 || rate <= 0)
        return PlatSoundFail("No MPEG audio frames found in the MP3 data");
    const size_t frameBytes = 2u * channels;
    const size_t count = pcm.used / frameBytes;
    if (count == 0 || count > UINT32_MAX)
        return PlatSoundFail("No MPEG audio frames found in the MP3 data");
    // mpg123 writes native-endian 16-bit words; hand the buffer over as frames.
    out.frames = reinterpret_cast<int16_t*>(pcm.bytes);
    pcm.bytes = nullptr;
    out.count = static_cast<uint32_t>(count);
    out.channels = channels;
    out.rate = static_cast<int32_t>(rate);
    return 1;
}
