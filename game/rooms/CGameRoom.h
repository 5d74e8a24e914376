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
#include "foundation/CxString.h"
#include "game/data/CMyIniFile.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/IntroDialog.h"
#include "game/dialogs/YesNoDialog.h"
#include "game/physics/DiscretePhysics.h"
#include "game/play/ColoredBall.h"
#include "game/play/PolygonalStructure.h"
#include "game/play/ScoreSprite.h"
#include "game/play/VerticalMeter.h"

#include <cstdint>

class CxDialogBox;
class RockField;
class SnowField;

typedef CxLinkedList<ColoredBall*> CBallGroup;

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

// The play states: what each tick of the room does.
enum {
    DRIFT_PLAY_IDLE = 0,
    DRIFT_PLAY_READY = 1,
    DRIFT_PLAY_PLAYING = 2,
    DRIFT_PLAY_END_SEQUENCE = 3,
    DRIFT_PLAY_DRAINING = 4,
    DRIFT_PLAY_LEVEL_END = 5,
    DRIFT_PLAY_CASCADE = 7
};

// The texts the room shows and asks.
#define DRIFT_TEXT_READY "Ready?"
#define DRIFT_TEXT_GO "Go!"
#define DRIFT_TEXT_PAUSED "Paused"
#define DRIFT_TEXT_CASCADE "DRIFTFALL!!"
#define DRIFT_ASK_MENU "Are you sure you want to exit to the main menu?"
#define DRIFT_ASK_NEW_GAME "Are you sure you want to start a new game?"

