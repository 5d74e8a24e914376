// CGameRoom: the playfield room (room 1), built once by the room factory and entered
// for every game.  Construction builds what never changes (buttons, score display);
// entry reads the mode's rules and structure files, paints the backdrop, loads the
// sounds, makes the meter and texts and starts the update timer.
#pragma once
#include "app/display/CxDrawText.h"
#include "app/frame/CxGameWindow.h"
#include "app/sound/CxWave.h"
#include "app/timers/CxTimer.h"
#include "app/widgets/CxButton.h"
#include "foundation/CxLinkedList.h"
#include "game/data/CMyIniFile.h"
#include "game/data/PolyDataFile.h"
#include "game/play/PolygonalStructure.h"
#include "game/play/ScoreSprite.h"
#include "game/play/VerticalMeter.h"

#include <cstdint>

class CxDialogBox;

// The narrowest playfield a level can be played in (a ball and its spawn margin).
const float DRIFT_MIN_PLAYFIELD_WIDTH = 80.0f;

// The room's effect sounds, in loading order.
enum {
    DRIFT_SND_BIG_CLEAR,
    DRIFT_SND_SMALL_CLEAR,
    DRIFT_SND_MEDIUM_CLEAR,
    DRIFT_SND_CASCADE,
    DRIFT_SND_CHEER,
    DRIFT_SND_EXPLOSION1,
    DRIFT_SND_EXPLOSION2,
    DRIFT_SND_FREEZE,
    DRIFT_SND_BALLS_FREEZE,
    DRIFT_SND_LINKED,
    DRIFT_SND_LEVEL_COMPLETE,
    DRIFT_SND_RUMBLE,
    DRIFT_SND_COUNT
};

class CGameRoom : public CxGameWindow {
public:
    // Buttons and score display; the game mode becomes Classic.
    CGameRoom();
    // Members go in reverse order; the lists lose their nodes only.
    ~CGameRoom() override;

    // Reads the files, paints the backdrop, loads the sounds, makes the effects and
    // starts the update timer.  A rules or structure file that cannot be played is
    // reported and the room pops back to the menu.  Returns the error code.
    int32_t OnEnter() override;
    // Ends the modal loop of the dialog that is open, if any.
    void OnQuit() override;

    // The meter picture and the three room texts.
    void CreateEffects();
    // The playfield rectangle and floor gap point from the structure file.
    void ReadPlayfieldRect();
    // The structures of the current mode, then the playfield rectangle again.
    void LoadStructures();
    // Deletes every structure.
    void DeleteStructures();

    VerticalMeter& GetMeter() { return m_Meter; }
    ScoreSprite& GetScore() { return m_Score; }
    CxDrawText& GetCenterText() { return m_CenterText; }
    CxDrawText& GetBannerText() { return m_BannerText; }
    CxDrawText& GetLevelText() { return m_LevelText; }
    CxButton& GetButton(int32_t i);
    CMyIniFile& GetRulesReader() { return m_RulesReader; }
    PolyDataFile& GetStructureReader() { return m_StructureReader; }
    CxLinkedList<PolygonalStructure*>& GetStructures() { return m_Structures; }
    const ST_PLAYFIELD_RECT& GetPlayfield() const { return m_Playfield; }
    const CxTimer& GetUpdateTimer() const { return m_UpdateTimer; }
    CxWave& GetSound(int32_t i) { return m_aSounds[i]; }
    CxWave& GetMusic() { return m_Music; }
    int32_t GetCurrentLevel() const { return m_nCurrentLevel; }
    int32_t GetLevelCount() const { return m_nLevelCount; }
    float GetRumbleStart() const { return m_fRumbleStart; }
    void SetOpenDialog(CxDialogBox* pDialog) { m_pOpenDialog = pDialog; }

protected:
    // Reads both files; 0, or the error code of a file that cannot be played.
    int32_t ReadFiles();
    void PaintBackdrop();
    void LoadSounds();

    CxDrawText m_CenterText;
    CxDrawText m_BannerText;
    CxDrawText m_LevelText;
    VerticalMeter m_Meter;
    CxDialogBox* m_pOpenDialog; // borrowed: the dialog now running modally
    CxButton m_NewGameButton;
    CxButton m_MenuButton;
    CxButton m_HelpButton;
    CxButton m_PauseButton;
    CMyIniFile m_RulesReader;
    PolyDataFile m_StructureReader;
    int32_t m_nCurrentLevel;
    int32_t m_nLevelCount;
    float m_fRumbleStart;
    CxWave m_aSounds[DRIFT_SND_COUNT];
    int32_t m_nEffectVolume;
    CxWave m_Music;
    CxLinkedList<PolygonalStructure*> m_Structures; // owned structures
    ScoreSprite m_Score;
    CxTimer m_UpdateTimer;
    ST_PLAYFIELD_RECT m_Playfield;
};

// The room's four buttons, for GetButton.
enum { DRIFT_BTN_NEW_GAME, DRIFT_BTN_MENU, DRIFT_BTN_HELP, DRIFT_BTN_PAUSE, DRIFT_BTN_COUNT };
