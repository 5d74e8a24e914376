// CxWave over the platform sound layer, and the sound system's start and stop with
// the layer's driver and master volume.
#include "app/sound/CxWave.h"
#include "foundation/CxOption.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "platform/PlatSound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Opens one sound driver for the program and plays each wave through a sample handle allocated
// from it. StartPlayback pins the cached payload, hands it to the layer in the form named by the
// play flags, then starts the sample; ReleasePlayback gives the handle back. The editing
// operations go from OpenPcm through a locked pass over the samples to ClosePcm, decompressing
// ADPCM first and compressing it again afterwards. g_bSoundOn and g_pSoundDriver are shared by
// both halves: samples exist only while the driver does, so StopSound releases them before closing
// it.
PlatSoundDriver* g_pSoundDriver = nullptr;

namespace {

const float kVolumeToLevel = 0.007874016f; // 1 / 127
const double kTwoPi = 6.283185307179586;

// The last volume set, kept while no driver is open. StartSound uses it as the default for
// MasterVolume, so a restart without that option keeps the earlier level.
int32_t g_nMasterVolume = KIV_DEFAULT_VOLUME;
// Set once the exit hook is registered, so that repeated starts add it only once.
bool g_bExitHookSet = false;

int32_t ReadSetting(const char* section, const char* key, int32_t def)
{
    // Preset to the default, which stands when no application options exist.
    int32_t value = def;
    if (g_pAppOptions)
        g_pAppOptions->GetInt(section, key, &value, def);
    return value;
}

// Reads bytes one at a time, low byte first, so p needs no alignment and the host's byte order
// does not matter.
uint16_t Get16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t Get32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; a top byte of 0x80 or more would
    // otherwise be shifted into the sign bit of an int.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The data form of KIV_SOUND_WAVEFORMAT: a wave-format header, then the samples.
struct WaveFormat {
    size_t header; // bytes before the samples
    int type;      // PlatSampleType
    int32_t rate;
};

// False when the header runs past the data or describes no playable samples.
bool ReadWaveFormat(const uint8_t* data, size_t size, WaveFormat* out)
{
    // The fields read below end at byte 14, so anything shorter is refused before it is touched.
    if (size < 14)
        return false;
    const uint16_t tag = Get16(data);
    const uint16_t channels = Get16(data + 2);
    const uint32_t rate = Get32(data + 4);
    const uint16_t blockAlign = Get16(data + 12);
    size_t header = 14;
    // With tag 0 the samples start at byte 14. Any other tag has a longer header whose extra byte
    // count is at offset 16: a count of 2 gives 18 + 2 = 20, and data of only 19 bytes are
    // refused.
    if (tag != 0) {
        if (size < 18)
            return false;
        header = 18 + static_cast<size_t>(Get16(data + 16));
        if (header > size)
            return false;
    }
    // The rate must fit the signed field of WaveFormat, and only one or two channels have a
    // matching sample type.
    if (blockAlign == 0 || rate == 0 || rate > INT32_MAX || (channels != 1 && channels != 2))
        return false;
    // For samples that are not ADPCM the width follows from the block size: mono with 1 byte per
    // block is 8-bit, stereo with 2 is 8-bit, and other sizes count as 16-bit.
    const bool adpcm = tag == KIV_WAVE_FORMAT_IMA_ADPCM;
    if (channels == 1)
        out->type = adpcm ? PLAT_SAMPLE_ADPCM_MONO : (blockAlign == 1 ? PLAT_SAMPLE_MONO_8 : PLAT_SAMPLE_MONO_16);
    else
        out->type = adpcm ? PLAT_SAMPLE_ADPCM_STEREO : (blockAlign == 2 ? PLAT_SAMPLE_STEREO_8 : PLAT_SAMPLE_STEREO_16);
    out->header = header;
    out->rate = static_cast<int32_t>(rate);
    return true;
}

void StopSoundAtExit() { StopSound(); }

// The frames of bytes (frame bytes each) in reverse order.
void ReverseFrames(uint8_t* bytes, size_t frames, size_t frame)
{
    // Also keeps frames - 1 from wrapping round when there are no frames.
    if (frames < 2)
        return;
    // Swaps whole frames from both ends inwards, so channel order and byte order inside a frame
    // survive. With 5 frames, 0 and 4 then 1 and 3 change places and frame 2 stays.
    for (size_t front = 0, back = frames - 1; front < back; front++, back--)
        std::swap_ranges(bytes + front * frame, bytes + (front + 1) * frame, bytes + back * frame);
}

} // namespace

