// Sample handles: the driver's fixed pool, the data forms (decoded here, on the main
// thread, into the sample's own frames) and the playback settings the mixer reads.
// Whatever the mixer reads changes only under the device lock; memory is allocated
// and freed outside it.
#include "platform/PlatSoundInternal.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Loads sound data into pooled sample handles and drives their playback state. WAV and MP3 images
// are decoded at once, while samples given by address are copied to raw and decoded by
// PlatSoundStartSample, when the type is known. Both routes pass through Take and Install, which
// swap the frames under the lock. A sample is PLAYING or STOPPED only while it has frames, because
// Install and Reset leave neither status behind. The allocated flag, type and raw fields are
// handled outside the lock, so these calls belong on one thread.
const int32_t kMaxPlaybackRate = 1000000;
// IMA ADPCM given by address carries no block size: the blocks of 22050 Hz sound.
const uint32_t kAddressAdpcmBlockPerChannel = 512;

// The step is source frames per output frame in 32.32 fixed point, the format of position. A 22050
// Hz sample on a 44100 Hz driver gives 0x80000000, half a frame per output frame. Widening before
// the shift keeps the high bits.
uint64_t StepFor(int32_t rate, const PlatSoundDriver* driver)
{
    return (static_cast<uint64_t>(rate) << 32) / static_cast<uint32_t>(driver->rate);
}

// Puts decoded frames in place of the old ones (which are freed) and rewinds the
// sample to done at position 0.  A rate of 0 in pcm keeps the sample's rate.
void Install(PlatSoundSample* s, PlatPcm& pcm)
{
    // The old frames are carried out of the locked scope and freed afterwards, when the mixer can
    // no longer reach them.
    PlatPcm old;
    {
        PlatSoundLock lock(s->driver);
        old = s->pcm;
        s->pcm = pcm;
        s->status = PLAT_SAMPLE_DONE;
        s->position = 0;
        // A rate that comes with the data replaces one set earlier, so a caller's own playback
        // rate must be set after loading.
        if (pcm.rate > 0) {
            s->rate = pcm.rate;
            s->step = StepFor(s->rate, s->driver);
        }
    }
    // The sample owns the frames from here on; clearing the caller's copy leaves a single owner.
    pcm = PlatPcm{};
    PlatPcmFree(old);
}

void DropRaw(PlatSoundSample* s)
{
    std::free(s->raw);
    s->raw = nullptr;
    s->rawSize = 0;
    s->rawPending = 0;
}

// Installs decoded data, or nothing when decoding failed (the sample keeps no data).
int Take(PlatSoundSample* s, int decoded, PlatPcm& pcm)
{
    if (!decoded)
        pcm = PlatPcm{};
    Install(s, pcm);
    return decoded;
}

int DecodeRaw(PlatSoundSample* s, PlatPcm& out)
{
    switch (s->type) {
    case PLAT_SAMPLE_MONO_8:
    case PLAT_SAMPLE_MONO_16:
    case PLAT_SAMPLE_STEREO_8:
    case PLAT_SAMPLE_STEREO_16:
        // Relies on the values of these four types: bit 0 selects 16-bit samples and bit 1 selects
        // stereo.
        return PlatDecodePcm(s->raw, s->rawSize, (s->type & 1) ? 16 : 8, (s->type & 2) ? 2 : 1, out);
    case PLAT_SAMPLE_ADPCM_MONO:
    case PLAT_SAMPLE_ADPCM_STEREO: {
        // The block size grows with the channels: 512 bytes for mono, 1024 for stereo.
        const int channels = s->type == PLAT_SAMPLE_ADPCM_STEREO ? 2 : 1;
        return PlatDecodeAdpcm(s->raw, s->rawSize, channels, kAddressAdpcmBlockPerChannel * channels, UINT32_MAX, out);
    }
    }
    return PlatSoundFail("Unknown sample type %d", s->type);
}

// Only the name is lowered, so ext must be given in lower case: "A.WAV" matches ".wav", but
// nothing would match ".WAV".
bool HasExtension(const char* name, const char* ext)
{
    size_t n = std::strlen(name), e = std::strlen(ext);
    if (n < e)
        return false;
    for (size_t i = 0; i < e; ++i)
        if (std::tolower(static_cast<unsigned char>(name[n - e + i])) != ext[i])
            return false;
    return true;
}

