// TgaWriter: quantises a painted picture to 16-bit 5-5-5 and writes it as a top-left Targa.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

// The colour key of every keyed picture: pure magenta, a colour no winter picture uses.
constexpr uint16_t kKeyColor = 0x7C1F;

// 16-bit pixels with ordered dithering aligned to the picture's dither origin; pixels
// whose opacity is below one half become kKeyColor when keyed, and no shown pixel
// ever equals the key.
std::vector<uint16_t> Quantise(const Image& img, bool keyed);

// Writes type 10 (run-length) when that is smaller than type 2 (raw), else type 2.
bool WriteTga(const std::string& path, int w, int h, const std::vector<uint16_t>& px);

// Reads back a 16-bit Targa written by WriteTga (for the contact sheet).
bool ReadTga16(const std::string& path, int& w, int& h, std::vector<uint16_t>& px);
