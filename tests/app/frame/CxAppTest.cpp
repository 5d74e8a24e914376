// The application core: construction, the entry, the phase order of a pass and of
// a restart pass, per-pass callbacks, quit, the three-error stop and the guard.
#include "tests/support/AppFrameSupport.h"
#include "app/timers/CxMainLoopHook.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxSysInfo.h"
#include "platform/PlatFile.h"

#include <cstring>
#include <functional>
#include <thread>

namespace {

using apptest::JoinLog;
using apptest::LogPhase;
using apptest::PhaseLog;

// A core application whose passes run a step chosen by the test.
class CoreApp : public apptest::PhaseLogger<CxApp> {
public:
    explicit CoreApp(const char* settings = "", const char* name = "KivCoreTest")
        : apptest::PhaseLogger<CxApp>(name, settings)
    {
    }
    // The frame is counted before the step runs, so a step that reads m_nFrames sees the number of
    // its own pass: 3 during the third frame. CxApp::Frame is not called.
    void Frame() override
    {
        LogPhase("Frame");
        m_nFrames++;
        if (m_onFrame)
            m_onFrame(*this);
    }
    int32_t ParseCommandLine(CxLinkedList<CxString>& args) override
    {
        // The arguments are copied before the throw below, so a test can still check which ones
        // arrived when parsing ends in an exception.
        for (CxListNode<CxString>* n = args.GetHead(); n; n = n->m_pNext)
            m_args.push_back(static_cast<const char*>(n->m_Data));
        if (m_bThrowInParse)
            throw KIV_DISPLAY_APP_ERROR;
        return CxApp::ParseCommandLine(args);
    }

