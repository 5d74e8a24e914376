// CxApp: the root of the application chain.  One object drives the program: the
// entry (WinMain), the run operation with its restart loop and its guard, the
// ordered run phases that every class of the chain extends, the main loop that
// polls and never waits, the per-pass callbacks, quit, restart and the stop after
// the third reported error.  It is also the store of the game's settings file.
#pragma once
#include "foundation/CxLinkedList.h"
#include "foundation/CxOption.h"
#include "foundation/CxString.h"

#include <cstdint>

// The parameter block a game hands its application constructor; each constructor
// of the chain passes it on.
struct ST_APP_PARAMS {
    const char* pszAppName;      // name, window class and title, instance lock
    const char* pszSettingsPath; // relative paths are in the working folder
    int32_t x;                   // initial window rectangle
    int32_t y;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nDepth;    // bits per pixel of the screen
    uint32_t dwConfig; // CxWindowApp configuration flags
};

// A per-pass callback: a plain function called once per main-loop pass.
typedef void (*KivLoopCallback)();

// Reported errors at which the main loop ends.
const int32_t KIV_APP_MAX_ERRORS = 3;

// What the error handler throws to end the run; Run catches it.
#define KIV_DISPLAY_APP_ERROR "DisplayAppError"

class CxApp : public CxOptions {
public:
    // Sets g_pApp (and g_pAppOptions) to this object, records the version, the
    // working folder and the name, starts the allocator, loads the settings file
    // (the only time it is read; "$WINDOWS" in the path names the system's
    // configuration folder), reads the debug settings and seeds the random
    // generator from [Engine] RandomNumberSeed (default: the time in seconds).
    CxApp(const char* pszName, const char* pszSettingsPath);
    // Shuts the debug settings and the allocator down; g_pApp and g_pAppOptions are
    // cleared when they point here.  Settings still unsaved (Run saves them at its
    // end) are saved by CxOptions' destructor, which reports nothing.
    ~CxApp() override;

    // --- Virtual operations, in table order. ---
    // 1 when the program may run (WinMain ends at once with m_nError otherwise).
    virtual int CanRun();
    // The command-line words, program path first; the base ignores them.
    virtual int32_t ParseCommandLine(CxLinkedList<CxString>& args);
    // Repeats the phases while a restart is requested; the last pass saves the
    // settings between EndRun and Stop, while the display can tell of a failure.
    // Returns m_nError.
    virtual int32_t Run();
    // Called before the quit flag is set by a quit request.
    virtual void OnQuit();
    // The frame of one pass (after the callbacks); nothing in the base.
    virtual void Frame();
    // One pass: the per-pass callbacks (from a copy of the list), then Frame.
    // Nonzero ends the main loop.
    virtual int Pump();
    // Forces the one-time system-information detection (about one second).
    virtual int32_t Init();
    virtual int32_t Start();
    virtual int32_t BeginRun();
    // Passes until the quit flag, a nonzero Pump or the third reported error.
    virtual int32_t MainLoop();
    virtual int32_t EndRun();
    virtual int32_t Stop();
    virtual int32_t Cleanup();
    // The start-up trace line.
    virtual void ShowBanner();

    // Appends the function unless the list holds it already.
    void AddLoopCallback(KivLoopCallback pfn);
    // Unlinks the first node holding the function; nothing when it is absent.
    void RemoveLoopCallback(KivLoopCallback pfn);
    int HasLoopCallback(KivLoopCallback pfn) const;
    int GetLoopCallbackCount() const { return m_LoopCallbacks.GetCount(); }

    // OnQuit, then the quit flag: the main loop ends after the current pass.
    void RequestQuit();
    // A quit that runs the phases again from Init.
    void RequestRestart();
    // The window's close button or the system's quit request (SIGTERM, SIGINT, the
    // session's end): a quit that also ends every modal loop, and after which the
    // run ends without a restart.  It stays for the rest of the run.
    void RequestClose();
    int IsQuitting() const { return m_bQuit != 0; }
    int IsCloseRequested() const { return m_bCloseRequested != 0; }

    const char* GetAppName() const { return m_szAppName; }
    const char* GetVersion() const { return m_szVersion; }
    const char* GetStartDir() const { return m_szStartDir; }
    void* GetInstance() const { return m_hInstance; }

    CxLinkedList<KivLoopCallback> m_LoopCallbacks;
    char m_szAppName[256];
    char m_szVersion[64]; // build date and time, "Mmm dd yyyy hh:mm:ss"
    char m_szStartDir[256];
    void* m_hInstance;
    int m_bQuit;
    int m_bRestart;
    int m_bCloseRequested;

private:
    void InitMembers();
    void InitCore();
    void SetSettingsPath(const char* pszPath);
};

// The one application object; null before it is made and after it is destroyed.
extern CxApp* g_pApp;

// The program entry: a second instance (CanRun 0) ends at once with m_nError;
// otherwise the banner, the command line, Run.  -1 without an application object
// or off the main thread.  The command-line words come from KivSetArgs.
int WinMain(void* hInstance, void* hPrevInstance, const char* pszCmdLine, int nShowCmd);

// Records the argument vector that WinMain hands to ParseCommandLine (not
// copied: main's argv lives for the whole run).
void KivSetArgs(int argc, char** argv);

// What a program's main does: records the arguments and calls WinMain, with a
// last guard against a thrown text, so that the static application object is
// still destroyed normally (and its settings saved).  Returns the exit code.
int KivMain(int argc, char** argv);
