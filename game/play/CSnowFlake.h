// CSnowFlake: one snowflake of a snow field, a plain record owned by its field.
#pragma once
#include <cstdint>

struct CSnowFlake {
    float x; // top-left corner in the field's coordinates
    float y;
    float speed;       // fall speed, pixels per update
    float drift;       // the flake's own horizontal drift
    uint8_t sizeClass; // 0, 1 or 2
    uint8_t width;     // 1, 3 or 5 by size class
    uint8_t height;
    uint8_t alive; // 1 while in the list
};
