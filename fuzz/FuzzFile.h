// Fuzz target support: the fuzzer's bytes as a file the real loaders open, in the
// temporary folder under a name of this process's own (parallel fuzzers and -fork
// workers never share one), removed again when the input is done.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace fuzzfile {

inline const std::string& ProcessTag()
{
    static const std::string tag =
        std::to_string(std::random_device()()) + "_" + std::to_string(std::random_device()());
    return tag;
}

// The path of the process's input file with that extension (".tga", ".wav" ...).
inline std::string PathFor(const char* pszExtension)
{
    return (std::filesystem::temp_directory_path() / ("kivfuzz_" + ProcessTag() + pszExtension)).string();
}

// Writes the bytes to the path for the extension while the object lives.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size, const char* pszExtension) : m_strPath(PathFor(pszExtension))
    {
        std::FILE* f = std::fopen(m_strPath.c_str(), "wb");
        if (!f)
            std::abort();
        if (size && std::fwrite(data, 1, size, f) != size)
            std::abort();
        std::fclose(f);
    }
    ~InputFile()
    {
        std::remove(m_strPath.c_str());
        // A reader may move a file that is not what it reads aside: nothing of it
        // may stay behind.
        std::remove((m_strPath + ".bad").c_str());
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const char* Path() const { return m_strPath.c_str(); }

private:
    std::string m_strPath;
};

} // namespace fuzzfile
