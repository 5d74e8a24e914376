// The playfield's key table, through the real input of a running game: for each of
// its dialogs (intro, help, question, end of level, game over) and for play, paused
// play and the end sequence, every key a player may press (Pause, Escape, Enter,
// Space, a letter, Alt+Q) and a click on each room button.  The score, the level,
// the play state and the pause count change only as the dialog's answer or the
// state's key rule says.  Each dialog gets the key while it is open and is then
// answered as a player would (OK, "no" to a question, Enter to the game over).
// And Alt+V's version box, which holds the room while it is up.
#include "game/app/CDriftfallApp.h"
#include "game/rooms/CGameRoom.h"
#include "app/display/CxInput.h"
#include "app/widgets/CxCommonMessageBox.h"
#include "app/widgets/CxCommonPushButton.h"
#include "platform/PlatTest.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using playtest::DialogEvent;
using playtest::DialogKind;
using playtest::DialogReply;
using playtest::PlayDriver;

namespace {

enum Input {
    PAUSE_KEY,
    ESCAPE_KEY,
    ENTER_KEY,
    SPACE_KEY,
    LETTER_KEY,
    ALT_Q,
    NEW_GAME_BUTTON,
    MENU_BUTTON,
    HELP_BUTTON,
    PAUSE_BUTTON,
    INPUT_COUNT
};
const char* const kInputNames[INPUT_COUNT] = {"Pause", "Escape",   "Enter", "Space", "a letter",
                                              "Alt+Q", "new game", "menu",  "help",  "pause button"};

void Press(PlayDriver& d, Input input)
{
    void* window = d.App()->GetHandle();
    switch (input) {
    case PAUSE_KEY:
        d.PressKey("Pause");
        break;
    case ESCAPE_KEY:
        d.PressKey("Escape");
        break;
    case ENTER_KEY:
        d.PressKey("Return");
        break;
    case SPACE_KEY:
        PlatTestPushKey(window, "Space", 1, 0, 0);
        PlatTestPushText(window, " ");
        PlatTestPushKey(window, "Space", 0, 0, 0);
        break;
    case LETTER_KEY:
        d.PressKey("K");
        break;
    case ALT_Q:
        PlatTestPushKey(window, "Left Alt", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Q", 1, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Q", 0, PLAT_TEST_ALT, 0);
        PlatTestPushKey(window, "Left Alt", 0, 0, 0);
        break;
    default:
        d.PressButton(DRIFT_BTN_NEW_GAME + (input - NEW_GAME_BUTTON));
        break;
    }
}

enum Context {
    INTRO,
    HELP,
    QUESTION,
    END_LEVEL,
    GAME_OVER,
    PLAY,
    PAUSED,
    END_SEQUENCE,
    CONTEXT_COUNT
};
const char* const kContextNames[CONTEXT_COUNT] = {"intro",     "help", "question", "end of level",
                                                  "game over", "play", "paused",   "end sequence"};
const DialogKind kContextDialogs[CONTEXT_COUNT] = {
    playtest::DLG_INTRO,     playtest::DLG_HELP,  playtest::DLG_YES_NO, playtest::DLG_END_LEVEL,
    playtest::DLG_GAME_OVER, playtest::DLG_OTHER, playtest::DLG_OTHER,  playtest::DLG_OTHER};

struct Outcome {
    int32_t score, level, state, pauses;
    bool operator==(const Outcome& o) const
    {
        return score == o.score && level == o.level && state == o.state && pauses == o.pauses;
    }
};

std::ostream& operator<<(std::ostream& os, const Outcome& o)
{
    return os << "{score " << o.score << ", level " << o.level << ", state " << o.state << ", pauses " << o.pauses
              << "}";
}

// The score a game has when the context is reached (none for the game over, whose
// table would then take the keys into its name box).
const int32_t kScore = 500;

// What the context leaves after the input and the player's answer.
Outcome Expected(Context context, Input input)
{
    const bool pauseToggle = input == PAUSE_KEY || input == PAUSE_BUTTON;
    switch (context) {
    case INTRO:
        return {0, 1, DRIFT_PLAY_READY, 0};
    case HELP:
    case QUESTION:
        return {kScore, 1, DRIFT_PLAY_PLAYING, 0};
    case END_LEVEL:
        // The bonus of one cascade; a quit from the dialog starts no next level.
        return input == ALT_Q ? Outcome{kScore + 1000, 1, DRIFT_PLAY_LEVEL_END, 0}
                              : Outcome{kScore + 1000, 2, DRIFT_PLAY_READY, 0};
    case GAME_OVER:
        return {0, 1, DRIFT_PLAY_IDLE, 0};
    case PLAY:
        return {kScore, 1, DRIFT_PLAY_PLAYING, pauseToggle ? 1 : 0};
    case PAUSED:
        return {kScore, 1, DRIFT_PLAY_PLAYING, pauseToggle ? 0 : 1};
    default:
        return {kScore, 1, DRIFT_PLAY_END_SEQUENCE, pauseToggle ? 1 : 0};
    }
}

class KeyTable {
public:
    KeyTable()
    {
        PlayDriver::Options o;
        o.seed = 21;
        m_driver.reset(new PlayDriver(o));
        m_driver->SetDialogScript([this](const DialogEvent& e) { return Answer(e); });
    }
    bool Start() { return m_driver->Start(); }
    PlayDriver& Driver() { return *m_driver; }

