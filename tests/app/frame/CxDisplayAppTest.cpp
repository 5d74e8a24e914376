// The display application: presenting dirty rectangles (also while inactive and
// from the paint handler), keys and mouse events to the display tree, the
// hotkeys, the error handler's "Continue" and "Quit", and the disc prompt.
#include "tests/support/AppFrameSupport.h"
#include "tests/support/AppTestUtil.h"
#include "demo/DemoApp.h"
#include "tests/support/MessageBoxTestSupport.h"
#include "app/screen/CxCursor.h"
#include "app/screen/CxScreenSurface.h"
#include "foundation/CxBuffer.h"
#include "foundation/CxOutputListener.h"
#include "graphics/CxFont.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <filesystem>
#include <thread>

namespace {

using kivdemo::DemoApp;
using kivdemo::DemoPixel;
using kivdemo::Expand555;
using apptest::JoinLog;
using apptest::LogPhase;
using kivdemo::PatternObject;

// Colours have five bits for each channel: red in bits 10 to 14, green in 5 to 9, blue in 0 to 4.
// Yellow is 31744 + 992 = 32736, and white has all fifteen bits set.
const uint16_t kRed = 31 << 10;
const uint16_t kGreen = 31 << 5;
const uint16_t kYellow = 31 << 10 | 31 << 5;
const uint16_t kWhite = 0x7FFF;

class CxDisplayAppTest : public apptest::AppTest {
protected:
    // The blocks go first because they hang in the scene of the application, which must still
    // stand while they are hidden and deleted. A test that has closed its application itself sets
    // m_pApp to null, and the shut-down is then not done twice.
    void TearDown() override
    {
        for (PatternObject* block : m_blocks) {
            block->Hide();
            delete block;
        }
        m_blocks.clear();
        if (m_pApp) {
            m_pApp->Stop();
            m_pApp->Cleanup();
            delete m_pApp;
            m_pApp = nullptr;
        }
        apptest::AppTest::TearDown();
    }

    // A display application with its window, screen, root and scene, after a few
    // passes: the scene is on the window.
    DemoApp& Open(uint32_t config = 0)
    {
        m_pApp = new DemoApp(false, config);
        // Init and Start are called directly instead of Run, so a test decides itself when a pass
        // happens. These are EXPECT checks because ASSERT returns from the function without a
        // value, which a function returning a reference does not allow.
        EXPECT_EQ(m_pApp->Init(), 0);
        EXPECT_EQ(m_pApp->Start(), 0);
        Passes(3);
        return *m_pApp;
    }

    // One Pump is one pass of the application. Pushed window, key and mouse events take effect in
    // the passes that follow, so tests call this between pushing and checking.
    void Passes(int n)
    {
        for (int i = 0; i < n; i++)
            m_pApp->Pump();
    }

    // Makes a block of 40 by 30 pixels in the scene. The fixture owns it and deletes it in
    // TearDown, so callers must not. A block at (10, 10) covers x 10 to 49 and y 10 to 39, which
    // is why the tests look at pixel (20, 20).
    PatternObject* Block(int32_t x, int32_t y, uint16_t color)
    {
        PatternObject* block = new PatternObject(nullptr);
        block->SetColor(color);
        block->Create(x, y, 40, 30, m_pApp->m_pScene, 0);
        block->Show(x, y, KIV_ANCHOR_TOPLEFT);
        m_blocks.push_back(block);
        return block;
    }

    // The window's last presented frame, m_nFrameWidth pixels wide.
    std::vector<uint32_t> Frame()
    {
        // Room for the default window; a smaller frame fills just the front of the buffer. Its
        // rows follow each other at the frame's own width, so m_nFrameWidth and not 640 is the
        // step from row to row.
        std::vector<uint32_t> frame(640 * 480);
        int32_t h = 0;
        PlatTestReadFrame(m_pApp->GetHandle(), frame.data(), frame.size(), &m_nFrameWidth, &h);
        return frame;
    }
    uint32_t FramePixel(int32_t x, int32_t y)
    {
        // The frame has to be fetched before the index is worked out, because Frame sets
        // m_nFrameWidth. Pixel (5, 5) is element 3205 in a frame 640 wide, but 1605 in one 320
        // wide.
        const std::vector<uint32_t> frame = Frame();
        return frame[size_t(y) * size_t(m_nFrameWidth) + size_t(x)];
    }
    int32_t m_nFrameWidth = 0;

