// Sounds, the global sound list, the play queues and the per-pass sound service.
// The sound system's start and stop over the device are in CxWave.cpp.
#include "app/sound/CxSound.h"
#include "app/timers/CxTimer.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxMemory.h"
#include "foundation/kivmisc.h"

#include <cstring>

// Keeps every sound object on one global list and drives its playback. Play either starts the
// device directly or puts the sound into one of the play queues; a periodic service then walks the
// list, starts queue heads, notices ended plays, runs completion callbacks, repeats loops and
// deletes finished fire-and-forget sounds. Callbacks may delete or create sounds, so code that
// calls out guards its sound with a watch and the walk restarts when the list changes. The queues
// must be created first, since loading, playing and stopping do nothing until then.
CxSound* g_pSoundList = nullptr;
int g_bSoundOn = 0;
int g_bSoundStarted = 0;
// Entries 0 up to this count are valid queues; QueueAt rejects every index outside them.
int32_t g_nSoundQueues = 0;
CxQueue<CxSound*>* g_apSoundQueues[KIV_MAX_SOUND_QUEUES] = {};

namespace {

typedef CxQueue<CxSound*> SoundQueue;

// Set whenever a sound is made or destroyed: a walk of the list starts again.
bool g_bListChanged = false;
// Keeps the service from nesting: a callback that plays a queued sound reaches UpdateAllSounds
// again, which then returns at once.
bool g_bServiceRunning = false;
// Number of the current service walk; a sound updated in it carries the number.
uint32_t g_nWalk = 0;
// Started after every service.
CxTimer& ServiceTimer()
{
    static CxTimer timer;
    return timer;
}

// A wait for the end of a play checks the device this often.
const uint32_t kWaitSleepMs = 5;

// Marks a sound across a call that may delete it (completion callbacks, the device
// start): the sound's destructor clears every watch on it.
class SoundWatch {
public:
    // Watches form a chain through the call stack, innermost first. They have to be destroyed in
    // reverse order of creation, so use them as local variables only.
    explicit SoundWatch(CxSound* sound) : m_pSound(sound), m_pOuter(s_pInnermost) { s_pInnermost = this; }
    ~SoundWatch() { s_pInnermost = m_pOuter; }
    SoundWatch(const SoundWatch&) = delete;
    SoundWatch& operator=(const SoundWatch&) = delete;

    bool Alive() const { return m_pSound != nullptr; }

    static void Forget(CxSound* sound)
    {
        // The whole chain is searched because several nested calls can watch the same sound, for
        // instance the service walk and the completion callback inside it.
        for (SoundWatch* w = s_pInnermost; w; w = w->m_pOuter)
            if (w->m_pSound == sound)
                w->m_pSound = nullptr;
    }

private:
    CxSound* m_pSound;
    SoundWatch* m_pOuter;
    static SoundWatch* s_pInnermost;
};

SoundWatch* SoundWatch::s_pInnermost = nullptr;

CxSound* NextSound(CxSound* sound) { return static_cast<CxSound*>(sound->next); }

// Unlinks and frees every node of the queue that holds the sound.
void RemoveEntries(SoundQueue& queue, CxSound* sound)
{
    SoundQueue::Node* node = queue.m_pHead;
    while (node) {
        // Taken before the node can be deleted, as the loop goes on from it.
        SoundQueue::Node* following = node->m_pNext;
        if (node->m_Data == sound) {
            if (node == queue.m_pHead)
                queue.m_pHead = following;
            if (node == queue.m_pTail)
                queue.m_pTail = node->m_pPrev;
            queue.m_nCount--;
            delete node; // joins its neighbours
        }
        node = following;
    }
}

SoundQueue* QueueAt(int32_t index)
{
    // Also covers -1, the index of a sound that has had no queue yet, and an old index that is too
    // high after the queues were made again in a smaller number.
    if (index < 0 || index >= g_nSoundQueues)
        return nullptr;
    return g_apSoundQueues[index];
}

int32_t ClampVolume(int32_t volume) { return volume < 0 ? 0 : (volume > KIV_MAX_VOLUME ? KIV_MAX_VOLUME : volume); }

// Finished fire-and-forget sounds.  A paused or queued one is not finished, though
// its device reports no play.
bool ShouldDelete(CxSound* sound)
{
    // IsDone alone is also true for a sound that was never started, so HasPlayed keeps a new
    // fire-and-forget sound alive until its first play.
    return (sound->m_nPlayFlags & KIV_SOUND_AUTODELETE) && sound->HasPlayed() && sound->IsDone() &&
           !sound->IsPaused() && !sound->IsQueued();
}

} // namespace

