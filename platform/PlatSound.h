// Digital sound for the engine: a driver that mixes sample handles into the sound
// device (SDL2 audio), with WAV parsing, IMA ADPCM conversion and MP3 decoding.
// Main thread only; the mixer itself runs on SDL's audio thread.
#pragma once
#include <cstddef>
#include <cstdint>

struct PlatSoundDriver; // an open output device with its pool of sample handles
struct PlatSoundSample; // one sample handle of a driver's pool

// Sample handles per driver; allocating one more fails.
const int PLAT_SOUND_SAMPLE_HANDLES = 32;

// How PlatSoundOpenDriver looks for a device.
enum PlatSoundDriverKind {
    PLAT_SOUND_DRIVER_DEFAULT = 0,   // SDL's own choice of audio back-end
    PLAT_SOUND_DRIVER_ALTERNATE = 1, // that, then every other real back-end in turn
};

// Preferences: they apply to drivers opened afterwards and last for the process.
enum PlatSoundPreference {
    // Nonzero: the device may run at its own rate (the mixer resamples to it)
    // instead of SDL converting from the rate asked for.  Default 0.
    PLAT_SOUND_PREF_DEVICE_RATE = 15,
    // Device buffer length in fragments of 128 frames, 1 to 64.  Default 8.
    PLAT_SOUND_PREF_MIX_FRAGMENTS = 42,
};

// Layout of data given by address (PlatSoundSetSampleType).
enum PlatSampleType {
    PLAT_SAMPLE_MONO_8 = 0,
    PLAT_SAMPLE_MONO_16 = 1,
    PLAT_SAMPLE_STEREO_8 = 2,
    PLAT_SAMPLE_STEREO_16 = 3,
    PLAT_SAMPLE_ADPCM_MONO = 5, // IMA ADPCM blocks of 512 bytes per channel
    PLAT_SAMPLE_ADPCM_STEREO = 7,
};

// PlatSoundSampleStatus.
enum PlatSampleStatus {
    PLAT_SAMPLE_FREE = 1, // not allocated
    PLAT_SAMPLE_DONE = 2, // allocated, not started or played to its end
    PLAT_SAMPLE_PLAYING = 4,
    PLAT_SAMPLE_STOPPED = 8, // stopped in the middle; resume continues there
};

const uint16_t PLAT_WAV_FORMAT_PCM = 1;
const uint16_t PLAT_WAV_FORMAT_IMA_ADPCM = 0x11;

// What PlatSoundWavInfo finds in a RIFF WAVE file.
struct PlatWavInfo {
    uint16_t formatTag;  // the "fmt " chunk's format tag
    const uint8_t* data; // first byte of the sample data (inside the file)
    uint32_t rate;       // Hz
    uint32_t length;     // bytes of sample data
    uint32_t samples;    // IMA ADPCM: frames ("fact", else from the blocks); else length * 8 / bits
    uint16_t bits;       // per sample (4 for IMA ADPCM)
    uint16_t channels;
    uint16_t blockAlign;
    uint32_t adpcm; // 1 for IMA ADPCM
};

// ---- the layer and its drivers ----

// Starts the layer; returns 1.  PlatSoundShutdown closes every driver still open and
// may be called again (or without a start-up).
int PlatSoundStartup();
void PlatSoundShutdown();

// Sets a preference and returns its previous value; unknown ones return -1.
int32_t PlatSoundSetPreference(int preference, int32_t value);

// Text of the last failure of any call ("" when none); PlatSoundSetLastError("") clears it.
const char* PlatSoundLastError();
void PlatSoundSetLastError(const char* text);

// Opens the sound device for output at rate Hz, 8 or 16 bits, 1 or 2 channels.
// Null, with the reason as the last error, when the layer is not started, the format
// is not supported or no device can be opened.
PlatSoundDriver* PlatSoundOpenDriver(int32_t rate, int bits, int channels, int kind);
// Stops the device and releases every sample handle of the driver.
void PlatSoundCloseDriver(PlatSoundDriver* driver);

// Master volume 0.0-1.0 (clamped), applied to the mix of all samples; default 1.0.
// Get returns 0 without a driver.
void PlatSoundSetMasterVolume(PlatSoundDriver* driver, float level);
float PlatSoundGetMasterVolume(PlatSoundDriver* driver);

