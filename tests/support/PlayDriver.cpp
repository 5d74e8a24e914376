// PlayDriver: the application set-up, the tick, input, the dialog script, the
// digest, the invariants and the greedy bot.
#include "tests/support/PlayDriver.h"
#include "game/app/CDriftfallApp.h"
#include "game/data/GameRules.h"
#include "game/rooms/CGameRoom.h"
#include "app/widgets/CxButton.h"
#include "app/widgets/CxDialogBox.h"
#include "foundation/CxSysInfo.h"
#include "foundation/kivmisc.h"
#include "platform/PlatTest.h"
#include "tests/support/FileTestSupport.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>

#ifndef KIV_GAME_OUT_DIR
#define KIV_GAME_OUT_DIR ""
#endif
#ifndef KIV_TEST_SOURCE_DIR
#define KIV_TEST_SOURCE_DIR ""
#endif

namespace playtest {

namespace {

// The driver the per-pass callback serves (one application at a time).
PlayDriver* g_pDriver = nullptr;

// The log belongs to the process, not to one driver, because the error handler is a plain function
// with no object to write to. As a local static it is built on first use. KeepReports empties it.
std::vector<std::string>& ErrorLog()
{
    static std::vector<std::string> log;
    return log;
}

// Stands in g_pfnErrorHandler while a driver runs. It only stores the report, since whether a
// report fails the run depends on the options, which KeepReports reads later. A null text is
// stored as an empty one, so code 7 without text gives "7: ".
int RecordError(int32_t code, const char* text)
{
    ErrorLog().push_back(std::to_string(code) + ": " + (text ? text : ""));
    return 0;
}

// The loop callback takes no context argument, so the driver is found through g_pDriver.
void DriverPass()
{
    if (g_pDriver)
        g_pDriver->OnPass();
}

// The room's tick period of the rules in force.
uint32_t RulesTickMs() { return static_cast<uint32_t>(1000 / std::max(1, g_Rules.nFPS)); }

// The fades of a full-screen teardown need time to run.
void TeardownPass() { PlatAdvanceTestClock(RulesTickMs()); }

// Folded 64-bit FNV-1a.
void Fold(uint64_t& h, const void* data, size_t size)
{
    // Reading through unsigned char keeps a byte above 127 from being sign-extended, which would
    // flip the upper bits of h in the XOR. The multiplication wraps modulo 2^64 by the rules of
    // unsigned arithmetic.
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i++) {
        h ^= p[i];
        h *= 1099511628211ull;
    }
}

// Hashes the bytes of the value as they lie in memory, so 0.0f and -0.0f count as different. Use
// it for plain numbers only: the padding of a struct has no defined content and would make the
// digest vary.
template <class T>
void FoldValue(uint64_t& h, const T& v)
{
    Fold(h, &v, sizeof v);
}

// Stricter than the candidate test in Clusters, which lets frozen balls in: those count toward the
// size of a group but cannot be the ball that is clicked.
bool Clickable(const ColoredBall& b)
{
    return !b.IsLarge() && !b.IsFrozen() && !b.IsBeingRemoved() && b.GetColor() >= 0 && b.GetColor() < 5;
}

// Passes a modal loop may run before the driver ends it as stuck.
const int64_t kMaxModalPasses = 4000;
// Passes before an answered dialog that is still open is answered again.
const int64_t kReanswerPasses = 12;
// Ticks the removal queue may stay non-empty (the end sequence holds it).
const int64_t kMaxQueuedTicks = 1500;

} // namespace

const char* DialogKindName(DialogKind kind)
{
    // Indexed by the enumerator, so the names must stay in the order of DialogKind, and a new kind
    // needs its name at the same position.
    static const char* const kNames[] = {"intro", "end level", "game over", "yes/no", "help", "other"};
    return kNames[kind];
}

const char* LevelOutcomeName(LevelOutcome outcome)
{
    // Same order as LevelOutcome, for the same reason.
    static const char* const kNames[] = {"won", "lost", "unfinished"};
    return kNames[outcome];
}

// The game application with the engine's phases reachable one by one.
class PlayDriver::DriverApp : public CDriftfallApp {
public:
    using CDriftfallApp::CDriftfallApp;
};