    // Changing the colour alone queues nothing for presentation; the Show without a position does
    // that and leaves the block where it is.
    void Recolor(PatternObject* block, uint16_t color)
    {
        block->SetColor(color);
        block->Show(); // queues its rectangle
    }

    DemoApp* m_pApp = nullptr;
    std::vector<PatternObject*> m_blocks;
};

TEST_F(CxDisplayAppTest, StartAndStopOfTheDisplayParts)
{
    DemoApp& app = Open();
    EXPECT_NE(g_pRootObject, nullptr);
    EXPECT_EQ(g_pRootObject->GetWidth(), 640);
    EXPECT_EQ(g_pRootObject->GetHeight(), 480);
    EXPECT_NE(g_nDefaultFontID, 0) << "the built-in font";
    EXPECT_EQ(g_pfnErrorHandler, DisplayAppErrorHandler);
    EXPECT_EQ(FramePixel(5, 5), Expand555(DemoPixel(5, 5)));
    app.Stop();
    EXPECT_EQ(g_pRootObject, nullptr);
    EXPECT_EQ(g_nDefaultFontID, 0);
    EXPECT_EQ(g_pfnErrorHandler, DisplayAppErrorHandler) << "the handler stays after Stop";
    app.Cleanup();
    // The reference app is dead from here on. The null pointer tells TearDown that there is
    // nothing left to stop or delete.
    delete m_pApp;
    m_pApp = nullptr;
    EXPECT_EQ(g_pfnErrorHandler, DefaultErrorHandler) << "but not after its application";
}

TEST_F(CxDisplayAppTest, InactiveRectanglesWaitForTheFirstFrameAfterActivation)
{
    DemoApp& app = Open();
    PatternObject* a = Block(10, 10, kRed);
    PatternObject* b = Block(500, 300, kGreen);
    Passes(2);
    EXPECT_EQ(FramePixel(20, 20), Expand555(kRed));
    EXPECT_EQ(FramePixel(510, 310), Expand555(kGreen));

    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_FOCUS_LOST, 0, 0);
    Passes(2);
    ASSERT_EQ(app.GetState() & KIV_STATE_ACTIVE, 0u);
    Recolor(a, kYellow);
    Recolor(b, kWhite);
    Passes(3);
    // The blocks lie far apart, one near the top left corner and one at (500, 300), so each keeps
    // a rectangle of its own in the queue while the application is inactive.
    EXPECT_EQ(g_DirtyRects.GetCount(), 2);
    EXPECT_EQ(FramePixel(20, 20), Expand555(kRed)) << "nothing presented while inactive";

    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_FOCUS_GAINED, 0, 0);
    // Nothing is recoloured after the focus returns, so the new colours can come from the two
    // waiting rectangles alone.
    Passes(2);
    EXPECT_EQ(g_DirtyRects.GetCount(), 0);
    EXPECT_EQ(FramePixel(20, 20), Expand555(kYellow));
    EXPECT_EQ(FramePixel(510, 310), Expand555(kWhite));
}

TEST_F(CxDisplayAppTest, PaintPresentsEveryRectangleItRedrew)
{
    DemoApp& app = Open();
    PatternObject* a = Block(10, 10, kRed);
    PatternObject* b = Block(500, 300, kGreen);
    Passes(2);
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_FOCUS_LOST, 0, 0);
    Passes(2);
    Recolor(a, kYellow);
    Recolor(b, kWhite);
    // Only a's area needs painting; b's queued rectangle is redrawn with it.
    const PlatRect painted{10, 10, 50, 40};
    // The rectangle is exactly block a: 10 + 40 = 50 on the right and 10 + 30 = 40 at the bottom.
    // Block b lies wholly outside it, and the application is still inactive, so b can reach the
    // window through this paint alone.
    PlatInvalidateRect(app.GetHandle(), &painted, 0);
    Passes(3);
    EXPECT_EQ(g_DirtyRects.GetCount(), 0);
    EXPECT_EQ(FramePixel(20, 20), Expand555(kYellow));
    EXPECT_EQ(FramePixel(510, 310), Expand555(kWhite)) << "redrawn, so presented too";
}