// ---- the sound ----

CxSound::CxSound()
    : m_nGroup(0),
      m_pfnCallback(nullptr),
      m_pData(nullptr),
      m_nSize(0),
      m_nPlayFlags(0),
      m_nLoopCount(1),
      m_nLoopsLeft(1),
      m_nQueue(-1),
      m_nState(KIV_DEFAULT_VOLUME),
      m_bBorrowed(0),
      m_bPlayLock(0),
      m_nVisit(0)
{
    m_ppData = &m_pData;
    m_pnSize = &m_nSize;
    // The first sound becomes the list head, later ones go to the end. The service therefore
    // visits sounds in the order they were made.
    if (g_pSoundList)
        g_pSoundList->AddTail(this);
    else
        g_pSoundList = this;
    g_bListChanged = true;
}

CxSound::~CxSound()
{
    // Comes first, so that any call further up the stack sees the sound as gone and touches none
    // of its members.
    SoundWatch::Forget(this);
    ReleasePlayLock();
    // A queue must never keep a destroyed sound.
    if (m_nState & KIV_SOUND_IN_QUEUE)
        LeaveQueue();
    DropData();
    // The head must move on while this sound's link to the next one is still intact.
    if (g_pSoundList == this)
        g_pSoundList = NextSound(this);
    Remove();
    g_bListChanged = true;
}

int CxSound::AllocData()
{
    // Data already present are kept as they are, whatever m_nSize says now. A size of 0 counts as
    // failure, so the size has to be set before allocation.
    if (m_pData)
        return 1;
    if (m_nSize == 0)
        return 0;
    m_pData = Alloc(m_nSize, 0);
    m_bBorrowed = 0;
    return m_pData ? 1 : 0;
}

void CxSound::FreeData()
{
    // Borrowed memory belongs to the caller of SetData: only the pointer is dropped.
    if (m_pData && !m_bBorrowed)
        Free(m_pData);
    m_pData = nullptr;
    m_bBorrowed = 0;
}

void CxSound::DropData()
{
    // The play's lock goes before the data do. Callers that may have a running play stop it first,
    // as Unload does.
    ReleasePlayLock();
    if (m_bLoaded)
        CxCachedObject::Unload(0);
    else
        FreeData();
    // A parked older payload must not come back into new data.
    if (HasTempFile()) {
        RemoveFile(m_strTempPath);
        m_strTempPath.Empty();
    }
    // IsLoaded goes by the size, so this is what marks the sound as empty.
    m_nSize = 0;
}

int32_t CxSound::CopyData(const void* data, uint32_t size)
{
    DropData();
    // Set before Lock, because AllocData takes the number of bytes from it.
    m_nSize = size;
    Lock();
    if (!IsLocked()) {
        Unlock();
        // Puts the size back to 0; otherwise the sound would count as loaded without having any
        // data.
        DropData();
        SetError(this, KIV_ERR_NOMEMORY, "Could not allocate buffer for sound");
        return m_nError;
    }
    std::memcpy(m_pData, data, size);
    Unlock();
    return m_nError;
}

