// Support of the dialog tests: a game application on the headless window whose
// install folder is the test's own, with the assembled run folder's pictures, game
// font and rules linked in, and a driver that runs a dialog modally and feeds it
// synthetic input.
#pragma once
#include "tests/support/AppFrameSupport.h"
#include "tests/support/FileTestSupport.h"

#include "app/frame/CxGameApp.h"
#include "app/frame/KivGamePath.h"
#include "app/widgets/CxDialogBox.h"
#include "graphics/CxFont.h"
#include "graphics/CxSurf.h"
#include "graphics/KivImageFilters.h"
#include "platform/PlatTest.h"

#include "tests/support/GameFiles.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace dialogtest {

inline std::function<void()>& PassHook()
{
    static std::function<void()> hook;
    return hook;
}

inline void DriverPass()
{
    if (PassHook())
        PassHook()();
}

class DialogAppTest : public apptest::AppTest {
protected:
    void SetUp() override
    {
        apptest::AppTest::SetUp();
        // The install folder is the test's own: the run folder's pictures and rules
        // linked in, the scores the test's (never a player's).
        std::filesystem::create_directory_symlink(gametest::RunFolder() + "RES", m_folder / "RES");
        std::filesystem::create_directory_symlink(gametest::RunFolder() + "CONFIG", m_folder / "CONFIG");
        const std::string ini = m_folder / "Driftfall.ini";
        kivtest::WriteBytes(ini, "[Startup]\nInstallPath=" + m_folder.Path().string() +
                                     "\n[Engine.Game]\nAllowCommandConsole=0\nUseBlueScreenError=0\n");
        m_pApp = new CxGameApp(apptest::TestParams("DriftDialogTest", ini.c_str()));
        ASSERT_EQ(m_pApp->Init(), 0);
        ASSERT_EQ(m_pApp->Start(), 0);
        // Reports are recorded: the application's own handler would open a box.
        m_pErrors = std::make_unique<kivtest::ErrorRecorder>();
        RegisterImageFilter(".tga", LoadTarga, nullptr);
        RegisterFontFilter(".ttf", CreateFreeTypeFont);
        ASSERT_EQ(LoadFont(BuildGamePath("$INSTALLPATH\\RES\\pakenham.ttf"), &m_nFontID), 0);
        for (int i = 0; i < 3; i++)
            m_pApp->Pump();
        m_pApp->AddLoopCallback(DriverPass);
        ASSERT_EQ(g_nErrorCount, 0);
    }
    void TearDown() override
    {
        PassHook() = nullptr;
        m_pApp->RemoveLoopCallback(DriverPass);
        RemoveFont(m_nFontID);
        UnregisterFontFilter("*");
        UnregisterImageFilter("*");
        m_pErrors.reset();
        m_pApp->Stop();
        m_pApp->Cleanup();
        delete m_pApp;
        apptest::AppTest::TearDown();
    }

    void* Window() const { return m_pApp->GetHandle(); }

    // Attaches the dialog to the root, centred, and runs it modally; from the
    // second pass on, input() is called once.  Returns the passes it ran (a dialog
    // still open after 300 passes is ended, and the count says so).
    int RunModal(CxDialogBox& dialog, const std::function<void()>& input)
    {
        dialog.SetZ(KIV_Z_TOP);
        dialog.AttachTo(nullptr);
        dialog.Show(320, 240, KIV_ANCHOR_CENTER);
        int passes = 0;
        PassHook() = [&] {
            if (++passes == 2 && input)
                input();
            if (passes >= 300)
                dialog.EndModal();
        };
        dialog.DoModal();
        PassHook() = nullptr;
        dialog.Hide();
        dialog.Detach();
        return passes;
    }

    // A click at a point of the dialog object (its own coordinates).
    void Click(const CxDisplayObject& object, int32_t x, int32_t y)
    {
        CxPoint pt(x, y);
        object.ClientToScreen(pt);
        PlatTestPushMouseMotion(Window(), pt.x, pt.y, 0);
        PlatTestPushMouseButton(Window(), 1, 1, 1, pt.x, pt.y);
        PlatTestPushMouseButton(Window(), 1, 0, 1, pt.x, pt.y);
    }
    void ClickCentre(const CxDisplayObject& object) { Click(object, object.Width() / 2, object.Height() / 2); }
    void Key(const char* name, uint32_t mods = 0)
    {
        if (mods & PLAT_TEST_ALT)
            PlatTestPushKey(Window(), "Left Alt", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(Window(), name, 1, mods, 0);
        PlatTestPushKey(Window(), name, 0, mods, 0);
    }
    void Type(const char* text) { PlatTestPushText(Window(), text); }

    CxGameApp* m_pApp = nullptr;
    std::unique_ptr<kivtest::ErrorRecorder> m_pErrors;
    int32_t m_nFontID = 0;
};

} // namespace dialogtest
