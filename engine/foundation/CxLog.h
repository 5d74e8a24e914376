// CxLog: the description of the debug log (its path and what it would record),
// made at start from the [Engine.Debug] settings; nothing is ever written to it.
// Also the debug settings record and InitDebug / ShutdownDebug.
#pragma once
#include "foundation/CxObject.h"

#include <cstdint>
#include <cstdio>

// The eight values of [Engine.Debug], in the order they are read.
struct ST_DEBUG_SETTINGS {
    int32_t nAbortsOn;      // AbortsOn, default 1
    int32_t nMessageBoxOn;  // MessageBoxOn, default 1
    int32_t nDebugLevel;    // DebugLevel, default 4
    int32_t nShowIO;        // ShowIO, default 0
    int32_t nMessageSpy;    // MessageSpy, default 0
    int32_t nUseDebugBreak; // UseDebugBreak, default 1
    int32_t nLogFile;       // LogFile, default 1
    int32_t nLogWindow;     // LogWindow, default 1
};

// Flag mask bits of a CxLog.
enum : uint32_t {
    KIV_LOG_LEVEL_MASK = 0xF0000, // one bit per debug level from 1 to 4
    KIV_LOG_WINDOW = 0x200000,
    KIV_LOG_FILE = 0x400000
};

class CxLog : public CxObject {
public:
    // The path is cut to 255 characters.
    CxLog(const char* path, uint32_t flags);
    ~CxLog() override;
    CxLog(const CxLog&) = delete;
    CxLog& operator=(const CxLog&) = delete;

    char m_szPath[256];
    uint32_t m_dwFlags;
    FILE* m_pStream; // always null
};

// The level bits of a DebugLevel value: 0 none, 1 0x10000, 2 0x30000, 3 0x70000,
// any other 0xF0000.
uint32_t DebugLevelFlags(int32_t level);

// Reads [Engine.Debug] through g_pAppOptions (the defaults without one), forms
// the log path ([Engine.Debug] LogFileName, else DEBUG.LOG in the working folder),
// deletes an old log when ClearLogFile is set (only a regular file) and makes the
// log record.  Called again, it replaces the earlier records.  0, or 1 when the
// records cannot be allocated.
int32_t InitDebug();
// Deletes the records.
void ShutdownDebug();

// Null before InitDebug and after ShutdownDebug.
const ST_DEBUG_SETTINGS* GetDebugSettings();
const CxLog* GetDebugLog();
