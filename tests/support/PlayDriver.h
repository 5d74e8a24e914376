// PlayDriver: plays the real game rooms headless and reproducibly.  The game
// application runs on the dummy video and audio drivers with the platform's test
// clock; one driver tick moves the clock by one room tick and runs a fixed number
// of main-loop passes, so a seed and the same inputs at the same ticks give the
// same game bit for bit.  Dialogs are answered from a script as they open, inside
// their modal loop, by the same keys and clicks a player would give.  Every tick
// is digested and checked (no NaN, balls inside the walls, the removal queue drains).
#pragma once
#include "foundation/CxString.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDriftfallApp;
class CGameRoom;
class ColoredBall;
class CxDialogBox;

namespace playtest {

// The dialogs of the playfield.
enum DialogKind {
    DLG_INTRO,
    DLG_END_LEVEL,
    DLG_GAME_OVER,
    DLG_YES_NO,
    DLG_HELP,
    DLG_OTHER
};
const char* DialogKindName(DialogKind kind);

// What the script does with an open dialog.
struct DialogReply {
    enum Action {
        OK,   // clicks the dialog's first button (its OK)
        YES,  // the Y key
        NO,   // the N key
        NAME, // types the text, then Enter
        END,  // ends the modal loop as a quit request would
        WAIT, // leaves the dialog open; the script is asked again a few passes later
    } action;
    std::string text;
};

// One dialog as it opened.
struct DialogEvent {
    DialogKind kind;
    int64_t tick;  // the driver tick during which it opened
    int32_t level; // the room's level then
    int32_t score;
};

// What one tick left behind.
struct TickRecord {
    int64_t tick;
    int32_t state;
    int32_t level;
    int32_t balls;
    int32_t queued; // groups in the removal queue
    int32_t score;
    int32_t meter;
    uint64_t hash; // state, counts, score and the bits of every ball's body
};

// How a level played by PlayLevel ended.
enum LevelOutcome {
    LEVEL_WON,
    LEVEL_LOST,
    LEVEL_UNFINISHED
};
const char* LevelOutcomeName(LevelOutcome outcome);

struct LevelResult {
    int32_t level;
    LevelOutcome outcome;
    int64_t ticks;        // driver ticks from the call to the end
    int32_t firstWinTick; // playing ticks when a won end sequence began (-1: none)
    int32_t score;
    int32_t clicks = 0;    // the bot's clicks in play (draining not counted)
    int32_t mostBalls = 0; // the most balls on the field at once, those being removed not counted
};

class PlayDriver {
public:
    struct Options {
        int32_t mode = 0; // 0 Classic, 1 Puzzle, 2 Tactics
        uint32_t seed = 1;
        int passesPerTick = 3; // main-loop passes per tick (each takes one message)
        std::string configDir; // the rules and structure files; empty: the source data
        bool checkInvariants = true;
        bool fullScreen = false; // [Engine] UseDirectDraw 1: the full-screen display
        // False: no tick records and no bot clicks are kept (the digest still folds
        // every tick), so a long run's memory does not grow with its log.
        bool keepHistory = true;
        // True: reported errors are kept in Reports() (and counted as the game counts
        // them) instead of failing the run.
        bool keepReports = false;
    };

    explicit PlayDriver(const Options& options);
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    // Starts the application and passes until the playfield is the current room
    // (its entry starts a new game).  False with the reason in Failure().
    bool Start();
    // A new game from level n (the intro answered as any dialog): the way the
    // bot and the tuning reach a level without winning the ones before.
    void BeginLevel(int32_t n);
    // Seeds the random generator again (a level played from a seed of its own).
    void Reseed(uint32_t seed);

    // --- Time. ---
    // n ticks: the clock moves by the room's tick period, then the passes run.
    void Step(int n = 1);
    // Ticks until the condition holds or the limit; true when it held.
    bool StepUntil(const std::function<bool(PlayDriver&)>& done, int limit);
    int64_t Tick() const { return m_nTick; }
    uint32_t TickMs() const;

