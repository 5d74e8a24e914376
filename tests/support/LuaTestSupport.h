// Helpers of the script-engine tests: a capture of every trace line and every
// reported error (restoring the listener, handler and count), and a run of one
// chunk that returns its trace lines joined by "|".
#pragma once
#include "app/script/CxLuaEngine.h"
#include "foundation/CxOutputListener.h"
#include "foundation/kivmisc.h"

#include <string>
#include <vector>

namespace luatest {

class TraceCapture : public CxOutputListener {
public:
    TraceCapture() : m_pSaved(g_pOutputListener), m_pfnSaved(g_pfnErrorHandler), m_nSavedCount(g_nErrorCount)
    {
        g_pOutputListener = this;
        g_pfnErrorHandler = OnError;
        Errors().clear();
    }
    ~TraceCapture() override
    {
        g_pOutputListener = m_pSaved;
        g_pfnErrorHandler = m_pfnSaved;
        g_nErrorCount = m_nSavedCount;
    }
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;

    void OnOutput(const char* text) override { lines.push_back(text); }
    // "code text" of every report since the capture began.
    static std::vector<std::string>& Errors()
    {
        static std::vector<std::string> errors;
        return errors;
    }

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
    static int OnError(int32_t code, const char* text)
    {
        Errors().push_back(std::to_string(code) + " " + text);
        return 0;
    }
    CxOutputListener* m_pSaved;
    KivErrorHandler m_pfnSaved;
    int32_t m_nSavedCount;
};

} // namespace luatest