int32_t CxSound::ReadFile(const char* path)
{
    CxFile file;
    if (file.Open(path, KIV_FILE_DEFAULT) != 0) {
        SetError(this, KIV_ERR_OPEN, "Could not open sound file: %s", path);
        return m_nError;
    }
    const int64_t size = file.GetSize();
    // An empty file is refused, and so is one above INT32_MAX bytes, because Read gets its length
    // as a 32-bit signed number.
    if (size <= 0 || size > INT32_MAX) {
        SetError(this, KIV_ERR_UNKNOWN, "Could not allocate a buffer of %lld bytes for sound %s",
                 static_cast<long long>(size), path);
        return m_nError;
    }
    m_nSize = static_cast<uint32_t>(size);
    Lock();
    if (!IsLocked()) {
        Unlock();
        DropData();
        SetError(this, KIV_ERR_UNKNOWN, "Could not allocate a buffer of %lld bytes for sound %s",
                 static_cast<long long>(size), path);
        return m_nError;
    }
    if (file.Read(m_pData, static_cast<int32_t>(size)) != 0) {
        // Part of a file is no sound: the data go.
        Unlock();
        DropData();
        SetError(this, KIV_ERR_READ, "Error reading soundbuffer from %s", path);
        return m_nError;
    }
    CxString name(path);
    m_strName = name;
    // Both format flags are cleared first, so a sound loaded again does not keep its old format. A
    // name with neither extension leaves both clear, and one containing both counts as MP3.
    m_nPlayFlags &= ~(KIV_SOUND_MP3 | KIV_SOUND_RAW);
    if (name.FindNoCase(".MP3") >= 0)
        m_nPlayFlags |= KIV_SOUND_MP3;
    else if (name.FindNoCase(".RAW") >= 0)
        m_nPlayFlags |= KIV_SOUND_RAW;
    // New data have not been played yet. With the old mark left on, the service could delete a
    // fire-and-forget sound before its first play.
    m_nState &= ~KIV_SOUND_PLAYED;
    Unlock();
    return m_nError;
}

int32_t CxSound::Load(const char* path)
{
    if (!g_bSoundStarted)
        return m_nError;
    // Stops the play and drops the old data before reading, so a failed load leaves the sound
    // empty instead of with its former content.
    Unload();
    if (m_nError)
        return m_nError;
    return ReadFile(path);
}

int32_t CxSound::SetData(const void* data, uint32_t size, int borrow)
{
    if (!g_bSoundStarted)
        return m_nError;
    Unload();
    if (m_nError)
        return m_nError;
    DropData();
    m_strName.Empty();
    m_nState &= ~KIV_SOUND_PLAYED;
    // Null or zero-sized data are no error: the sound simply stays empty.
    if (!data || size == 0)
        return m_nError;
    if (!borrow)
        return CopyData(data, size);
    // Nothing is copied, so the caller must keep the memory valid until the sound is unloaded,
    // given other data or destroyed.
    m_pData = const_cast<void*>(data);
    m_nSize = size;
    m_bBorrowed = 1;
    return m_nError;
}

int32_t CxSound::Unload()
{
    if (!g_bSoundStarted)
        return m_nError;
    // The device has to stop reading before the data go.
    Stop();
    DropData();
    return m_nError;
}

bool CxSound::NotifyDone()
{
    if (!m_pfnCallback)
        return true;
    // The callback may delete the sound. False tells the caller so, and it must then return
    // without touching any member.
    SoundWatch watch(this);
    m_pfnCallback(0, this);
    return watch.Alive();
}

bool CxSound::StartDevice(int* endedAtOnce)
{
    // The device reads the data: they stay locked until Stop.
    if (!m_bPlayLock) {
        // The flag pairs one Lock with one Unlock: ReleasePlayLock can be called from several
        // places and still unlocks only once.
        m_bPlayLock = 1;
        Lock();
    }
    SoundWatch watch(this);
    int ended = StartPlayback();
    // False means the sound was destroyed during the start; endedAtOnce is then left unwritten.
    if (!watch.Alive())
        return false;
    m_nState |= KIV_SOUND_PLAYING | KIV_SOUND_PLAYED;
    if (ended || !IsPlaying())
        ReleasePlayLock(); // nothing plays the data
    if (endedAtOnce)
        *endedAtOnce = ended;
    return true;
}

