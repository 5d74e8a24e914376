// Bodies and edges for the physics tests and the physics benchmark: an edge with its length, and a simulated
// ball of radius 20 unless a test says otherwise.
#pragma once
#include "game/physics/RigidLineBody.h"
#include "game/physics/SphereBody.h"

#include <cmath>
#include <cstdint>

namespace phystest {

inline RigidLineBody Line(float x1, float y1, float x2, float y2)
{
    RigidLineBody l;
    l.x1 = x1;
    l.y1 = y1;
    l.x2 = x2;
    l.y2 = y2;
    l.length = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1));
    return l;
}

inline SphereBody Body(float x, float y, float vx = 0, float vy = 0, int32_t flags = SPHERE_SIMULATED,
                       float mass = 1.0f, float radius = 20.0f)
{
    SphereBody b;
    b.x = x;
    b.y = y;
    b.vx = vx;
    b.vy = vy;
    b.radius = radius;
    b.mass = mass;
    b.flags = flags;
    return b;
}

} // namespace phystest
