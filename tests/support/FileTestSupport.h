// Test helpers for the file layer and the settings store: a private temporary
// folder that is removed afterwards, small file writers, and the error recorder
// (ErrorRecorder.h).
#pragma once
#include "tests/support/ErrorRecorder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace kivtest {

class TempFolder {
public:
    TempFolder()
    {
        std::random_device random;
        for (int attempt = 0; attempt < 100; attempt++) {
            std::filesystem::path candidate =
                std::filesystem::temp_directory_path() / ("kivtest-" + std::to_string(random()));
            if (std::filesystem::create_directory(candidate)) {
                m_path = candidate;
                return;
            }
        }
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    // The absolute path of a name inside the folder, "/"-separated.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace kivtest