void CxSound::ReleasePlayLock()
{
    if (!m_bPlayLock)
        return;
    m_bPlayLock = 0;
    Unlock();
}

void CxSound::LeaveQueue()
{
    // The queue may no longer exist; the mark is cleared in either case.
    SoundQueue* queue = QueueAt(m_nQueue);
    if (queue)
        RemoveEntries(*queue, this);
    m_nState &= ~KIV_SOUND_IN_QUEUE;
}

int32_t CxSound::Play()
{
    if (!g_bSoundStarted || m_nError)
        return m_nError;
    // Playing a sound that is already playing, paused or queued starts it over, so it never stands
    // in a queue twice.
    Stop();
    // Counts the repeats after the first play. A loop count of 3 gives 2: Update starts the sound
    // again at 2 and at 1, which makes three plays in all.
    m_nLoopsLeft = m_nLoopCount - 1;

    if ((m_nPlayFlags & KIV_SOUND_QUEUED) && g_nSoundQueues > 0) {
        // A sound keeps the queue it had as long as that index is valid; otherwise it gets the one
        // with the fewest entries. Without any queues a queued sound takes the direct path below.
        if (!QueueAt(m_nQueue))
            m_nQueue = PickSoundQueue();
        SoundQueue* queue = g_apSoundQueues[m_nQueue];
        const uint32_t before = queue->GetCount();
        queue->Enqueue(this);
        // An unchanged count is how a failed Enqueue shows.
        if (queue->GetCount() == before) {
            SetError(this, KIV_ERR_NOMEMORY, "Could not queue sound %s", static_cast<const char*>(m_strName));
            return m_nError;
        }
        m_nState |= KIV_SOUND_IN_QUEUE;
        // The walk may run callbacks and delete finished sounds, this one included. In that case
        // m_nError can no longer be read and 0 is returned.
        SoundWatch watch(this);
        UpdateAllSounds(); // starts it now when its queue was empty
        return watch.Alive() ? m_nError : 0;
    }

    const bool exclusive = (m_nPlayFlags & KIV_SOUND_EXCLUSIVE) != 0;
    const bool wait = exclusive || (m_nPlayFlags & KIV_SOUND_WAIT);
    // Copied because the group still has to be resumed after the sound itself may have been
    // deleted.
    const int32_t group = m_nGroup;
    // An exclusive sound silences its group and always waits for its end. It was stopped above, so
    // the pause passes over the sound itself.
    if (exclusive)
        PauseSoundGroup(group);
    int ended = 0;
    bool alive = StartDevice(&ended);
    if (alive && wait) {
        // Blocks the caller until the play ends; the service does not run from this loop.
        while (!ended && !IsDone())
            SleepMs(kWaitSleepMs);
        Stop();
        // A play that ended at once has had its completion.
        if (!ended)
            alive = NotifyDone();
    }
    if (wait && exclusive)
        ResumeSoundGroup(group);
    return alive ? m_nError : 0;
}

int32_t CxSound::Stop()
{
    if (!g_bSoundStarted)
        return m_nError;
    // Playback is released before the lock, since the device may read the data until then.
    // Stopping calls no completion callback; that is left to Play and Update.
    ReleasePlayback();
    ReleasePlayLock();
    if (m_nState & KIV_SOUND_IN_QUEUE)
        LeaveQueue();
    m_nState &= ~(KIV_SOUND_PAUSED | KIV_SOUND_PLAYING);
    return m_nError;
}

int32_t CxSound::Pause()
{
    if (!g_bSoundStarted)
        return m_nError;
    // Only a playing sound can be paused. The playing mark stays set, so a paused sound still
    // counts as playing in the base state.
    if (IsPlaying() && !(m_nState & KIV_SOUND_PAUSED)) {
        PausePlayback();
        m_nState |= KIV_SOUND_PAUSED;
    }
    return m_nError;
}

