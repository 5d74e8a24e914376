// Readers of the assembled folder's Targa and WAV files for the tests: the pictures'
// pixels come through the engine's Targa reader, as the game loads them.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct TgaPicture {
    int type = 0, width = 0, height = 0, depth = 0, descriptor = 0;
    std::vector<uint16_t> px; // width * height 16-bit pixels, top row first
    uint16_t At(int x, int y) const { return px[size_t(y) * size_t(width) + size_t(x)]; }
};

// Fills pic and returns "" on success, else what is wrong with the file.
std::string ReadTga(const std::string& path, TgaPicture& pic);

struct WavSound {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<int16_t> samples;
};

std::string ReadWav(const std::string& path, WavSound& snd);

bool FileExists(const std::string& path);
std::string AssetDir();
