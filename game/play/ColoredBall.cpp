// ColoredBall: kinds, the shared pictures, setup, freezing and the colour tables.
#include "game/play/ColoredBall.h"
#include "app/frame/KivGamePath.h"

namespace {

// Normal-size balls borrow one of seven pictures, loaded with the first living ball and freed with
// the last; large balls load their own. Setup packs colour and size into the ball flags, and
// GetKind, the radius and the picture all follow from those. SetFrozen later changes the same
// flags together with the body and the shown frame. A colour is an index into the tables, so the
// lookups check its range first.
const char* const kBallNames[BALL_COLOR_NAMES] = {"white", "blue", "green", "yellow", "red", "end", "eq"};
const char* const kRockNames[BALL_COLOR_NAMES] = {"white", "blue", "green", "yellow", "red", "black", "white"};
const int32_t kPaletteIndex[BALL_END] = {255, 252, 250, 251, 249};
const int32_t kPictureFrames = 2; // normal, frozen or glowing

// The normal-size pictures, one per colour name, while any ball lives.
CxDrawSurface* g_apSharedPictures[BALL_COLOR_NAMES] = {};
int32_t g_nLivingBalls = 0;

bool InTable(int32_t nColor) { return nColor >= 0 && nColor < BALL_COLOR_NAMES; }

void LoadSharedPictures()
{
    for (int32_t i = 0; i < BALL_COLOR_NAMES; i++) {
        CxDrawSurface* surface = new CxDrawSurface;
        // A picture that cannot be read is reported by the surface; its balls show nothing.
        if (surface->Load(BuildGamePath("$INSTALLPATH\\RES\\%sball.tga", kBallNames[i]), 0) != 0) {
            delete surface;
            surface = nullptr;
        }
        g_apSharedPictures[i] = surface;
    }
}

void FreeSharedPictures()
{
    for (CxDrawSurface*& surface : g_apSharedPictures) {
        delete surface;
        surface = nullptr;
    }
}

} // namespace

const char* GetBallColorName(int32_t nColor) { return InTable(nColor) ? kBallNames[nColor] : ""; }

const char* GetRockColorName(int32_t nColor) { return InTable(nColor) ? kRockNames[nColor] : ""; }

int32_t GetBallPaletteIndex(int32_t nColor) { return nColor >= 0 && nColor < BALL_END ? kPaletteIndex[nColor] : 0; }

ColoredBall::ColoredBall() : m_nBallFlags(0)
{
    // The count is tested before it is raised, so only the step from 0 to 1 loads the pictures.
    if (g_nLivingBalls++ == 0)
        LoadSharedPictures();
}

ColoredBall::~ColoredBall()
{
    FreeImage(); // lets go of a shared picture before it may be freed below
    if (--g_nLivingBalls == 0)
        FreeSharedPictures();
}

int32_t ColoredBall::GetLivingCount() { return g_nLivingBalls; }

CxDrawSurface* ColoredBall::GetSharedPicture(int32_t nColor)
{
    return InTable(nColor) ? g_apSharedPictures[nColor] : nullptr;
}

BallKind ColoredBall::GetKind() const
{
    const int32_t color = GetColor();
    if (IsLarge()) {
        switch (color) {
        case BALL_END:
            return BALL_KIND_LARGE_END;
        case BALL_EARTHQUAKE:
            return BALL_KIND_EARTHQUAKE;
        // Any large ball whose colour is neither 5 nor 6 ends here.
        default:
            return BALL_KIND_COLOR_REMOVE;
        }
    }
    return color == BALL_END ? BALL_KIND_END : BALL_KIND_NORMAL;
}

int32_t ColoredBall::Setup(float x, float y, float vx, float vy, int bSimulated, int32_t nColor, int bLarge)
{
    // The mask keeps a negative colour out of the flag bits: -1 is stored as 0xFFFF and GetColor
    // reads it back as -1. A large red ball gets 0x10004. The flags must be set before GetColor
    // and GetKind, which read them.
    m_nBallFlags = (nColor & BALL_COLOR_MASK) | (bLarge ? BALL_LARGE : 0);
    const int32_t color = GetColor();
    switch (GetKind()) {
    case BALL_KIND_LARGE_END:
        m_Body.radius = BALL_LARGE_END_RADIUS;
        break;
    case BALL_KIND_COLOR_REMOVE:
    case BALL_KIND_EARTHQUAKE:
        m_Body.radius = BALL_LARGE_RADIUS;
        break;
    case BALL_KIND_NORMAL:
    case BALL_KIND_END:
        m_Body.radius = BALL_RADIUS;
        break;
    }

    int32_t result = 0;
    if (bLarge) {
        result = Load(BuildGamePath("$INSTALLPATH\\RES\\%slarge.tga", GetBallColorName(color)), kPictureFrames);
    } else if (CxDrawSurface* shared = GetSharedPicture(color)) {
        result = SetImage(shared, kPictureFrames);
        // Marks the picture as not owned by this ball, since other balls may be showing it too.
        SetImageBorrowed(1);
    } else {
        FreeImage(); // a colour without a picture shows nothing
    }
    SetColorKeyFromPixel(nullptr);

    m_Body.x = x;
    m_Body.y = y;
    m_Body.vx = vx;
    m_Body.vy = vy;
    m_Body.mass = 1.0f;
    m_Body.flags = bSimulated ? SPHERE_SIMULATED : 0;
    // Must follow the body's position, because Show places the sprite from m_Body.
    Show();
    return result;
}

int32_t ColoredBall::Show()
{
    // The cast drops the fraction, so a body at 12.9 is shown at 12 while the body keeps its exact
    // place.
    return CxSprite::Show(static_cast<int32_t>(m_Body.x), static_cast<int32_t>(m_Body.y), KIV_ANCHOR_CENTER);
}

void ColoredBall::SetFrozen(int bFrozen)
{
    if (IsLarge() || GetColor() < BALL_WHITE || GetColor() > BALL_RED)
        return;
    if (bFrozen) {
        m_nBallFlags |= BALL_FROZEN;
        m_Body.vx = 0.0f;
        m_Body.vy = 0.0f;
        m_Body.flags &= ~SPHERE_SIMULATED;
        SetFrame(1);
        return;
    }
    // A ball that is not frozen is left alone; otherwise thawing would put a ball set up without
    // simulation into it. A thawed ball starts at rest, as freezing cleared its velocity.
    if (!IsFrozen())
        return;
    m_nBallFlags &= ~BALL_FROZEN;
    m_Body.flags |= SPHERE_SIMULATED;
    SetFrame(0);
}

int ColoredBall::IsTouching(const ColoredBall& other, float fTolerance) const
{
    const float dx = m_Body.x - other.m_Body.x;
    const float dy = m_Body.y - other.m_Body.y;
    const float reach = m_Body.radius + other.m_Body.radius + fTolerance;
    // Comparing squares avoids a root. Two normal balls with tolerance 2 have a reach of 42, so
    // offsets of 30 and 29 touch: 1741 against 1764.
    return dx * dx + dy * dy <= reach * reach ? 1 : 0;
}