TEST_F(CxDisplayAppTest, AltQQuitsAfterTheFocusObjectHadTheKey)
{
    struct Case {
        const char* key;
        int32_t code;
        // Tells whether the key must end the run. Q and F4 do; V opens the version box, and X does
        // neither. The codes share the bit 0x10000000, all four keys being pushed with Alt held,
        // and for the letters the rest is the lower-case character, as 0x71 for q.
        bool quits;
    } cases[] = {{"Q", 0x10000071, true}, {"F4", 0x10000104, true}, {"V", 0x10000076, false}, {"X", 0x10000078, false}};
    // Each key gets a fresh application, because a quit asked for by one case would still be in
    // force in the next.
    for (const Case& c : cases) {
        DemoApp& app = Open();
        apptest::Events().clear();
        // Lives on the stack but hangs in the display tree, so it must be detached before this
        // round of the loop ends.
        apptest::Recorder focus(false);
        focus.Create(0, 0, 10, 10, g_pRootObject, 7);
        focus.SetFocus();
        const int boxes = PlatTestChoiceBoxCount();
        auto answerer = std::make_unique<boxtest::Answerer>(app); // a key closes the version box
        PlatTestPushKey(app.GetHandle(), "Left Alt", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(app.GetHandle(), c.key, 1, PLAT_TEST_ALT, 0);
        Passes(4);
        // The version box gives the focus back afterwards: the last key is what counts.
        std::string lastKey;
        // Keeps the last event whose name begins with "key". For Q that is "key268435569", the
        // code 0x10000071 in decimal.
        for (const apptest::Event& e : apptest::Events())
            if (e.what.compare(0, 3, "key") == 0)
                lastKey = e.what;
        EXPECT_EQ(lastKey, "key" + std::to_string(c.code)) << c.key;
        EXPECT_EQ(app.IsQuitting(), c.quits) << c.key;
        EXPECT_EQ(PlatTestChoiceBoxCount(), boxes) << "never the system's box";
        if (c.code == 0x10000076) {
            ASSERT_EQ(boxtest::Seen().size(), 1u);
            EXPECT_EQ(boxtest::Seen()[0].title, "Product Version");
            EXPECT_EQ(boxtest::Seen()[0].text, app.GetVersion());
            EXPECT_EQ(boxtest::Seen()[0].labels, (std::vector<std::string>{"Ok"}));
            EXPECT_EQ(g_pFocusObject, &focus) << "the focus is back after the box";
        } else {
            EXPECT_TRUE(boxtest::Seen().empty()) << c.key;
        }
        // The order matters. The answerer was built on the application and goes first. The focus
        // object is taken out of the tree and the global focus cleared before Stop takes the root
        // down, so neither still points to an object about to be destroyed.
        answerer.reset();
        focus.Detach();
        g_pFocusObject = nullptr;
        app.Stop();
        app.Cleanup();
        delete m_pApp;
        m_pApp = nullptr;
    }
}

TEST_F(CxDisplayAppTest, MouseEventsReachTheTreeInClientCoordinates)
{
    DemoApp& app = Open();
    apptest::Events().clear();
    apptest::Recorder target(true);
    target.Create(100, 100, 50, 50, g_pRootObject, 9);
    target.Show(100, 100, KIV_ANCHOR_TOPLEFT);
    PlatTestPushMouseMotion(app.GetHandle(), 110, 120, 0);
    PlatTestPushMouseButton(app.GetHandle(), 1, 1, 1, 110, 120);
    PlatTestPushMouseButton(app.GetHandle(), 3, 0, 1, 111, 121);
    // A wheel event carries no position. It is reported where the pointer last was, at (111, 121).
    PlatTestPushMouseWheel(app.GetHandle(), -2.0f);
    Passes(6);
    std::vector<std::string> seen;
    for (const apptest::Event& e : apptest::Events())
        seen.push_back(e.what + " " + std::to_string(e.pt.x) + "," + std::to_string(e.pt.y));
    // Positions arrive relative to the target, whose corner is at (100, 100): the press at (110,
    // 120) becomes 10,20 and the release at (111, 121) becomes 11,21. The plain move leaves no
    // entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"ldown 10,20", "rup 11,21", "wheel-2 11,21"}));
    target.Hide();
}

TEST_F(CxDisplayAppTest, SystemArrowOverTheFrameAndTheEngineCursorBack)
{
    DemoApp& app = Open(KIV_CFG_CUSTOMCURSOR);
    ASSERT_TRUE(IsEngineCursorEnabled());
    ASSERT_EQ(GetCursorHideCount(), 0);
    // The show count is compared with this starting value, since its absolute value depends on
    // what ran before.
    const int shown = PlatGetCursorShowCount();
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_LEAVE, 0, 0); // the frame's mouse move
    Passes(2);
    EXPECT_EQ(GetCursorHideCount(), 1);
    EXPECT_EQ(PlatGetCursorShowCount(), shown + 1) << "the system arrow shows";
    // If a second leave counted again, the hide count would be 2 and the single mouse move below
    // could not bring it back to 0.
    PlatTestPushWindowEvent(app.GetHandle(), PLAT_TEST_LEAVE, 0, 0); // already swapped: once only
    Passes(2);
    EXPECT_EQ(GetCursorHideCount(), 1);
    PlatTestPushMouseMotion(app.GetHandle(), 50, 60, 0);
    Passes(2);
    EXPECT_EQ(GetCursorHideCount(), 0);
    EXPECT_EQ(PlatGetCursorShowCount(), shown);
}

