// Error reporting (the error table, SetError / ReportError and the one global
// handler) and small system utilities: key state, main-thread test, message
// flushing, the system message box, pointer, system cursor, sleep, a 16.16
// fixed-point divide and a file-extension test.
#pragma once
#include "foundation/CxError.h"
#include "foundation/CxRect.h"

#include <cstdint>

// Error codes: indexes of the error table.
enum {
    KIV_ERR_NONE = 0,
    KIV_ERR_NOMEMORY = 1,
    KIV_ERR_OPEN = 2,
    KIV_ERR_CLOSE = 3,
    KIV_ERR_CREATE = 4,
    KIV_ERR_READ = 5,
    KIV_ERR_WRITE = 6,
    KIV_ERR_SEEK = 7,
    KIV_ERR_DELETE = 8,
    KIV_ERR_NOTFOUND = 9,
    KIV_ERR_FILETYPE = 10,
    KIV_ERR_PATH = 11,
    KIV_ERR_DISK = 12,
    KIV_ERR_UNKNOWN = 13,
    KIV_ERR_CRC = 14,
    KIV_ERR_DISKSPACE = 15,
    KIV_ERR_ARGUMENT = 16,
    KIV_ERR_ASSERT = 17,
    KIV_ERR_CDMISSING = 18,
    KIV_ERROR_COUNT = 19
};

extern const char* const g_apszErrorText[KIV_ERROR_COUNT];
// The table text of a code ("Unknown Error" for a code outside the table).
const char* GetErrorText(int32_t code);

typedef int (*KivErrorHandler)(int32_t code, const char* text);
extern KivErrorHandler g_pfnErrorHandler; // null: reports are counted, shown nowhere
extern int g_bReportingError;             // set while a report is handled
extern int32_t g_nErrorCount;             // reports handed to the handler (notices aside); only grows

// Stores the code on the object and, for a non-zero code, reports the printf
// expansion of the format (512 bytes at most) to the handler.  Returns the
// handler's result (0 without one; 1 for a report made while another is handled).
int SetError(CxError* object, int32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same report without an object.
void ReportError(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// The same report, not counted in g_nErrorCount: a file the game goes on without (a
// damaged or unsaved high-score table) must never end the main loop, which stops at
// the third counted report.
void ReportNotice(int32_t code, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Shows the report in a system message box, the table text as caption.
int DefaultErrorHandler(int32_t code, const char* text);

void SystemMessageBox(const char* caption, const char* text);
// Drops the queued input and paint messages of the window (of every window when
// null); activation, size and close stay queued.
void DiscardWindowMessages(void* hwnd);

// 1 when the key is down now; Esc (27) also when it was pressed since the last query.
// Engine codes: 27 Esc, 272-275 arrows, 0x10000000 Alt, 0x20000000 Ctrl,
// 0x40000000 Shift; any other value is taken as a virtual-key number.
int IsKeyDown(int32_t key);
// Fixes the main thread on its first call (made at load time); 1 on that thread.
int IsMainThread();
// The pointer in screen coordinates; nothing for null.
void GetMousePosition(ST_POINT* pos);
void HideSystemCursor();
void ShowSystemCursor();
void SleepMs(uint32_t ms);
// 16.16 quotient of a / b with a 64-bit intermediate, truncated toward zero.
int32_t FixedDiv(int32_t a, int32_t b);
// 1 when the path ends in the extension (a "." is put in front when missing),
// without regard to case; 0 when either text is empty.
int HasExtension(const char* path, const char* extension);
