// Helpers of the application-frame tests: a fixture that gives each test headless
// video and puts back every global an application object changes (g_pApp, the
// settings store, the error handler and count, the modal pass, the display tree,
// the cursor state), a log of run phases, and passes run until a condition holds.
#pragma once
#include "app/frame/CxApp.h"
#include "app/widgets/CxDialogBox.h"
#include "app/screen/CxDibScreen.h"
#include "app/display/CxDisplayObject.h"
#include "app/display/CxInput.h"
#include "foundation/kivmisc.h"
#include "platform/PlatChoiceBox.h"
#include "platform/PlatTest.h"
#include "platform/PlatWindow.h"
#include "tests/support/FileTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace apptest {

inline std::vector<std::string>& PhaseLog()
{
    static std::vector<std::string> log;
    return log;
}

inline void LogPhase(const std::string& what) { PhaseLog().push_back(what); }

inline std::string JoinLog()
{
    std::string s;
    for (const std::string& p : PhaseLog())
        s += (s.empty() ? "" : " ") + p;
    return s;
}

// An application class whose run phases are logged before they run.
template <class Base>
class PhaseLogger : public Base {
public:
    using Base::Base;
    int32_t Init() override
    {
        return Logged("Init", [this] { return Base::Init(); });
    }
    int32_t Start() override
    {
        return Logged("Start", [this] { return Base::Start(); });
    }
    int32_t BeginRun() override
    {
        return Logged("BeginRun", [this] { return Base::BeginRun(); });
    }
    int32_t MainLoop() override
    {
        return Logged("MainLoop", [this] { return Base::MainLoop(); });
    }
    int32_t EndRun() override
    {
        return Logged("EndRun", [this] { return Base::EndRun(); });
    }
    int32_t Stop() override
    {
        return Logged("Stop", [this] { return Base::Stop(); });
    }
    int32_t Cleanup() override
    {
        return Logged("Cleanup", [this] { return Base::Cleanup(); });
    }
    void OnQuit() override
    {
        LogPhase(this->m_bQuit ? "OnQuit(after quit)" : "OnQuit");
        Base::OnQuit();
    }

private:
    template <class F>
    int32_t Logged(const char* name, F base)
    {
        LogPhase(name);
        return base();
    }
};

// Everything an application test may change, restored afterwards.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSavedApp = g_pApp;
        m_pSavedOptions = g_pAppOptions;
        m_pfnSavedHandler = g_pfnErrorHandler;
        m_nSavedErrorCount = g_nErrorCount;
        m_pfnSavedPass = GetModalPassFunc();
        g_nErrorCount = 0;
        PhaseLog().clear();
        PlatTestSetHeadless();
        ASSERT_EQ(PlatVideoInit(), 1);
        PlatDiscardMessages(nullptr);
        PlatTestClearChoices();
        ResetDisplayState();
    }
    void TearDown() override
    {
        KivSetArgs(0, nullptr);
        ResetDisplayState();
        PlatTestClearChoices();
        PlatVideoShutdown();
        PlatDiscardMessages(nullptr);
        g_pApp = m_pSavedApp;
        g_pAppOptions = m_pSavedOptions;
        g_pfnErrorHandler = m_pfnSavedHandler;
        g_nErrorCount = m_nSavedErrorCount;
        g_bReportingError = 0;
        SetModalPassFunc(m_pfnSavedPass);
    }

    static void ResetDisplayState()
    {
        DestroyRootDisplayObject();
        ClearDirtyRects();
        g_pFocusObject = nullptr;
        g_pCaptureObject = nullptr;
        g_CaptureStack.RemoveAll();
        CxDibScreen::ResetCursorState();
    }

    // Runs passes of the application until the condition holds (at most limit).
    template <class App, class F>
    static bool PumpUntil(App& app, F done, int limit = 200)
    {
        for (int i = 0; i < limit; i++) {
            if (done())
                return true;
            app.Pump();
        }
        return done();
    }

    kivtest::TempFolder m_folder;

private:
    CxApp* m_pSavedApp = nullptr;
    CxOptions* m_pSavedOptions = nullptr;
    KivErrorHandler m_pfnSavedHandler = nullptr;
    int32_t m_nSavedErrorCount = 0;
    KivModalPassFunc m_pfnSavedPass = nullptr;
};

// The roads by which a player or the system asks the game to close: the window's
// close button, SDL's quit event, and SIGTERM raised into the process (SDL's handler
// turns it into its quit event, as it does for the real signal).
enum class CloseRoad {
    Button,
    SdlQuit,
    Sigterm
};
const CloseRoad kCloseRoads[] = {CloseRoad::Button, CloseRoad::SdlQuit, CloseRoad::Sigterm};

inline const char* CloseRoadName(CloseRoad road)
{
    return road == CloseRoad::Button ? "close button" : road == CloseRoad::SdlQuit ? "SDL quit" : "SIGTERM";
}

// Sends the request to the window; false (and nothing raised) when SIGTERM has no
// handler that would catch it, so the test fails instead of the test program dying.
inline bool SendClose(CloseRoad road, void* hwnd)
{
    switch (road) {
    case CloseRoad::Button:
        return PlatTestPushWindowEvent(hwnd, PLAT_TEST_CLOSE, 0, 0) != 0;
    case CloseRoad::SdlQuit:
        return PlatTestPushQuit() != 0;
    case CloseRoad::Sigterm: {
        auto handler = std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGTERM, handler);
        if (handler == SIG_DFL || handler == SIG_IGN || handler == SIG_ERR)
            return false;
        return std::raise(SIGTERM) == 0;
    }
    }
    return false;
}

// The parameter block of the tests: a 640 x 480 x 16 window without DirectDraw.
inline ST_APP_PARAMS TestParams(const char* name, const char* settings = "", uint32_t config = 0)
{
    return ST_APP_PARAMS{name, settings, 0, 0, 640, 480, 16, config};
}

} // namespace apptest
