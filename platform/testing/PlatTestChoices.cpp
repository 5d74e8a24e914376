// Test hooks of the button message box: queued answers and the last question asked.
#include "platform/PlatChoiceBoxInternal.h"
#include "platform/PlatChoiceBox.h"

// Fills and resets globals shared with the message box: scripted answers wait in a fixed-size
// ring, and a new answer is dropped when it is full.
void PlatTestQueueChoice(int answer)
{
    if (g_platChoiceCount == kPlatMaxQueuedChoices)
        return;
    // The tail is head plus count, wrapped: with a capacity of 8, head 6 and count 3 give slot 1.
    g_platChoiceQueue[(g_platChoiceHead + g_platChoiceCount) % kPlatMaxQueuedChoices] = answer;
    g_platChoiceCount++;
}

// Leaves the function set by PlatTestSetSystemBox in place.
void PlatTestClearChoices()
{
    g_platChoiceHead = 0;
    g_platChoiceCount = 0;
    g_platChoiceAsked = 0;
    g_platChoiceCaption[0] = g_platChoiceText[0] = g_platChoiceButtons[0] = '\0';
}

int PlatTestChoiceBoxCount() { return g_platChoiceAsked; }

const char* PlatTestLastChoiceCaption() { return g_platChoiceCaption; }
const char* PlatTestLastChoiceText() { return g_platChoiceText; }
const char* PlatTestLastChoiceButtons() { return g_platChoiceButtons; }

void PlatTestSetSystemBox(bool (*show)(const char* caption, const char* text, int count, int* chosen))
{
    g_platSystemBox = show;
}
