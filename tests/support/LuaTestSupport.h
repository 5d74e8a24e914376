// Helpers of the script-engine tests: a capture of every trace line and every
// reported error (restoring the listener, handler and count), and a run of one
// chunk that returns its trace lines joined by "|".
#pragma once
#include "app/script/CxLuaEngine.h"
#include "foundation/CxOutputListener.h"
#include "foundation/kivmisc.h"
#include "tests/support/ErrorRecorder.h"

#include <string>
#include <vector>

namespace luatest {

class TraceCapture : public CxOutputListener {
public:
    TraceCapture() : m_pSaved(g_pOutputListener) { g_pOutputListener = this; }
    ~TraceCapture() override { g_pOutputListener = m_pSaved; }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    void OnOutput(const char* text) override { lines.push_back(text); }
    // "code text" of every report since the capture began.
    static std::vector<std::string> Errors() { return kivtest::ErrorRecorder::Lines(); }
    static void ClearErrors() { kivtest::ErrorRecorder::All().clear(); }

    // Runs the chunk and gives its trace lines joined by "|".
    std::string Run(CxLuaEngine& engine, const char* chunk)
    {
        lines.clear();
        engine.RunString(chunk);
        std::string all;
        for (const std::string& line : lines)
            all += (all.empty() ? "" : "|") + line;
        return all;
    }

    std::vector<std::string> lines;

private:
    CxOutputListener* m_pSaved;
    kivtest::ErrorRecorder m_errors{true};
};

} // namespace luatest