int32_t CxSound::Resume()
{
    if (!g_bSoundStarted)
        return m_nError;
    if (m_nState & KIV_SOUND_PAUSED) {
        ResumePlayback();
        m_nState &= ~KIV_SOUND_PAUSED;
    }
    return m_nError;
}

int32_t CxSound::Update()
{
    if (!g_bSoundStarted || (m_nState & KIV_SOUND_PAUSED))
        return m_nError;

    if (!IsPlaying()) {
        SoundQueue* queue = (m_nState & KIV_SOUND_IN_QUEUE) ? QueueAt(m_nQueue) : nullptr;
        // Only the head of a queue may start. Sounds behind it wait until Stop takes the head out,
        // and then start when a walk reaches them.
        if (!queue || !queue->m_pHead || queue->m_pHead->m_Data != this)
            return m_nError;
        int ended = 0;
        if (!StartDevice(&ended))
            return 0;
        // One that cannot start (or ended at once) must not hold up its queue.
        if (ended || !IsPlaying())
            Stop();
        return m_nError;
    }
    if (!IsDone())
        return m_nError;

    // Stops before the callback runs, so the sound has left its queue and released its data lock,
    // and the callback is free to play, reload or delete it.
    Stop();
    if (!NotifyDone())
        return 0;
    // The callback may have played the sound again itself.
    const bool restarted = (m_nState & (KIV_SOUND_PLAYING | KIV_SOUND_IN_QUEUE)) != 0;
    // The repeat is skipped when the device does the looping itself or when the callback has
    // already started or queued the sound, which would otherwise be started twice.
    if (!(m_nPlayFlags & KIV_SOUND_DEVICE_LOOPS) && m_nLoopsLeft >= 1 && !restarted) {
        m_nLoopsLeft--;
        if (!StartDevice(nullptr))
            return 0;
    }
    return m_nError;
}

void CxSound::SetName(const CxString& name) { m_strName = name; }

const CxString& CxSound::GetName() { return m_strName; }

int CxSound::IsQueued() { return (m_nState & KIV_SOUND_IN_QUEUE) ? 1 : 0; }

int CxSound::IsLoaded() { return m_nSize != 0 ? 1 : 0; }

int CxSound::IsPaused() { return (m_nState & KIV_SOUND_PAUSED) ? 1 : 0; }

int CxSound::HasPlayed() { return (m_nState & KIV_SOUND_PLAYED) ? 1 : 0; }

int CxSound::IsPlaying() { return (m_nState & KIV_SOUND_PLAYING) ? 1 : 0; }

int CxSound::IsDone() { return IsPlaying() ? 0 : 1; }

int32_t CxSound::SetVolume(int32_t volume)
{
    // The volume shares one word with the state flags, so only its own bits are replaced.
    m_nState = (m_nState & ~KIV_SOUND_VOLUME_MASK) | static_cast<uint32_t>(ClampVolume(volume));
    return m_nError;
}

int32_t CxSound::GetVolume() { return static_cast<int16_t>(m_nState & KIV_SOUND_VOLUME_MASK); }

// ---- queues and the service ----

int32_t CreateSoundQueues(int32_t count)
{
    // A second call while the sound system runs changes nothing and reports success.
    if (g_bSoundStarted)
        return 0;
    // Registering SoundServiceCallback as a per-pass callback belongs to the
    // application, which calls it from its loop.
    ServiceTimer().Stop(); // the first service comes at once
    // At least one queue is asked for: 0 or a negative count gives 1, and a count above the limit
    // gives KIV_MAX_SOUND_QUEUES.
    count = count < 1 ? 1 : (count > KIV_MAX_SOUND_QUEUES ? KIV_MAX_SOUND_QUEUES : count);
    int32_t result = 0;
    for (int32_t i = 0; i < count; i++) {
        SoundQueue* queue = new SoundQueue;
        if (!queue) {
            result = 1;
            break;
        }
        g_apSoundQueues[g_nSoundQueues++] = queue;
    }
    g_bSoundStarted = 1;
    return result;
}