// Defined here so that the header needs no file helpers. The unique_ptr to it needs the complete
// type when it is destroyed, which is why the driver's destructor is also in this file.
struct PlayDriver::Folder {
    kivtest::TempFolder temp;
};

// Makes only the temporary folder and the default script. The application comes with Start, so a
// test can set its own script in between and have it answer the first dialog too.
PlayDriver::PlayDriver(const Options& options) : m_options(options), m_folder(new Folder)
{
    m_script = [](const DialogEvent& e) {
        switch (e.kind) {
        case DLG_GAME_OVER:
            return DialogReply{DialogReply::NAME, "Bot"};
        case DLG_YES_NO:
            return DialogReply{DialogReply::YES, ""};
        default:
            return DialogReply{DialogReply::OK, ""};
        }
    };
}

// Also runs after a Start that failed halfway: m_pApp and m_bVideo tell how far it got, and only
// what was set up is taken down.
PlayDriver::~PlayDriver()
{
    if (m_pApp) {
        // Removed first, so that passes run during the teardown no longer reach the dialog script
        // of a driver that is going away.
        m_pApp->RemoveLoopCallback(DriverPass);
        if (m_options.fullScreen)
            m_pApp->AddLoopCallback(TeardownPass);
        // The application is ended while the video, the test clock and the temporary folder still
        // exist. The folder is a member, so it goes only after this body has finished.
        m_pApp->EndRun();
        m_pApp->Stop();
        m_pApp->Cleanup();
        delete m_pApp;
        m_pApp = nullptr;
    }
    // The globals outlive the driver. The pointer and the handler are cleared only if they are
    // still this driver's own; the mode, the title-screen switch and the clock are reset for
    // whatever runs next in the process.
    if (g_pDriver == this)
        g_pDriver = nullptr;
    if (g_pfnErrorHandler == RecordError)
        g_pfnErrorHandler = nullptr;
    if (m_bVideo)
        PlatVideoShutdown();
    PlatSetTestClock(0, 0);
    g_bSkipTitleScreen = 0;
    g_nGameMode = 0;
}