// Resets everything but the pool membership; the old data are freed.
void Reset(PlatSoundSample* s, int status)
{
    PlatPcm old;
    {
        PlatSoundLock lock(s->driver);
        old = s->pcm;
        s->pcm = PlatPcm{};
        s->status = status;
        s->rate = s->driver->rate;
        // With the sample's rate equal to the driver's, the step is exactly 1 << 32, one source
        // frame per output frame.
        s->step = StepFor(s->rate, s->driver);
        s->position = 0;
        s->loopCount = 1;
        s->playsLeft = 0;
        s->levelLeft = s->levelRight = 1.0f;
        s->gainLeft = s->gainRight = PlatSoundGain(1.0f, nullptr);
    }
    PlatPcmFree(old);
    // The mixer does not read raw or type, so they are reset after the lock is released.
    DropRaw(s);
    s->type = PLAT_SAMPLE_MONO_16;
}

} // namespace

// Takes no lock and leaves status alone, so the mixer must no longer be running over this sample
// when it is called.
void PlatSoundFreeSampleData(PlatSoundSample& sample)
{
    PlatPcmFree(sample.pcm);
    DropRaw(&sample);
}

PlatSoundSample* PlatSoundAllocateSample(PlatSoundDriver* driver)
{
    if (!driver)
        return PlatSoundFail("No sound driver"), nullptr;
    // The first free handle in pool order is taken. Reset clears what its previous user left, such
    // as levels, loop count and rate.
    for (PlatSoundSample& s : driver->samples) {
        if (s.allocated)
            continue;
        s.allocated = 1;
        Reset(&s, PLAT_SAMPLE_DONE);
        return &s;
    }
    return PlatSoundFail("All %d sample handles are in use", PLAT_SOUND_SAMPLE_HANDLES), nullptr;
}

void PlatSoundReleaseSample(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return;
    // Reset gives the handle the FREE status under the lock before the pool can hand it out again.
    Reset(sample, PLAT_SAMPLE_FREE);
    sample->allocated = 0;
}

void PlatSoundInitSample(PlatSoundSample* sample)
{
    if (sample && sample->allocated)
        Reset(sample, PLAT_SAMPLE_DONE);
}

int PlatSoundSetSampleFile(PlatSoundSample* sample, const void* file, size_t size)
{
    if (!sample || !sample->allocated)
        return PlatSoundFail("No sample handle");
    // A copy left by PlatSoundSetSampleAddress has to go, or the next start would decode it over
    // the file's frames.
    DropRaw(sample);
    PlatPcm pcm;
    return Take(sample, PlatDecodeWav(static_cast<const uint8_t*>(file), size, pcm), pcm);
}

int PlatSoundSetSampleNamedFile(PlatSoundSample* sample, const char* name, const void* data, size_t size)
{
    if (!sample || !sample->allocated)
        return PlatSoundFail("No sample handle");
    if (name && HasExtension(name, ".wav"))
        return PlatSoundSetSampleFile(sample, data, size);
    // An unsupported name fails before anything is dropped, so the sample keeps its current data;
    // a failed decode further down leaves it empty.
    if (!name || !HasExtension(name, ".mp3"))
        return PlatSoundFail("No decoder for \"%s\"", name ? name : "");
    DropRaw(sample);
    PlatPcm pcm;
    return Take(sample, PlatDecodeMp3(static_cast<const uint8_t*>(data), size, pcm), pcm);
}

int PlatSoundSetSampleAddress(PlatSoundSample* sample, const void* samples, size_t size)
{
    if (!sample || !sample->allocated)
        return PlatSoundFail("No sample handle");
    PlatPcm none;
    // The old sound is removed before the arguments are checked, so a failed call leaves the
    // sample without data.
    Install(sample, none);
    DropRaw(sample);
    if (!samples || size == 0)
        return PlatSoundFail("No sample data");
    sample->raw = static_cast<uint8_t*>(std::malloc(size));
    if (!sample->raw)
        return PlatSoundFail("Out of memory for %zu bytes of sample data", size);
    // The bytes are copied, so the caller may release its buffer after the call.
    std::memcpy(sample->raw, samples, size);
    sample->rawSize = size;
    // Decoding waits for the next start, so the type may be set before or after the address.
    sample->rawPending = 1;
    return 1;
}

int PlatSoundSetSampleType(PlatSoundSample* sample, int type)
{
    if (!sample || !sample->allocated)
        return PlatSoundFail("No sample handle");
    switch (type) {
    case PLAT_SAMPLE_MONO_8:
    case PLAT_SAMPLE_MONO_16:
    case PLAT_SAMPLE_STEREO_8:
    case PLAT_SAMPLE_STEREO_16:
    case PLAT_SAMPLE_ADPCM_MONO:
    case PLAT_SAMPLE_ADPCM_STEREO:
        break;
    default:
        return PlatSoundFail("Unknown sample type %d", type);
    }
    sample->type = type;
    // Raw bytes are decoded again as the new type at the next start; until then the frames already
    // installed stay in use. Without raw bytes, as after loading a file, those frames are
    // unaffected.
    if (sample->raw)
        sample->rawPending = 1;
    return 1;
}

