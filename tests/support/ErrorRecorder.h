// The tests' error handler: installed while an ErrorRecorder lives, it records every
// report (code and text) instead of showing it, and restores the previous handler
// (and, when asked, the error count) afterwards.
#pragma once
#include "foundation/kivmisc.h"

#include <string>
#include <vector>

namespace kivtest {

struct Report {
    int32_t code;
    std::string text;
};

class ErrorRecorder {
public:
    explicit ErrorRecorder(bool restoreCount = false)
        : m_previous(g_pfnErrorHandler),
          m_nSavedCount(g_nErrorCount),
          m_bRestoreCount(restoreCount)
    {
        All().clear();
        g_pfnErrorHandler = Record;
    }
    ~ErrorRecorder()
    {
        g_pfnErrorHandler = m_previous;
        if (m_bRestoreCount)
            g_nErrorCount = m_nSavedCount;
    }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;

    // The reports since the latest recorder began.
    static std::vector<Report>& All()
    {
        static std::vector<Report> reports;
        return reports;
    }
    // The same as "code text" lines.
    static std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (const Report& r : All())
            lines.push_back(std::to_string(r.code) + " " + r.text);
        return lines;
    }
    const std::vector<Report>& Reports() const { return All(); }
    void Clear() { All().clear(); }

    static int Record(int32_t code, const char* text)
    {
        All().push_back({code, text ? text : ""});
        return 0;
    }

private:
    KivErrorHandler m_previous;
    int32_t m_nSavedCount;
    bool m_bRestoreCount;
};

} // namespace kivtest
