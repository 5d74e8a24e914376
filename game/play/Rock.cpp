// A debris piece: position and velocity as floats, shown at their integer part.
#include "game/play/Rock.h"

Rock::Rock(float x, float y, float vx, float vy, CxDrawSurface* pPicture) : m_fX(x), m_fY(y), m_fVX(vx), m_fVY(vy)
{
    SetImage(pPicture, 1);
    SetImageBorrowed(1);
    if (pPicture)
        SetColorKeyFromPixel(nullptr);
    SetPosition(static_cast<int32_t>(x), static_cast<int32_t>(y), KIV_ANCHOR_TOPLEFT);
}

Rock::~Rock() {}

void Rock::Step(float fGravity)
{
    m_fX += m_fVX;
    m_fY += m_fVY;
    m_fVY += fGravity;
    Show(static_cast<int32_t>(m_fX), static_cast<int32_t>(m_fY), KIV_ANCHOR_TOPLEFT);
}