// ---- the sound system ----

int32_t StartSound(const ST_SOUND_SETTINGS* settings)
{
    ST_SOUND_SETTINGS s = {8, 22050, 16, 1};
    // A given record replaces all four defaults at once; a field left 0 in it stays 0 unless the
    // options below override it.
    if (settings)
        s = *settings;
    s.nNumQueues = ReadSetting("Engine.Sound", "NumQueues", s.nNumQueues);
    s.nFrequency = ReadSetting("Engine.Sound", "Frequency", s.nFrequency);
    s.nBitsPerSample = ReadSetting("Engine.Sound", "BitsPerSample", s.nBitsPerSample);
    s.nNumChannels = ReadSetting("Engine.Sound", "NumChannels", s.nNumChannels);
    if (CreateSoundQueues(s.nNumQueues) != 0)
        return 1;

    const int32_t useDirectSound = ReadSetting("Engine", "UseDirectSound", 1);
    g_bSoundOn = 1;
    // A driver that is already open is kept, so a second start changes only the queues and the
    // master volume.
    if (!g_pSoundDriver) {
        PlatSoundStartup();
        if (!g_bExitHookSet && std::atexit(StopSoundAtExit) == 0)
            g_bExitHookSet = true;
        PlatSoundDriver* driver = nullptr;
        if (useDirectSound) {
            driver = PlatSoundOpenDriver(s.nFrequency, s.nBitsPerSample, s.nNumChannels, PLAT_SOUND_DRIVER_DEFAULT);
            if (driver)
                PlatSoundSetPreference(PLAT_SOUND_PREF_MIX_FRAGMENTS,
                                       ReadSetting("Engine.Sound", "MixFragmentCount", 8));
        }
        // Reached when the default driver failed to open or UseDirectSound is 0. The device rate
        // preference is set before the open call that follows it.
        if (!driver) {
            PlatSoundSetPreference(PLAT_SOUND_PREF_DEVICE_RATE, 1);
            driver = PlatSoundOpenDriver(s.nFrequency, s.nBitsPerSample, s.nNumChannels, PLAT_SOUND_DRIVER_ALTERNATE);
        }
        g_pSoundDriver = driver;
    }
    if (!g_pSoundDriver) {
        // Not an error to report: the game goes on, and the player is told why it
        // is silent.
        g_bSoundOn = 0;
        ConsolePrintf("No sound device: playing without sound");
        return KIV_ERR_UNKNOWN;
    }
    SetMasterVolume(ReadSetting("Engine.Sound", "MasterVolume", g_nMasterVolume));
    return 0;
}

void StopSound()
{
    // Sample handles die with their driver: every sound lets go of its own first.
    for (CxSound* sound = g_pSoundList; sound; sound = static_cast<CxSound*>(sound->next)) {
        sound->Stop();
        sound->ReleasePlayback();
    }
    DestroySoundQueues();
    PlatSoundCloseDriver(g_pSoundDriver);
    g_pSoundDriver = nullptr;
    PlatSoundShutdown();
    g_bSoundOn = 0;
}

void SetMasterVolume(int32_t volume)
{
    // The clamped value is stored even without a driver, so it can be applied at the next start.
    g_nMasterVolume = volume < 0 ? 0 : (volume > KIV_MAX_VOLUME ? KIV_MAX_VOLUME : volume);
    if (g_pSoundDriver)
        PlatSoundSetMasterVolume(g_pSoundDriver, static_cast<float>(g_nMasterVolume) / KIV_MAX_VOLUME);
}

int32_t GetMasterVolume()
{
    if (!g_pSoundDriver)
        return -1;
    // Rounding, not truncation, brings the set value back: 100 is sent as about 0.7874, and times
    // 127 that may land just below 100.
    return static_cast<int32_t>(std::lround(PlatSoundGetMasterVolume(g_pSoundDriver) * KIV_MAX_VOLUME));
}