TEST_F(CxDisplayAppTest, NewWindowRectangleMakesScreenAndRootOfItsSize)
{
    DemoApp& app = Open();
    // The right and bottom edges belong to the rectangle: 0 to 319 makes 320 columns and 0 to 239
    // makes 240 rows.
    const CxRect r(0, 0, 319, 239);
    app.SetWindowRect(&r, 16);
    ASSERT_NE(app.GetScreen(), nullptr);
    EXPECT_EQ(app.GetScreen()->GetDrawSurface()->GetWidth(), 320);
    EXPECT_EQ(app.GetScreen()->GetDrawSurface()->GetHeight(), 240);
    EXPECT_EQ(app.GetClientWidth(), 320);
    ASSERT_NE(g_pRootObject, nullptr);
    EXPECT_EQ(g_pRootObject->GetWidth(), 320);
    EXPECT_EQ(g_pRootObject->GetHeight(), 240);
    Passes(2);
    EXPECT_EQ(FramePixel(5, 5), Expand555(DemoPixel(5, 5)));
    // The width was filled in by the FramePixel call just above; without a frame read after the
    // resize it would still be the old one.
    EXPECT_EQ(m_nFrameWidth, 320);
}

TEST_F(CxDisplayAppTest, ErrorHandlerContinueReturnsAndQuitThrows)
{
    DemoApp& app = Open();
    boxtest::Answerer answerer(app);
    const int systemBoxes = PlatTestChoiceBoxCount();
    CxError object;
    // The number is the index of the button in the label list, so 0 is "Continue" and 1 is "Quit".
    // It has to be queued before the report, which does not return until the box is answered.
    boxtest::Queue(0); // a click on "Continue"
    EXPECT_EQ(SetError(&object, KIV_ERR_READ, "Unable to read %d bytes from %s", 4, "a.tga"), 0);
    EXPECT_EQ(object.m_nError, KIV_ERR_READ) << "Continue: the caller goes on with its code";
    ASSERT_EQ(boxtest::Seen().size(), 1u);
    EXPECT_EQ(boxtest::Seen()[0].title, "Error reading file");
    EXPECT_EQ(boxtest::Seen()[0].text, "Unable to read 4 bytes from a.tga");
    EXPECT_EQ(boxtest::Seen()[0].labels, (std::vector<std::string>{"Continue", "Quit"}));
    EXPECT_EQ(g_pfnErrorHandler, DisplayAppErrorHandler);

    answerer.Next();
    boxtest::Queue(1); // a click on "Quit"
    // The handler leaves by throwing, so ReportError never returns to its caller here. The
    // exception is a plain const char*, and the expectation has to name that type exactly.
    EXPECT_THROW(ReportError(KIV_ERR_WRITE, "disk full"), const char*);
    EXPECT_EQ(boxtest::Seen().size(), 2u);
    EXPECT_EQ(PlatTestChoiceBoxCount(), systemBoxes) << "the in-game box asked both times";
    EXPECT_EQ(g_pfnErrorHandler, nullptr) << "Quit uninstalls the handler";
    // The throw cut the report short and was caught by the test rather than by a run of the
    // application. The flag is global, so it is reset by hand to keep it from marking later
    // reports as nested.
    g_bReportingError = 0;
}

