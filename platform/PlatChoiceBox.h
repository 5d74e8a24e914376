// A modal system message box with a row of buttons, for questions such as the
// error handler's "Continue" or "Quit", plus scripted answers for tests.
#pragma once

// Shows the box (SDL's, while video runs on a real driver) and returns the index
// of the chosen button (0 to count - 1).  When no box can be shown (headless, or
// the driver refuses) or a quit request waits (the window's close, SDL's quit),
// caption, text and buttons go to the standard error and the answer is
// defaultButton.  SDL's box never reads the quit request, so while it is up SIGINT
// and SIGTERM take their default action: they end the program.  A queued test answer is taken instead of showing
// anything.  Up to 8 buttons; count < 1 gives defaultButton.
int PlatChoiceBox(const char* caption, const char* text, const char* const* buttons, int count, int defaultButton);

// Tests (the test library kivplatform_testing): the answers of the next boxes, first
// in first out (up to 16 waiting).
void PlatTestQueueChoice(int answer);
void PlatTestClearChoices();
// A box of the test's own in place of SDL's, shown whatever the driver (null: SDL's
// again): true when it was shown, with *chosen the button.
void PlatTestSetSystemBox(bool (*show)(const char* caption, const char* text, int count, int* chosen));
// The boxes asked so far (shown, answered from the queue or defaulted), and the
// caption, text and buttons ("|"-separated) of the last one (cut to 255 bytes).
int PlatTestChoiceBoxCount();
const char* PlatTestLastChoiceCaption();
const char* PlatTestLastChoiceText();
const char* PlatTestLastChoiceButtons();