    Outcome Run(Context context, Input input)
    {
        PlayDriver& d = *m_driver;
        CGameRoom* room = d.Room();
        m_target = playtest::DLG_OTHER;
        m_given = false;
        // Whatever an earlier row left (a quit, pauses owed), the game starts anew.
        d.App()->m_bQuit = 0;
        while (room->GetPauseCount() < 0)
            room->AddPause();
        if (context == INTRO) {
            Aim(context, input);
            d.BeginLevel(1);
            return Take();
        }
        d.BeginLevel(1);
        EXPECT_TRUE(d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING; }, 200));
        room->GetScore().SetValue(kScore);
        Aim(context, input);
        switch (context) {
        case HELP:
            d.PressButton(DRIFT_BTN_HELP);
            break;
        case QUESTION:
            d.PressButton(DRIFT_BTN_NEW_GAME);
            break;
        case END_LEVEL:
            // One cascade: the level's end pays a bonus of 1000.
            room->StartDriftfall();
            room->EndDriftfall();
            room->GetScore().SetValue(kScore);
            room->StartEndSequence(new CBallGroup);
            room->CompleteLevel();
            break;
        case GAME_OVER:
            room->GetScore().SetValue(0);
            room->StartEndSequence(nullptr);
            room->CompleteLevel();
            break;
        case PAUSED:
            d.PressButton(DRIFT_BTN_PAUSE);
            d.Step(2);
            EXPECT_EQ(room->GetPauseCount(), 1);
            Press(d, input);
            break;
        case END_SEQUENCE:
            room->StartEndSequence(nullptr);
            Press(d, input);
            break;
        default:
            Press(d, input);
            break;
        }
        d.Step(3);
        return Take();
    }
    // The context's dialog opened and took the input.
    bool Given() const { return m_target == playtest::DLG_OTHER || m_given; }

private:
    void Aim(Context context, Input input)
    {
        m_target = kContextDialogs[context];
        m_input = input;
    }
    Outcome Take() const
    {
        const PlayDriver& d = *m_driver;
        return {d.Score(), d.Level(), d.State(), d.Room()->GetPauseCount()};
    }
    DialogReply Answer(const DialogEvent& e)
    {
        if (e.kind == m_target && !m_given) {
            m_given = true;
            Press(*m_driver, m_input);
            return {DialogReply::WAIT, ""};
        }
        switch (e.kind) {
        case playtest::DLG_YES_NO:
            return {DialogReply::NO, ""};
        case playtest::DLG_GAME_OVER:
            return {DialogReply::NAME, ""};
        default:
            return {DialogReply::OK, ""};
        }
    }

    std::unique_ptr<PlayDriver> m_driver;
    DialogKind m_target = playtest::DLG_OTHER;
    Input m_input = PAUSE_KEY;
    bool m_given = false;
};