    // --- Input, given at the start of the next tick. ---
    void ClickAt(int32_t x, int32_t y);
    // Clicks an unfrozen ball of colour c (-1: any) in the largest cluster of that
    // colour; false when there is none of three or more (nothing clicked).
    bool ClickLargestCluster(int32_t colour = -1);
    void ClickBall(const ColoredBall& ball);
    // A key by its platform name ("Pause", "Escape", "Y"); a character key also
    // types its character.  At most passesPerTick messages per tick.
    void PressKey(const char* keyName);
    // One of the room's buttons (DRIFT_BTN_*), clicked at its centre.
    void PressButton(int32_t button);

    // --- Dialogs. ---
    // The script: by default intro, end-of-level and help get OK, questions yes and
    // the game-over dialog the name "Bot".
    void SetDialogScript(const std::function<DialogReply(const DialogEvent&)>& script) { m_script = script; }
    const std::vector<DialogEvent>& Dialogs() const { return m_dialogs; }
    int CountDialogs(DialogKind kind) const;

    // --- The bot. ---
    // One bot move: the largest cluster, a colour-remove or earthquake ball when
    // worth it.  Returns true when it clicked.
    bool BotMove();
    // Plays until the current level ends (next level's start or game over) or the
    // limit.  With bClick false the player never clicks.  Clicks at most every
    // clickEvery ticks, as a quick human would.
    LevelResult PlayLevel(int64_t limit, bool bClick = true, int clickEvery = 5);
    // The bot's cluster clicks so far: the tick and the colour.
    struct BotClick {
        int64_t tick;
        int32_t colour;
    };
    const std::vector<BotClick>& BotClicks() const { return m_botClicks; }

    // --- What the game looks like. ---
    CGameRoom* Room() const;
    CDriftfallApp* App() const;
    int32_t State() const;
    int32_t Level() const;
    int32_t Score() const;
    // The digest of every tick so far, folded; and the tick records.
    uint64_t Digest() const { return m_nDigest; }
    const std::vector<TickRecord>& Records() const { return m_records; }
    // Forgets the tick records, dialogs and bot clicks so far (their storage kept): a
    // long run between games, whose memory must not grow with the log.
    void ForgetHistory()
    {
        m_records.clear();
        m_dialogs.clear();
        m_botClicks.clear();
    }
    // Every broken invariant, with its tick ("" when none).
    const std::string& Failure() const { return m_strFailure; }
    // The reports kept with keepReports ("code: text"), in order.
    const std::vector<std::string>& Reports() const { return m_reports; }
    // Clusters of three or more now, by colour (largest first).
    std::vector<std::vector<ColoredBall*>> Clusters(int32_t colour = -1) const;

    // Called from the engine's per-pass callback: the dialog script.
    void OnPass();

private:
    void Record();
    // The reports made since the last pass: kept, or failures.
    void KeepReports();
    void CheckInvariants(const TickRecord& r);
    void Fail(const std::string& what);
    void PushClick(int32_t x, int32_t y);
    void AnswerDialog(CxDialogBox& dialog, DialogKind kind);
    DialogKind KindOf(CxDialogBox* dialog) const;

    Options m_options;
    struct Folder;
    std::unique_ptr<Folder> m_folder;
    class DriverApp;
    DriverApp* m_pApp = nullptr;
    bool m_bVideo = false;
    int64_t m_nTick = 0;
    int64_t m_nPass = 0;
    uint64_t m_nDigest = 1469598103934665603ull;
    std::vector<TickRecord> m_records;
    std::vector<DialogEvent> m_dialogs;
    std::vector<BotClick> m_botClicks;
    std::vector<std::string> m_reports;
    std::function<DialogReply(const DialogEvent&)> m_script;
    std::string m_strFailure;
    std::string m_strLastFailure;
    // The dialog being answered and the pass of its answer.
    CxDialogBox* m_pAnswered = nullptr;
    int64_t m_nAnswerPass = 0;
    int64_t m_nModalPasses = 0;
    int64_t m_nCallbackPasses = 0;
    int32_t m_nOwnState = 0;     // the last state other than the cascade
    int64_t m_nQueuedSince = -1; // first tick of the present run of a non-empty queue
};

} // namespace playtest
