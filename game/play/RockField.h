// RockField: the debris layer, a display object whose pieces (Rock) are thrown up by
// breaking balls and fall under a constant gravity until they leave the field;
// updated every 50 ms by a main-loop hook.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimer.h"
#include "foundation/CxLinkedList.h"
#include "game/play/Rock.h"
#include "graphics/CxSurf.h"

#include <cstdint>

// Ball colours 0 to 6 have debris pictures, two each.
const int32_t KIV_ROCK_COLORS = 7;
const int32_t KIV_ROCK_PICTURES = KIV_ROCK_COLORS * 2;

class RockField : public CxDisplayObject, public CxMainLoopHook {
public:
    // Loads the 14 pictures (index colour * 2 + variant - 1); gravity 1.9, no rocks.
    RockField();
    // Deletes every rock, then the pictures.
    ~RockField() override;

    // Unless paused, every 50 ms: each rock still on the field steps, the others
    // are deleted.
    void OnMainLoop() override;

    // A rock at (x, y) with velocity (vx, vy) per update, with one of the colour's
    // two pictures at random; attached to the field and shown.  Colours outside
    // 0 to 6 add nothing.
    Rock* AddRock(float x, float y, float vx, float vy, int32_t nColor);
    void DeleteRocks();

    void SetPaused(bool bPaused) { m_bPaused = bPaused ? 1 : 0; }
    int IsPaused() const { return m_bPaused; }
    float GetGravity() const { return m_fGravity; }
    CxTimer& GetTickTimer() { return m_TickTimer; }
    CxLinkedList<Rock*>& GetRocks() { return m_Rocks; }
    CxDrawSurface& GetPicture(int32_t nIndex) { return m_aPictures[nIndex]; }

private:
    CxDrawSurface m_aPictures[KIV_ROCK_PICTURES];
    CxLinkedList<Rock*> m_Rocks;
    CxTimer m_TickTimer;
    float m_fGravity;
    int m_bPaused;
};

// Pieces a breaking ball throws: the large end ball 35, a cascade or "ALL" break 2,
// a frozen ball with "FROZEN" 3; and the speed scale k of each.
const int32_t KIV_ROCKS_LARGE_END_BALL = 35;
const int32_t KIV_ROCKS_BREAK = 2;
const int32_t KIV_ROCKS_FROZEN = 3;
const float KIV_ROCK_SPEED_LARGE_END_BALL = 30.0f;
const float KIV_ROCK_SPEED_BREAK = 10.0f;
const float KIV_ROCK_SPEED_FROZEN = 14.0f;
// n pieces at (x, y) in the colour, each with vx = (RandomFloat - 0.5) * k and
// vy = (RandomFloat - 1.0) * k.
void ScatterRocks(RockField& field, float x, float y, int32_t nColor, int32_t nCount, float k);