// A drop that finds no room is retried this often, each time 50 pixels lower.
const int32_t DRIFT_DROP_RETRIES = 100;
// Tactics drops stop at this many balls on the field (those being removed not
// counted): far above any field of ordinary play, it only bounds a runaway field.
const int32_t DRIFT_TACTICS_SAFETY_BALLS = 1500;
// Draining ends this long after its start even when balls stay wedged in the field.
const uint32_t DRIFT_DRAIN_TIMEOUT_MS = 20000;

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
    // Stops the music, resets the game, deletes the snow and debris fields, frees
    // the backdrop and kills the room's timers.
    int32_t OnLeave() override;
    // One tick of the play state when the update timer has run out (late ticks do
    // not catch up); ended rising texts and the cleaner's objects always go.
    void OnUpdate() override;
    void Pause() override;
    void Resume() override;

    // --- Input. ---
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;
    int32_t OnMouseMove(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnLButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    int32_t OnRButtonDown(uint32_t nFlags, const CxPoint& pt) override;
    void OnNotify(int32_t nType, CxDisplayObject* pSender, int32_t nCode, int32_t nData) override;
    // The pause key and the pause button: one pause more, or one less; nothing
    // while a room dialog is open.
    void TogglePause();
    // 1 yes, 0 no.
    int32_t AskYesNo(const char* pszQuestion);
    void ShowHelp();

    // --- Play states. ---
    void UpdateReady();
    void StartPlay();
    void UpdatePlaying();
    void UpdateCascade();
    void NewGame();
    void NextLevel();

    // --- Balls. ---
    ColoredBall* AddBigEndBall();
    void AddEndBalls(int32_t n);
    ColoredBall* AddEarthquakeBall();
    ColoredBall* AddColorRemoveBall();
    // 1 when all n balls were placed in the band ending at h.  In Tactics only as
    // many as keep the field within DRIFT_TACTICS_SAFETY_BALLS are dropped.
    int32_t DropBalls(int32_t n, float h);
    // The balls on the field that are not being removed.
    int32_t CountLiveBalls() const;
    // Returns the end balls placed.
    int32_t LoadFrozenBalls();
    void BreakBall(ColoredBall* pBall);
    void RemoveAllBalls();
    void StepPhysics();
    // Breaks the first ball of every queued group.
    void BreakQueuedBalls();

    // --- Clicks and clusters. ---
    void OnBallClicked(ColoredBall* pBall);
    void CollectCluster(ColoredBall* pStart, CBallGroup& candidates, CBallGroup& result);
    // Scores and queues the group; the room takes it.
    void RemoveCluster(CBallGroup* pGroup);
    void PenalizeBadClick();
    void RemoveAllClusters();
    int32_t HasClusterLeft();

    // --- Level flow. ---
    void ResetGame();
    void ResetLevel();
    void StartLevel(int32_t n);
    void ShowIntro();
    void StartDriftfall();
    void EndDriftfall();
    void RemoveRandomBalls(int32_t nPercent);
    void CheckEndBallsLinked();
    // A chain wins (the room keeps it), null loses.
    void StartEndSequence(CBallGroup* pChain);
    void UpdateEndSequence();
    void StartDraining();
    void UpdateDraining();
    void CompleteLevel();
    void EndLevel();
    void GameOver();

    // --- Hazards. ---
    int32_t FreezeBalls();
    void ThawBalls();
    void StartEarthquake();
    void ExplodeEarthquakeBall();
    // The storm strength of the present tick, before the cap at 2.5.
    float StormStrength() const;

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
    CxDialogBox* GetOpenDialog() const { return m_pOpenDialog; }

    int32_t GetPlayState() const { return m_nPlayState; }
    void SetPlayState(int32_t nState) { m_nPlayState = nState; }
    CxLinkedList<ColoredBall*>& GetBalls() { return m_Balls; }
    CxLinkedList<CBallGroup*>& GetRemovalQueue() { return m_RemovalQueue; }
    DiscretePhysics& GetPhysics() { return m_Physics; }
    ColoredBall* GetBigEndBall() const { return m_pBigEndBall; }
    ColoredBall* GetEarthquakeBall() const { return m_pEarthquakeBall; }
    CBallGroup* GetEndChain() const { return m_pEndChain; }
    SnowField* GetSnowField() const { return m_pSnowField; }
    RockField* GetRockField() const { return m_pRockField; }
    int32_t GetScoreValue() const { return m_Score.GetValue(); }
    int32_t GetLevelPoints() const { return m_nLevelPoints; }
    int32_t GetCascadeCount() const { return m_nCascadeCount; }
    int32_t GetEndBallCount() const { return m_nEndBallCount; }
    int32_t GetPlayTicks() const { return m_nPlayTicks; }
    int32_t GetDropInterval() const { return m_nDropInterval; }
    int32_t IsWon() const { return m_bWon; }
    float GetSpeedFactor() const { return m_fSpeedFactor; }
    float GetTimeScale() const { return m_fTimeScale; }
    int32_t GetSubSteps() const { return m_nSubSteps; }
    const CxString& GetBreakingEffect() const { return m_strBreakingEffect; }
    int32_t GetExtraRemoval() const { return m_nExtraRemoval; }
    const int32_t* GetPointsTable() const { return m_anPoints; }
    const int32_t* GetDropSchedule() const { return m_anDropSchedule; }
    int32_t GetEffectVolume() const { return m_nEffectVolume; }
    GameOverDialog& GetGameOverDialog() { return m_GameOverDialog; }
    EndLevelDialog& GetEndLevelDialog() { return m_EndLevelDialog; }
    HelpDialog& GetHelpDialog() { return m_HelpDialog; }
    IntroDialog& GetIntroDialog() { return m_IntroDialog; }
    YesNoDialog& GetYesNoDialog() { return m_YesNoDialog; }
    CxTimer& GetStatusTimer() { return m_StatusTimer; }
    CxTimer& GetEarthquakeBallTimer() { return m_EarthquakeBallTimer; }
    CxTimer& GetHoldTimer() { return m_HoldTimer; }
    CxTimer& GetColorRemoveTimer() { return m_ColorRemoveTimer; }
    CxTimer& GetSpeedupTimer() { return m_SpeedupTimer; }
    CxTimer& GetSnowstormTimer() { return m_SnowstormTimer; }
    CxTimer& GetFreezingTimer() { return m_FreezingTimer; }
    CxTimer& GetEndSequenceTimer() { return m_EndSequenceTimer; }
    CxTimer& GetDebrisTimer() { return m_DebrisTimer; }
    CxTimer& GetCascadeStepTimer() { return m_CascadeStepTimer; }
    CxTimer& GetScheduleTimer() { return m_ScheduleTimer; }
    CxTimer& GetDrainTimer() { return m_DrainTimer; }
    // The level being played (slot of the level table).
    const ST_LEVEL_SETTINGS& GetLevelSettings() const;

protected:
    // Reads both files; 0, or the error code of a file that cannot be played.
    int32_t ReadFiles();
    void PaintBackdrop();
    void LoadSounds();
    // A playfield dialog: attached to the room at z 0, shown centred on the
    // playfield, recorded as the open dialog while it runs modally.  The caller
    // pauses the room around it; EndDialog hides and detaches it.
    void RunDialog(CxDialogBox& dialog);
    void EndDialog(CxDialogBox& dialog);
    // A ball of the room: made, attached, set up and appended to the ball list.
    ColoredBall* NewBall(float x, float y, float vx, float vy, int bSimulated, int32_t nColor, int bLarge);
    // The ball's body joins the physics world unless it overlaps.
    bool PlaceBody(ColoredBall* pBall);
    // Moves the ball up 5 pixels at a time until it overlaps nothing, then places it.
    void PlaceAboveOthers(ColoredBall* pBall);
    // x of a large ball dropped at one side of the playfield.
    float SideDropX() const;
    void DeleteEffectFields();
    void DeleteEndChain();
    void AddEdges(PolygonalStructure* pStructure);
    bool IsBreakingWithDebris() const;
    // Pieces at the ball's centre in its colour, with vx = (RandomFloat - 0.5) * k.
    void Scatter(const ColoredBall* pBall, int32_t nCount, float k);

    DiscretePhysics m_Physics;
    ColoredBall* m_pBigEndBall;     // borrowed from the ball list
    ColoredBall* m_pEarthquakeBall; // borrowed from the ball list
    GameOverDialog m_GameOverDialog;
    EndLevelDialog m_EndLevelDialog;
    HelpDialog m_HelpDialog;
    IntroDialog m_IntroDialog;
    YesNoDialog m_YesNoDialog;
    CxDrawText m_CenterText;
    CxDrawText m_BannerText;
    CxDrawText m_LevelText;
    VerticalMeter m_Meter;
    SnowField* m_pSnowField; // owned
    CxTimer m_StatusTimer;
    CxTimer m_EarthquakeBallTimer;
    CxTimer m_HoldTimer; // earthquake hold: no drops and no freezing
    CxTimer m_ColorRemoveTimer;
    CxTimer m_SpeedupTimer;
    CxTimer m_SnowstormTimer;
    CxTimer m_FreezingTimer;
    CxTimer m_EndSequenceTimer;
    CxTimer m_DebrisTimer;
    CxTimer m_CascadeStepTimer;
    CxTimer m_ScheduleTimer;
    CxTimer m_DrainTimer;       // bounds draining when balls wedge
    CBallGroup* m_pEndChain;    // owned: the linked end balls of a won level
    RockField* m_pRockField;    // owned
    CxDialogBox* m_pOpenDialog; // borrowed: the dialog now running modally
    int32_t m_nPlayState;
    int32_t m_nSavedState; // the state before a cascade
    int32_t m_bWon;
    int32_t m_nEndBallCount; // end balls of the level, the large one not counted
    int32_t m_nPlayTicks;
    int32_t m_nDropInterval;
    int32_t m_nLevelPoints;
    int32_t m_nCascadeCount;
    int32_t m_bEarthquakeBall;
    int32_t m_nEarthquakeStart;
    int32_t m_nEarthquakeStop;
    int32_t m_nSubSteps;
    float m_fSpeedFactor;
    float m_fTimeScale;
    int32_t m_anPoints[DRIFT_SCORE_LENGTHS];
    CxString m_strBreakingEffect;
    int32_t m_nExtraRemoval;
    CxButton m_NewGameButton;
    CxButton m_MenuButton;
    CxButton m_HelpButton;
    CxButton m_PauseButton;
    CMyIniFile m_RulesReader;
    PolyDataFile m_StructureReader;
    int32_t m_nCurrentLevel;
    int32_t m_nLevelCount;
    float m_fRumbleStart;
    int32_t m_anDropSchedule[DRIFT_SCORE_LENGTHS];
    CxWave m_aSounds[DRIFT_SND_COUNT];
    int32_t m_nEffectVolume;
    CxWave m_Music;
    CxLinkedList<PolygonalStructure*> m_Structures; // owned structures
    ScoreSprite m_Score;
    CxTimer m_UpdateTimer;
    CxLinkedList<ColoredBall*> m_Balls;       // the balls on the field, in creation order
    CxLinkedList<CBallGroup*> m_RemovalQueue; // owned groups waiting to break
    ST_PLAYFIELD_RECT m_Playfield;
};

// The room's four buttons, for GetButton.
enum {
    DRIFT_BTN_NEW_GAME,
    DRIFT_BTN_MENU,
    DRIFT_BTN_HELP,
    DRIFT_BTN_PAUSE,
    DRIFT_BTN_COUNT
};