    // May stay empty: Frame then logs and counts and does nothing more. It is handed the
    // application, so a step without captures can still steer it.
    std::function<void(CoreApp&)> m_onFrame;
    std::vector<std::string> m_args;
    bool m_bThrowInParse = false;
    int m_nFrames = 0;
};

// The loop callbacks in these tests capture nothing, so they reach the application through the
// global. The cast holds because the applications built here are CoreApp or derived from it;
// outside the life of an application the pointer is null.
CoreApp* TheApp() { return static_cast<CoreApp*>(g_pApp); }

class CxAppTest : public apptest::AppTest {};

TEST_F(CxAppTest, ConstructionSetsTheGlobalsAndDestructionClearsThem)
{
    {
        CoreApp app;
        EXPECT_EQ(g_pApp, &app);
        EXPECT_EQ(g_pAppOptions, &app);
        EXPECT_STREQ(app.GetAppName(), "KivCoreTest");
        EXPECT_EQ(std::strlen(app.GetVersion()), 20u); // "Mmm dd yyyy hh:mm:ss"
        // The date takes 3 + 1 + 2 + 1 + 4 = 11 characters, indexes 0 to 10, so the separating
        // space is at index 11; with the eight characters of the time the length is 20.
        EXPECT_EQ(app.GetVersion()[11], ' ');
        char cwd[KIV_MAX_PATH];
        ASSERT_EQ(GetWorkingDir(cwd, sizeof cwd), 0);
        EXPECT_STREQ(app.GetStartDir(), cwd);
        EXPECT_EQ(app.GetInstance(), nullptr);
        EXPECT_EQ(app.m_szPath[0], '\0') << "an empty settings path keeps the store without a file";
        EXPECT_NE(GetModalPassFunc(), nullptr);
        // Hooks (and the timers they drive) are dispatched from the start.
        EXPECT_TRUE(app.HasLoopCallback(DispatchMainLoopHooks));
    }
    // The inner block has ended here, so the destructor has run before these checks.
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(g_pAppOptions, nullptr);
    EXPECT_EQ(GetModalPassFunc(), nullptr);
}

TEST_F(CxAppTest, SettingsAreLoadedOnceAndSeedTheGenerator)
{
    const std::string ini = m_folder / "Kiv.ini";
    kivtest::WriteBytes(ini, "[Engine]\nRandomNumberSeed=12345\n[Test]\nValue=7\n");
    CoreApp app(ini.c_str());
    int32_t value = 0;
    app.GetInt("Test", "Value", &value, 0);
    EXPECT_EQ(value, 7);
    // The generator was seeded while the constructor loaded the settings. The number drawn here
    // must equal the first one after seeding again with 12345, which holds as long as nothing else
    // draws a number in between.
    const int first = Random();
    SetRandomGenerator(12345, nullptr, nullptr);
    EXPECT_EQ(first, Random());
}

// The path settings the engine keeps in 256-byte buffers are refused whole when
// they do not fit; the cache's folder and the log's name are read (and reported)
// as the settings are loaded.
TEST_F(CxAppTest, PathSettingsTooLongToKeepWholeAreReportedAtTheStart)
{
    const std::string ini = m_folder / "Game.ini";
    const std::string longPath = kivtest::PathOfLength(m_folder.Path(), 300);
    kivtest::WriteBytes(ini, "[Engine]\nCacheDir=" + longPath + "\n[Engine.Debug]\nLogFileName=" + longPath + "\n");
    // Must exist before the application does, because the reports are made inside its constructor.
    kivtest::ErrorRecorder errors(true);
    {
        CoreApp app(ini.c_str());
        EXPECT_EQ(app.GetError(), 0) << "a report, no error of the application";
    }
    std::vector<std::string> keys;
    for (const kivtest::Report& r : errors.Reports()) {
        EXPECT_EQ(r.code, KIV_ERR_PATH) << r.text;
        // Cutting at the fixed wording leaves the section and key. If the wording is not found,
        // find returns npos and the whole text is kept, so a mismatch shows up in full in the
        // comparison below.
        keys.push_back(r.text.substr(0, r.text.find(" is longer than 255 characters")));
    }
    // The vector keeps the order of the reports: the log's name comes first, although the file
    // written above lists the cache's folder first.
    EXPECT_EQ(keys, (std::vector<std::string>{"[Engine.Debug] LogFileName", "[Engine] CacheDir"}));
}

TEST_F(CxAppTest, WindowsFolderMacroInTheSettingsPath)
{
    char dir[KIV_MAX_PATH];
    ASSERT_EQ(GetWindowsDir(dir, sizeof dir), 0);
    CoreApp app("$WINDOWS\\Kiv.ini");
    // The literal stands for two backslashes. One comes from the settings string, the other is put
    // after the folder by the expansion of the macro.
    EXPECT_EQ(std::string(app.m_szPath), std::string(dir) + "\\\\Kiv.ini");
    CoreApp lower("$windows\\Kiv.ini"); // the macro is case-sensitive
    EXPECT_STREQ(lower.m_szPath, "$windows\\Kiv.ini");
}

TEST_F(CxAppTest, PhaseOrderOfOnePass)
{
    CoreApp app;
    // RequestQuit calls OnQuit at once, from inside the callback, which is why the log has OnQuit
    // between cb1 and cb2 and not after the frame.
    app.AddLoopCallback([] {
        LogPhase("cb1");
        TheApp()->RequestQuit();
    });
    app.AddLoopCallback([] { LogPhase("cb2"); });
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    // The pass that asked to quit still runs its other callbacks and its frame;
    // OnQuit comes before the flag.
    EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop cb1 OnQuit cb2 Frame EndRun Stop Cleanup");
}

TEST_F(CxAppTest, RestartPassKeepsSettingsAndErrorCount)
{
    const std::string ini = m_folder / "Kiv.ini";
    kivtest::WriteBytes(ini, "[Test]\nValue=1\n");
    kivtest::ErrorRecorder recorder;
    CoreApp app(ini.c_str());
    kivtest::WriteBytes(ini, "[Test]\nValue=2\n"); // never read again
    int pass = 0;
    // The results start at -1, which none of the expected values is, so a second pass that never
    // ran cannot look like a success.
    int32_t seenValue = -1, seenMem = -1, seenErrors = -1;
    app.m_onFrame = [&](CoreApp& a) {
        pass++;
        if (pass == 1) {
            // This value is set in memory during the first pass; finding 5 in the second shows
            // that a restart keeps the store, just as finding 1 for Value shows that the file was
            // not loaded again.
            a.SetInt("Test", "Mem", 5);
            ReportError(KIV_ERR_UNKNOWN, "one error");
            a.RequestRestart();
        } else {
            a.GetInt("Test", "Value", &seenValue, 0);
            a.GetInt("Test", "Mem", &seenMem, 0);
            seenErrors = g_nErrorCount;
            a.RequestQuit();
        }
    };
    EXPECT_EQ(app.Run(), 0);
    // A restart runs the whole sequence again, from Init to Cleanup, on the same object.
    // RequestRestart ends the loop the way a quit does, so OnQuit appears in both halves.
    EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop Frame OnQuit EndRun Stop Cleanup "
                         "Init Start BeginRun MainLoop Frame OnQuit EndRun Stop Cleanup");
    EXPECT_EQ(pass, 2);
    EXPECT_EQ(seenValue, 1);
    EXPECT_EQ(seenMem, 5);
    EXPECT_EQ(seenErrors, 1);
    EXPECT_EQ(recorder.Reports().size(), 1u);
}

