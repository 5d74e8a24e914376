// Helpers of the full-screen screen tests: the window-screen fixture (headless
// video, one window, its presented frame, the cursors shut down afterwards) with
// the settings store the screen reads, recorded trace lines, the layer's test
// state reset, and full-screen screens in a mode of the window's size.
#pragma once
#include "app/screen/CxCursor.h"
#include "app/screen/CxDirectDrawScreen.h"
#include "app/screen/CxPal.h"
#include "foundation/CxOption.h"
#include "foundation/CxOutputListener.h"
#include "foundation/kivmisc.h"
#include "platform/PlatDDrawTest.h"
#include "tests/support/ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ddtest {

// 0xFFRRGGBB of a 5-6-5 pixel as the window shows it.
inline uint32_t Rgb565(uint32_t v)
{
    auto widen = [](uint32_t c, uint32_t max) { return (c * 255u + max / 2u) / max; };
    return 0xFF000000u | widen((v >> 11) & 31, 31) << 16 | widen((v >> 5) & 63, 63) << 8 | widen(v & 31, 31);
}

// Collects trace lines.
class TraceRecorder : public CxOutputListener {
public:
    void OnOutput(const char* text) override { m_text += text ? text : ""; }
    std::string m_text;
};

class DirectDrawTest : public screentest::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        PlatDDTestReset();
        m_pSavedOptions = g_pAppOptions;
        g_pAppOptions = &m_options;
        m_pSavedListener = g_pOutputListener;
        g_pOutputListener = &m_trace;
        g_nScreenPixelFormat = 0;
    }

    void TearDown() override
    {
        EndCursors();
        for (CxDirectDrawScreen* s : m_screens) {
            s->Shutdown();
            delete s;
        }
        m_screens.clear();
        EXPECT_EQ(g_pDirectDraw, nullptr);
        PlatDDTestReset();
        g_pAppOptions = m_pSavedOptions;
        g_pOutputListener = m_pSavedListener;
        ScreenTest::TearDown();
    }

    // A screen initialised in the mode (not yet with a back surface); its result
    // in *pResult.
    CxDirectDrawScreen* InitScreen(int32_t nBpp, int32_t* pResult = nullptr, int32_t nRefresh = 0)
    {
        CxDirectDrawScreen* s = new CxDirectDrawScreen();
        m_screens.push_back(s);
        ST_SCREENMODE mode{m_hWnd, kWidth, kHeight, nBpp, nRefresh};
        const int32_t r = s->Init(&mode);
        if (pResult)
            *pResult = r;
        return s;
    }
    // A live screen: initialised, palette given, back surface made.
    CxDirectDrawScreen* MakeFullScreen(int32_t nBpp, CxOSPalette* pPalette = nullptr)
    {
        int32_t r = -1;
        CxDirectDrawScreen* s = InitScreen(nBpp, &r);
        EXPECT_EQ(r, 0);
        if (pPalette)
            static_cast<CxScreenSurface*>(s)->SetPalette(pPalette);
        EXPECT_EQ(s->CreateSurface(kWidth, kHeight, nBpp, -1), 0);
        return s;
    }
    void FreeScreen(CxDirectDrawScreen* s)
    {
        for (size_t i = 0; i < m_screens.size(); i++)
            if (m_screens[i] == s)
                m_screens.erase(m_screens.begin() + long(i));
        s->Shutdown();
        delete s;
    }

    CxOptions m_options;
    TraceRecorder m_trace;
    std::vector<CxDirectDrawScreen*> m_screens;

private:
    CxOptions* m_pSavedOptions = nullptr;
    CxOutputListener* m_pSavedListener = nullptr;
};

} // namespace ddtest