// Works in stages: build the install folder, bring up video and clock, create the application,
// then pump until the playfield is current. A failing stage leaves its reason in Failure() and the
// cleanup to the destructor. Call it once per driver.
bool PlayDriver::Start()
{
    namespace fs = std::filesystem;
    // The install folder: links to the assembled game's pictures, sounds and font
    // (in a folder of its own, so that a file made there stays here) and start-up
    // script, copies of the rules and structure files, and nothing else: the settings
    // and high-score files start fresh, and a player's files in the run folder are
    // never reached.
    const fs::path out = KIV_GAME_OUT_DIR;
    const fs::path config = m_options.configDir.empty() ? fs::path(KIV_TEST_SOURCE_DIR) / ".." / "data" / "CONFIG"
                                                        : fs::path(m_options.configDir);
    const fs::path install = m_folder->temp.Path() / "Install";
    // The value of ec is not examined. What counts is the outcome: the source RES folder is tested
    // before the links are made, and polydata.ini after the copying.
    std::error_code ec;
    fs::create_directories(install / "CONFIG", ec);
    fs::create_directories(install / "RES", ec);
    if (!fs::is_directory(out / "RES")) {
        Fail("no assembled game folder at " + out.string());
        return false;
    }
    for (const fs::directory_entry& e : fs::directory_iterator(out / "RES", ec))
        fs::create_symlink(e.path(), install / "RES" / e.path().filename(), ec);
    fs::create_symlink(out / "startup.lua", install / "startup.lua", ec);
    for (const fs::directory_entry& e : fs::directory_iterator(config, ec))
        fs::copy_file(e.path(), install / "CONFIG" / e.path().filename(), fs::copy_options::overwrite_existing, ec);
    // Tested at the destination, so a missing source folder and a failed copy both end here.
    if (!fs::is_regular_file(install / "CONFIG" / "polydata.ini")) {
        Fail("no rules files in " + config.string());
        return false;
    }

    PlatTestSetHeadless();
    if (PlatVideoInit() != 1) {
        Fail("no video");
        return false;
    }
    // Noted at once, so that the destructor shuts the video down even when a later stage fails.
    m_bVideo = true;
    PlatDiscardMessages(nullptr);
    PlatSetTestClock(1, 1000000);
    // Drops reports left by an earlier driver in the same process, which would otherwise count
    // against this run. The handler goes in before Init so that errors during start-up are caught
    // as well.
    ErrorLog().clear();
    g_pfnErrorHandler = RecordError;
    g_nErrorCount = 0;
    g_bSkipTitleScreen = 1;

    m_pApp = new DriverApp;
    // The settings path is pointed into the temporary folder before the first SetString, and all
    // settings are written before Init.
    std::snprintf(m_pApp->m_szPath, sizeof(m_pApp->m_szPath), "%s", (m_folder->temp / "Driftfall.ini").c_str());
    m_pApp->SetString("Startup", "InstallPath", install.string().c_str());
    m_pApp->SetInt("Engine", "UseDirectDraw", m_options.fullScreen ? 1 : 0);
    m_pApp->SetInt("Engine.Game", "MaxRooms", 2);
    m_pApp->SetInt("Engine.Game", "AllowCommandConsole", 0);
    if (m_pApp->Init() != 0) {
        Fail("Init failed");
        return false;
    }
    m_pApp->Start();
    // Set a second time so that RecordError is in force from here on, even if the start-up has put
    // in another handler.
    g_pfnErrorHandler = RecordError;
    // The rooms are built: the playfield's construction chose Classic.
    g_nGameMode = m_options.mode;
    // Set before the callback is added, so the first pass already finds its driver.
    g_pDriver = this;
    m_pApp->AddLoopCallback(DriverPass);
    // Seeding comes after Init and Start, so random numbers drawn during start-up do not shift the
    // sequence the game gets from this seed.
    SetRandomGenerator(m_options.seed, nullptr, nullptr);
    // Straight on to the playfield, as a start-game dialog's Start pushes it.
    m_pApp->PushRoom(1);
    // At most 20 passes. m_nTick stays 0 here, so dialogs and failures from this phase carry tick
    // 0, and the loop itself does not move the clock; on the full-screen display OnPass does.
    for (int i = 0; i < 20 && !(Room() && m_pApp->GetCurrentRoom() == Room()); i++) {
        m_pApp->Pump();
        m_nPass++;
    }
    KeepReports();
    if (!Room() || m_pApp->GetCurrentRoom() != Room()) {
        Fail("the playfield never became the current room");
        return false;
    }
    // The room may be current and the start still fail: without keepReports, KeepReports has just
    // turned any error reported during start-up into a failure.
    return m_strFailure.empty();
}

// NewGame runs for every n, so a later level also starts from a fresh game; StartLevel then moves
// on to it. Does nothing while there is no room.
void PlayDriver::BeginLevel(int32_t n)
{
    CGameRoom* room = Room();
    if (!room)
        return;
    // Dialogs opened by these calls run outside Step, which otherwise resets the counter. It is
    // reset before each call so that each has the full allowance of kMaxModalPasses.
    m_nModalPasses = 0;
    room->NewGame();
    if (n != 1) {
        m_nModalPasses = 0;
        room->StartLevel(n);
    }
}

void PlayDriver::Reseed(uint32_t seed) { SetRandomGenerator(seed, nullptr, nullptr); }

// Null before Start has created the application, or if room 1 is not a CGameRoom; the callers test
// for that.
CGameRoom* PlayDriver::Room() const { return m_pApp ? dynamic_cast<CGameRoom*>(m_pApp->GetRoom(1)) : nullptr; }

CDriftfallApp* PlayDriver::App() const { return m_pApp; }

// Without a room the state reads -1, while level and score read 0.
int32_t PlayDriver::State() const { return Room() ? Room()->GetPlayState() : -1; }
int32_t PlayDriver::Level() const { return Room() ? Room()->GetCurrentLevel() : 0; }
int32_t PlayDriver::Score() const { return Room() ? Room()->GetScoreValue() : 0; }

