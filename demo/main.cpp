// The engine demo program: the demo application in a window (window screen, dirty
// rectangles, a moving block, the engine's cursor following the mouse) for a number
// of seconds, the first argument or KIV_DEMO_SECONDS from the environment (default 20).
#include "demo/DemoApp.h"

#include <chrono>
#include <cstdlib>

namespace {

using Clock = std::chrono::steady_clock;

kivdemo::DemoApp* g_pDemo = nullptr;
Clock::time_point g_until;
Clock::time_point g_lastStep;
int32_t g_step = 0;

void DemoStep()
{
    const Clock::time_point now = Clock::now();
    if (now - g_lastStep >= std::chrono::milliseconds(20)) {
        g_lastStep = now;
        g_pDemo->Step(++g_step);
    }
    if (now >= g_until)
        g_pDemo->RequestQuit();
}

int Seconds(int argc, char** argv)
{
    const char* text = argc > 1 ? argv[1] : std::getenv("KIV_DEMO_SECONDS");
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : 20;
}

} // namespace

int main(int argc, char** argv)
{
    const int seconds = Seconds(argc, argv);
    // Windowed play as the game configures it: framed, centred, system menu.
    kivdemo::DemoApp app(true, KIV_CFG_CUSTOMCURSOR | KIV_CFG_FRAMED | KIV_CFG_CENTERED | KIV_CFG_SYSMENU);
    g_pDemo = &app;
    g_lastStep = Clock::now();
    g_until = g_lastStep + std::chrono::seconds(seconds);
    app.AddLoopCallback(DemoStep);
    const int result = KivMain(argc > 1 ? 1 : argc, argv);
    g_pDemo = nullptr;
    return result;
}
