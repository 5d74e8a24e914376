// The sound layer's start-up, preferences, last-error text and drivers: an SDL audio
// device whose callback runs the mixer, or a pull-mode driver for tests.
#include "platform/PlatSoundInternal.h"

#include <SDL.h>
#include <dlfcn.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// Opens and closes output drivers and keeps the process-wide state behind them: the started flag,
// pull mode, preferences, the error text and the list of open drivers. Opening needs a started
// layer; a device driver then holds one reference on SDL's audio subsystem and is mixed from SDL's
// callback, while a pull-mode driver keeps device 0 and is mixed on request. Closing gives the
// reference back, and shutdown closes whatever is still listed.
bool g_started = false;
bool g_pullMode = false;
PlatSoundDriver* g_drivers = nullptr;
char g_lastError[256] = "";
int32_t g_prefDeviceRate = 0;
int32_t g_prefMixFragments = 8;

const uint32_t kFragmentFrames = 128;

// ALSA's library writes its own error lines to stderr ("ALSA lib ..."), several for
// every back-end that tries a missing card.  While the layer runs, its errors go to
// a handler that drops them: the layer reports a failure through its last error.
// The library is reached by name at run time (SDL and sndio load it), so nothing is
// linked or declared from its headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using AlsaSetErrorHandler = int (*)(AlsaErrorHandler handler);

void DropAlsaError(const char*, int, const char*, int, const char*, ...) {}

// Sets ALSA's error handler (null: the library's own, which prints); nothing
// without the library.
void SetAlsaErrorHandler(AlsaErrorHandler handler)
{
    static void* library = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!library)
        return;
    auto set = reinterpret_cast<AlsaSetErrorHandler>(dlsym(library, "snd_lib_error_set_handler"));
    if (set)
        set(handler);
}

void SDLCALL AudioCallback(void* user, Uint8* stream, int len)
{
    auto* driver = static_cast<PlatSoundDriver*>(user);
    // SDL gives the length in bytes, the mixer counts frames: 4096 bytes of 16-bit stereo are 1024
    // frames.
    const int frameBytes = driver->bits / 8 * driver->channels;
    PlatSoundMix(driver, stream, static_cast<uint32_t>(len / frameBytes));
}

// A device on the back-end that SDL's audio runs on; name null: its default device.
bool OpenDevice(PlatSoundDriver* d, const char* name)
{
    SDL_AudioSpec want{};
    SDL_AudioSpec have{};
    want.freq = d->rate;
    want.format = d->bits == 8 ? AUDIO_U8 : AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(d->channels);
    want.samples = static_cast<Uint16>(g_prefMixFragments * kFragmentFrames);
    want.callback = AudioCallback;
    want.userdata = d;
    const int changes = g_prefDeviceRate ? SDL_AUDIO_ALLOW_FREQUENCY_CHANGE : 0;
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(name, 0, &want, &have, changes);
    if (id == 0)
        return PlatSoundFail("Could not open the sound device: %s", SDL_GetError());
    d->device = id;
    d->rate = have.freq;
    return true;
}

// SDL's audio subsystem with its own choice of back-end, and a device on it.  The
// back-end's name goes to backend (size bytes) when one is given.
bool OpenOnDefaultBackend(PlatSoundDriver* d, const char* device = nullptr, char* backend = nullptr, size_t size = 0)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return PlatSoundFail("No sound back-end: %s", SDL_GetError());
    if (backend && size) {
        const char* name = SDL_GetCurrentAudioDriver();
        std::snprintf(backend, size, "%s", name ? name : "");
    }
    if (OpenDevice(d, device))
        return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Every real back-end in turn, each once.  Only while no other device holds SDL's
// audio, since a back-end is chosen when the subsystem starts; a back-end named by
// the user (SDL_AUDIODRIVER) is the only one tried.
bool OpenOnAnyBackend(PlatSoundDriver* d)
{
    char first[32] = "";
    if (OpenOnDefaultBackend(d, nullptr, first, sizeof first))
        return true;
    const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
    if ((chosen && *chosen) || SDL_WasInit(SDL_INIT_AUDIO))
        return false;
    char firstError[256];
    std::snprintf(firstError, sizeof firstError, "%s", g_lastError);
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
        const char* name = SDL_GetAudioDriver(i);
        // These two play nothing: a dummy device is no fallback for a missing one.
        if (!name || !std::strcmp(name, "dummy") || !std::strcmp(name, "disk") || !std::strcmp(name, first))
            continue;
        // sndio's default device falls back to ALSA's when no sndio server runs, and
        // its ALSA path prints its failure to stderr: here it is asked for the server
        // only ("snd/default"), ALSA having a back-end of its own.  A device the user
        // names for sndio (AUDIODEVICE) is left to sndio.
        const char* audioDevice = SDL_getenv("AUDIODEVICE");
        const char* device = !std::strcmp(name, "sndio") && !(audioDevice && *audioDevice) ? "snd/default" : nullptr;
        SDL_SetHint(SDL_HINT_AUDIODRIVER, name);
        bool opened = OpenOnDefaultBackend(d, device);
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (opened)
            return true;
    }
    PlatSoundFail("%s", firstError);
    return false;
}

} // namespace

