// Shared state and helpers of the sound layer's files (PlatSound*.cpp, PlatWavInfo,
// PlatAdpcm, PlatMp3).  Not for the engine: it includes PlatSound.h.
#pragma once
#include "platform/PlatSound.h"

#include <cstddef>
#include <cstdint>

// Frames the mixer renders per pass into its accumulator.
const uint32_t kPlatMixChunkFrames = 256;

// Decoded sample data: interleaved 16-bit frames of one or two channels, owned by
// whoever holds the struct (malloc'd).
struct PlatPcm {
    int16_t* frames = nullptr;
    uint32_t count = 0; // frames
    int channels = 0;
    int32_t rate = 0;
};
void PlatPcmFree(PlatPcm& pcm);

struct PlatSoundSample {
    PlatSoundDriver* driver = nullptr;
    int allocated = 0;

    // Main thread only: bytes given by address, decoded at the next start.
    uint8_t* raw = nullptr;
    size_t rawSize = 0;
    int rawPending = 0;
    int type = PLAT_SAMPLE_MONO_16;

    // Shared with the mixer: touched under the device lock.
    PlatPcm pcm;
    int status = PLAT_SAMPLE_FREE;
    int32_t rate = 0;
    uint64_t step = 0;     // source frames per output frame, 32.32 fixed point
    uint64_t position = 0; // source frame, 32.32 fixed point
    int32_t loopCount = 1;
    int32_t playsLeft = 0; // including the current one; unused when looping without end
    float levelLeft = 1.0f;
    float levelRight = 1.0f;
    int32_t gainLeft = 32768; // levels as 1.15 fixed point
    int32_t gainRight = 32768;
};

struct PlatSoundDriver {
    PlatSoundDriver* next = nullptr; // the layer's list of open drivers
    uint32_t device = 0;             // SDL audio device; 0 for a pull-mode driver
    int32_t rate = 0;
    int bits = 16;
    int channels = 1;
    float master = 1.0f;
    int32_t masterGain = 32768;
    int32_t mix[kPlatMixChunkFrames * 2] = {}; // accumulator, so the mixer never allocates
    PlatSoundSample samples[PLAT_SOUND_SAMPLE_HANDLES];
};

// Frees a sample's data, given and decoded (main thread, the mixer no longer using it).
void PlatSoundFreeSampleData(PlatSoundSample& sample);

// Level 0.0-1.0 (clamped, NaN = 0) as 1.15 fixed point.
int32_t PlatSoundGain(float level, float* clamped);

// Last-error text, printf-style; always returns 0 so failures can `return PlatSoundFail(...)`.
int PlatSoundFail(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Locks the driver's device for the life of the object (nothing for pull mode).
class PlatSoundLock {
public:
    explicit PlatSoundLock(PlatSoundDriver* driver);
    ~PlatSoundLock();
    PlatSoundLock(const PlatSoundLock&) = delete;
    PlatSoundLock& operator=(const PlatSoundLock&) = delete;

private:
    uint32_t m_device;
};

// Renders frames into out in the driver's format.  The caller holds the device lock
// (SDL's callback does).
void PlatSoundMix(PlatSoundDriver* driver, uint8_t* out, uint32_t frames);

// ---- decoders into PlatPcm (each returns 1, or 0 with the last error) ----

// Interleaved 8-bit unsigned or 16-bit little-endian signed samples.
int PlatDecodePcm(const uint8_t* data, size_t size, int bits, int channels, PlatPcm& out);
// IMA ADPCM blocks of blockAlign bytes; at most maxFrames frames are kept.
int PlatDecodeAdpcm(const uint8_t* data, size_t size, int channels, uint32_t blockAlign, uint32_t maxFrames,
                    PlatPcm& out);
// A RIFF WAVE file (PCM or IMA ADPCM).
int PlatDecodeWav(const uint8_t* file, size_t size, PlatPcm& out);
// An MPEG audio stream (junk and tags around the frames are skipped).
int PlatDecodeMp3(const uint8_t* data, size_t size, PlatPcm& out);

// ---- RIFF writing ----

// A RIFF WAVE file of "fmt " (fmtSize bytes), an optional "fact" with the frame count
// and "data"; malloc'd.  Returns 1, or 0 with the last error.
int PlatWriteWav(const uint8_t* fmt, uint32_t fmtSize, const uint32_t* factFrames, const uint8_t* data, size_t dataSize,
                 void** file, size_t* fileSize);

// Little-endian field access.
inline uint16_t PlatGet16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
inline uint32_t PlatGet32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}
inline void PlatPut16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void PlatPut32(uint8_t* p, uint32_t v)
{
    PlatPut16(p, v);
    PlatPut16(p + 2, v >> 16);
}
