// A loaded sound: its samples as a cacheable payload, how it is to be played (flags,
// loops, volume, group, queue, completion callback), the global sound list, the play
// queues and the per-pass service that advances them.  The device work is left to
// four abstract operations (CxWave implements them over the sound layer).
#pragma once
#include "foundation/CLList.h"
#include "foundation/CxCache.h"
#include "foundation/CxError.h"
#include "foundation/CxObject.h"
#include "foundation/CxQueue.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxSound;

// Called with 0 and the sound when one of its plays ends.
typedef void (*CxSoundCallback)(int32_t code, CxSound* sound);

// Play flags.
enum : uint32_t {
    KIV_SOUND_QUEUED = 0x1,        // Play puts it on its play queue
    KIV_SOUND_EXCLUSIVE = 0x2,     // pauses the rest of its group; Play waits for the end
    KIV_SOUND_UNLOAD = 0x4,        // the data are dropped when the device releases it
    KIV_SOUND_AUTODELETE = 0x8,    // the service deletes it once it has played and is done
    KIV_SOUND_DEVICE_LOOPS = 0x10, // the device repeats it loop count times
    KIV_SOUND_MP3 = 0x20,          // MP3 data (set by Load)
    KIV_SOUND_WAIT = 0x40,         // Play returns only when it is done
    KIV_SOUND_RAW = 0x80,          // 16-bit mono samples at 22000 Hz, no header (set by Load)
    KIV_SOUND_WAVEFORMAT = 0x100,  // the data begin with a wave-format header
};

// State word: the volume in the low 16 bits, then these.
enum : uint32_t {
    KIV_SOUND_VOLUME_MASK = 0xFFFF,
    KIV_SOUND_PAUSED = 0x10000,
    KIV_SOUND_IN_QUEUE = 0x20000,
    KIV_SOUND_PLAYING = 0x40000,
    KIV_SOUND_PLAYED = 0x80000,
};

const int KIV_MAX_SOUND_QUEUES = 16;
const int32_t KIV_MAX_VOLUME = 127;
const int32_t KIV_DEFAULT_VOLUME = 100;
// The service runs at most once in this many milliseconds.
const uint32_t KIV_SOUND_SERVICE_MS = 100;

class CxSound : public CxObject, public CxError, public CLList, public CxCachedObject {
public:
    CxSound();
    ~CxSound() override;
    CxSound(const CxSound&) = delete;
    CxSound& operator=(const CxSound&) = delete;

    // Each returns the error code; each does nothing while the sound system is not
    // started.
    virtual int32_t Play();
    virtual int32_t Stop();
    virtual int32_t Pause();
    virtual int32_t Resume();
    // Reads the whole file; ".MP3" or ".RAW" anywhere in the path (any case) marks
    // the data form.
    virtual int32_t Load(const char* path);
    // A copy of the bytes, or with borrow the caller's bytes themselves (kept alive
    // by the caller while the sound has them).
    virtual int32_t SetData(const void* data, uint32_t size, int borrow);
    virtual int32_t Unload();
    // One step of the service: starts a queued sound at the head of its queue, ends
    // a finished play (callback, loop repeats).
    virtual int32_t Update();
    virtual void SetName(const CxString& name);
    virtual const CxString& GetName();
    virtual int IsQueued();
    // The sound has data (also while they wait in the cache's temp file).  This is
    // also the cache's loaded test, so a purge passes over parked sounds harmlessly.
    int IsLoaded() override;
    virtual int IsPaused();
    virtual int HasPlayed();
    virtual int IsPlaying();
    virtual int IsDone();
    // 0-127 (clamped).
    virtual int32_t SetVolume(int32_t volume);
    virtual int32_t GetVolume();

    // The device: start the data (nonzero when the play ended at once and its
    // completion was already reported, as without a device), release, pause, resume.
    virtual int StartPlayback() = 0;
    virtual void ReleasePlayback() = 0;
    virtual void PausePlayback() = 0;
    virtual void ResumePlayback() = 0;

    // The payload of the cache: m_nSize bytes at m_pData.
    int AllocData() override;
    void FreeData() override;

    CxString m_strName;
    int32_t m_nGroup;
    CxSoundCallback m_pfnCallback;
    void* m_pData;
    uint32_t m_nSize;
    uint32_t m_nPlayFlags;
    int32_t m_nLoopCount;
    int32_t m_nLoopsLeft;
    int32_t m_nQueue;
    uint32_t m_nState;

protected:
    // Calls the completion callback; false when the callback deleted the sound.
    bool NotifyDone();
    // Drops the payload (and a temp file that holds an older one); size 0.
    void DropData();
    // New owned data: a copy of size bytes.  Error 1 when they cannot be made.
    int32_t CopyData(const void* data, uint32_t size);
    // The data of the file at path, without unloading first (the sound has none).
    int32_t ReadFile(const char* path);

private:
    friend int32_t UpdateAllSounds();
    // Locks the data for the play (once), starts the device and marks the sound
    // playing and played; false when the start deleted the sound.
    bool StartDevice(int* endedAtOnce);
    void ReleasePlayLock();
    void LeaveQueue();

    int m_bBorrowed;   // m_pData is the caller's
    int m_bPlayLock;   // a play holds one cache lock on the data
    uint32_t m_nVisit; // the service walk that last updated it
};

// What StartSound opens; a null record means the defaults.
struct ST_SOUND_SETTINGS {
    int32_t nNumQueues;     // 8
    int32_t nFrequency;     // 22050 Hz
    int32_t nBitsPerSample; // 16
    int32_t nNumChannels;   // 1
};

// The sound system (StartSound, StopSound and the master volume live in CxWave.cpp,
// over the sound layer).
// Reads [Engine.Sound], makes the play queues and opens the sound device.  0; 1 when
// a queue could not be made; 13 (not reported; one trace line tells the player) when
// no device opened, after which every play completes at once without sound.
int32_t StartSound(const ST_SOUND_SETTINGS* settings);
// Stops every sound, destroys the queues (and delete-when-done sounds) and closes the
// device.
void StopSound();
// Makes min(n, 16) queues (at least 1) unless they exist; 1 when one could not be made.
int32_t CreateSoundQueues(int32_t count);
void DestroySoundQueues();
// 0-127 (clamped); Get returns -1 without a device.
void SetMasterVolume(int32_t volume);
int32_t GetMasterVolume();
void PauseSoundGroup(int32_t group);
void ResumeSoundGroup(int32_t group);
// The queue with the fewest entries (the later one among equals); 0 without queues.
int32_t PickSoundQueue();
// The per-pass service, for the application to register with its loop while the
// sound system runs: UpdateAllSounds at most every 100 ms; the first call after
// CreateSoundQueues services at once.
void SoundServiceCallback();
// Updates every sound of the list and deletes the finished delete-when-done ones.
// A sound made or deleted meanwhile (also by a completion callback) makes the walk
// start again from the head, passing over the sounds already updated.  Returns 0.
int32_t UpdateAllSounds();

// The first sound of the global list (null when none); the rest follow its links.
extern CxSound* g_pSoundList;
// Set between StartSound and StopSound while a device is open.
extern int g_bSoundOn;
// Set while the play queues exist: the sound system is started.
extern int g_bSoundStarted;
extern int32_t g_nSoundQueues;
extern CxQueue<CxSound*>* g_apSoundQueues[KIV_MAX_SOUND_QUEUES];
