// Error table and report machinery, and the system utilities.
#include "foundation/kivmisc.h"
#include "foundation/Kivstr.h"
#include "platform/PlatKernel.h"
#include "platform/PlatWindow.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Turns error codes into table text, passes reports to one replaceable handler and wraps platform
// calls for keys, threads, pointer and cursor. SetError and ReportError both end in Report, which
// counts, formats and calls g_pfnErrorHandler; the default handler shows the text through
// SystemMessageBox. The strings stand in the order of the KIV_ERR codes, so a new code needs its
// text at the same index.
const char* const g_apszErrorText[KIV_ERROR_COUNT] = {
    "No Error",
    "Out of memory",
    "Error opening file",
    "Error closing file",
    "Error creating file",
    "Error reading file",
    "Error writing file",
    "Error seeking file",
    "Error deleting file",
    "Could not find file",
    "Invalid file type",
    "Invalid Path",
    "Disk error",
    "Unknown Error",
    "CRC failure",
    "Not enough disk space",
    "Invalid arguement",
    "Assertion Failure",
    "CD is missing",
};

KivErrorHandler g_pfnErrorHandler = DefaultErrorHandler;
int g_bReportingError = 0;
int32_t g_nErrorCount = 0;

namespace {

const size_t kMessageSize = 512;

// Steps shared by the reports: guard, count (unless it is a notice), format, hand over.
int Report(int32_t code, const char* format, va_list args, bool counted = true)
{
    if (g_bReportingError)
        return 1;
    g_bReportingError = 1;
    if (counted)
        g_nErrorCount++;
    char message[kMessageSize];
    message[0] = '\0';
    if (format)
        std::vsnprintf(message, sizeof message, format, args);
    int result = g_pfnErrorHandler ? g_pfnErrorHandler(code, message) : 0;
    g_bReportingError = 0;
    return result;
}

const uint32_t kInvalidThread = 0xFFFFFFFFu;
// Constant-initialised, so the sentinel is already in place when a static constructor calls
// IsMainThread.
uint32_t g_nMainThreadId = kInvalidThread;
// Static construction runs on the main thread, before any thread can be started.
[[maybe_unused]] const int g_mainThreadFixed = IsMainThread();

} // namespace

const char* GetErrorText(int32_t code)
{
    if (code < 0 || code >= KIV_ERROR_COUNT)
        return g_apszErrorText[KIV_ERR_UNKNOWN];
    return g_apszErrorText[code];
}

int SetError(CxError* object, int32_t code, const char* format, ...)
{
    // The code is stored before the zero test, so SetError with code 0 clears an object's earlier
    // error without a report.
    if (object)
        object->m_nError = code;
    if (code == 0)
        return 0;
    va_list args;
    va_start(args, format);
    int result = Report(code, format, args);
    va_end(args);
    return result;
}

void ReportError(int32_t code, const char* format, ...)
{
    if (code == 0)
        return;
    va_list args;
    va_start(args, format);
    Report(code, format, args);
    va_end(args);
}

void ReportNotice(int32_t code, const char* format, ...)
{
    if (code == 0)
        return;
    va_list args;
    va_start(args, format);
    Report(code, format, args, false);
    va_end(args);
}

int DefaultErrorHandler(int32_t code, const char* text)
{
    SystemMessageBox(GetErrorText(code), text);
    return 0;
}

void SystemMessageBox(const char* caption, const char* text)
{
    void* owner = PlatGetActiveWindow();
    DiscardWindowMessages(owner);
    ShowSystemCursor();
    PlatMessageBox(caption, text);
    // Hide balances the show above; a return added between them would leave the cursor shown.
    HideSystemCursor();
}

void DiscardWindowMessages(void* hwnd) { PlatFlushMessages(hwnd); }

int IsKeyDown(int32_t key)
{
    uint32_t vk;
    switch (key) {
    case 27:
        // Any state counts: a press and release between two queries is not lost.
        return PlatGetAsyncKeyState(PLAT_VK_ESCAPE) != 0 ? 1 : 0;
    case 272:
        vk = PLAT_VK_LEFT;
        break;
    case 273:
        vk = PLAT_VK_RIGHT;
        break;
    case 274:
        vk = PLAT_VK_UP;
        break;
    case 275:
        vk = PLAT_VK_DOWN;
        break;
    case 0x10000000:
        vk = PLAT_VK_MENU;
        break;
    case 0x20000000:
        vk = PLAT_VK_CONTROL;
        break;
    case 0x40000000:
        vk = PLAT_VK_SHIFT;
        break;
    default:
        // Any other value outside the virtual-key range counts as not down and never reaches the
        // platform call.
        if (key < 0 || key >= PLAT_VK_COUNT)
            return 0;
        vk = static_cast<uint32_t>(key);
        break;
    }
    return (PlatGetAsyncKeyState(vk) & PLAT_KEY_DOWN) ? 1 : 0;
}

int IsMainThread()
{
    uint32_t self = PlatGetCurrentThreadId();
    // The first caller becomes the main thread; later calls just compare.
    if (g_nMainThreadId == kInvalidThread)
        g_nMainThreadId = self;
    return g_nMainThreadId == self ? 1 : 0;
}

void GetMousePosition(ST_POINT* pos)
{
    if (!pos)
        return;
    PlatGetPointerPos(&pos->x, &pos->y);
}

void HideSystemCursor() { PlatShowCursor(0); }
void ShowSystemCursor() { PlatShowCursor(1); }
void SleepMs(uint32_t ms) { PlatSleep(ms); }

int32_t FixedDiv(int32_t a, int32_t b)
{
    assert(b != 0);
    if (b == 0)
        return 0;
    // FixedDiv(3, 2) gives 196608 / 2 = 98304, which is 1.5 in 16.16. Operands that are both 16.16
    // give the same result, since their scale cancels out.
    int64_t q = (static_cast<int64_t>(a) * 65536) / b;
    // A quotient beyond 32 bits keeps its low 32 bits: 32768 / 1 comes back as -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(q)));
}

int HasExtension(const char* path, const char* extension)
{
    if (!path || !extension || !*path || !*extension)
        return 0;
    size_t pathLen = std::strlen(path);
    size_t extLen = std::strlen(extension);
    // 1 when the extension lacks its period. For "a.ttf" and "ttf" the tail starts at index 5 - 3
    // - 1 = 1, the period, which is checked and stepped over.
    int dot = extension[0] != '.';
    if (pathLen < extLen + dot)
        return 0;
    const char* tail = path + pathLen - extLen - dot;
    if (dot && *tail++ != '.')
        return 0;
    // Tail and extension have equal length here, so the end of one is the end of both.
    for (; *tail; tail++, extension++)
        if (KivToLower(*tail) != KivToLower(*extension))
            return 0;
    return 1;
}
