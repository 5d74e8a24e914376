/*
 * Componentwise arithmetic that changes the vector in place, the operators returning it for
 * chaining; Normalize multiplies by the reciprocal of Length through operator*=.
 */
#include "foundation/CxVector.h"

#include <cmath>

CxVector& CxVector::operator+=(const CxVector& v)
{
    x += v.x;
    y += v.y;
    z += v.z;
    return *this;
}

CxVector& CxVector::operator*=(float factor)
{
    x *= factor;
    y *= factor;
    z *= factor;
    return *this;
}

float CxVector::Length() const { return std::sqrt(x * x + y * y + z * z); }

void CxVector::Normalize()
{
    if (x == 0.0f && y == 0.0f && z == 0.0f)
        return;
    *this *= 1.0f / Length();
}