// Returns the number of bytes to pass over before the audio, 0 when there is no tag of the
// accepted form. The result can be larger than size, so the caller must compare them before
// subtracting.
uint32_t SkipID3Tag(const uint8_t* data, size_t size)
{
    if (!data || size < 10 || std::memcmp(data, "ID3", 3) != 0 || data[3] != 3)
        return 0;
    // The size has 7 useful bits per byte and leaves out the 10-byte tag header. Size bytes 0, 0,
    // 2, 1 give 2 * 128 + 1 = 257, so 267 bytes are skipped.
    return 10 + ((data[6] & 0x7Fu) << 21 | (data[7] & 0x7Fu) << 14 | (data[8] & 0x7Fu) << 7 | (data[9] & 0x7Fu));
}

// ---- the wave ----

CxWave::CxWave() : m_hSample(nullptr), m_nRateOverride(-1) { m_nGroup = 1; }

// Stops and unloads here because the base destructor can no longer reach this class's overrides,
// ReleasePlayback among them.
CxWave::~CxWave()
{
    Stop();
    Unload();
}

int32_t CxWave::Load(const char* path)
{
    // Without a device nothing is read, and the caller gets whatever error the sound already had.
    if (!g_bSoundOn)
        return m_nError;
    return CxSound::Load(path);
}

int32_t CxWave::Unload()
{
    if (!g_bSoundOn)
        return m_nError;
    return CxSound::Unload();
}

int32_t CxWave::Update()
{
    if (!g_bSoundOn)
        return m_nError;
    return CxSound::Update();
}

// Tells whether a sample handle is held, not whether it is still sounding: a finished sample
// counts until it is released. IsDone asks the layer for the real status.
int CxWave::IsPlaying() { return m_hSample ? 1 : 0; }

// A sound without a sample counts as done, so a start that failed does not look like a play still
// under way.
int CxWave::IsDone() { return !m_hSample || PlatSoundSampleStatus(m_hSample) != PLAT_SAMPLE_PLAYING; }

int32_t CxWave::SetVolume(int32_t volume)
{
    // The base class stores the clamped volume first; GetVolume below then yields a level from 0
    // to about 1.
    CxSound::SetVolume(volume);
    if (m_hSample) {
        const float level = static_cast<float>(GetVolume()) * kVolumeToLevel;
        PlatSoundSetSampleVolumeLevels(m_hSample, level, level);
    }
    return m_nError;
}

int CxWave::StartPlayback()
{
    if (!g_bSoundOn) {
        // The completion callback may delete the sound, so no member is touched after this call.
        NotifyDone(); // no device: the play is over at once
        return 1;
    }
    if (m_nError)
        return 0;
    // A sound that has lost its data but still has a name is read again from the file of that
    // name.
    if (!IsLoaded() && !m_strName.IsEmpty()) {
        CxString name(m_strName);
        ReadFile(name);
    }
    if (!IsLoaded())
        return 0;
    FreeSample(); // never two samples for one sound

    m_hSample = PlatSoundAllocateSample(g_pSoundDriver);
    if (!m_hSample) {
        SetError(this, KIV_ERR_UNKNOWN, "Could not allocate an HSAMPLE. (%s)", PlatSoundLastError());
        PlatSoundSetLastError("");
        return 0;
    }
    PlatSoundInitSample(m_hSample);
    // The lock keeps the payload at m_pData while its address is handed to the layer. Unlock
    // follows even when locking failed, and a failure then takes the same way out as refused data.
    Lock();
    const int32_t result = IsLocked() ? SetSampleData() : KIV_ERR_NOMEMORY;
    Unlock();
    if (result != 0) {
        FreeSample();
        return 0;
    }
    // Without KIV_SOUND_DEVICE_LOOPS the device plays the data once, and further repeats are left
    // to the sound service.
    PlatSoundSetSampleLoopCount(m_hSample, (m_nPlayFlags & KIV_SOUND_DEVICE_LOOPS) ? m_nLoopCount : 1);
    const float level = static_cast<float>(GetVolume()) * kVolumeToLevel;
    PlatSoundSetSampleVolumeLevels(m_hSample, level, level);
    // Must come after SetSampleData, which sets the data's own rate for the raw and wave-format
    // forms and would overwrite the override.
    if (m_nRateOverride != -1)
        PlatSoundSetSamplePlaybackRate(m_hSample, m_nRateOverride);
    PlatSoundStartSample(m_hSample);
    m_nState |= KIV_SOUND_PLAYING;
    // Device failures leave the sample done; they are not reported.
    if (PlatSoundLastError()[0])
        PlatSoundSetLastError("");
    return 0;
}