TEST(RoomKeys, EveryKeyAndButtonInEveryDialogAndState)
{
    KeyTable table;
    ASSERT_TRUE(table.Start()) << table.Driver().Failure();
    for (int c = 0; c < CONTEXT_COUNT; c++) {
        for (int i = 0; i < INPUT_COUNT; i++) {
            const Context context = static_cast<Context>(c);
            const Input input = static_cast<Input>(i);
            SCOPED_TRACE(std::string(kContextNames[c]) + ", " + kInputNames[i]);
            const Outcome outcome = table.Run(context, input);
            EXPECT_TRUE(table.Given()) << "the dialog opened";
            EXPECT_EQ(outcome, Expected(context, input));
            EXPECT_EQ(table.Driver().App()->IsQuitting() != 0, input == ALT_Q) << "Alt+Q asks to quit";
        }
    }
    EXPECT_EQ(table.Driver().Failure(), "");
}

// While the version box is up: the passes it runs, the time they let pass, whether
// the room ever ran, and its Ok clicked after a while.
struct VersionBoxWatch {
    CGameRoom* room = nullptr;
    void* window = nullptr;
    int passes = 0;
    int32_t ticksAtOpen = -1, ticksBeforeOk = -1;
    bool roomRan = false;
};
VersionBoxWatch g_watch;
const int kPassesBeforeOk = 50;

void WatchVersionBox()
{
    auto* box = dynamic_cast<CxCommonMessageBox*>(g_pFocusObject);
    if (!box || !g_watch.room)
        return;
    if (g_watch.passes++ == 0)
        g_watch.ticksAtOpen = g_watch.room->GetPlayTicks();
    PlatAdvanceTestClock(40); // two seconds behind the box: the field would fill
    g_watch.roomRan = g_watch.roomRan || g_watch.room->GetPauseCount() <= 0;
    if (g_watch.passes == kPassesBeforeOk) {
        g_watch.ticksBeforeOk = g_watch.room->GetPlayTicks();
        for (CxDisplayObject* c = box->GetFirstChild(); c; c = c->GetNextSibling()) {
            if (dynamic_cast<CxCommonPushButton*>(c)) {
                CxPoint centre(c->GetWidth() / 2, c->GetHeight() / 2);
                c->ClientToScreen(centre);
                PlatTestPushMouseMotion(g_watch.window, centre.x, centre.y, 0);
                PlatTestPushMouseButton(g_watch.window, 1, 1, 1, centre.x, centre.y);
                PlatTestPushMouseButton(g_watch.window, 1, 0, 1, centre.x, centre.y);
            }
        }
    }
    if (g_watch.passes > 4 * kPassesBeforeOk)
        box->EndModal(); // never answered: the test fails instead of hanging
}

TEST(RoomKeys, TheVersionBoxHoldsTheRoomUntilItsOk)
{
    PlayDriver::Options o;
    o.seed = 22;
    PlayDriver d(o);
    ASSERT_TRUE(d.Start()) << d.Failure();
    ASSERT_TRUE(d.StepUntil([](PlayDriver& p) { return p.State() == DRIFT_PLAY_PLAYING; }, 200));
    g_watch = VersionBoxWatch();
    g_watch.room = d.Room();
    g_watch.window = d.App()->GetHandle();
    d.App()->AddLoopCallback(WatchVersionBox);
    PlatTestPushKey(g_watch.window, "Left Alt", 1, PLAT_TEST_ALT, 0);
    PlatTestPushKey(g_watch.window, "V", 1, PLAT_TEST_ALT, 0);
    PlatTestPushKey(g_watch.window, "V", 0, PLAT_TEST_ALT, 0);
    PlatTestPushKey(g_watch.window, "Left Alt", 0, 0, 0);
    d.Step(3);
    d.App()->RemoveLoopCallback(WatchVersionBox);
    ASSERT_GE(g_watch.passes, kPassesBeforeOk) << "the box came up";
    EXPECT_LT(g_watch.passes, 4 * kPassesBeforeOk) << "its Ok ended it";
    EXPECT_FALSE(g_watch.roomRan) << "the room was paused the whole time";
    EXPECT_EQ(g_watch.ticksBeforeOk, g_watch.ticksAtOpen) << "no playing tick behind the box";
    EXPECT_EQ(d.Room()->GetPauseCount(), 0);
    EXPECT_EQ(d.State(), DRIFT_PLAY_PLAYING);
    const int32_t ticks = d.Room()->GetPlayTicks();
    d.Step(5);
    EXPECT_GT(d.Room()->GetPlayTicks(), ticks) << "play goes on after the box";
    EXPECT_EQ(d.Failure(), "");
}

} // namespace
