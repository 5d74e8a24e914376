// Small Targa files for tests: an uncompressed 24-bit picture, top row first, whose
// pixel colours come from a function of (x, y).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace apptest {

struct Rgb {
    uint8_t r, g, b;
};

inline std::string TargaBytes(int w, int h, const std::function<Rgb(int x, int y)>& colour)
{
    std::string t(18, '\0');
    t[2] = 2; // uncompressed true colour
    t[12] = char(w & 0xFF);
    t[13] = char(w >> 8);
    t[14] = char(h & 0xFF);
    t[15] = char(h >> 8);
    t[16] = 24;
    t[17] = 0x20; // top-left origin
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const Rgb c = colour(x, y);
            t += char(c.b);
            t += char(c.g);
            t += char(c.r);
        }
    return t;
}

} // namespace apptest