// Reports an error from the third pass; the answer is "Quit".
class QuittingApp : public apptest::PhaseLogger<DemoApp> {
public:
    QuittingApp() : apptest::PhaseLogger<DemoApp>(false, 0) {}
    void Frame() override
    {
        DemoApp::Frame();
        // The box's modal loop calls Frame again from inside the ReportError below. The answerer
        // exists from that moment on, so those calls are counted apart: m_nFrames stays at 3 and
        // no second report is made from within the first.
        if (m_pAnswerer) {
            m_nBoxFrames++; // the error box's modal loop keeps the frames going
            return;
        }
        if (++m_nFrames == 3) {
            // The answerer and its queued click must be there before the report, which blocks
            // until the box closes. The answer throws, so "after report" must never appear in the
            // log.
            m_pAnswerer.reset(new boxtest::Answerer(*this));
            boxtest::Queue(1); // a click on "Quit"
            ReportError(KIV_ERR_UNKNOWN, "something failed");
            LogPhase("after report");
        }
    }
    int32_t Stop() override
    {
        // By now "Quit" has uninstalled the handler, so this report opens no box but still raises
        // the error count to 2, one for the frame and one for this.
        ReportError(KIV_ERR_UNKNOWN, "during shut-down"); // counted, shown nowhere
        return apptest::PhaseLogger<DemoApp>::Stop();
    }
    int m_nFrames = 0;
    int m_nBoxFrames = 0;
    std::unique_ptr<boxtest::Answerer> m_pAnswerer;
};

TEST_F(CxDisplayAppTest, QuitInTheErrorBoxEndsTheRunThroughTheShutDown)
{
    QuittingApp app;
    const int boxesBefore = PlatTestChoiceBoxCount();
    EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
    EXPECT_EQ(app.m_nFrames, 3);
    // The exception leaves the main loop directly, so neither OnQuit nor EndRun is logged, while
    // Stop and Cleanup still run.
    EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop Stop Cleanup");
    EXPECT_EQ(PlatTestChoiceBoxCount(), boxesBefore);
    EXPECT_EQ(boxtest::Seen().size(), 1u) << "the in-game box asked";
    // Above zero shows that the application kept drawing frames while the box waited for its
    // answer.
    EXPECT_GT(app.m_nBoxFrames, 0);
    EXPECT_EQ(g_nErrorCount, 2);
    EXPECT_FALSE(app.HasWindow());
}

// Changes a setting and quits after three passes; its settings file is the one given.
class SettingsApp : public apptest::PhaseLogger<DemoApp> {
public:
    explicit SettingsApp(const std::string& settings) : apptest::PhaseLogger<DemoApp>(false, 0)
    {
        // The base was built before the path was known, so the path is put in place here and the
        // settings are loaded by hand. It has to be written before Load reads it.
        std::snprintf(m_szPath, sizeof m_szPath, "%s", settings.c_str());
        Load();
    }
    void Frame() override
    {
        DemoApp::Frame();
        if (++m_nFrames == 3) {
            SetInt("Engine", "UseDirectDraw", 1); // as Alt+Enter does
            // Chooses how the third pass ends the run: a restart overtaken by a close request, or
            // a plain quit. The setting changes first in both cases, so the store has something to
            // save.
            if (m_bRestartThenClose) {
                RequestRestart(); // Alt+Enter's restart, then the close button in the same pass
                RequestClose();
            } else {
                RequestQuit();
            }
        }
    }
    int m_nFrames = 0;
    bool m_bRestartThenClose = false;
};