// Expects an initialised sample and a locked payload. The flags are tested in a fixed order, MP3,
// raw, wave format; with none of them set the layer must recognise the data as a sound file.
int32_t CxWave::SetSampleData()
{
    const uint8_t* data = static_cast<const uint8_t*>(m_pData);
    const size_t size = m_nSize;
    if (m_nPlayFlags & KIV_SOUND_MP3) {
        const uint32_t tag = SkipID3Tag(data, size);
        // Keeps size - tag from wrapping: a 200-byte file whose tag claims 267 bytes is refused.
        if (tag > size) {
            SetError(this, KIV_ERR_FILETYPE, "Invalid MP3 File");
            return m_nError;
        }
        if (!PlatSoundSetSampleNamedFile(m_hSample, ".mp3", data + tag, size - tag))
            return RefusedByLayer("Invalid MP3 File");
    } else if (m_nPlayFlags & KIV_SOUND_RAW) {
        PlatSoundSetSampleAddress(m_hSample, data, size);
        PlatSoundSetSampleType(m_hSample, PLAT_SAMPLE_MONO_16);
        PlatSoundSetSamplePlaybackRate(m_hSample, KIV_RAW_SOUND_RATE);
    } else if (m_nPlayFlags & KIV_SOUND_WAVEFORMAT) {
        WaveFormat format;
        if (!ReadWaveFormat(data, size, &format)) {
            SetError(this, KIV_ERR_FILETYPE, "Invalid WAV File");
            return m_nError;
        }
        PlatSoundSetSampleAddress(m_hSample, data + format.header, size - format.header);
        PlatSoundSetSampleType(m_hSample, format.type);
        PlatSoundSetSamplePlaybackRate(m_hSample, format.rate);
    } else if (!PlatSoundSetSampleFile(m_hSample, data, size)) {
        return RefusedByLayer("Invalid WAV File");
    }
    return 0;
}

// Puts the layer's error text into the sound's own error, then clears it so that a later start
// does not find a stale one.
int32_t CxWave::RefusedByLayer(const char* what)
{
    SetError(this, KIV_ERR_FILETYPE, "%s (%s)", what, PlatSoundLastError());
    PlatSoundSetLastError("");
    return m_nError;
}

void CxWave::FreeSample()
{
    if (!m_hSample)
        return;
    PlatSoundStopSample(m_hSample);
    PlatSoundReleaseSample(m_hSample);
    m_hSample = nullptr;
}

void CxWave::ReleasePlayback()
{
    // A sound that holds no sample keeps its data here, even with KIV_SOUND_UNLOAD.
    if (!m_hSample)
        return;
    FreeSample();
    if (m_nPlayFlags & KIV_SOUND_UNLOAD)
        Unload();
}

void CxWave::PausePlayback()
{
    // The handle is kept, so ResumePlayback can go on with the same sample.
    if (m_hSample)
        PlatSoundStopSample(m_hSample);
}

void CxWave::ResumePlayback()
{
    if (m_hSample)
        PlatSoundResumeSample(m_hSample);
}

void CxWave::SetPlaybackRate(int32_t rate)
{
    // Remembered for later plays too. With -1 later plays use the data's own rate again, while a
    // sample already playing keeps its present one.
    m_nRateOverride = rate;
    if (m_hSample && rate != -1)
        PlatSoundSetSamplePlaybackRate(m_hSample, rate);
}

int32_t CxWave::GetPlaybackRate() { return m_hSample ? PlatSoundGetSamplePlaybackRate(m_hSample) : 0; }

