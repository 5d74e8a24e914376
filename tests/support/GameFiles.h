// Files of the game for tests: the run folder the build assembles beside the test
// programs, and the records of the high-score files.
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace gametest {

// build/out/, with its trailing slash.
inline std::string RunFolder()
{
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe");
    return (exe.parent_path().parent_path() / "out").string() + "/";
}

// One 36-byte record of a high-score file: the name bytes, NUL padded to 32, and the
// little-endian score.
inline std::string HighScoreRecord(const std::string& nameBytes, uint32_t score)
{
    std::string r = nameBytes;
    r.resize(32, '\0');
    for (int i = 0; i < 4; i++)
        r += char((score >> (8 * i)) & 0xFF);
    return r;
}

} // namespace gametest
