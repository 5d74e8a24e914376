// Writes a window's last presented frame as a binary PPM picture, for the gallery
// tests that a person looks at (scripts/gallery turns them into PNG files).
#pragma once
#include "platform/PlatTest.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace apptest {

inline bool WriteFrame(void* window, const std::string& path)
{
    int32_t w = 0, h = 0;
    if (PlatTestReadFrame(window, nullptr, 0, &w, &h) == 0 || w <= 0 || h <= 0)
        return false;
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    PlatTestReadFrame(window, pixels.data(), pixels.size(), &w, &h);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    for (uint32_t p : pixels) {
        const unsigned char rgb[3] = {(unsigned char)(p >> 16), (unsigned char)(p >> 8), (unsigned char)p};
        std::fwrite(rgb, 1, 3, f);
    }
    return std::fclose(f) == 0;
}

} // namespace apptest