TEST_F(CxAppTest, AnErrorInInitSkipsOnlyTheMainLoop)
{
    kivtest::ErrorRecorder recorder;
    struct FailingApp : CoreApp {
        int32_t Init() override
        {
            CoreApp::Init();
            // SetError stores the code in m_nError of the object it is given, here the application
            // itself. That code is what WinMain returns below, and it is what keeps MainLoop out
            // of the log.
            SetError(this, KIV_ERR_UNKNOWN, "Unable to CreateWindow(%s)", m_szAppName);
            return m_nError;
        }
    } app;
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), KIV_ERR_UNKNOWN);
    EXPECT_EQ(JoinLog(), "Init Start BeginRun EndRun Stop Cleanup");
    ASSERT_EQ(recorder.Reports().size(), 1u);
    EXPECT_EQ(recorder.Reports()[0].text, "Unable to CreateWindow(KivCoreTest)");
}

TEST_F(CxAppTest, ThirdReportedErrorEndsTheLoopAndEveryLaterPass)
{
    kivtest::ErrorRecorder recorder;
    CoreApp app;
    // One report per frame: the third frame makes the third report, and no fourth frame follows.
    // The reports name no object, so the application has no error of its own and Run returns 0.
    app.m_onFrame = [](CoreApp& a) {
        ReportError(KIV_ERR_READ, "error %d", a.m_nFrames);
        // The flag is set directly because RequestRestart would also call OnQuit and so end the
        // loop by itself. With no OnQuit in the log, the error count alone must have ended it.
        if (a.m_nFrames == 3)
            a.m_bRestart = 1; // a restart after the third error: its loop never runs
    };
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.m_nFrames, 3);
    EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop Frame Frame Frame EndRun Stop Cleanup "
                         "Init Start BeginRun MainLoop EndRun Stop Cleanup");
    // Reports made after the stop still reach the handler.
    ReportError(KIV_ERR_WRITE, "late");
    // Three reports from the frames and the late one make four.
    EXPECT_EQ(recorder.Reports().size(), 4u);
}

// Callbacks of the list-change test: A changes the list during pass 1, C removes
// itself in pass 2.
std::string g_callLog;
// Counted by CbA, which is registered first, so CbC, later in the same pass, reads the number of
// the current pass. Registering them in another order would shift the pass in which CbC removes
// itself.
int g_pass = 0;
void CbD() { g_callLog += "D"; }
void CbB() { g_callLog += "B"; }
void CbA()
{
    g_pass++;
    // From the second pass on a space comes before the A, so the log splits into one word per
    // pass.
    g_callLog += g_pass > 1 ? " A" : "A";
    if (g_pass == 1) {
        TheApp()->RemoveLoopCallback(CbB); // still called in this pass
        TheApp()->AddLoopCallback(CbD);    // called from the next pass on
        TheApp()->AddLoopCallback(CbA);    // already listed: ignored
    }
    if (g_pass == 3)
        TheApp()->RequestQuit();
}
void CbC()
{
    g_callLog += "C";
    if (g_pass == 2)
        TheApp()->RemoveLoopCallback(CbC);
}

