/*
 * Reads a whole settings file into an ordered list of sections, each with its ordered key and
 * value pairs, and answers lookups from that list. Load replaces what was held before. Find scans
 * for the first section of a name, and Has, Get and Keys build on it; GetInt and GetFloat convert
 * what Get returns. Expand replaces references in a text with values from [Consts], so it needs a
 * loaded file to draw on.
 */
#include "IniFile.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i]))
            return false;
    return true;
}

static std::string Trim(const std::string& s, bool left, bool right)
{
    size_t b = 0, e = s.size();
    if (left)
        while (b < e && (s[b] == ' ' || s[b] == '\t'))
            ++b;
    if (right)
        while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
            --e;
    return s.substr(b, e - b);
}

bool IniFile::Load(const std::string& path)
{
    // Cleared before the file is opened, so a failed load leaves no sections.
    m_sections.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    size_t pos = 0;
    while (pos <= text.size()) {
        // Either character ends a line, so a CR LF pair yields an extra empty line, which is
        // skipped below.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        size_t semi = line.find(';');
        if (semi != std::string::npos)
            line.resize(semi);
        if (line.empty())
            continue;
        if (line[0] == '[') {
            std::string name = line;
            // The stored name keeps everything; only an exact "[Name]" is found by name.
            if (name.back() == ']')
                name = name.substr(1, name.size() - 2);
            // A repeated section gets its own entry, but Find returns the first, so lookups by
            // name don't see the later one's keys.
            m_sections.push_back({name, {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || eq == 0 || m_sections.empty())
            continue;
        // Only the key's right side is trimmed: "  Speed = 5 " is stored as "  Speed" and "5", and
        // a lookup must match the leading blanks.
        m_sections.back().vars.emplace_back(Trim(line.substr(0, eq), false, true),
                                            Trim(line.substr(eq + 1), true, true));
    }
    return true;
}

const IniFile::Section* IniFile::Find(const std::string& name) const
{
    for (const Section& s : m_sections)
        if (EqualNoCase(s.name, name))
            return &s;
    return nullptr;
}

bool IniFile::Has(const std::string& section, const std::string& key) const
{
    const Section* s = Find(section);
    if (!s)
        return false;
    for (const auto& kv : s->vars)
        if (EqualNoCase(kv.first, key))
            return true;
    return false;
}

std::string IniFile::Get(const std::string& section, const std::string& key, const std::string& def) const
{
    const Section* s = Find(section);
    if (!s)
        return def;
    for (const auto& kv : s->vars)
        if (EqualNoCase(kv.first, key))
            return kv.second;
    return def;
}

int IniFile::GetInt(const std::string& section, const std::string& key, int def) const
{
    // def covers a missing key only; text that is not a number gives 0 from atoi.
    return Has(section, key) ? std::atoi(Get(section, key).c_str()) : def;
}

float IniFile::GetFloat(const std::string& section, const std::string& key, float def) const
{
    return Has(section, key) ? float(std::atof(Get(section, key).c_str())) : def;
}

std::vector<std::string> IniFile::Sections() const
{
    std::vector<std::string> out;
    for (const Section& s : m_sections)
        out.push_back(s.name);
    return out;
}

std::vector<std::string> IniFile::Keys(const std::string& section) const
{
    std::vector<std::string> out;
    if (const Section* s = Find(section))
        for (const auto& kv : s->vars)
            out.push_back(kv.first);
    return out;
}

bool IniFile::Expand(const std::string& in, std::string& out) const
{
    out = in;
    // Each round replaces every occurrence of one name, and values may hold further references.
    // The limit ends a loop such as A = $(B), B = $(A).
    for (int round = 0; round < 32; ++round) {
        size_t p = out.find('$');
        if (p == std::string::npos)
            return true;
        size_t q = out.find(')', p);
        if (q == std::string::npos || p + 1 >= out.size() || out[p + 1] != '(')
            return false;
        // For "x$(Snow)" p is 1 and q is 7, so the name starts at 3 and is 4 long.
        std::string name = out.substr(p + 2, q - p - 2);
        std::string ref = "$(" + name + ")", value = Get("Consts", name);
        for (size_t at; (at = out.find(ref)) != std::string::npos;)
            out.replace(at, ref.size(), value);
    }
    return false;
}

void ParsePair(const std::string& text, float& x, float& y)
{
    // sscanf leaves the parts it can't read untouched, so "3" gives x = 3 and y = 0.
    x = 0;
    y = 0;
    std::sscanf(text.c_str(), "%f, %f", &x, &y);
}