// The division drops the remainder: a rate of 60 gives 16 ms. A rate of 0 or less is taken as 1
// and gives 1000 ms.
uint32_t PlayDriver::TickMs() const { return RulesTickMs(); }

// The clock moves once, before the passes, so all passes of a tick see the same advance. The tick
// is recorded once, after its last pass.
void PlayDriver::Step(int n)
{
    for (int i = 0; i < n && m_pApp && !m_pApp->IsQuitting(); i++) {
        PlatAdvanceTestClock(TickMs());
        m_nTick++;
        // A pass takes one message, and a click is three: motion, press and release. With the
        // default of 3 passes a click pushed before Step is used up within one tick; with fewer it
        // spreads over several.
        for (int p = 0; p < m_options.passesPerTick; p++) {
            // Pump returns only when a modal loop inside it has ended, so the counter measures how
            // long a single Pump has been held by such a loop.
            m_nModalPasses = 0;
            m_pApp->Pump();
            m_nPass++;
        }
        KeepReports();
        Record();
    }
}

// The condition is tested before each tick and once more after the last. A limit of 10 means up to
// 10 ticks and 11 tests, and no tick at all if the condition already holds.
bool PlayDriver::StepUntil(const std::function<bool(PlayDriver&)>& done, int limit)
{
    for (int i = 0; i < limit; i++) {
        if (done(*this))
            return true;
        if (!m_pApp || m_pApp->IsQuitting())
            return false;
        Step();
    }
    return done(*this);
}

// ---- input ----

void PlayDriver::PushClick(int32_t x, int32_t y)
{
    // Only queues the messages; the game sees them when Step pumps. The motion comes first so that
    // the pointer is at the spot before the button goes down.
    void* hwnd = m_pApp->GetHandle();
    PlatTestPushMouseMotion(hwnd, x, y, 0);
    PlatTestPushMouseButton(hwnd, 1, 1, 1, x, y);
    PlatTestPushMouseButton(hwnd, 1, 0, 1, x, y);
}

void PlayDriver::ClickAt(int32_t x, int32_t y) { PushClick(x, y); }

void PlayDriver::ClickBall(const ColoredBall& ball)
{
    // The casts cut the fraction, so a ball at x 200.7 is clicked at 200. The body's coordinates
    // are used as they are, without the ClientToScreen step that PressButton needs.
    PushClick(static_cast<int32_t>(ball.GetBody().x), static_cast<int32_t>(ball.GetBody().y));
}

void PlayDriver::PressKey(const char* keyName)
{
    void* hwnd = m_pApp->GetHandle();
    PlatTestPushKey(hwnd, keyName, 1, 0, 0);
    // A character key's character comes as typed text, as the input method gives it.
    if (std::strlen(keyName) == 1 && std::isprint(static_cast<unsigned char>(keyName[0]))) {
        // "Y" gives key down, the text "y" and key up, three messages; "Escape" gives only two.
        // The casts to unsigned char are required because the character functions are undefined
        // for negative values.
        const char typed[2] = {static_cast<char>(std::tolower(static_cast<unsigned char>(keyName[0]))), '\0'};
        PlatTestPushText(hwnd, typed);
    }
    PlatTestPushKey(hwnd, keyName, 0, 0, 0);
}

// Needs a running room. The button's rectangle is relative to the room, hence the conversion
// before the click.
void PlayDriver::PressButton(int32_t button)
{
    CxButton& b = Room()->GetButton(button);
    CxRect r;
    b.GetRect(r);
    CxPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    Room()->ClientToScreen(centre);
    PushClick(centre.x, centre.y);
}