void PlatSoundSetSamplePlaybackRate(PlatSoundSample* sample, int32_t rate)
{
    if (!sample || !sample->allocated)
        return;
    // A rejected rate leaves the previous one in force.
    if (rate < 1 || rate > kMaxPlaybackRate) {
        PlatSoundFail("Playback rate %d Hz is not supported", rate);
        return;
    }
    PlatSoundLock lock(sample->driver);
    sample->rate = rate;
    // The position is kept, so a playing sample goes on from the same place at the new speed.
    sample->step = StepFor(rate, sample->driver);
}

int32_t PlatSoundGetSamplePlaybackRate(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return 0;
    PlatSoundLock lock(sample->driver);
    return sample->rate;
}

void PlatSoundSetSampleLoopCount(PlatSoundSample* sample, int32_t count)
{
    if (!sample || !sample->allocated)
        return;
    PlatSoundLock lock(sample->driver);
    // 0 repeats without end, and a negative count becomes 1. playsLeft is not touched, so a new
    // finite count is used in full only from the next start. Setting 0 takes effect at once; going
    // from 0 to 3 during play ends the sound after the current pass, because playsLeft is still 0.
    sample->loopCount = count < 0 ? 1 : count;
}

int32_t PlatSoundGetSampleLoopCount(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return 0;
    PlatSoundLock lock(sample->driver);
    return sample->loopCount;
}

void PlatSoundSetSampleVolumeLevels(PlatSoundSample* sample, float left, float right)
{
    if (!sample || !sample->allocated)
        return;
    float l = 0.0f, r = 0.0f;
    // The levels stored are those PlatSoundGain writes to l and r. Both gains then change under
    // one lock, so a mix never pairs a new left with an old right.
    int32_t gainLeft = PlatSoundGain(left, &l);
    int32_t gainRight = PlatSoundGain(right, &r);
    PlatSoundLock lock(sample->driver);
    sample->levelLeft = l;
    sample->levelRight = r;
    sample->gainLeft = gainLeft;
    sample->gainRight = gainRight;
}

void PlatSoundGetSampleVolumeLevels(PlatSoundSample* sample, float* left, float* right)
{
    float l = 0.0f, r = 0.0f;
    if (sample && sample->allocated) {
        PlatSoundLock lock(sample->driver);
        l = sample->levelLeft;
        r = sample->levelRight;
    }
    if (left)
        *left = l;
    if (right)
        *right = r;
}

int PlatSoundStartSample(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return PlatSoundFail("No sample handle");
    // Decoding happens once per address or type change; later starts reuse the frames. The raw
    // bytes are kept so that another type can still be applied to them.
    if (sample->rawPending) {
        PlatPcm pcm;
        if (!Take(sample, DecodeRaw(sample, pcm), pcm)) {
            // Dropping the bytes also clears rawPending, so another start reports missing data
            // instead of decoding them again.
            DropRaw(sample);
            return 0;
        }
        sample->rawPending = 0;
    }
    PlatSoundLock lock(sample->driver);
    // The mixer asserts that a playing sample has frames, so an empty one must not get past this
    // point.
    if (sample->pcm.count == 0)
        return PlatSoundFail("The sample has no data");
    sample->position = 0;
    sample->playsLeft = sample->loopCount;
    sample->status = PLAT_SAMPLE_PLAYING;
    return 1;
}

void PlatSoundStopSample(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return;
    PlatSoundLock lock(sample->driver);
    // The position stays where it is for PlatSoundResumeSample. A sample that has finished stays
    // DONE.
    if (sample->status == PLAT_SAMPLE_PLAYING)
        sample->status = PLAT_SAMPLE_STOPPED;
}

void PlatSoundResumeSample(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return;
    PlatSoundLock lock(sample->driver);
    // Only a stopped sample resumes; a finished or newly loaded one needs PlatSoundStartSample.
    if (sample->status == PLAT_SAMPLE_STOPPED)
        sample->status = PLAT_SAMPLE_PLAYING;
}

int PlatSoundSampleStatus(PlatSoundSample* sample)
{
    if (!sample || !sample->allocated)
        return PLAT_SAMPLE_FREE;
    // The mixer sets DONE from the audio thread when the last play ends, hence the lock even for a
    // read.
    PlatSoundLock lock(sample->driver);
    return sample->status;
}
