// CxApp: construction, the per-pass callbacks, the run loop and its phases.
#include "app/frame/CxApp.h"
#include "app/widgets/CxDialogBox.h"
#include "foundation/CxListSnapshot.h"
#include "app/timers/CxMainLoopHook.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxLog.h"
#include "foundation/CxMemory.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"

#include <cstdio>
#include <ctime>

CxApp* g_pApp = nullptr;

namespace {

// The engine's build date and time: "Mmm dd yyyy hh:mm:ss", 20 characters.
const char kBuildDate[] = __DATE__ " " __TIME__;

// Modal loops run the same pass as the main loop.
int AppModalPass() { return g_pApp ? g_pApp->Pump() : 1; }

void CopyText(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// Runs one stretch of phases inside the guard against the thrown text.  Returns
// true when a text was thrown (the rest of the stretch is skipped).
template <class F>
bool RunGuarded(F phases)
{
    try {
        phases();
        return false;
    } catch (const char*) {
        // The text is thrown from inside the report it answers, which never
        // finished: later reports must be counted again.
        g_bReportingError = 0;
        return true;
    }
}

} // namespace

CxApp::CxApp(const char* pszName, const char* pszSettingsPath)
{
    InitMembers();
    CopyText(m_szAppName, sizeof m_szAppName, pszName);
    if (pszSettingsPath && *pszSettingsPath)
        SetSettingsPath(pszSettingsPath);
    InitCore();
}

CxApp::~CxApp()
{
    // Saved by the run's shut-down; a program that never ran saves here, quietly
    // (CxOptions' destructor): no report may be made during the process's exit.
    ShutdownDebug();
    if (g_pApp == this) {
        g_pApp = nullptr;
        SetModalPassFunc(nullptr);
    }
    if (g_pAppOptions == this)
        g_pAppOptions = nullptr;
    MemShutdown();
}

void CxApp::InitMembers()
{
    g_pApp = this;
    g_pAppOptions = this;
    m_bQuit = 0;
    m_bRestart = 0;
    m_bCloseRequested = 0;
    m_szAppName[0] = '\0';
    m_szStartDir[0] = '\0';
    if (GetWorkingDir(m_szStartDir, sizeof m_szStartDir) != 0)
        m_szStartDir[0] = '\0';
    CopyText(m_szVersion, sizeof m_szVersion, kBuildDate);
    m_hInstance = nullptr;
    SetModalPassFunc(AppModalPass);
    // Main-loop hooks (and with them the timers) are dispatched in every pass.
    AddLoopCallback(DispatchMainLoopHooks);
}

void CxApp::SetSettingsPath(const char* pszPath)
{
    CxString path(pszPath);
    if (path.Find("$WINDOWS") >= 0) {
        char dir[KIV_MAX_PATH];
        if (GetWindowsDir(dir, sizeof dir) != 0)
            dir[0] = '\0';
        CxString folder(dir);
        folder += "\\";
        path.Replace("$WINDOWS", folder);
    }
    CopyText(m_szPath, sizeof m_szPath, path);
}

void CxApp::InitCore()
{
    MemInit();
    Load();
    InitDebug();
    // The cache reads its folder inside a purge, where nothing may be reported: a
    // folder too long to be kept whole is reported here, once.
    char cacheFolder[KIV_MAX_PATH];
    GetPathSetting("Engine", "CacheDir", cacheFolder, "", sizeof cacheFolder);
    int32_t seed = 0;
    GetInt("Engine", "RandomNumberSeed", &seed, static_cast<int32_t>(std::time(nullptr)));
    SetRandomGenerator(static_cast<uint32_t>(seed), nullptr, nullptr);
}

void CxApp::AddLoopCallback(KivLoopCallback pfn)
{
    if (!HasLoopCallback(pfn))
        m_LoopCallbacks.AddTail(pfn);
}

void CxApp::RemoveLoopCallback(KivLoopCallback pfn)
{
    CxListNode<KivLoopCallback>* node = m_LoopCallbacks.Find(pfn);
    if (node)
        m_LoopCallbacks.Remove(node);
}

int CxApp::HasLoopCallback(KivLoopCallback pfn) const { return m_LoopCallbacks.Find(pfn) != nullptr; }

void CxApp::RequestQuit()
{
    OnQuit();
    m_bQuit = 1;
}

void CxApp::RequestRestart()
{
    m_bRestart = 1;
    RequestQuit();
}

void CxApp::RequestClose()
{
    m_bCloseRequested = 1;
    RequestQuit();
}

int CxApp::CanRun() { return 1; }

int32_t CxApp::ParseCommandLine(CxLinkedList<CxString>&) { return m_nError; }

int32_t CxApp::Run()
{
    m_bRestart = 1;
    while (m_bRestart) {
        m_bRestart = 0;
        m_bQuit = 0;
        // Init sits inside the guard too: once the display application's handler
        // is installed, an error during the Init of a restart pass may throw.
        bool thrown = RunGuarded([this] {
            Init();
            Start();
            BeginRun();
            if (m_nError == 0)
                MainLoop();
            EndRun();
        });
        // The run's last pass saves the settings while the display still shows the
        // report of a save that failed; the destructor, at process exit, tells no one.
        // A close request ends the run even when a restart was asked for.
        if (thrown || m_bCloseRequested || !m_bRestart)
            thrown = RunGuarded([this] { Save(); }) || thrown;
        // Stop and Cleanup always run, each on its own so that a throw in the one
        // still lets the other release what it holds.
        thrown = RunGuarded([this] { Stop(); }) || thrown;
        thrown = RunGuarded([this] { Cleanup(); }) || thrown;
        // The thrown text is the user's "Quit", a close request the player's or the
        // system's: the run ends, restart or not.
        if (thrown || m_bCloseRequested)
            m_bRestart = 0;
    }
    return m_nError;
}

void CxApp::OnQuit() {}

void CxApp::Frame() {}

int CxApp::Pump()
{
    {
        // From a copy: a callback added or removed during the pass counts from
        // the next pass on.
        const CxListSnapshot<KivLoopCallback, 16> callbacks(m_LoopCallbacks);
        for (int i = 0; i < callbacks.GetCount(); i++)
            if (callbacks[i])
                callbacks[i]();
    }
    Frame();
    return 0;
}

int32_t CxApp::Init()
{
    QuerySystemInfo(KIV_SYSINFO_CPU_CLASS, nullptr);
    return m_nError;
}

int32_t CxApp::Start() { return m_nError; }

int32_t CxApp::BeginRun() { return m_nError; }

int32_t CxApp::MainLoop()
{
    if (m_bQuit)
        return m_nError;
    while (g_nErrorCount < KIV_APP_MAX_ERRORS) {
        if (Pump() != 0 || m_bQuit)
            break;
    }
    return m_nError;
}

int32_t CxApp::EndRun() { return m_nError; }

int32_t CxApp::Stop() { return m_nError; }

int32_t CxApp::Cleanup() { return m_nError; }

void CxApp::ShowBanner()
{
    CxString line;
    line.Format("%s (Kiv engine, built %s)", m_szAppName, kBuildDate);
    ConsolePrintf("\n%s", static_cast<const char*>(line));
}
