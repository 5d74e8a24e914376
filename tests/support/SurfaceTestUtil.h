// Small helpers of the surface tests: surfaces filled from tables, pixel dumps,
// and a recording error handler (no message boxes while tests run).
#pragma once
#include "tests/support/ErrorRecorder.h"
#include "graphics/CxSurf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace surftest {

// The error recorder of every test (ErrorRecorder.h) under the names the surface
// tests use.
using ReportedError = kivtest::Report;
using ErrorRecorder = kivtest::ErrorRecorder;
inline std::vector<ReportedError>& Reports() { return kivtest::ErrorRecorder::All(); }

// A surface test: errors are recorded, not shown.
class SurfaceTest : public ::testing::Test {
protected:
    ErrorRecorder m_recorder;
};

// w x h surface of the depth whose pixels (row by row) are the given values; the
// pixel memory is zeroed first so unused bits are 0.
inline void Fill(CxDrawSurface& s, const std::vector<uint32_t>& pixels)
{
    ASSERT_EQ(pixels.size(), size_t(s.GetWidth()) * size_t(s.GetHeight()));
    s.Lock();
    std::memset(s.GetBits(), 0, size_t(s.GetPitch()) * size_t(s.GetHeight()));
    s.Unlock();
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            s.SetPixel(x, y, pixels[size_t(y) * size_t(s.GetWidth()) + size_t(x)]);
}

// The pixel values, row by row.
inline std::vector<uint32_t> Pixels(CxDrawSurface& s)
{
    std::vector<uint32_t> out;
    for (int32_t y = 0; y < s.GetHeight(); y++)
        for (int32_t x = 0; x < s.GetWidth(); x++)
            out.push_back(s.GetPixel(x, y));
    return out;
}

// The raw bytes of the pixel memory (pitch x height).
inline std::vector<uint8_t> Bytes(CxDrawSurface& s)
{
    s.Lock();
    const uint8_t* p = s.GetBits();
    std::vector<uint8_t> out(p, p + size_t(s.GetPitch()) * size_t(s.GetHeight()));
    s.Unlock();
    return out;
}

// Rows as text: '.' for pixel value 0, '#' for any other.
inline std::vector<std::string> Picture(CxDrawSurface& s)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < s.GetHeight(); y++) {
        std::string row;
        for (int32_t x = 0; x < s.GetWidth(); x++)
            row += s.GetPixel(x, y) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

} // namespace surftest
