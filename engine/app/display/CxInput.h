// Focus, mouse capture and input dispatch of the display tree: keys go to the
// focus object, mouse events to the topmost shown object under the pointer (within
// the capture holder while one holds the capture), and climb to the parents.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "foundation/CxStack.h"

#include <cstdint>

// The object that receives keys; null when none.
extern CxDisplayObject* g_pFocusObject;
// The object that holds the mouse capture; null when none.
extern CxDisplayObject* g_pCaptureObject;
// The holders that SetCapture replaced, most recent on top.
extern CxStack<CxDisplayObject*> g_CaptureStack;
const uint16_t KIV_CAPTURE_STACK_SIZE = 32;

// Clears the focus, telling its holder first.
void KillFocus();

// Keys (engine key codes) to the focus object; dropped when there is none.
void DispatchKeyDown(int32_t nKey, int32_t nRepeat);
void DispatchKeyUp(int32_t nKey, int32_t nRepeat);

// The object a mouse event at the screen point goes to: within the capture holder
// (the holder itself outside it), else the topmost shown object of the root; null
// without root or outside it.
CxDisplayObject* FindMouseTarget(const CxPoint& screenPt);

// Each finds the target, converts the point into its coordinates and returns its
// handler's result; 0 when there is no target.
int32_t DispatchMouseMove(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchMouseWheel(uint32_t nFlags, const CxPoint& screenPt, int32_t nSteps);
int32_t DispatchLButtonDown(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchLButtonUp(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchLButtonDblClk(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchMButtonDown(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchMButtonUp(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchMButtonDblClk(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchRButtonDown(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchRButtonUp(uint32_t nFlags, const CxPoint& screenPt);
int32_t DispatchRButtonDblClk(uint32_t nFlags, const CxPoint& screenPt);
