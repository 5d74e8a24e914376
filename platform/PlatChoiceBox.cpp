// The button message box over SDL_ShowMessageBox.
#include "platform/PlatChoiceBox.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>

namespace {

const int kMaxButtons = 8;
const int kMaxQueued = 16;

// Main thread only, like every window call.
int g_queued[kMaxQueued];
int g_queuedHead = 0;
int g_queuedCount = 0;
int g_asked = 0;
char g_lastCaption[256];
char g_lastText[256];
char g_lastButtons[256];

void Remember(const char* caption, const char* text, const char* const* buttons, int count)
{
    std::snprintf(g_lastCaption, sizeof g_lastCaption, "%s", caption);
    std::snprintf(g_lastText, sizeof g_lastText, "%s", text);
    g_lastButtons[0] = '\0';
    size_t used = 0;
    for (int i = 0; i < count && used < sizeof g_lastButtons; i++) {
        int n = std::snprintf(g_lastButtons + used, sizeof g_lastButtons - used, "%s%s", i ? "|" : "",
                              buttons[i] ? buttons[i] : "");
        if (n < 0)
            break;
        used += static_cast<size_t>(n);
    }
}

bool TakeQueued(int* answer)
{
    if (g_queuedCount == 0)
        return false;
    *answer = g_queued[g_queuedHead];
    g_queuedHead = (g_queuedHead + 1) % kMaxQueued;
    g_queuedCount--;
    return true;
}

bool ShowSdlBox(const char* caption, const char* text, const char* const* buttons, int count,
                int defaultButton, int* answer)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
        return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "dummy") == 0)
        return false;
    SDL_MessageBoxButtonData data[kMaxButtons];
    for (int i = 0; i < count; i++) {
        data[i].flags = i == defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        data[i].buttonid = i;
        data[i].text = buttons[i] ? buttons[i] : "";
    }
    SDL_MessageBoxData box;
    std::memset(&box, 0, sizeof box);
    box.flags = SDL_MESSAGEBOX_ERROR;
    box.title = caption;
    box.message = text;
    box.numbuttons = count;
    box.buttons = data;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) != 0)
        return false;
    // Closing the box without a button counts as the default.
    *answer = chosen >= 0 && chosen < count ? chosen : defaultButton;
    return true;
}

} // namespace

int PlatChoiceBox(const char* caption, const char* text, const char* const* buttons, int count,
                  int defaultButton)
{
    g_asked++;
    if (!caption)
        caption = "";
    if (!text)
        text = "";
    if (count > kMaxButtons)
        count = kMaxButtons;
    int answer = defaultButton;
    if (count < 1 || !buttons)
        return answer;
    Remember(caption, text, buttons, count);
    if (TakeQueued(&answer))
        return answer;
    if (ShowSdlBox(caption, text, buttons, count, defaultButton, &answer))
        return answer;
    std::fprintf(stderr, "%s: %s [", caption, text);
    for (int i = 0; i < count; i++)
        std::fprintf(stderr, "%s%s", i ? " | " : "", buttons[i] ? buttons[i] : "");
    std::fprintf(stderr, "] -> %s\n", defaultButton >= 0 && defaultButton < count && buttons[defaultButton]
                                          ? buttons[defaultButton]
                                          : "?");
    return answer;
}

void PlatTestQueueChoice(int answer)
{
    if (g_queuedCount == kMaxQueued)
        return;
    g_queued[(g_queuedHead + g_queuedCount) % kMaxQueued] = answer;
    g_queuedCount++;
}

void PlatTestClearChoices()
{
    g_queuedHead = 0;
    g_queuedCount = 0;
    g_asked = 0;
    g_lastCaption[0] = g_lastText[0] = g_lastButtons[0] = '\0';
}

int PlatTestChoiceBoxCount() { return g_asked; }

const char* PlatTestLastChoiceCaption() { return g_lastCaption; }
const char* PlatTestLastChoiceText() { return g_lastText; }
const char* PlatTestLastChoiceButtons() { return g_lastButtons; }