TEST_F(CxDisplayAppTest, ASettingThatCannotBeSavedIsToldWhileTheDisplayStandsAndNeverAtExit)
{
    // An account that may ignore file permissions could write to the folder anyway, and the
    // failure the test needs would not happen. Where that cannot be switched off, the test is
    // skipped.
    if (!PlatTestObeyFilePermissions(1))
        GTEST_SKIP() << "the superuser's override cannot be dropped here";
    const std::string folder = m_folder / "run";
    const std::string ini = folder + "/Settings.ini";
    std::filesystem::create_directory(folder);
    kivtest::WriteBytes(ini, "[Engine]\nUseDirectDraw=0\n");
    // The folder may be read and entered but not written to, so saving fails even though the
    // settings file exists and could be loaded.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const int systemBoxes = PlatTestChoiceBoxCount();
    {
        SettingsApp app(ini);
        // Declared after the application, so it is destroyed before it. What the destructor of the
        // application does then happens with no answerer in place.
        boxtest::Answerer answerer(app);
        boxtest::Queue(0); // "Continue"
        // The failed save does not turn into an error of the run: the result is 0 and all the
        // phases are gone through.
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        EXPECT_EQ(JoinLog(), "Init Start BeginRun MainLoop OnQuit EndRun Stop Cleanup");
        ASSERT_EQ(boxtest::Seen().size(), 1u) << "told in the game's own box, before the display went";
        EXPECT_EQ(boxtest::Seen()[0].title, "Error writing file");
        EXPECT_EQ(boxtest::Seen()[0].text, "Unable to save the settings in " + ini + ": its folder cannot be written.");
        // The store stays marked as changed after the failure, which is why a later save is tried
        // again.
        EXPECT_TRUE(app.IsDirty()) << "not saved";
    }
    // The destructor tried once more and told no one: no box of any kind.
    EXPECT_EQ(PlatTestChoiceBoxCount(), systemBoxes);
    // A restart asked for, then the window closed: the run ends, and its save is told
    // (once closing, reports are traced rather than asked).
    {
        SettingsApp app(ini);
        app.m_bRestartThenClose = true;
        boxtest::Answerer answerer(app);
        testing::internal::CaptureStdout();
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        // The close request has already been read when the save fails, so the message must be
        // found in the output, and no box may have been seen.
        const std::string traced = testing::internal::GetCapturedStdout();
        EXPECT_NE(traced.find("Unable to save the settings in " + ini + ": its folder cannot be written."),
                  std::string::npos)
            << "the last pass's save is told: " << traced;
        EXPECT_TRUE(boxtest::Seen().empty());
    }
    EXPECT_EQ(PlatTestChoiceBoxCount(), systemBoxes);
    // Undone before the last part, which needs a folder that can be written.
    PlatTestObeyFilePermissions(0);
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    // The failed saves left the file as it was, neither shortened nor half written.
    EXPECT_EQ(kivtest::ReadBytes(ini), "[Engine]\nUseDirectDraw=0\n");

    // A folder that can be written: saved at the end of the run.
    {
        SettingsApp app(ini);
        EXPECT_EQ(WinMain(nullptr, nullptr, "", 1), 0);
        EXPECT_FALSE(app.IsDirty());
        // Checked while the application still exists, so it was the run that saved the setting and
        // not the destructor.
        EXPECT_EQ(kivtest::ReadBytes(ini), "[Engine]\nUseDirectDraw=1\n");
    }
}

TEST_F(CxDisplayAppTest, DiscPromptKeepsOnePictureForTheEpisode)
{
    DemoApp& app = Open();
    const uint32_t blue = 0xFF0000FFu; // palette index 252
    EXPECT_EQ(app.ShowMediaPrompt(), 0);
    const CxDrawSurface* picture = app.GetMediaPromptSurface();
    ASSERT_NE(picture, nullptr);
    // A second call stands for the next retry of the same wait. It must hand back the same surface
    // instead of making another.
    EXPECT_EQ(app.ShowMediaPrompt(), 0);
    EXPECT_EQ(app.GetMediaPromptSurface(), picture) << "the retries reuse the picture";
    EXPECT_EQ(FramePixel(0, 0), blue);
    const std::vector<uint32_t> frame = Frame();
    int white = 0;
    // Looks at rows 230 to 249, the 20 rows around the middle of a screen 480 high, 12800 pixels
    // in all. Adding the comparison adds 1 for a white pixel and 0 for any other.
    for (size_t i = 230 * 640; i < 250 * 640; i++)
        white += frame[i] == 0xFFFFFFFFu;
    EXPECT_GT(white, 100) << "the text, white in the middle of the screen";
    // The next frame ends the episode and repaints the client area.
    Passes(1);
    EXPECT_EQ(app.GetMediaPromptSurface(), nullptr);
    EXPECT_EQ(FramePixel(0, 0), Expand555(DemoPixel(0, 0)));
}

TEST_F(CxDisplayAppTest, WithoutTheDisplayRootTheSystemBoxAsks)
{
    Open();
    DestroyRootDisplayObject(); // as during the shut-down phases
    const int systemBoxes = PlatTestChoiceBoxCount();
    // The answer must be waiting before the report is made, because the system box takes it while
    // the report is still running. 0 picks "Continue" from the button list, and the 1 queued
    // further down picks "Quit".
    PlatTestQueueChoice(0);
    ReportError(KIV_ERR_UNKNOWN, "late failure");
    EXPECT_EQ(PlatTestChoiceBoxCount(), systemBoxes + 1);
    EXPECT_STREQ(PlatTestLastChoiceText(), "late failure");
    EXPECT_STREQ(PlatTestLastChoiceButtons(), "Continue|Quit");
    PlatTestQueueChoice(1);
    EXPECT_THROW(ReportError(KIV_ERR_UNKNOWN, "late failure"), const char*);
    g_bReportingError = 0;
}

