// Numbers of the data files held to their ranges, and the report of what was replaced.
#include "game/data/ValueRange.h"
#include "foundation/Kivstr.h"
#include "foundation/CxOption.h"
#include "foundation/kivmisc.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

// The lines reported in this run.
std::set<std::string>& Reported()
{
    static std::set<std::string> lines;
    return lines;
}

// A report holds 512 characters; lines beyond this many are counted instead.
const size_t kReportText = 480;

// An integer as the C library's atol reads one, saturated at 32 bits.
const char* ParseInteger(const char* text, double* pOut)
{
    int32_t value = 0;
    const char* end = StrParseInt32(text, &value);
    if (end)
        *pOut = value;
    return end;
}

// A float as strtod reads one.
const char* ParseFloat(const char* text, double* pOut)
{
    char* end = nullptr;
    const int saved = errno;
    const double value = std::strtod(text, &end);
    errno = saved; // a value beyond double's range is simply infinite here
    if (end == text)
        return nullptr;
    *pOut = value;
    return end;
}

} // namespace

const ST_VALUE_RANGE* FindValueRange(DriftDataFile file, const char* pszSection, const char* pszKey)
{
    if (!pszSection || !pszKey)
        return nullptr;
    for (int32_t i = 0; i < g_nValueRanges; i++) {
        const ST_VALUE_RANGE& row = g_ValueRanges[i];
        if (row.file == file && StrSameNoCase(row.pszKey, pszKey) && StrSameNoCase(row.pszSection, pszSection))
            return &row;
    }
    return nullptr;
}

int32_t ParseNumbers(const char* pszText, int32_t nParts, int bInteger, double* pOut)
{
    const char* p = pszText ? pszText : "";
    for (int32_t i = 0; i < nParts; i++) {
        if (i > 0) {
            // ", " of the format: the comma itself, then any blanks.
            if (*p != ',')
                return i;
            p++;
        }
        p = i == 0 && bInteger ? ParseInteger(p, &pOut[i]) : ParseFloat(p, &pOut[i]);
        if (!p)
            return i;
    }
    return nParts;
}

DriftNumber HoldNumber(const ST_VALUE_RANGE& row, int32_t nPart, bool bRead, double fDefault, double* pValue)
{
    const double low = nPart == 0 ? row.fMin : row.fMinY;
    const double high = nPart == 0 ? row.fMax : row.fMaxY;
    DriftNumber found = DRIFT_NUMBER_OK;
    if (!bRead)
        found = DRIFT_NUMBER_NONE;
    else if (!std::isfinite(*pValue))
        found = DRIFT_NUMBER_NOT_FINITE;
    else if (*pValue < low)
        found = DRIFT_NUMBER_BELOW;
    else if (*pValue > high)
        found = DRIFT_NUMBER_ABOVE;
    if (found == DRIFT_NUMBER_OK || IsRefusal(row, found) || row.fix == DRIFT_FIX_DROP)
        return found;
    if (found == DRIFT_NUMBER_ABOVE)
        *pValue = high;
    else if (found == DRIFT_NUMBER_BELOW && row.fix == DRIFT_FIX_NEAREST)
        *pValue = low;
    else
        *pValue = std::isfinite(fDefault) ? std::clamp(fDefault, low, high) : low;
    return found;
}

bool IsRefusal(const ST_VALUE_RANGE& row, DriftNumber found)
{
    switch (row.fix) {
    case DRIFT_FIX_NEAREST:
    case DRIFT_FIX_DEFAULT_BELOW:
        return false;
    case DRIFT_FIX_REFUSE_BELOW:
        return found != DRIFT_NUMBER_OK && found != DRIFT_NUMBER_ABOVE;
    case DRIFT_FIX_REFUSE:
        return found != DRIFT_NUMBER_OK;
    case DRIFT_FIX_DROP:
        return false; // the entry goes, the file stays
    }
    return false;
}

double ReadNumber(CxOptions& reader, const char* pszSection, const char* pszKey, const ST_VALUE_RANGE* pRange,
                  double fDefault, CValueReport* pReport)
{
    const bool integer = !pRange || pRange->bInteger;
    // As GetInt and GetFloat read: the default printed ("%ld", "%f") stands for a
    // missing key (and is exported when asked), at most 19 characters are converted.
    char def[64];
    if (integer)
        std::snprintf(def, sizeof(def), "%ld", static_cast<long>(fDefault));
    else
        std::snprintf(def, sizeof(def), "%f", fDefault);
    char text[20];
    reader.GetString(pszSection, pszKey, text, def, sizeof(text));
    double value = 0.0;
    const bool read = ParseNumbers(text, 1, integer, &value) == 1;
    if (!read)
        value = 0.0; // atol and atof give 0
    if (!pRange)
        return integer ? std::clamp(value, -2147483648.0, 2147483647.0) : value;
    const DriftNumber found = HoldNumber(*pRange, 0, read, fDefault, &value);
    if (found != DRIFT_NUMBER_OK && pReport && !IsRefusal(*pRange, found))
        pReport->AddNumber(ReportedFileName(reader, ""), pszSection, pszKey, text, *pRange, 0, found,
                           (NumberText(value) + " is used").c_str());
    if (integer)
        return std::clamp(value, -2147483648.0, 2147483647.0);
    return std::isfinite(value) ? value : 0.0;
}

