// The message queue, key state, pointer, cursor counter and message box over SDL.
#include "platform/PlatMessages.h"
#include "platform/PlatChoiceBoxInternal.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace {

// The queue, the key bytes, the pointer and the cursor count are guarded separately, so no
// function here holds two of these locks. This mutex is not recursive: code that holds it must not
// call anything that posts or pumps.
std::mutex g_queueLock;
// Built on first use, so a post during static initialisation finds a live queue. Callers hold
// g_queueLock while they use the reference.
std::deque<PlatMessage>& Queue()
{
    static std::deque<PlatMessage> queue;
    return queue;
}

std::atomic<uint8_t> g_keys[PLAT_VK_COUNT];
const uint8_t kDown = 1;
// Set on each down report and kept through the release, so a tap between two queries is still
// seen.
const uint8_t kPressed = 2;

// x in the low half, y in the high half: one load gives a consistent pair.
std::atomic<uint64_t> g_pointer{0};

std::mutex g_cursorLock;
int g_cursorCount = 0;

std::atomic<void*> g_activeWindow{nullptr};

int VideoIsUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

} // namespace

void PlatPostMessage(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    Queue().push_back(PlatMessage{hwnd, message, wParam, lParam});
}

int PlatPeekMessage(PlatMessage* msg)
{
    PlatPumpEvents();
    {
        std::lock_guard<std::mutex> lock(g_queueLock);
        if (!Queue().empty()) {
            // A null msg still removes the message.
            if (msg)
                *msg = Queue().front();
            Queue().pop_front();
            return 1;
        }
    }
    // Paint comes last, as on Windows: only when nothing else is queued.
    return PlatTakePaintMessage(msg);
}

void PlatDiscardMessages(void* hwnd)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    std::deque<PlatMessage>& q = Queue();
    if (!hwnd) {
        q.clear();
        return;
    }
    std::deque<PlatMessage> kept;
    for (const PlatMessage& m : q)
        if (m.hwnd != hwnd)
            kept.push_back(m);
    q.swap(kept);
}

int PlatTakeQueuedMessage(void* hwnd, uint32_t message)
{
    // Pump before locking: event translation posts through PlatPostMessage, which takes the same
    // mutex.
    PlatPumpEvents();
    std::lock_guard<std::mutex> lock(g_queueLock);
    std::deque<PlatMessage>& q = Queue();
    for (auto it = q.begin(); it != q.end(); ++it)
        if (it->hwnd == hwnd && it->message == message) {
            q.erase(it);
            return 1;
        }
    return 0;
}

void PlatSetKeyState(uint32_t vk, int down)
{
    if (vk >= PLAT_VK_COUNT)
        return;
    if (down)
        g_keys[vk].fetch_or(kDown | kPressed);
    else
        g_keys[vk].fetch_and(static_cast<uint8_t>(~kDown));
}

int PlatGetAsyncKeyState(uint32_t vk)
{
    PlatPumpEvents(); // a loop that only polls keys (the disc prompt) still sees input
    if (vk >= PLAT_VK_COUNT)
        return 0;
    // Reading and clearing the latch is one atomic step, so a press from another thread is not
    // lost in between. After a quick tap the byte is 2: this query gives PLAT_KEY_PRESSED, the
    // next 0.
    uint8_t s = g_keys[vk].fetch_and(static_cast<uint8_t>(~kPressed));
    return ((s & kDown) ? PLAT_KEY_DOWN : 0) | ((s & kPressed) ? PLAT_KEY_PRESSED : 0);
}

void PlatSetPointerPos(int32_t x, int32_t y)
{
    // The cast to uint32_t stops a negative x from sign-extending into y's half: (-1, 2) is stored
    // as 0x00000002FFFFFFFF.
    g_pointer.store(static_cast<uint64_t>(static_cast<uint32_t>(x)) |
                    (static_cast<uint64_t>(static_cast<uint32_t>(y)) << 32));
}

void PlatGetPointerPos(int32_t* x, int32_t* y)
{
    uint64_t v = g_pointer.load();
    if (x)
        *x = static_cast<int32_t>(static_cast<uint32_t>(v));
    if (y)
        *y = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
}

int PlatShowCursor(int show)
{
    std::lock_guard<std::mutex> lock(g_cursorLock);
    // Calls nest: two hides from 0 give -2, and one show then gives -1, still hidden.
    g_cursorCount += show ? 1 : -1;
    if (VideoIsUp())
        SDL_ShowCursor(g_cursorCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
    return g_cursorCount;
}

void PlatSetActiveWindow(void* hwnd) { g_activeWindow.store(hwnd); }
void* PlatGetActiveWindow() { return g_activeWindow.load(); }

void PlatMessageBox(const char* caption, const char* text)
{
    if (!caption)
        caption = "";
    if (!text)
        text = "";
    const char* const ok[] = {"OK"};
    // Needed by the call but ignored, as there is only one button.
    int chosen = 0;
    if (PlatShowSystemBox(caption, text, ok, 1, 0, &chosen))
        return;
    std::fprintf(stderr, "%s: %s\n", caption, text);
}

int PlatGetCursorShowCount()
{
    std::lock_guard<std::mutex> lock(g_cursorLock);
    return g_cursorCount;
}

// Leaves the message queued and does not pump; PlatQuitWaiting pumps first.
bool PlatQueueHolds(uint32_t message)
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    for (const PlatMessage& m : Queue())
        if (m.message == message)
            return true;
    return false;
}

// A null hwnd covers every window. The drop callback runs under g_queueLock, so it must not call
// the queue functions; kept messages stay in order.
void PlatDiscardMessagesIf(void* hwnd, bool (*drop)(uint32_t message))
{
    std::lock_guard<std::mutex> lock(g_queueLock);
    std::deque<PlatMessage>& q = Queue();
    std::deque<PlatMessage> kept;
    for (const PlatMessage& m : q)
        if ((hwnd && m.hwnd != hwnd) || !drop(m.message))
            kept.push_back(m);
    q.swap(kept);
}
