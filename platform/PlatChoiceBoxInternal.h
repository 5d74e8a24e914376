// Platform-internal: the button message box's queued answers (tests queue them) and the
// last question asked.  Main thread only, like every window call.
#pragma once

const int kPlatMaxQueuedChoices = 16;

extern int g_platChoiceQueue[kPlatMaxQueuedChoices];
extern int g_platChoiceHead;
extern int g_platChoiceCount;
extern int g_platChoiceAsked;
extern char g_platChoiceCaption[256];
extern char g_platChoiceText[256];
extern char g_platChoiceButtons[256];

// The system's own box (SDL's message box, while video runs on a real driver) with
// the buttons: true with *chosen set when it was shown (closing it without a button
// chooses defaultButton).  It is not shown while a quit request waits (the window's
// close or SDL's quit): the program is closing and nobody would answer.  SDL's box
// runs a loop of its own that never reads the quit SIGINT and SIGTERM become, so
// while it is up those signals take their default action and end the program.
bool PlatShowSystemBox(const char* caption, const char* text, const char* const* buttons, int count, int defaultButton,
                       int* chosen);

// Tests: a box of their own in place of SDL's (shown whatever the driver); null: SDL's.
typedef bool (*PlatSystemBoxFunc)(const char* caption, const char* text, int count, int* chosen);
extern PlatSystemBoxFunc g_platSystemBox;
