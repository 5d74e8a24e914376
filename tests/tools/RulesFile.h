// A rules or settings file of the assembled folder read through the engine's settings
// store (CxOptions), as the game reads it.
#pragma once
#include "foundation/CxOption.h"

#include <memory>
#include <string>

class RulesFile {
public:
    RulesFile() : m_pOptions(new CxOptions) {}

    // False when the file is missing or unreadable.
    bool Load(const std::string& path) { return m_pOptions->Open(path.c_str()) == 0; }

    bool Has(const std::string& section, const std::string& key) const
    {
        return m_pOptions->FindVariable(section.c_str(), key.c_str()) != nullptr;
    }
    std::string Get(const std::string& section, const std::string& key, const std::string& def = "") const
    {
        char text[4096];
        m_pOptions->GetString(section.c_str(), key.c_str(), text, def.c_str(), sizeof text);
        return text;
    }
    int GetInt(const std::string& section, const std::string& key, int def) const
    {
        int32_t value = def;
        m_pOptions->GetInt(section.c_str(), key.c_str(), &value, def);
        return value;
    }
    float GetFloat(const std::string& section, const std::string& key, float def) const
    {
        float value = def;
        m_pOptions->GetFloat(section.c_str(), key.c_str(), &value, def);
        return value;
    }

private:
    std::unique_ptr<CxOptions> m_pOptions;
};
