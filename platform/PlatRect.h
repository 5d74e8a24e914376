// A rectangle with right and bottom exclusive, as window rectangles are.
#pragma once
#include <cstdint>

struct PlatRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