TEST_F(CxAppTest, CallbackListChangesDuringAPassCountFromTheNext)
{
    g_callLog.clear();
    g_pass = 0;
    CoreApp app;
    // The constructor has already registered callbacks of its own, such as the hook dispatcher, so
    // the counts are taken relative to this number.
    const int base = app.GetLoopCallbackCount();
    app.AddLoopCallback(CbA);
    app.AddLoopCallback(CbB);
    app.AddLoopCallback(CbC);
    app.AddLoopCallback(CbB); // once only
    EXPECT_EQ(app.GetLoopCallbackCount(), base + 3);
    app.Run();
    // Pass 1 calls A, B and C although A has removed B and added D. Pass 2 calls A, C and D, and C
    // removes itself. Pass 3 calls A and D and quits. From three callbacks, B and C left and D
    // came, which gives base + 2.
    EXPECT_EQ(g_callLog, "ABC ACD AD");
    EXPECT_EQ(app.GetLoopCallbackCount(), base + 2);
    app.RemoveLoopCallback(CbB); // absent: nothing
    EXPECT_EQ(app.GetLoopCallbackCount(), base + 2);
}

TEST_F(CxAppTest, ModalLoopsRunTheApplicationPass)
{
    CoreApp app;
    app.AddLoopCallback([] { LogPhase("cb"); });
    KivModalPassFunc pass = GetModalPassFunc();
    ASSERT_NE(pass, nullptr);
    // The pass is called without Run, as a modal loop would do it: the callbacks and one frame
    // run, and none of the phases around the main loop.
    EXPECT_EQ(pass(), 0);
    EXPECT_EQ(JoinLog(), "cb Frame");
}

// Holds the single-instance lock the way the game application does.
class LockedApp : public CoreApp {
public:
    explicit LockedApp(const std::string& folder) : CoreApp("", "KivLockTest")
    {
        // A result of 1 means that this object got the lock. It is taken in the constructor, so
        // CanRun has its answer before the entry asks, and it is held until the destructor.
        m_bFirst = PlatInstanceLockAcquire(m_szAppName, folder.c_str(), &m_pLock) == 1;
    }
    ~LockedApp() override { PlatInstanceLockRelease(m_pLock); }
    int CanRun() override { return m_bFirst ? 1 : 0; }

    bool m_bFirst = false;
    PlatInstanceLock* m_pLock = nullptr;
};

TEST_F(CxAppTest, SecondInstanceReturnsZeroBeforeAnyPhase)
{
    LockedApp first(m_folder.Path().string());
    ASSERT_TRUE(first.m_bFirst);
    {
        LockedApp second(m_folder.Path().string());
        EXPECT_FALSE(second.m_bFirst);
        testing::internal::CaptureStdout();
        // The second application was built last, so it is the one the entry finds in g_pApp. A
        // non-null instance is passed so that GetInstance, still null afterwards, shows that the
        // entry returned before storing it.
        EXPECT_EQ(WinMain(&second, nullptr, "", 1), 0);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "no banner";
        EXPECT_EQ(JoinLog(), "");
        EXPECT_EQ(second.GetInstance(), nullptr);
    }
    EXPECT_EQ(first.CanRun(), 1);
}

TEST_F(CxAppTest, EntryWithoutApplicationOrOffTheMainThread)
{
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), -1);
    CoreApp app;
    // Starts at 0 so that the -1 expected below must come from the call. It is read after join,
    // when the other thread no longer writes to it.
    int result = 0;
    std::thread other([&] { result = WinMain(nullptr, nullptr, "", 1); });
    other.join();
    EXPECT_EQ(result, -1);
    EXPECT_EQ(JoinLog(), "");
}

