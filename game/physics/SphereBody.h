// SphereBody: the circular body of one ball, moved by the physics world.  Plain
// data (no sprite): the ball that embeds it only follows its position.
#pragma once
#include <cstdint>

// Body flags.
enum : int32_t {
    SPHERE_SIMULATED = 0x1, // moved by the physics
    SPHERE_RESTING = 0x2,   // held still by support on both sides
    SPHERE_TOUCHING = 0x4,  // had a contact in this sub-step
    SPHERE_MAGNET = 0x8
};

class SphereBody {
public:
    virtual ~SphereBody() = default;

    bool IsSimulated() const { return (flags & SPHERE_SIMULATED) != 0; }
    bool IsResting() const { return (flags & SPHERE_RESTING) != 0; }

    float x = 0.0f, y = 0.0f; // centre in room coordinates, y down
    float vx = 0.0f, vy = 0.0f;
    float radius = 0.0f;
    float mass = 1.0f;
    int32_t flags = 0;
};