// ---- the data ----

int32_t CxWave::GetWaveInfo(ST_WAVEINFO* info)
{
    // Returns the sound's error, so one left by an earlier operation shows up here as well. A null
    // pData in the record means there are no samples to work on.
    if (!info)
        return m_nError;
    *info = ST_WAVEINFO{};
    if (!IsLoaded())
        return m_nError;
    Lock();
    if (!IsLocked()) {
        Unlock();
        return m_nError;
    }
    const uint8_t* data = static_cast<const uint8_t*>(m_pData);
    if (m_nPlayFlags & KIV_SOUND_MP3) {
        // MPEG audio has no RIFF header to read: the record stays zeroed.
    } else if (m_nPlayFlags & KIV_SOUND_RAW) {
        info->pData = data;
        info->nRate = KIV_RAW_SOUND_RATE;
        info->nLength = m_nSize;
        info->nSamples = m_nSize / 2;
        info->nBits = 16;
        info->nChannels = 1;
    } else {
        PlatWavInfo wav;
        if (PlatSoundWavInfo(data, m_nSize, &wav)) {
            info->pData = wav.data;
            info->nRate = wav.rate;
            info->nLength = wav.length;
            info->nSamples = wav.samples;
            info->nBits = wav.bits;
            info->nChannels = wav.channels;
            info->nADPCM = wav.adpcm;
        } else {
            PlatSoundSetLastError("");
            SetError(this, KIV_ERR_FILETYPE, "Invalid WAV File");
        }
    }
    // From here on pData is not pinned: the cache may move the payload. Code that uses the samples
    // later must lock again and work from an offset.
    Unlock();
    return m_nError;
}

int CxWave::IsCompressed()
{
    ST_WAVEINFO info;
    GetWaveInfo(&info);
    return info.nADPCM ? 1 : 0;
}

int32_t CxWave::ConvertAdpcm(int compress)
{
    if (!IsLoaded())
        return m_nError;
    Lock();
    if (!IsLocked()) {
        Unlock();
        return m_nError;
    }
    // The record describes data inside the payload, so the conversion runs under the lock; its
    // result is a separate buffer and outlives it.
    PlatWavInfo wav;
    void* file = nullptr;
    size_t size = 0;
    int ok = PlatSoundWavInfo(m_pData, m_nSize, &wav);
    if (ok)
        ok = compress ? PlatSoundCompressAdpcm(&wav, &file, &size) : PlatSoundDecompressAdpcm(&wav, &file, &size);
    Unlock();
    if (!ok) {
        SetError(this, KIV_ERR_UNKNOWN, "%s failed. (%s)", compress ? "CompressADPCM" : "DecompressADPCM",
                 PlatSoundLastError());
        PlatSoundSetLastError("");
        return m_nError;
    }
    // The play is ended before CopyData replaces the bytes it was started from.
    Stop();
    // The payload size is a 32-bit field, so a larger result is refused rather than cut short.
    if (size > UINT32_MAX)
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate buffer for sound");
    else
        CopyData(file, static_cast<uint32_t>(size));
    // CopyData made its own copy, so the layer's buffer is freed on both paths.
    PlatSoundFree(file);
    return m_nError;
}

int32_t CxWave::CompressADPCM() { return ConvertAdpcm(1); }

int32_t CxWave::DecompressADPCM() { return ConvertAdpcm(0); }

int32_t CxWave::OpenPcm(const char* operation, ST_WAVEINFO* info, size_t* offset, int* wasCompressed)
{
    *wasCompressed = 0;
    // An MP3 or empty sound has no error but no samples either; -1 makes the caller stop, and it
    // then returns the unchanged error code.
    if (GetWaveInfo(info) != 0 || !info->pData)
        return m_nError ? m_nError : -1;
    if (info->nADPCM) {
        // Decompressing replaces the payload, so the record is filled again before its pointer is
        // used.
        if (DecompressADPCM() != 0 || GetWaveInfo(info) != 0)
            return m_nError;
        *wasCompressed = 1;
    }
    // After this check nBits / 8 is 1 or 2, which the callers' frame arithmetic relies on.
    if (info->nBits != 8 && info->nBits != 16) {
        SetError(this, KIV_ERR_UNKNOWN, "%s: %u-bit samples are not supported", operation, info->nBits);
        return m_nError;
    }
    *offset = static_cast<size_t>(info->pData - static_cast<const uint8_t*>(m_pData));
    return 0;
}

