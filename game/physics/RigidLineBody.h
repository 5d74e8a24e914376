// RigidLineBody: one fixed edge of a structure, a segment the balls collide with.
// Plain data: the physics world borrows it from the structure that owns it.
#pragma once
#include <cstdint>

struct RigidLineBody {
    float x1 = 0.0f, y1 = 0.0f; // first end point (playfield pixels)
    float x2 = 0.0f, y2 = 0.0f; // second end point
    int32_t nReserved1 = 0;
    int32_t nReserved2 = 0;
    float length = 0.0f; // distance between the end points
    int32_t nReserved3 = 0;
};
