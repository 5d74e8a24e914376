// A three-component float vector for physics and animation.
#pragma once

class CxVector {
public:
    CxVector() : x(0.0f), y(0.0f), z(0.0f) {}
    CxVector(float vx, float vy, float vz) : x(vx), y(vy), z(vz) {}

    CxVector& operator+=(const CxVector& v);
    CxVector& operator*=(float factor);
    float Length() const;
    // Scales to length 1; the zero vector stays as it is.
    void Normalize();

    float x;
    float y;
    float z;
};