int32_t CxWave::ClosePcm(int wasCompressed)
{
    // After an error the data stay uncompressed and the first error is what the caller sees.
    if (wasCompressed && m_nError == 0)
        CompressADPCM();
    return m_nError;
}

int32_t CxWave::Reverse()
{
    ST_WAVEINFO info;
    size_t offset = 0;
    int wasCompressed = 0;
    if (OpenPcm("Reverse", &info, &offset, &wasCompressed) != 0)
        return m_nError;
    // 16-bit stereo gives 4 bytes per frame. A length of 1002 bytes holds 250 whole frames, and
    // the last 2 bytes stay where they are.
    const size_t frame = static_cast<size_t>(info.nBits / 8) * info.nChannels;
    // The address is formed from m_pData only under the lock, because the payload may have moved
    // since OpenPcm worked out the offset.
    Lock();
    if (IsLocked())
        ReverseFrames(static_cast<uint8_t*>(m_pData) + offset, info.nLength / frame, frame);
    Unlock();
    return ClosePcm(wasCompressed);
}

int32_t CxWave::ApplyTremolo(float frequency, float phase, float depth)
{
    ST_WAVEINFO info;
    size_t offset = 0;
    int wasCompressed = 0;
    if (OpenPcm("ApplyTremolo", &info, &offset, &wasCompressed) != 0)
        return m_nError;
    if (info.nRate == 0) {
        SetError(this, KIV_ERR_FILETYPE, "Invalid WAV File");
        return m_nError;
    }
    // The phase step per frame in radians: 5 Hz at 22050 frames a second gives about 0.00142, one
    // full swing every 4410 frames.
    const double w = frequency * kTwoPi / info.nRate;
    const double d = depth;
    // Values that are not finite would pass through the clamp and have no defined integer result,
    // so they are refused before a sample is changed.
    if (!std::isfinite(w) || !std::isfinite(phase) || !std::isfinite(d)) {
        SetError(this, KIV_ERR_ARGUMENT, "ApplyTremolo: frequency, phase and depth must be finite");
        return m_nError;
    }
    const size_t channels = info.nChannels;
    const size_t frames = info.nLength / (info.nBits / 8 * channels);
    Lock();
    if (IsLocked()) {
        uint8_t* bytes = static_cast<uint8_t*>(m_pData) + offset;
        for (size_t f = 0; f < frames; f++) {
            // One gain is computed per frame and used for all its channels, which keeps their
            // balance.
            const double wave = std::sin(static_cast<double>(f) * w + phase);
            if (info.nBits == 8) {
                const double gain = (wave + 1.0) * 0.5 * d + (1.0 - d);
                for (size_t c = 0; c < channels; c++) {
                    uint8_t* s = bytes + f * channels + c;
                    *s = static_cast<uint8_t>(std::clamp(std::ceil(*s * gain), 0.0, 255.0));
                }
            } else {
                // At depth 1 the gain swings between 0.08 and 0.88, at depth 0.5 between 0.54 and
                // 0.94; depth 0 leaves the samples as they are.
                const double gain = (wave + 1.2) * 0.4 * d + (1.0 - d);
                for (size_t c = 0; c < channels; c++) {
                    uint8_t* s = bytes + (f * channels + c) * 2;
                    const double v = static_cast<int16_t>(Get16(s)) * gain;
                    // Depth has no range check, so the gain can exceed 1: at depth -1 it reaches
                    // 1.92, and a sample of 20000 would become 38400 but is held at 32767.
                    const long out = std::lround(std::clamp(v, -32768.0, 32767.0));
                    // Written low byte first, matching Get16: -2 is stored as 0xFE, 0xFF.
                    s[0] = static_cast<uint8_t>(out);
                    s[1] = static_cast<uint8_t>(out >> 8);
                }
            }
        }
    }
    Unlock();
    return ClosePcm(wasCompressed);
}
