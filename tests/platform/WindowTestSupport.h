// Shared fixture of the window-layer tests: the headless-window fixture with two
// recording window classes, and helpers that pump the queue and return what the procedure saw.
#pragma once
#include "platform/PlatGdi.h"
#include "platform/PlatTest.h"
#include "platform/PlatWindow.h"
#include "tests/support/HeadlessWindowTest.h"

#include <gtest/gtest.h>

#include <vector>

struct SeenMessage {
    void* hwnd;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};

inline bool operator==(const SeenMessage& a, const SeenMessage& b)
{
    return a.hwnd == b.hwnd && a.message == b.message && a.wParam == b.wParam && a.lParam == b.lParam;
}

inline std::ostream& operator<<(std::ostream& os, const SeenMessage& m)
{
    return os << "{msg 0x" << std::hex << m.message << " wp 0x" << m.wParam << " lp 0x"
              << static_cast<uintptr_t>(m.lParam) << std::dec << "}";
}

// What the test procedure saw, in order.
inline std::vector<SeenMessage>& SeenLog()
{
    static std::vector<SeenMessage> log;
    return log;
}

// Records every message.  Paint goes to the default procedure (which validates),
// close does not (the window stays, as in the engine).
inline intptr_t RecordingProc(void* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    SeenLog().push_back(SeenMessage{hwnd, message, wParam, lParam});
    if (message == PLAT_WM_PAINT || message == PLAT_WM_ERASEBKGND)
        return PlatDefWindowProc(hwnd, message, wParam, lParam);
    return 0;
}

class WindowTest : public kivtest::HeadlessWindowTest {
protected:
    static constexpr int32_t kX = 100;
    static constexpr int32_t kY = 50;
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override
    {
        kivtest::HeadlessWindowTest::SetUp();
        ASSERT_TRUE(RegisterClassOnce(PlatWndClass{"KivTestPlain", 0, RecordingProc, "KIV_APP_ICON"}));
        ASSERT_TRUE(
            RegisterClassOnce(PlatWndClass{"KivTestDblClk", PLAT_CS_DBLCLKS | PLAT_CS_OWNDC, RecordingProc, nullptr}));
        PlatDiscardMessages(nullptr);
        SeenLog().clear();
    }

    void TearDown() override
    {
        kivtest::HeadlessWindowTest::TearDown();
        SeenLog().clear();
    }

    // A window of the class, shown (and so active) unless asked otherwise; the
    // messages of showing it are forgotten.
    void* MakeWindow(bool show = true, const char* cls = "KivTestPlain")
    {
        void* hwnd = PlatCreateWindow(cls, "test", PLAT_WS_POPUP, kX, kY, kWidth, kHeight);
        EXPECT_NE(hwnd, nullptr);
        if (show && hwnd) {
            PlatShowWindow(hwnd, PLAT_SW_SHOWNORMAL);
            Drain();
        }
        SeenLog().clear();
        return hwnd;
    }

    // Dispatches every queued message (and pending paint); returns what was seen,
    // then forgets it.
    std::vector<SeenMessage> Drain()
    {
        PlatMessage m;
        for (int guard = 0; guard < 10000 && PlatPeekMessage(&m); ++guard)
            PlatDispatchMessage(&m);
        std::vector<SeenMessage> seen;
        seen.swap(SeenLog());
        return seen;
    }

    // Only the messages of the given kinds.
    static std::vector<SeenMessage> Only(const std::vector<SeenMessage>& all, std::initializer_list<uint32_t> kinds)
    {
        std::vector<SeenMessage> out;
        for (const SeenMessage& m : all)
            for (uint32_t k : kinds)
                if (m.message == k)
                    out.push_back(m);
        return out;
    }
};