// Groups balls of one colour by a flood fill over touching pairs. The pointers are the room's own
// balls, so use the result before the next Step.
std::vector<std::vector<ColoredBall*>> PlayDriver::Clusters(int32_t colour) const
{
    std::vector<std::vector<ColoredBall*>> clusters;
    CGameRoom* room = Room();
    if (!room)
        return clusters;
    const float tolerance = g_Rules.fTouchingTolerance;
    for (int32_t c = 0; c < 5; c++) {
        if (colour >= 0 && c != colour)
            continue;
        // Candidates as a click collects them: normal-size balls of the colour,
        // frozen ones included, none being removed.
        std::vector<ColoredBall*> candidates;
        for (CxListNode<ColoredBall*>* n = room->GetBalls().GetHead(); n; n = n->m_pNext) {
            ColoredBall* b = n->m_Data;
            if (b && !b->IsLarge() && !b->IsBeingRemoved() && b->GetColor() == c)
                candidates.push_back(b);
        }
        std::vector<bool> used(candidates.size(), false);
        for (size_t s = 0; s < candidates.size(); s++) {
            if (used[s])
                continue;
            // The group doubles as the work list and grows while it is walked, by index because
            // push_back may move the storage. If A touches B and B touches C, A brings in B and B
            // brings in C: one group of three, though A and C do not touch.
            std::vector<size_t> group{s};
            used[s] = true;
            for (size_t g = 0; g < group.size(); g++) {
                for (size_t k = 0; k < candidates.size(); k++) {
                    if (!used[k] && candidates[group[g]]->IsTouching(*candidates[k], tolerance)) {
                        used[k] = true;
                        group.push_back(k);
                    }
                }
            }
            std::vector<ColoredBall*> balls;
            bool clickable = false;
            for (size_t k : group) {
                balls.push_back(candidates[k]);
                clickable = clickable || Clickable(*candidates[k]);
            }
            // Groups of one or two are dropped, and so is a group made up wholly of frozen balls,
            // as it has no ball to click.
            if (balls.size() >= 3 && clickable)
                clusters.push_back(balls);
        }
    }
    // The stable sort keeps groups of equal size in the order found, by colour and then by the
    // room's list, so the same field gives the same choice in every run.
    std::stable_sort(
        clusters.begin(), clusters.end(),
        [](const std::vector<ColoredBall*>& a, const std::vector<ColoredBall*>& b) { return a.size() > b.size(); });
    return clusters;
}

bool PlayDriver::ClickLargestCluster(int32_t colour)
{
    const std::vector<std::vector<ColoredBall*>> clusters = Clusters(colour);
    if (clusters.empty())
        return false;
    // Frozen members are passed over. Clusters keeps only groups with a clickable ball, so one is
    // found here.
    for (ColoredBall* b : clusters.front()) {
        if (Clickable(*b)) {
            ClickBall(*b);
            return true;
        }
    }
    return false;
}

// Tries in order a colour-remove ball, the best cluster and the earthquake ball, and clicks at
// most one. Returns false when paused, in other play states or when nothing qualifies.
bool PlayDriver::BotMove()
{
    CGameRoom* room = Room();
    if (!room || room->GetPauseCount() > 0)
        return false;
    const int32_t state = room->GetPlayState();
    if (state != DRIFT_PLAY_PLAYING && state != DRIFT_PLAY_DRAINING)
        return false;
    // A colour-remove ball clears a whole colour; the earthquake ball loosens the
    // field.  Both only while playing.
    if (state == DRIFT_PLAY_PLAYING) {
        for (CxListNode<ColoredBall*>* n = room->GetBalls().GetHead(); n; n = n->m_pNext) {
            ColoredBall* b = n->m_Data;
            // y grows downward, so this asks that the whole ball be below the top edge: with the
            // top at 40 and a radius of 20, the centre must be past 60.
            if (b && b->GetKind() == BALL_KIND_COLOR_REMOVE && !b->IsBeingRemoved() &&
                b->GetBody().y > room->GetPlayfield().top + b->GetBody().radius) {
                ClickBall(*b);
                return true;
            }
        }
    }
    const std::vector<std::vector<ColoredBall*>> clusters = Clusters(-1);
    if (!clusters.empty()) {
        // The largest cluster; among equals the lowest one, which lets the end balls sink.
        const size_t best = clusters.front().size();
        const std::vector<ColoredBall*>* pick = &clusters.front();
        float lowest = -1e30f;
        for (const std::vector<ColoredBall*>& c : clusters) {
            // The list is sorted by size, so the first smaller cluster ends the search: of sizes
            // 5, 5 and 3 only the first two are compared.
            if (c.size() < best)
                break;
            float y = -1e30f;
            for (const ColoredBall* b : c)
                y = std::max(y, b->GetBody().y);
            if (y > lowest) {
                lowest = y;
                pick = &c;
            }
        }
        // The chosen cluster may have no clickable ball below the top edge yet. Then nothing is
        // clicked here and the earthquake ball gets its turn.
        for (ColoredBall* b : *pick) {
            if (Clickable(*b) && b->GetBody().y > room->GetPlayfield().top) {
                if (m_options.keepHistory)
                    m_botClicks.push_back(BotClick{m_nTick, b->GetColor()});
                ClickBall(*b);
                return true;
            }
        }
    }
    if (state == DRIFT_PLAY_PLAYING && room->GetEarthquakeBall() && !room->GetEarthquakeBall()->IsBeingRemoved() &&
        room->GetEarthquakeBall()->GetBody().y > room->GetPlayfield().top + BALL_LARGE_RADIUS) {
        ClickBall(*room->GetEarthquakeBall());
        return true;
    }
    return false;
}

