// The debug settings and the debug log record.
#include "foundation/CxLog.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxOption.h"
#include "platform/PlatLogFile.h"

#include <cstring>

namespace {

// Builds two heap records from the options: the debug settings and a log description holding a
// path and flag mask. InitDebug drops any earlier pair, reads the settings, then derives path and
// flags from them. The getters hand out the file-level pointers themselves, so a caller's copy
// dangles after ShutdownDebug or another InitDebug.
const char kSection[] = "Engine.Debug";

// Plain pointers: InitDebug runs inside the application's static construction.
ST_DEBUG_SETTINGS* g_pDebugSettings = nullptr;
CxLog* g_pDebugLog = nullptr;

int32_t ReadInt(const char* key, int32_t def)
{
    // Preset because the read is skipped when there is no options object.
    int32_t value = def;
    if (g_pAppOptions)
        g_pAppOptions->GetInt(kSection, key, &value, def);
    return value;
}

void ReadSettings(ST_DEBUG_SETTINGS& s)
{
    s.nAbortsOn = ReadInt("AbortsOn", 1);
    s.nMessageBoxOn = ReadInt("MessageBoxOn", 1);
    s.nDebugLevel = ReadInt("DebugLevel", 4);
    s.nShowIO = ReadInt("ShowIO", 0);
    s.nMessageSpy = ReadInt("MessageSpy", 0);
    s.nUseDebugBreak = ReadInt("UseDebugBreak", 1);
    s.nLogFile = ReadInt("LogFile", 1);
    s.nLogWindow = ReadInt("LogWindow", 1);
}

// [Engine.Debug] LogFileName, else (also for a name too long to be kept whole) the
// working folder's DEBUG.LOG.
void LogPath(char* out, size_t size)
{
    out[0] = '\0';
    if (g_pAppOptions)
        g_pAppOptions->GetPathSetting(kSection, "LogFileName", out, "", static_cast<unsigned>(size));
    if (out[0])
        return;
    char dir[KIV_MAX_PATH];
    if (GetWorkingDir(dir, sizeof dir) != 0)
        dir[0] = '\0';
    size_t len = std::strlen(dir);
    const char* sep = (len > 0 && (dir[len - 1] == '\\' || dir[len - 1] == '/')) ? "" : "\\";
    int written = std::snprintf(out, size, "%s%s%s", dir, sep, "DEBUG.LOG");
    if (written < 0 || static_cast<size_t>(written) >= size)
        out[0] = '\0'; // a cut path would name another file: no log path then
}

} // namespace

CxLog::CxLog(const char* path, uint32_t flags) : m_dwFlags(flags), m_pStream(nullptr)
{
    std::snprintf(m_szPath, sizeof m_szPath, "%s", path ? path : "");
}

CxLog::~CxLog() {}

uint32_t DebugLevelFlags(int32_t level)
{
    // Each level keeps the bits of the levels below it; negative values and those above 4 also
    // take the default.
    switch (level) {
    case 0:
        return 0;
    case 1:
        return 0x10000;
    case 2:
        return 0x30000;
    case 3:
        return 0x70000;
    default:
        return 0xF0000;
    }
}

int32_t InitDebug()
{
    ShutdownDebug();
    g_pDebugSettings = new ST_DEBUG_SETTINGS;
    if (!g_pDebugSettings)
        return 1;
    ReadSettings(*g_pDebugSettings);

    char path[KIV_MAX_PATH];
    LogPath(path, sizeof path);
    // With all defaults the mask becomes 0xF0000 | 0x400000 | 0x200000 = 0x6F0000.
    uint32_t flags = DebugLevelFlags(g_pDebugSettings->nDebugLevel);
    if (g_pDebugSettings->nLogFile)
        flags |= KIV_LOG_FILE;
    if (g_pDebugSettings->nLogWindow)
        flags |= KIV_LOG_WINDOW;

    // Only a regular file goes: a folder, link, device or pipe of that name stays.
    if (ReadInt("ClearLogFile", 0))
        PlatRemoveRegularFile(path);

    g_pDebugLog = new CxLog(path, flags);
    return g_pDebugLog ? 0 : 1;
}

void ShutdownDebug()
{
    // Deleting null does nothing and both pointers are cleared, so repeated calls, or one before
    // the first InitDebug, are harmless.
    delete g_pDebugLog;
    g_pDebugLog = nullptr;
    delete g_pDebugSettings;
    g_pDebugSettings = nullptr;
}

const ST_DEBUG_SETTINGS* GetDebugSettings() { return g_pDebugSettings; }

const CxLog* GetDebugLog() { return g_pDebugLog; }