int PlatSoundFail(const char* format, ...)
{
    // Formatted aside first, because an argument may point into the current error text.
    char text[sizeof g_lastError];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::memcpy(g_lastError, text, sizeof g_lastError);
    return 0;
}

int32_t PlatSoundGain(float level, float* clamped)
{
    if (!(level > 0.0f)) // also NaN
        level = 0.0f;
    else if (level > 1.0f)
        level = 1.0f;
    if (clamped)
        *clamped = level;
    // 0.5 gives 16384 and 1.0 gives 32768, one more than int16_t can hold.
    return static_cast<int32_t>(std::lround(level * 32768.0f));
}

// Holding SDL's device lock keeps the callback from running, so fields shared with the mixer can
// change together.
PlatSoundLock::PlatSoundLock(PlatSoundDriver* driver) : m_device(driver ? driver->device : 0)
{
    if (m_device)
        SDL_LockAudioDevice(m_device);
}

PlatSoundLock::~PlatSoundLock()
{
    if (m_device)
        SDL_UnlockAudioDevice(m_device);
}

int PlatSoundStartup()
{
    g_started = true;
    SetAlsaErrorHandler(DropAlsaError);
    return 1;
}

void PlatSoundShutdown()
{
    while (g_drivers)
        PlatSoundCloseDriver(g_drivers);
    if (g_started)
        SetAlsaErrorHandler(nullptr);
    g_started = false;
}

int32_t PlatSoundSetPreference(int preference, int32_t value)
{
    int32_t* slot = nullptr;
    switch (preference) {
    case PLAT_SOUND_PREF_DEVICE_RATE:
        slot = &g_prefDeviceRate;
        break;
    case PLAT_SOUND_PREF_MIX_FRAGMENTS:
        slot = &g_prefMixFragments;
        value = value < 1 ? 1 : (value > 64 ? 64 : value);
        break;
    default:
        return -1;
    }
    int32_t previous = *slot;
    *slot = value;
    return previous;
}

const char* PlatSoundLastError() { return g_lastError; }

void PlatSoundSetLastError(const char* text) { std::snprintf(g_lastError, sizeof g_lastError, "%s", text ? text : ""); }

void PlatSoundSetPullMode(int enable) { g_pullMode = enable != 0; }

PlatSoundDriver* PlatSoundOpenDriver(int32_t rate, int bits, int channels, int kind)
{
    if (!g_started)
        return PlatSoundFail("The sound layer is not started"), nullptr;
    if (rate < 4000 || rate > 192000)
        return PlatSoundFail("Output rate %d Hz is not supported", rate), nullptr;
    if ((bits != 8 && bits != 16) || channels < 1 || channels > 2)
        return PlatSoundFail("Output of %d bits in %d channels is not supported", bits, channels), nullptr;
    auto* d = new (std::nothrow) PlatSoundDriver;
    if (!d)
        return PlatSoundFail("Out of memory for a sound driver"), nullptr;
    d->rate = rate;
    d->bits = bits;
    d->channels = channels;
    for (PlatSoundSample& s : d->samples)
        s.driver = d;
    if (!g_pullMode) {
        bool opened = kind == PLAT_SOUND_DRIVER_ALTERNATE ? OpenOnAnyBackend(d) : OpenOnDefaultBackend(d);
        if (!opened) {
            delete d;
            return nullptr;
        }
        // SDL opens devices paused. The callback starts only here, once the driver's format, rate
        // and sample back-pointers are set.
        SDL_PauseAudioDevice(d->device, 0);
    }
    d->next = g_drivers;
    g_drivers = d;
    return d;
}

void PlatSoundCloseDriver(PlatSoundDriver* driver)
{
    if (!driver)
        return;
    // Walks the links rather than the drivers, so removing the head needs no special case.
    for (PlatSoundDriver** link = &g_drivers; *link; link = &(*link)->next) {
        if (*link == driver) {
            *link = driver->next;
            break;
        }
    }
    if (driver->device) {
        SDL_CloseAudioDevice(driver->device); // waits for a running callback
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // Must follow the device close: until then the callback could still be reading these frames.
    for (PlatSoundSample& s : driver->samples)
        PlatSoundFreeSampleData(s);
    delete driver;
}

void PlatSoundSetMasterVolume(PlatSoundDriver* driver, float level)
{
    if (!driver)
        return;
    float clamped = 0.0f;
    // Worked out before locking, to hold up the audio thread as briefly as possible.
    int32_t gain = PlatSoundGain(level, &clamped);
    PlatSoundLock lock(driver);
    driver->master = clamped;
    driver->masterGain = gain;
}

float PlatSoundGetMasterVolume(PlatSoundDriver* driver)
{
    if (!driver)
        return 0.0f;
    PlatSoundLock lock(driver);
    return driver->master;
}

uint32_t PlatSoundPull(PlatSoundDriver* driver, void* buffer, uint32_t frames)
{
    // A driver with a device is refused, since its callback already mixes on another thread
    // through the same accumulator. Device 0 has no callback, so no lock is needed.
    if (!driver || driver->device || !buffer)
        return 0;
    PlatSoundMix(driver, static_cast<uint8_t*>(buffer), frames);
    return frames;
}
