// ColoredBall: a ball of the playfield, a sprite that follows its embedded circular
// body.  Normal-size balls borrow one of seven pictures shared by every living ball;
// a large ball owns its picture.
#pragma once
#include "app/display/CxSprite.h"
#include "game/physics/SphereBody.h"

#include <cstdint>

// Ball colours (bits 0 to 15 of the ball flags, a signed 16-bit number).
enum : int32_t {
    BALL_WHITE = 0,
    BALL_BLUE = 1,
    BALL_GREEN = 2,
    BALL_YELLOW = 3,
    BALL_RED = 4,
    BALL_END = 5,
    BALL_EARTHQUAKE = 6,
    BALL_COLOR_NAMES = 7 // entries of the colour tables
};

// Ball flags above the colour.
enum : int32_t {
    BALL_COLOR_MASK = 0xFFFF,
    BALL_LARGE = 0x10000,
    BALL_REMOVING = 0x20000, // in a queued group
    BALL_GLOWING = 0x40000,  // end ball of a won level
    BALL_FROZEN = 0x80000
};

// The kinds of ball, by colour and size.
enum BallKind {
    BALL_KIND_NORMAL,       // colours 0 to 4, normal size
    BALL_KIND_END,          // colour 5, normal size
    BALL_KIND_LARGE_END,    // colour 5, large
    BALL_KIND_COLOR_REMOVE, // colours 0 to 4, large
    BALL_KIND_EARTHQUAKE    // colour 6, large
};

const float BALL_RADIUS = 20.0f;
const float BALL_LARGE_RADIUS = 27.0f;
const float BALL_LARGE_END_RADIUS = 45.0f;

class ColoredBall : public CxSprite {
public:
    // The first living ball loads the shared pictures.
    ColoredBall();
    // The last living ball frees them.
    ~ColoredBall() override;

    // Colour and size (other flags cleared), radius, picture with its colour key at
    // pixel (0, 0), the body (mass 1, only the simulated flag as given); then shows it.
    int32_t Setup(float x, float y, float vx, float vy, int bSimulated, int32_t nColor, int bLarge);
    using CxSprite::Show;
    // Shown centred on the body's position.
    int32_t Show() override;
    // Normal-size balls of colours 0 to 4 only: frozen ones stop, leave the
    // simulation and show frame 1; thawed ones rejoin it and show frame 0.
    void SetFrozen(int bFrozen);
    // 1 when the circles are within the tolerance of touching.
    int IsTouching(const ColoredBall& other, float fTolerance) const;

    int32_t GetColor() const { return static_cast<int16_t>(m_nBallFlags & BALL_COLOR_MASK); }
    // Colour 6 at normal size and colours outside the table read as normal balls.
    BallKind GetKind() const;
    int IsLarge() const { return (m_nBallFlags & BALL_LARGE) != 0; }
    int IsFrozen() const { return (m_nBallFlags & BALL_FROZEN) != 0; }
    int IsBeingRemoved() const { return (m_nBallFlags & BALL_REMOVING) != 0; }
    int32_t GetBallFlags() const { return m_nBallFlags; }
    void SetBallFlags(int32_t nFlags) { m_nBallFlags = nFlags; }
    SphereBody& GetBody() { return m_Body; }
    const SphereBody& GetBody() const { return m_Body; }

    // Living balls, and the shared picture of a colour (null outside the table or
    // when it could not be loaded).
    static int32_t GetLivingCount();
    static CxDrawSurface* GetSharedPicture(int32_t nColor);

protected:
    SphereBody m_Body;
    int32_t m_nBallFlags;
};

// Picture names by colour, "" outside the table.
const char* GetBallColorName(int32_t nColor);
// Debris picture names by colour, "" outside the table.
const char* GetRockColorName(int32_t nColor);
// Palette index of colours 0 to 4, 0 for any other.
int32_t GetBallPaletteIndex(int32_t nColor);