// ---- sample handles ----

// A handle from the driver's pool, initialised; null (with the last error) when all
// are in use.  Release stops it, drops its data and returns it to the pool.
PlatSoundSample* PlatSoundAllocateSample(PlatSoundDriver* driver);
void PlatSoundReleaseSample(PlatSoundSample* sample);

// Back to the defaults: no data, done, mono 16-bit at the driver's rate, one play,
// both levels 1.0.
void PlatSoundInitSample(PlatSoundSample* sample);

// Sample data.  Each form copies (and decodes) the caller's bytes, which may be freed
// as soon as the call returns, and sets the sample done at position 0.  Each returns
// 1, or 0 with the last error; on failure the sample keeps no data.
// A whole RIFF WAVE file in memory: PCM 8 or 16 bits or IMA ADPCM, mono or stereo;
// the playback rate becomes the file's.
int PlatSoundSetSampleFile(PlatSoundSample* sample, const void* file, size_t size);
// A whole file whose kind the name's extension gives: ".mp3" (MPEG audio, the rate
// becomes the stream's) or ".wav" (as PlatSoundSetSampleFile).
int PlatSoundSetSampleNamedFile(PlatSoundSample* sample, const char* name, const void* data, size_t size);
// Bare samples laid out as the sample type says (set it before the start).
int PlatSoundSetSampleAddress(PlatSoundSample* sample, const void* samples, size_t size);
// Layout of address data (PlatSampleType); returns 0 for an unknown type.
int PlatSoundSetSampleType(PlatSoundSample* sample, int type);

// Playback rate in Hz (1 to 1000000; other values are refused); it may change while
// the sample plays.  Get returns 0 for a null handle.
void PlatSoundSetSamplePlaybackRate(PlatSoundSample* sample, int32_t rate);
int32_t PlatSoundGetSamplePlaybackRate(PlatSoundSample* sample);

// Plays per start: n >= 1 plays n times, 0 repeats without end (below 0: once).
void PlatSoundSetSampleLoopCount(PlatSoundSample* sample, int32_t count);
int32_t PlatSoundGetSampleLoopCount(PlatSoundSample* sample);

// Left and right levels 0.0-1.0 (clamped; NaN gives 0).  A mono device hears their mean.
void PlatSoundSetSampleVolumeLevels(PlatSoundSample* sample, float left, float right);
void PlatSoundGetSampleVolumeLevels(PlatSoundSample* sample, float* left, float* right);

// Start plays from the beginning (1, or 0 with the last error when there are no
// data); stop halts and keeps the position; resume continues a stopped sample.
int PlatSoundStartSample(PlatSoundSample* sample);
void PlatSoundStopSample(PlatSoundSample* sample);
void PlatSoundResumeSample(PlatSoundSample* sample);
// PlatSampleStatus; PLAT_SAMPLE_FREE for a null handle.
int PlatSoundSampleStatus(PlatSoundSample* sample);

// ---- WAV files and ADPCM ----

// Reads the format and finds the sample data of a RIFF WAVE file of size bytes.
// Returns 1, or 0 (info zeroed, reason in the last error) when the data are not a
// WAVE file, lack "fmt " or "data", or a chunk runs past the end.
int PlatSoundWavInfo(const void* data, size_t size, PlatWavInfo* info);

// Convert the data that info describes into a new RIFF WAVE file: 8- or 16-bit PCM
// to IMA ADPCM, or IMA ADPCM to 16-bit PCM.  The file is the layer's; free it with
// PlatSoundFree.  Return 1, or 0 with the last error.
int PlatSoundCompressAdpcm(const PlatWavInfo* info, void** file, size_t* size);
int PlatSoundDecompressAdpcm(const PlatWavInfo* info, void** file, size_t* size);
void PlatSoundFree(void* block);

// ---- tests ----

// While on, PlatSoundOpenDriver opens pull-mode drivers: no device at all, the mix is
// made only when PlatSoundPull asks, so it is deterministic.
void PlatSoundSetPullMode(int enable);
// Mixes the next frames of a pull-mode driver into buffer, in the driver's format
// (interleaved; 16-bit signed or 8-bit unsigned).  Returns the frames made: 0 for a
// driver that plays through a device.
uint32_t PlatSoundPull(PlatSoundDriver* driver, void* buffer, uint32_t frames);
