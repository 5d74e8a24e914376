// The button message box over SDL_ShowMessageBox.
#include "platform/PlatChoiceBox.h"
#include "platform/PlatChoiceBoxInternal.h"
#include "platform/PlatWindowInternal.h"

#include <SDL.h>

#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Puts a question to the user and turns it into a button index, trying a queued answer first, then
// a system box, then a line on standard error with the default. The question is recorded in shared
// globals before any of these, so it can be read back however it was answered. While a box is up,
// a scoped object swaps the termination signals' actions and puts them back afterwards.
const int kMaxButtons = 8;

void Remember(const char* caption, const char* text, const char* const* buttons, int count)
{
    std::snprintf(g_platChoiceCaption, sizeof g_platChoiceCaption, "%s", caption);
    std::snprintf(g_platChoiceText, sizeof g_platChoiceText, "%s", text);
    g_platChoiceButtons[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < count && used < sizeof g_platChoiceButtons; i++) {
        // snprintf returns the length it wanted, not what fitted, so a cut label pushes used past
        // the buffer and ends the loop: at 250 of 256, an 11-character piece gives 261.
        int n = std::snprintf(g_platChoiceButtons + used, sizeof g_platChoiceButtons - used, "%s%s", i ? "|" : "",
                              buttons[i] ? buttons[i] : "");
        if (n < 0)
            break;
        used += static_cast<size_t>(n);
    }
}

// Leaves *answer alone when the queue is empty, so the caller's default survives. The head wraps
// as a ring: from slot 15 of 16 it goes to 0.
bool TakeQueued(int* answer)
{
    if (g_platChoiceCount == 0)
        return false;
    *answer = g_platChoiceQueue[g_platChoiceHead];
    g_platChoiceHead = (g_platChoiceHead + 1) % kPlatMaxQueuedChoices;
    g_platChoiceCount--;
    return true;
}

// SIGINT and SIGTERM with their default action for the life of the object; a signal
// the process ignores (as a background job's SIGINT) stays ignored.
class DefaultTermination {
public:
    DefaultTermination()
    {
        Default(SIGTERM, &m_term);
        Default(SIGINT, &m_int);
    }
    ~DefaultTermination()
    {
        sigaction(SIGTERM, &m_term, nullptr);
        sigaction(SIGINT, &m_int, nullptr);
    }
    // A copy would restore the saved actions a second time, at the end of its own life.
    DefaultTermination(const DefaultTermination&) = delete;
    DefaultTermination& operator=(const DefaultTermination&) = delete;

private:
    static void Default(int sig, struct sigaction* old)
    {
        // The old action is saved before the early return, because the destructor restores it in
        // either case.
        sigaction(sig, nullptr, old);
        // With SA_SIGINFO set the handler is held in sa_sigaction, so sa_handler is compared only
        // without that flag.
        if (!(old->sa_flags & SA_SIGINFO) && old->sa_handler == SIG_IGN)
            return;
        struct sigaction dfl;
        std::memset(&dfl, 0, sizeof dfl);
        dfl.sa_handler = SIG_DFL;
        sigemptyset(&dfl.sa_mask);
        sigaction(sig, &dfl, nullptr);
    }

    struct sigaction m_term;
    struct sigaction m_int;
};

bool ShowSdlBox(const char* caption, const char* text, const char* const* buttons, int count, int defaultButton,
                int* chosen)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0)
        return false;
    SDL_MessageBoxButtonData data[kMaxButtons];
    for (int i = 0; i < count; i++) {
        data[i].flags = i == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // The id is the index, so what SDL reports needs no mapping back.
        data[i].buttonid = i;
        data[i].text = buttons[i] ? buttons[i] : "";
    }
    SDL_MessageBoxData box;
    // Zeroing leaves the parent window and colour scheme null, which SDL takes as no parent and
    // the system's colours.
    std::memset(&box, 0, sizeof box);
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = data;
    return SDL_ShowMessageBox(&box, chosen) == 0;
}

} // namespace

PlatSystemBoxFunc g_platSystemBox = nullptr;

bool PlatShowSystemBox(const char* caption, const char* text, const char* const* buttons, int count, int defaultButton,
                       int* chosen)
{
    if (count < 1 || count > kMaxButtons)
        return false;
    // Stays outside 0 to count - 1 unless a button is reported, so a box closed without a choice
    // becomes defaultButton below.
    int answer = -1;
    bool shown;
    {
        // The default actions first: a signal from here on ends the program, one before
        // is a quit request waiting, and then no box is shown.
        DefaultTermination termination;
        if (PlatQuitWaiting())
            return false;
        shown = g_platSystemBox ? g_platSystemBox(caption, text, count, &answer)
                                : ShowSdlBox(caption, text, buttons, count, defaultButton, &answer);
    }
    if (shown)
        *chosen = answer >= 0 && answer < count ? answer : defaultButton;
    return shown;
}

int g_platChoiceQueue[kPlatMaxQueuedChoices];
int g_platChoiceHead = 0;
int g_platChoiceCount = 0;
int g_platChoiceAsked = 0;
char g_platChoiceCaption[256];
char g_platChoiceText[256];
char g_platChoiceButtons[256];

int PlatChoiceBox(const char* caption, const char* text, const char* const* buttons, int count, int defaultButton)
{
    g_platChoiceAsked++;
    if (!caption)
        caption = "";
    if (!text)
        text = "";
    if (count > kMaxButtons)
        count = kMaxButtons;
    int answer = defaultButton;
    if (count < 1 || !buttons)
        return answer;
    // Comes before the queue is tried, so scripted answers leave their question on record too; a
    // call with no buttons has already returned and keeps the previous one.
    Remember(caption, text, buttons, count);
    if (TakeQueued(&answer))
        return answer;
    if (PlatShowSystemBox(caption, text, buttons, count, defaultButton, &answer))
        return answer;
    std::fprintf(stderr, "%s: %s [", caption, text);
    for (int i = 0; i < count; i++)
        std::fprintf(stderr, "%s%s", i ? " | " : "", buttons[i] ? buttons[i] : "");
    // A default that is out of range or has no label prints as "?", while the returned index is
    // unchanged.
    std::fprintf(stderr, "] -> %s\n",
                 defaultButton >= 0 && defaultButton < count && buttons[defaultButton] ? buttons[defaultButton] : "?");
    return answer;
}