// Learns how the level ended from the dialogs that opened, not from the play state. A limit
// reached or a quitting application leaves the outcome unfinished.
LevelResult PlayDriver::PlayLevel(int64_t limit, bool bClick, int clickEvery)
{
    LevelResult result{Level(), LEVEL_UNFINISHED, 0, -1, Score()};
    // Only dialogs from this index on are looked at, so the end of an earlier level does not count
    // for this one.
    const size_t dialogsBefore = m_dialogs.size();
    const int64_t start = m_nTick;
    // Makes the first move possible at once: at tick 0 with clickEvery 5, 0 - (-5) is 5, which
    // meets the test.
    int64_t lastClick = -clickEvery;
    while (m_nTick - start < limit && m_pApp && !m_pApp->IsQuitting()) {
        // Read before the move and the step, as either may change the state; it decides whether
        // the click counts as one in play.
        const bool playing = State() == DRIFT_PLAY_PLAYING;
        // lastClick moves only when the bot did click, so after a failed try it looks again on the
        // next tick.
        if (bClick && m_nTick - lastClick >= clickEvery && BotMove()) {
            lastClick = m_nTick;
            result.clicks += playing ? 1 : 0;
        }
        Step();
        CGameRoom* room = Room();
        if (room)
            result.mostBalls = std::max(result.mostBalls, room->CountLiveBalls());
        if (result.firstWinTick < 0 && room && room->GetPlayState() == DRIFT_PLAY_END_SEQUENCE && room->IsWon())
            result.firstWinTick = room->GetPlayTicks();
        for (size_t i = dialogsBefore; i < m_dialogs.size(); i++) {
            if (m_dialogs[i].kind == DLG_END_LEVEL)
                result.outcome = LEVEL_WON;
            else if (m_dialogs[i].kind == DLG_GAME_OVER)
                result.outcome = LEVEL_LOST;
        }
        if (result.outcome != LEVEL_UNFINISHED)
            break;
    }
    result.ticks = m_nTick - start;
    result.score = Score();
    return result;
}

// ---- dialogs ----

DialogKind PlayDriver::KindOf(CxDialogBox* dialog) const
{
    // The room keeps its dialogs as objects of its own, so a dialog is identified by its address.
    CGameRoom* room = Room();
    if (!room || !dialog)
        return DLG_OTHER;
    if (dialog == &room->GetIntroDialog())
        return DLG_INTRO;
    if (dialog == &room->GetEndLevelDialog())
        return DLG_END_LEVEL;
    if (dialog == &room->GetGameOverDialog())
        return DLG_GAME_OVER;
    if (dialog == &room->GetYesNoDialog())
        return DLG_YES_NO;
    if (dialog == &room->GetHelpDialog())
        return DLG_HELP;
    return DLG_OTHER;
}

int PlayDriver::CountDialogs(DialogKind kind) const
{
    return static_cast<int>(
        std::count_if(m_dialogs.begin(), m_dialogs.end(), [kind](const DialogEvent& e) { return e.kind == kind; }));
}

