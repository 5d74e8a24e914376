// IniFile: reads settings files the way the game reads them (sections and keys without
// regard to case, ";" starts a comment, "[Section]" in column 1, values trimmed).
#pragma once
#include <string>
#include <utility>
#include <vector>

class IniFile {
public:
    bool Load(const std::string& path);

    bool Has(const std::string& section, const std::string& key) const;
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const;
    int GetInt(const std::string& section, const std::string& key, int def) const;
    float GetFloat(const std::string& section, const std::string& key, float def) const;
    // Section names in file order, without brackets.
    std::vector<std::string> Sections() const;
    // Keys of a section in file order.
    std::vector<std::string> Keys(const std::string& section) const;

    // The structure file's "$(Name)" references to [Consts], expanded; false when a
    // reference does not end or the expansion does not settle.
    bool Expand(const std::string& in, std::string& out) const;

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> vars;
    };
    const Section* Find(const std::string& name) const;
    std::vector<Section> m_sections;
};

bool EqualNoCase(const std::string& a, const std::string& b);
// "x, y" as the game parses it ("%f, %f"); a part that does not parse stays 0.
void ParsePair(const std::string& text, float& x, float& y);
