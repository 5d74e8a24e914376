// SnowField: falling snowflakes drawn straight into the screen surface, updated
// every 25 ms by a main-loop hook, and a looping wind sound whose loudness follows
// the snow's intensity.
#pragma once
#include "app/display/CxDisplayObject.h"
#include "app/sound/CxWave.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/timers/CxTimer.h"
#include "foundation/CxLinkedList.h"
#include "game/play/CSnowFlake.h"

#include <cstdint>

class SnowField : public CxDisplayObject, public CxMainLoopHook {
public:
    // Loads the wind sound; stopped, not halted, intensity 1.0 (the spawn rate comes
    // with the first SetIntensity).
    SnowField();
    ~SnowField() override;

    // White flake pixels within the dirty rectangle, clipped to the surface, then
    // the children.
    void Draw(CxDrawSurface* pSurface, const CxRect* pDirty) override;
    // One update when the tick timer has run out: new flakes, wind, movement.
    void OnMainLoop() override;

    // Intensity 0 or below adds no flakes and silences the wind.
    void SetIntensity(float fIntensity);
    // Runs the field over its present size: tick timer and wind sound start.
    void Start();
    // Stops the wind, deletes every flake; the field does nothing until Start.
    void Stop();
    // Adds the flakes of one update at the top of the field.
    void AddFlakes();

    void SetHalted(bool bHalted) { m_bHalted = bHalted ? 1 : 0; }
    int IsHalted() const { return m_bHalted; }
    int IsStopped() const { return m_bStopped; }
    CxWave& GetWindSound() { return m_WindSound; }
    CxLinkedList<CSnowFlake*>& GetFlakes() { return m_Flakes; }
    CxTimer& GetTickTimer() { return m_TickTimer; }
    float GetIntensity() const { return m_fIntensity; }
    float GetSpawnRate() const { return m_fSpawnRate; }
    float GetStrength() const { return m_fStrength; }
    float GetWind() const { return m_fWind; }

private:
    void DeleteFlakes();

    CxLinkedList<CSnowFlake*> m_Flakes;
    CxTimer m_TickTimer;
    CxWave m_WindSound;
    float m_fIntensity;
    float m_fSizeBias;
    float m_fSpawnRate;
    float m_fStrength;
    float m_fWind;
    int m_bStopped;
    int m_bHalted;
};

// The area the flakes move in (set by SnowField::Start to the field's size).
extern int32_t g_nSnowAreaWidth;
extern int32_t g_nSnowAreaHeight;
// Narrower fields than this add no flakes: a flake must fit beside the right edge.
const int32_t KIV_SNOW_MIN_WIDTH = 6;