void PlayDriver::OnPass()
{
    // Unlike m_nModalPasses this is not reset, so the distance between two answers can be measured
    // across ticks.
    m_nCallbackPasses++;
    KeepReports();
    if (!m_options.keepReports)
        g_nErrorCount = 0;
    CGameRoom* room = Room();
    CxDialogBox* dialog = room ? room->GetOpenDialog() : nullptr;
    if (!dialog) {
        // The room uses the same dialog object again, so the mark is cleared once it closes; the
        // next opening is then answered without the wait.
        m_pAnswered = nullptr;
        // A modal loop nobody answers (the fades of the full-screen display): its
        // time runs on, a tick a pass.
        if (m_options.fullScreen && ++m_nModalPasses > 1)
            PlatAdvanceTestClock(TickMs());
        return;
    }
    // Ending the dialog lets the Pump that holds the modal loop return, so a stuck dialog gives a
    // failure instead of a hanging test.
    if (++m_nModalPasses > kMaxModalPasses) {
        Fail(std::string("the ") + DialogKindName(KindOf(dialog)) + " dialog never ended");
        dialog->EndModal();
        return;
    }
    // Gives the queued input time to work. A dialog answered at pass 100 is left alone up to pass
    // 111 and answered again at 112 if it is still open.
    if (dialog == m_pAnswered && m_nCallbackPasses - m_nAnswerPass < kReanswerPasses)
        return;
    m_pAnswered = dialog;
    m_nAnswerPass = m_nCallbackPasses;
    AnswerDialog(*dialog, KindOf(dialog));
}

void PlayDriver::AnswerDialog(CxDialogBox& dialog, DialogKind kind)
{
    const DialogEvent e{kind, m_nTick, Level(), Score()};
    // Added for each answer, so a dialog that is answered again, or kept open by WAIT, appears
    // again here and in CountDialogs.
    m_dialogs.push_back(e);
    const DialogReply reply = m_script(e);
    switch (reply.action) {
    case DialogReply::OK: {
        // The dialog's first shown button.
        for (CxDisplayObject* c = dialog.GetFirstChild(); c; c = c->GetNextSibling()) {
            if ((c->GetKind() & KIV_KIND_BUTTON) && c->IsShown()) {
                CxRect r;
                c->GetRect(r);
                CxPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
                dialog.ClientToScreen(centre);
                PushClick(centre.x, centre.y);
                return;
            }
        }
        // Without a button no click could close the dialog, so it is ended here rather than left
        // to run out its passes.
        Fail(std::string("the ") + DialogKindName(kind) + " dialog has no button");
        dialog.EndModal();
        break;
    }
    case DialogReply::YES:
        PressKey("Y");
        break;
    case DialogReply::NO:
        PressKey("N");
        break;
    case DialogReply::NAME:
        if (!reply.text.empty())
            PlatTestPushText(m_pApp->GetHandle(), reply.text.c_str());
        PressKey("Return");
        break;
    case DialogReply::END:
        dialog.EndModal();
        break;
    // Nothing is sent. OnPass comes back after kReanswerPasses, and a script that keeps waiting is
    // cut off at kMaxModalPasses.
    case DialogReply::WAIT:
        break;
    }
}

// Called from both OnPass and Step, so an error raised inside a modal loop is noted while that
// loop still runs.
void PlayDriver::KeepReports()
{
    for (const std::string& e : ErrorLog()) {
        if (m_options.keepReports)
            m_reports.push_back(e);
        else
            Fail("error reported: " + e);
    }
    ErrorLog().clear();
}

// ---- digest and invariants ----