void DestroySoundQueues()
{
    if (!g_bSoundStarted)
        return;
    // The sounds are handled before the queues are deleted, because the destructor of a queued
    // sound still takes itself out of its queue.
    CxSound* sound = g_pSoundList;
    while (sound) {
        if (sound->m_nPlayFlags & KIV_SOUND_AUTODELETE) {
            delete sound;
            // Starts again from the head after a deletion. Sounds passed before are only unmarked
            // once more, which does no harm.
            sound = g_pSoundList;
            continue;
        }
        sound->m_nState &= ~KIV_SOUND_IN_QUEUE; // the queues go
        sound = NextSound(sound);
    }
    for (int32_t i = 0; i < g_nSoundQueues; i++) {
        delete g_apSoundQueues[i];
        g_apSoundQueues[i] = nullptr;
    }
    g_nSoundQueues = 0;
    g_bSoundStarted = 0;
    g_bListChanged = false;
}

int32_t PickSoundQueue()
{
    int32_t best = 0;
    uint32_t fewest = UINT32_MAX;
    for (int32_t i = 0; i < g_nSoundQueues; i++) {
        const uint32_t count = g_apSoundQueues[i]->GetCount();
        // Among equally short queues the last one wins: counts of 2, 1 and 1 give index 2. Without
        // queues the result is 0, so callers must check that there are some.
        if (count <= fewest) {
            fewest = count;
            best = i;
        }
    }
    return best;
}

namespace {

void ForEachInGroup(int32_t group, int32_t (CxSound::*operation)())
{
    if (!g_bSoundStarted)
        return;
    for (CxSound* sound = g_pSoundList; sound; sound = NextSound(sound))
        if (sound->m_nGroup == group)
            (sound->*operation)();
}

} // namespace

void PauseSoundGroup(int32_t group) { ForEachInGroup(group, &CxSound::Pause); }

void ResumeSoundGroup(int32_t group) { ForEachInGroup(group, &CxSound::Resume); }

void SoundServiceCallback()
{
    CxTimer& timer = ServiceTimer();
    // A stopped timer lets the first call through at once. Later calls do nothing until more than
    // KIV_SOUND_SERVICE_MS has passed since the end of the previous service.
    if (timer.IsRunning() && timer.GetElapsed() <= KIV_SOUND_SERVICE_MS)
        return;
    UpdateAllSounds();
    timer.Start(0);
}

int32_t UpdateAllSounds()
{
    if (g_bServiceRunning)
        return 0;
    g_bServiceRunning = true;
    g_bListChanged = false;
    if (++g_nWalk == 0)
        ++g_nWalk; // 0 is the mark of a new sound
    const uint32_t walk = g_nWalk;

    CxSound* sound = g_pSoundList;
    while (sound) {
        bool alive = true;
        // Sounds already updated in this walk are passed over after a restart. With A, B and C on
        // the list, if B's callback deletes C, the walk goes back to A, skips A and B by their
        // number and ends. A sound made during the walk carries 0 and is still visited.
        if (sound->m_nVisit != walk) {
            sound->m_nVisit = walk;
            SoundWatch watch(sound);
            sound->Update();
            alive = watch.Alive();
            // The test for life comes first, since ShouldDelete reads the sound.
            if (alive && ShouldDelete(sound)) {
                delete sound;
                alive = false;
            }
        }
        if (!alive || g_bListChanged) {
            // Cleared before the restart so that the next change is noticed again. The old
            // position cannot be trusted, because its sound or the following one may be gone.
            g_bListChanged = false;
            sound = g_pSoundList;
            continue;
        }
        sound = NextSound(sound);
    }
    g_bServiceRunning = false;
    return 0;
}