// A close request made while a message box runs, by the road of the case.
struct BoxCloser {
    apptest::CloseRoad road = apptest::CloseRoad::Button;
    void* hwnd = nullptr;
    int boxPasses = 0;
    bool sent = false;
};
// A global because the loop callback below takes no arguments. It is set anew for each case.
BoxCloser g_closer;

// Runs as a loop callback, so the modal loop of a box calls it too. It counts the passes in which
// a message box holds the focus and sends the close request in the second, when the box is surely
// up and running.
void CloseTheBoxPass()
{
    // The cast gives null when nothing has the focus or when the focus object is no message box;
    // such passes are not counted.
    auto* box = dynamic_cast<CxCommonMessageBox*>(g_pFocusObject);
    if (!box)
        return;
    if (++g_closer.boxPasses == 2)
        g_closer.sent = apptest::SendClose(g_closer.road, g_closer.hwnd);
    if (g_closer.boxPasses > 200)
        box->EndModal(); // never ended: the test fails instead of hanging
}

TEST_F(CxDisplayAppTest, EveryCloseRoadEndsTheMessageBoxAndTheErrorBox)
{
    for (apptest::CloseRoad road : apptest::kCloseRoads)
        for (bool errorBox : {false, true}) {
            SCOPED_TRACE(std::string(apptest::CloseRoadName(road)) + (errorBox ? ", error box" : ", message box"));
            DemoApp& app = Open();
            // A new value for each case clears the pass count and the sent flag, which would
            // otherwise still hold the results of the case before.
            g_closer = BoxCloser();
            g_closer.road = road;
            g_nErrorCount = 0; // the third report would end the box before it opens
            g_closer.hwnd = app.GetHandle();
            app.AddLoopCallback(CloseTheBoxPass);
            if (errorBox) {
                CxError object;
                EXPECT_NO_THROW(SetError(&object, KIV_ERR_UNKNOWN, "%s", "something failed"));
                EXPECT_EQ(g_pfnErrorHandler, DisplayAppErrorHandler) << "the box went as by Continue";
            } else {
                // The close request makes the box return 0, the same as a click on its first
                // button.
                EXPECT_EQ(ShowMessageBox("Title", "Text", "Continue", "Quit"), 0);
            }
            app.RemoveLoopCallback(CloseTheBoxPass);
            EXPECT_TRUE(g_closer.sent);
            // The request goes out in pass 2, so the box may see one more pass, the third, but not
            // a fourth.
            EXPECT_LE(g_closer.boxPasses, 3) << "the box ends in the pass that reads the request";
            EXPECT_TRUE(app.IsQuitting());
            m_pApp->Stop();
            m_pApp->Cleanup();
            delete m_pApp;
            m_pApp = nullptr;
        }
}

// Turns the disc prompt on for the life of the object and puts the former value back at its end.
// As a local object it does so also when a failed ASSERT leaves the test early, so the global does
// not leak into other tests.
class DiscPromptSwitch {
public:
    DiscPromptSwitch() : m_saved(g_bUseDiscPrompt) { g_bUseDiscPrompt = 1; }
    ~DiscPromptSwitch() { g_bUseDiscPrompt = m_saved; }

private:
    int m_saved;
};

TEST_F(CxDisplayAppTest, MissingFileIsRetriedUntilItAppears)
{
    DemoApp& app = Open();
    DiscPromptSwitch prompt;
    const std::string path = m_folder / "late.dat";
    // Open below blocks while it retries, so the file has to be made by another thread. The path
    // is captured by value, so the thread does not depend on the local string.
    std::thread creator([path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kivtest::WriteBytes(path, "here");
    });
    CxFile file;
    EXPECT_EQ(file.Open(path.c_str(), KIV_FILE_READONLY), 0);
    creator.join();
    EXPECT_TRUE(file.IsOpen());
    // The picture is made when the prompt is shown, so a surface here shows that Open did wait and
    // did not find the file at the first try.
    EXPECT_NE(app.GetMediaPromptSurface(), nullptr);
    EXPECT_EQ(FramePixel(0, 0), 0xFF0000FFu) << "the prompt stays until the next frame";
    Passes(1);
    EXPECT_EQ(FramePixel(0, 0), Expand555(DemoPixel(0, 0)));
}

