/*
 * Builds the whole file in memory, a 44-byte header followed by the samples, and writes it in one
 * call. Numbers go out low byte first, and the sizes follow from the sample count.
 */
#include "WavWriter.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

static void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
static void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
static void PutTag(std::vector<uint8_t>& b, const char* t) { b.insert(b.end(), t, t + 4); }

bool WriteWav(const std::string& path, const std::vector<float>& samples)
{
    uint32_t dataBytes = uint32_t(samples.size() * 2);
    std::vector<uint8_t> b;
    PutTag(b, "RIFF");
    // Counts the bytes after this field: 100 samples give 36 + 200 = 236.
    Put32(b, 36 + dataBytes);
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, 1);
    Put32(b, kSampleRate);
    Put32(b, kSampleRate * 2);
    Put16(b, 2);
    Put16(b, 16);
    PutTag(b, "data");
    Put32(b, dataBytes);
    for (float s : samples) {
        // Clipping comes before the conversion because a louder sample would not fit in 16 bits.
        float c = s < -1 ? -1 : (s > 1 ? 1 : s);
        Put16(b, uint16_t(int16_t(std::lround(c * 32767.0f))));
    }
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && ok;
}