TEST_F(CxAppTest, EntryStoresInstanceShowsBannerAndHandsOverTheCommandLine)
{
    CoreApp app;
    app.AddLoopCallback([] { TheApp()->RequestQuit(); });
    char prog[] = "driftgame";
    char flag[] = "--windowed";
    char* argv[] = {prog, flag, nullptr};
    // The program's name reaches the application although the command line given to WinMain below
    // holds just the flag, so the parsed list is built from the arguments stored here.
    KivSetArgs(2, argv);
    int marker = 0;
    testing::internal::CaptureStdout();
    EXPECT_EQ(WinMain(&marker, nullptr, "--windowed", 1), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    // rfind with position 0 can match at the start alone, so this asks whether the output begins
    // with an empty line and the name.
    EXPECT_EQ(out.rfind("\nKivCoreTest", 0), 0u) << out;
    EXPECT_EQ(app.GetInstance(), &marker);
    EXPECT_EQ(app.m_args, (std::vector<std::string>{"driftgame", "--windowed"}));
}

// A handler that answers every report as the display application's "Quit" does.
int QuitHandler(int32_t, const char*)
{
    // Cleared before the throw, so reports made later do not come back here: the one at the end of
    // the test below is counted and throws nothing.
    g_pfnErrorHandler = nullptr;
    throw KIV_DISPLAY_APP_ERROR;
}

TEST_F(CxAppTest, ThrowDuringInitOfARestartPassIsCaughtAndSettingsAreSaved)
{
    const std::string ini = m_folder / "Kiv.ini";
    {
        struct InitReporter : CoreApp {
            using CoreApp::CoreApp;
            int32_t Init() override
            {
                CoreApp::Init();
                // In the second Init the handler throws from within SetError, so "Init done" is
                // not logged a second time. The code was already stored in the application, and
                // Run returns it.
                if (++m_nInits == 2)
                    SetError(this, KIV_ERR_UNKNOWN, "Unable to CreateWindow(%s)", m_szAppName);
                LogPhase("Init done");
                return m_nError;
            }
            int m_nInits = 0;
        } app(ini.c_str());
        app.m_onFrame = [](CoreApp& a) {
            a.SetInt("Engine", "UseDirectDraw", 0);
            g_pfnErrorHandler = QuitHandler; // installed by the first Start in the game
            a.RequestRestart();
        };
        EXPECT_EQ(app.Run(), KIV_ERR_UNKNOWN);
        // The restart pass breaks off in Init: Start, BeginRun, MainLoop and EndRun are skipped,
        // but Stop and Cleanup still run.
        EXPECT_EQ(JoinLog(), "Init Init done Start BeginRun MainLoop Frame OnQuit EndRun Stop Cleanup "
                             "Init Stop Cleanup");
        EXPECT_EQ(app.m_bRestart, 0) << "the answer Quit ends the run";
        // The interrupted report does not keep later ones from being counted.
        const int32_t before = g_nErrorCount;
        ReportError(KIV_ERR_READ, "counted");
        EXPECT_EQ(g_nErrorCount, before + 1);
    }
    // Read after the application is gone, so a save made as late as its destructor counts too.
    EXPECT_NE(kivtest::ReadBytes(ini).find("UseDirectDraw=0"), std::string::npos);
}

TEST_F(CxAppTest, ThrowDuringStopStillRunsCleanup)
{
    struct StopThrower : CoreApp {
        int32_t Stop() override
        {
            // The base runs first so that Stop gets into the log before the throw.
            CoreApp::Stop();
            throw KIV_DISPLAY_APP_ERROR;
        }
    } app;
    app.m_onFrame = [](CoreApp& a) { a.RequestRestart(); };
    app.Run();
    // The frame asked for a restart, yet a single pass is logged: the throw in Stop also ends the
    // run.
    EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop Frame OnQuit EndRun Stop Cleanup");
}

TEST_F(CxAppTest, MainHasALastGuard)
{
    CoreApp app;
    // The exception leaves ParseCommandLine before Run is entered, so it is not Run that catches
    // it but KivMain, which turns it into the result 0.
    app.m_bThrowInParse = true;
    char prog[] = "driftgame";
    char* argv[] = {prog, nullptr};
    testing::internal::CaptureStdout();
    EXPECT_EQ(KivMain(1, argv), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(JoinLog(), "") << "Run was never reached";
    EXPECT_EQ(app.m_args, std::vector<std::string>{"driftgame"});
}

TEST_F(CxAppTest, QuitBeforeTheLoopSkipsItsPasses)
{
    struct EarlyQuit : CoreApp {
        int32_t BeginRun() override
        {
            // Called before the base logs its phase, so OnQuit comes before BeginRun. MainLoop is
            // still entered and leaves without a frame.
            RequestQuit();
            return CoreApp::BeginRun();
        }
    } app;
    app.Run();
    EXPECT_EQ(app.m_nFrames, 0);
    EXPECT_EQ(JoinLog(), "Init Start OnQuit BeginRun MainLoop EndRun Stop Cleanup");
}

} // namespace
