// Rock: one piece of debris, a sprite with a borrowed picture that flies at its own
// velocity and falls under the debris field's gravity.
#pragma once
#include "app/display/CxSprite.h"

class Rock : public CxSprite {
public:
    // At (x, y) with velocity (vx, vy) per update; the picture is borrowed, its
    // colour key taken from pixel (0, 0).
    Rock(float x, float y, float vx, float vy, CxDrawSurface* pPicture);
    ~Rock() override;

    // One update: move by the velocity, then add the gravity to the downward speed.
    void Step(float fGravity);

    float m_fX;
    float m_fY;
    float m_fVX;
    float m_fVY;
};
