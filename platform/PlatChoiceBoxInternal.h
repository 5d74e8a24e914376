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
