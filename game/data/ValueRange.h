// The ranges in which the numbers of the rules and structure files give a game that
// can be played (the table is g_ValueRanges, beside the rules key table in
// GameRules.cpp), the reading of a number as the settings store converts it, held to
// its range, and the one report of what a reading replaced or refused.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CxOptions;

enum DriftDataFile {
    DRIFT_RULES_FILE,    // "CONFIG\<mode>.ini"
    DRIFT_STRUCTURE_FILE // "CONFIG\polydata.ini"
};

// What a value outside its range (or no finite number) becomes.
enum DriftRangeFix {
    DRIFT_FIX_NEAREST,       // the nearest end of the range; no number: the default
    DRIFT_FIX_DEFAULT_BELOW, // below the range (its meaning lost, as 0 frames a second) or no number: the
                             // default; above: the upper end
    DRIFT_FIX_REFUSE_BELOW,  // below the range or no number: the file is refused; above: the upper end
    DRIFT_FIX_REFUSE,        // outside the range or no number: the file is refused
    DRIFT_FIX_DROP           // outside the range or not finite: the entry is left out
};

// Sections of the table that stand for several sections of a file.
#define DRIFT_SECTION_LEVEL "Defaults, LevelN"     // the level keys
#define DRIFT_SECTION_LEVEL_ONLY "LevelN"          // keys of a level's own section
#define DRIFT_SECTION_SCHEME "<ScoringScheme>"     // a scoring scheme named by a level
#define DRIFT_SECTION_SCHEDULE "BallDropScheduleN" // a Tactics ball-drop schedule
#define DRIFT_SECTION_STRUCTURE "<structure>"      // every structure section

// One numeric key: the range of its value (of each part of an "x, y" pair).
struct ST_VALUE_RANGE {
    DriftDataFile file;
    const char* pszSection; // a section name or one of the DRIFT_SECTION_ kinds
    const char* pszKey;     // "%d" stands for the number of a numbered key
    int bInteger;           // read as GetInt reads (else as GetFloat); pairs are floats
    int nParts;             // 1, or 2 for an "x, y" pair
    double fMin, fMax;      // the value, or the pair's x
    double fMinY, fMaxY;    // the pair's y
    DriftRangeFix fix;
};

extern const ST_VALUE_RANGE g_ValueRanges[];
extern const int32_t g_nValueRanges;

// The row of a key (a numbered key by its "%d" name), or null.
const ST_VALUE_RANGE* FindValueRange(DriftDataFile file, const char* pszSection, const char* pszKey);

// What reading a number found.
enum DriftNumber {
    DRIFT_NUMBER_OK,
    DRIFT_NUMBER_NONE,       // no number where one must begin
    DRIFT_NUMBER_NOT_FINITE, // infinite or not a number
    DRIFT_NUMBER_BELOW,
    DRIFT_NUMBER_ABOVE
};

// Numbers of a value as the settings store and "%f, %f" read them: nParts numbers
// separated by "," (blanks allowed after it), the first an integer when bInteger.
// Each part that is read lies in out (a part after the first one that does not
// parse is not read: it keeps the value given in out).  Returns the number of
// parts read.
int32_t ParseNumbers(const char* pszText, int32_t nParts, int bInteger, double* pOut);

// The check of one part against its range: the number held or the default (a part
// not read takes the default), unchanged for a refusal or an entry to leave out.
// Returns what was wrong (DRIFT_NUMBER_OK when nothing).
DriftNumber HoldNumber(const ST_VALUE_RANGE& row, int32_t nPart, bool bRead, double fDefault, double* pValue);
// True when the row's fix refuses the file for that finding.
bool IsRefusal(const ST_VALUE_RANGE& row, DriftNumber found);

// What one reading replaced and refused, reported as one report: under the name of
// each file, a line a value naming the section, the key and the value as written,
// refusals first.  A line reported
// once in the run is not reported again (the rules are read at every game's start);
// refusals are reported every time, as the game then does not start.
class CValueReport {
public:
    CValueReport();
    CValueReport(const CValueReport&) = delete;
    CValueReport& operator=(const CValueReport&) = delete;

    // "[<section>] <key> = "<text>": <what>" under the file, what printf-formatted; a
    // later line about the same key takes the earlier one's place.
    void Add(const char* pszFile, const char* pszSection, const char* pszKey, const char* pszText, bool bRefusal,
             const char* pszWhat, ...) __attribute__((format(printf, 7, 8)));
    // The line of a finding about a number (of the part nPart of a pair): why, then
    // the value used instead (pszUsed) or, for a refusal, what is refused.
    void AddNumber(const char* pszFile, const char* pszSection, const char* pszKey, const char* pszText,
                   const ST_VALUE_RANGE& row, int32_t nPart, DriftNumber found, const char* pszUsed);
    bool HasRefusal() const { return m_bRefusal; }
    // The other report's lines appended to this one's; the other is then empty.
    void Take(CValueReport& other);
    // Every line not reported before, in one report (code 16); then empty.  Called
    // explicitly: the error handler may end the run by throwing.
    void Flush();

private:
    struct Line {
        std::string file;
        std::string key;  // section and key
        std::string text; // from the section on
        bool bRefusal;
    };
    std::vector<Line> m_lines;
    bool m_bRefusal;
};

// A number key of a section read as GetInt / GetFloat read it (the row says which),
// a missing key giving the default as they give it, then held to the row's range.  A finding goes to the report (when one is given) as a line, unless it
// refuses the file: then the value is returned as read (0 for no number) for the
// caller to refuse and report.
double ReadNumber(CxOptions& reader, const char* pszSection, const char* pszKey, const ST_VALUE_RANGE* pRange,
                  double fDefault, CValueReport* pReport);
// A double as a float without overflow: beyond float's range the largest float of
// that sign; NaN stays NaN.
float FloatOf(double value);

// Forgets which lines were reported (the state at program start).
void ForgetValueReports();

// The file a reader's report names: the last folder and the name of its path
// ("CONFIG\Classic.ini"), or the fallback when it has none.
const char* ReportedFileName(CxOptions& reader, const char* pszFallback);
// A number as the report shows it ("%g").
std::string NumberText(double value);