float FloatOf(double value)
{
    if (std::isnan(value))
        return NAN;
    const double limit = static_cast<double>(FLT_MAX);
    return static_cast<float>(std::clamp(value, -limit, limit));
}

CValueReport::CValueReport() : m_bRefusal(false) {}

void CValueReport::Add(const char* pszFile, const char* pszSection, const char* pszKey, const char* pszText,
                       bool bRefusal, const char* pszWhat, ...)
{
    char what[256];
    va_list args;
    va_start(args, pszWhat);
    std::vsnprintf(what, sizeof(what), pszWhat, args);
    va_end(args);
    char line[400];
    std::snprintf(line, sizeof(line), "[%s] %s = \"%.40s\": %s", pszSection, pszKey, pszText ? pszText : "", what);
    const Line added{pszFile ? pszFile : "", std::string(pszSection) + "]" + pszKey, line, bRefusal};
    if (bRefusal)
        m_bRefusal = true;
    else if (Reported().count(added.file + ": " + added.text))
        return;
    for (Line& l : m_lines) {
        // One line a key: a later finding about it (a count held against another
        // one after its range) says what is used in the end.
        if (l.file == added.file && l.key == added.key && l.bRefusal == added.bRefusal) {
            if (!l.bRefusal)
                Reported().insert(l.file + ": " + l.text); // stands in the later line
            l.text = added.text;
            return;
        }
    }
    m_lines.push_back(added);
}

void CValueReport::AddNumber(const char* pszFile, const char* pszSection, const char* pszKey, const char* pszText,
                             const ST_VALUE_RANGE& row, int32_t nPart, DriftNumber found, const char* pszUsed)
{
    if (found == DRIFT_NUMBER_OK)
        return;
    const char* part = row.nParts < 2 ? "" : nPart == 0 ? "its x " : "its y ";
    const double low = nPart == 0 ? row.fMin : row.fMinY;
    const double high = nPart == 0 ? row.fMax : row.fMaxY;
    const bool refusal = IsRefusal(row, found);
    switch (found) {
    case DRIFT_NUMBER_NONE:
        Add(pszFile, pszSection, pszKey, pszText, refusal, "%sis not a number; %s", part, pszUsed);
        break;
    case DRIFT_NUMBER_NOT_FINITE:
        Add(pszFile, pszSection, pszKey, pszText, refusal, "%sis not a finite number; %s", part, pszUsed);
        break;
    default:
        Add(pszFile, pszSection, pszKey, pszText, refusal, "%slies outside %s to %s; %s", part, NumberText(low).c_str(),
            NumberText(high).c_str(), pszUsed);
        break;
    }
}

void CValueReport::Take(CValueReport& other)
{
    for (const Line& l : other.m_lines)
        m_lines.push_back(l);
    m_bRefusal = m_bRefusal || other.m_bRefusal;
    other.m_lines.clear();
    other.m_bRefusal = false;
}

void CValueReport::Flush()
{
    if (m_lines.empty())
        return;
    // Refusals first; the lines of one file under its name.
    std::stable_sort(m_lines.begin(), m_lines.end(),
                     [](const Line& a, const Line& b) { return a.bRefusal && !b.bRefusal; });
    std::string text;
    std::string file;
    size_t shown = 0;
    for (const Line& line : m_lines) {
        const std::string head = line.file == file ? "" : line.file + ":\n";
        if (shown > 0 && text.size() + head.size() + line.text.size() + 1 > kReportText)
            continue;
        // Only a line the player was shown counts as told.
        if (!line.bRefusal)
            Reported().insert(line.file + ": " + line.text);
        text += (shown ? "\n" : "") + head + line.text;
        file = line.file;
        shown++;
    }
    if (shown < m_lines.size())
        text += "\n(and " + std::to_string(m_lines.size() - shown) + " more)";
    const bool refusal = m_bRefusal;
    m_lines.clear();
    m_bRefusal = false;
    // A file refused is an error; values held or left out are told, and the game goes
    // on, however many levels report them.
    if (refusal)
        ReportError(KIV_ERR_ARGUMENT, "%s", text.c_str());
    else
        ReportNotice(KIV_ERR_ARGUMENT, "%s", text.c_str());
}

void ForgetValueReports() { Reported().clear(); }

const char* ReportedFileName(CxOptions& reader, const char* pszFallback)
{
    const char* path = reader.GetPath();
    if (!path || !path[0])
        return pszFallback ? pszFallback : "";
    // The file and its folder ("CONFIG\Classic.ini"): the install folder before them is
    // the player's own, and a report has room for few characters.
    const char* name = path;
    const char* folder = path;
    for (const char* p = path; *p; p++) {
        if (*p == '/' || *p == '\\') {
            folder = name;
            name = p + 1;
        }
    }
    return folder;
}

std::string NumberText(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}