// The file layer's retry loop dispatches no message: the prompt itself reads the
// close request.  (Before, only the file's appearance ended the loop: it is made
// after a while, so the test ends either way.)
TEST_F(CxDisplayAppTest, EveryCloseRoadEndsTheRunAtTheDiscPrompt)
{
    for (apptest::CloseRoad road : apptest::kCloseRoads) {
        SCOPED_TRACE(apptest::CloseRoadName(road));
        DemoApp& app = Open();
        DiscPromptSwitch prompt;
        const std::string path = m_folder / "late.dat";
        // Shared by two threads, hence atomic. It tells the creator that Open has ended and the
        // file is no longer needed.
        std::atomic<bool> done{false};
        std::thread creator([&] {
            // The wait is cut into 75 steps of 20 ms, 1.5 seconds in all, so the thread notices
            // the flag within about one step instead of sleeping to the end.
            for (int i = 0; i < 75 && !done; i++)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (!done)
                kivtest::WriteBytes(path, "here");
        });
        // Sent before Open, with no pass in between, so the request is still unread when the
        // prompt appears.
        ASSERT_TRUE(apptest::SendClose(road, app.GetHandle()));
        CxFile file;
        EXPECT_THROW(file.Open(path.c_str(), KIV_FILE_READONLY), const char*);
        // Has to be set before join; otherwise the test would wait out the full time and the file
        // would be made after all.
        done = true;
        creator.join();
        EXPECT_TRUE(app.IsQuitting());
        EXPECT_EQ(g_pfnErrorHandler, nullptr) << "ended as by Escape";
        g_bReportingError = 0;
        // If the creator did write the file, the next road would open it at once and never reach
        // the prompt. Removing a file that is not there is no error.
        std::filesystem::remove(path);
        m_pApp->Stop();
        m_pApp->Cleanup();
        delete m_pApp;
        m_pApp = nullptr;
    }
}

// After a close request no box asks: neither the in-game one nor, without the
// display root, the system's (whose loop would not read SIGTERM).
TEST_F(CxDisplayAppTest, OnceClosingReportsAreTracedNotAsked)
{
    DemoApp& app = Open();
    apptest::SendClose(apptest::CloseRoad::Button, app.GetHandle());
    // One pass is needed for the application to read the close request; the reports below depend
    // on it having been read.
    Passes(1);
    ASSERT_TRUE(app.IsCloseRequested());
    const int systemBoxes = PlatTestChoiceBoxCount();
    // Puts itself in place of the output listener and restores the former one when it goes, so the
    // traced lines can be compared one by one.
    struct Trace : CxOutputListener {
        Trace() : saved(g_pOutputListener) { g_pOutputListener = this; }
        ~Trace() override { g_pOutputListener = saved; }
        void OnOutput(const char* text) override { lines.push_back(text); }
        CxOutputListener* saved;
        std::vector<std::string> lines;
    } trace;
    // The case with the root comes first, because the second destroys it and nothing here brings
    // it back.
    for (bool root : {true, false}) {
        if (!root)
            DestroyRootDisplayObject(); // as during the shut-down phases
        g_nErrorCount = 0;
        EXPECT_NO_THROW(ReportError(KIV_ERR_UNKNOWN, "late failure %d", root ? 1 : 2));
    }
    EXPECT_EQ(PlatTestChoiceBoxCount(), systemBoxes);
    // One line for each report: the title that belongs to the error code, a colon and the
    // formatted text. It reads the same with and without the root.
    EXPECT_EQ(trace.lines,
              (std::vector<std::string>{"Unknown Error: late failure 1", "Unknown Error: late failure 2"}));
}

TEST_F(CxDisplayAppTest, EscapeAtTheDiscPromptEndsTheRun)
{
    DemoApp& app = Open();
    DiscPromptSwitch prompt;
    // Press and release are both in the queue before Open is called. The prompt can find the key
    // just by reading the queued events, as the key is no longer held down.
    PlatTestPushKey(app.GetHandle(), "Escape", 1, 0, 0);
    PlatTestPushKey(app.GetHandle(), "Escape", 0, 0, 0); // released before the prompt looks
    CxFile file;
    const std::string path = m_folder / "never.dat";
    // No one makes this file, so the exception is the one way out of the retry loop. It is the
    // same type that "Quit" throws.
    EXPECT_THROW(file.Open(path.c_str(), KIV_FILE_READONLY), const char*);
    EXPECT_EQ(g_pfnErrorHandler, nullptr);
}

} // namespace