void PlayDriver::Record()
{
    CGameRoom* room = Room();
    if (!room)
        return;
    TickRecord r{m_nTick,
                 room->GetPlayState(),
                 room->GetCurrentLevel(),
                 room->GetBalls().GetCount(),
                 room->GetRemovalQueue().GetCount(),
                 room->GetScoreValue(),
                 room->GetMeter().GetValue(),
                 0};
    // Every tick starts from the same value, so its hash stands alone: the first record that
    // differs between two runs shows the tick where they parted. m_nDigest chains these hashes, so
    // it depends on their order as well.
    uint64_t h = 1469598103934665603ull;
    FoldValue(h, r.state);
    FoldValue(h, r.level);
    FoldValue(h, r.balls);
    FoldValue(h, r.queued);
    FoldValue(h, r.score);
    // While a cascade runs the meter blinks full and empty on a phase counter the whole
    // program shares, so its value then depends on the cascades played before in the
    // process, not on this game; it is left out.
    if (r.state != DRIFT_PLAY_CASCADE)
        FoldValue(h, r.meter);
    // Balls are folded in list order, so the same balls in another order give another hash.
    for (CxListNode<ColoredBall*>* n = room->GetBalls().GetHead(); n; n = n->m_pNext) {
        const ColoredBall* b = n->m_Data;
        if (!b)
            continue;
        const SphereBody& body = b->GetBody();
        FoldValue(h, b->GetBallFlags());
        FoldValue(h, body.flags);
        FoldValue(h, body.x);
        FoldValue(h, body.y);
        FoldValue(h, body.vx);
        FoldValue(h, body.vy);
    }
    r.hash = h;
    FoldValue(m_nDigest, h);
    if (m_options.keepHistory)
        m_records.push_back(r);
    if (m_options.checkInvariants)
        CheckInvariants(r);
}

void PlayDriver::CheckInvariants(const TickRecord& r)
{
    CGameRoom* room = Room();
    const ST_PLAYFIELD_RECT& f = room->GetPlayfield();
    // Balls fall out while draining, also through a cascade set off while draining.
    if (r.state != DRIFT_PLAY_CASCADE)
        m_nOwnState = r.state;
    // m_nOwnState passes over cascades: after draining and then a cascade it still says draining,
    // so balls below the floor stay allowed.
    const bool leaving = m_nOwnState == DRIFT_PLAY_DRAINING || m_nOwnState == DRIFT_PLAY_LEVEL_END;
    for (CxListNode<ColoredBall*>* n = room->GetBalls().GetHead(); n; n = n->m_pNext) {
        const ColoredBall* b = n->m_Data;
        if (!b)
            continue;
        const SphereBody& s = b->GetBody();
        // The wall test looks at positions only, so a velocity that is infinite or not a number
        // would pass it.
        if (!std::isfinite(s.x) || !std::isfinite(s.y) || !std::isfinite(s.vx) || !std::isfinite(s.vy)) {
            Fail("a ball's body is not finite");
            return;
        }
        // A centre beyond a wall has passed through an edge; under the floor only
        // the large end ball sits in its gap, and balls fall out while draining.
        const bool inside = s.x >= f.left && s.x <= f.right && s.y <= f.bottom + BALL_LARGE_END_RADIUS;
        // There is no test against the top, so balls above the field are accepted. While leaving,
        // only a centre below the floor is excused; one beside a wall and above the floor still
        // fails.
        if (!inside && !(leaving && s.y > f.bottom)) {
            char text[160];
            std::snprintf(text, sizeof text, "a ball of colour %d is outside the walls at (%g, %g), state %d",
                          b->GetColor(), s.x, s.y, r.state);
            Fail(text);
            return;
        }
    }
    if (r.queued > 0) {
        // Measures one unbroken run of a non-empty queue. If it began at tick 100, tick 1600 still
        // passes and 1601 fails; a single tick with an empty queue starts the count afresh.
        if (m_nQueuedSince < 0)
            m_nQueuedSince = r.tick;
        else if (r.tick - m_nQueuedSince > kMaxQueuedTicks)
            Fail("the removal queue does not drain");
    } else {
        m_nQueuedSince = -1;
    }
}

// Does not stop the run; the caller reads Failure(). A message equal to the last one is dropped,
// whatever its tick, so a fault that persists gives one line, while A, B, A gives three. Nothing
// is added after eight lines.
void PlayDriver::Fail(const std::string& what)
{
    // The first few are enough to find the fault.
    if (std::count(m_strFailure.begin(), m_strFailure.end(), '\n') >= 8 || what == m_strLastFailure)
        return;
    m_strLastFailure = what;
    // Tick, seed and mode are what is needed to play the run again. The seed is the one from the
    // options, also after Reseed.
    m_strFailure += "tick " + std::to_string(m_nTick) + " seed " + std::to_string(m_options.seed) + " mode " +
                    std::to_string(m_options.mode) + ": " + what + "\n";
}

} // namespace playtest
