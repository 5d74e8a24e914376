// The whole output path in one place: a 16-bit DIB section with a gradient,
// copied to a window and presented.  With KIV_DEMO_SECONDS=N in the environment
// (and a real display) the window stays up N seconds, repainting on expose, so
// scripts/screenshot can take a picture of it.
#include "WindowTestSupport.h"

#include <cstdlib>
#include <cstring>

namespace {

class PlatDemoTest : public WindowTest {
protected:
    void SetUp() override
    {
        const char* s = std::getenv("KIV_DEMO_SECONDS");
        seconds_ = s ? std::atoi(s) : 0;
        if (seconds_ > 0) { // keep the caller's video driver: this is for a display
            ASSERT_EQ(PlatVideoInit(), 1);
            static bool registered = false;
            if (!registered) {
                PlatWndClass cls{"KivTestPlain", 0, RecordingProc, nullptr};
                registered = PlatRegisterClass(&cls) == 1;
            }
            return;
        }
        WindowTest::SetUp();
    }
    int seconds_ = 0;
};

// 5-6-5: red across, green down, blue along the diagonal.
uint16_t Gradient(int32_t x, int32_t y, int32_t w, int32_t h)
{
    uint32_t r = uint32_t(x * 31 / (w - 1));
    uint32_t g = uint32_t(y * 63 / (h - 1));
    uint32_t b = uint32_t((x + y) * 31 / (w + h - 2));
    return static_cast<uint16_t>(r << 11 | g << 5 | b);
}

TEST_F(PlatDemoTest, GradientThroughDibSectionToThePresentedFrame)
{
    void* hwnd =
        PlatCreateWindow("KivTestPlain", "Kiv gradient", PLAT_WS_CAPTION | PLAT_WS_SYSMENU, kX, kY, kWidth, kHeight);
    ASSERT_NE(hwnd, nullptr);
    PlatShowWindow(hwnd, PLAT_SW_SHOWNORMAL);
    PlatDC* windowDC = PlatGetDC(hwnd);
    PlatDC* memDC = PlatCreateCompatibleDC(windowDC);
    PlatBitmapInfo info;
    std::memset(&info, 0, sizeof(info));
    info.header.size = 40;
    info.header.width = kWidth;
    info.header.height = kHeight; // bottom-up, as most DIBs are
    info.header.planes = 1;
    info.header.bitCount = 16;
    info.header.compression = PLAT_BI_BITFIELDS;
    info.masks[0] = 0xF800;
    info.masks[1] = 0x07E0;
    info.masks[2] = 0x001F;
    void* bits = nullptr;
    PlatBitmap* dib = PlatCreateDIBSection(windowDC, &info, PLAT_DIB_RGB_COLORS, &bits);
    ASSERT_NE(dib, nullptr);
    const size_t pitch = PlatGetDibPitch(dib);
    for (int32_t y = 0; y < kHeight; ++y) {
        uint16_t* row = reinterpret_cast<uint16_t*>(static_cast<uint8_t*>(bits) + pitch * size_t(kHeight - 1 - y));
        for (int32_t x = 0; x < kWidth; ++x)
            row[x] = Gradient(x, y, kWidth, kHeight);
    }
    PlatBitmap* stock = PlatSelectBitmap(memDC, dib);

    // The main loop of a program: one message a pass, paint copies the section.
    const uint32_t until = PlatGetTickCount() + uint32_t(seconds_) * 1000u;
    bool closed = false;
    do {
        PlatMessage m;
        if (PlatPeekMessage(&m)) {
            if (m.message == PLAT_WM_PAINT) {
                PlatPaintStruct ps;
                PlatBeginPaint(hwnd, &ps);
                PlatBitBlt(windowDC, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                           ps.rcPaint.bottom - ps.rcPaint.top, memDC, ps.rcPaint.left, ps.rcPaint.top, PLAT_SRCCOPY);
                PlatEndPaint(hwnd, &ps);
            } else {
                closed = closed || m.message == PLAT_WM_CLOSE;
                PlatDispatchMessage(&m);
            }
        }
        PlatPresent();
        if (seconds_ > 0)
            PlatSleep(5);
    } while (!closed && int32_t(until - PlatGetTickCount()) > 0);

    std::vector<uint32_t> frame(size_t(kWidth) * kHeight);
    ASSERT_GT(PlatTestReadFrame(hwnd, frame.data(), frame.size(), nullptr, nullptr), 0u);
    EXPECT_EQ(frame[0], 0xFF000000u);                                          // top left: black
    EXPECT_EQ(frame[kWidth - 1] & 0xFFFF0000u, 0xFFFF0000u);                   // top right: full red
    EXPECT_EQ(frame[size_t(kHeight - 1) * kWidth] & 0xFFFFFF00u, 0xFF00FF00u); // bottom left: green
    EXPECT_EQ(frame.back(), 0xFFFFFFFFu);                                      // bottom right: white

    PlatSelectBitmap(memDC, stock);
    EXPECT_EQ(PlatDeleteBitmap(dib), 1);
    PlatDeleteDC(memDC);
    PlatDestroyWindow(hwnd);
}

} // namespace
