// The game's dialogs on a headless game application with the run folder's
// pictures and font: the shared frame picture's lifetime, the yes/no key table,
// the answer reset for every question, and each dialog's layout and texts, opened
// modally and closed by its button or keys.
#include "tests/game/dialogs/DialogTestSupport.h"
#include "tests/support/AppTestUtil.h"

#include "game/data/HighScoreFile.h"
#include "game/dialogs/CCreditsDialog.h"
#include "game/dialogs/COptionsDialog.h"
#include "game/dialogs/CommonDialog.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/dialogs/HelpDialog.h"
#include "game/dialogs/IntroDialog.h"
#include "game/dialogs/YesNoDialog.h"
#include "game/play/CHighScore.h"
#include "app/display/CxInput.h"

#include <memory>
#include <string>

namespace {

using dialogtest::DialogAppTest;

std::string Text(const CxDrawText& text) { return static_cast<const char*>(text.GetText()); }

// Gives position and size as one string, such as "20,80 240x100", so a failed comparison shows all
// four numbers. The position is relative to the object's parent, not to the screen.
std::string Place(const CxDisplayObject& o)
{
    const CxPoint p = o.GetPosition();
    return std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(o.Width()) + "x" +
           std::to_string(o.Height());
}

class GameDialogTest : public DialogAppTest {
protected:
    // The dialogs' text look: the game font at 24, purple with a white shadow.
    void ExpectDialogText(const CxDrawText& text, uint32_t flags)
    {
        // The font is compared by address: the text must use the very object registered under the
        // fixture's font ID. The expected colours go through MakeScreenColor because the text
        // holds them in the screen's format.
        EXPECT_EQ(text.GetFont(), FindFont(m_nFontID));
        EXPECT_EQ(text.GetTextSize(), 24);
        EXPECT_EQ(uint32_t(text.GetTextColor()), m_pApp->MakeScreenColor(95, 78, 170));
        EXPECT_EQ(uint32_t(text.GetShadowColor()), m_pApp->MakeScreenColor(255, 255, 255));
        EXPECT_EQ(text.GetTextFlags(), flags);
    }
    // Compares what two texts would show, property by property. Places are relative to each text's
    // own parent, so the model's row need not be attached or stand where the tested row stands.
    static void ExpectSameText(const CxDrawText& text, const CxDrawText& model)
    {
        EXPECT_EQ(Text(text), Text(model));
        EXPECT_EQ(Place(text), Place(model));
        EXPECT_EQ(text.GetFont(), model.GetFont());
        EXPECT_EQ(text.GetTextSize(), model.GetTextSize());
        EXPECT_EQ(text.GetTextColor(), model.GetTextColor());
        EXPECT_EQ(text.GetShadowColor(), model.GetShadowColor());
        EXPECT_EQ(text.GetTextFlags(), model.GetTextFlags());
    }
};

TEST_F(GameDialogTest, TheFramePictureIsLoadedOnceAndFreedWithTheLastDialog)
{
    EXPECT_EQ(CommonDialog::GetFramePicture(), nullptr);
    // The dialogs are held by pointers so that the test chooses when each one dies. The first
    // constructor loads the picture, and the second must find the same address.
    auto first = std::make_unique<IntroDialog>(m_nFontID);
    CxDrawSurface* frame = CommonDialog::GetFramePicture();
    ASSERT_NE(frame, nullptr);
    auto second = std::make_unique<YesNoDialog>(m_nFontID);
    EXPECT_EQ(CommonDialog::GetFramePicture(), frame);
    EXPECT_EQ(CommonDialog::GetLiveCount(), 2);
    for (CommonDialog* d : {static_cast<CommonDialog*>(first.get()), static_cast<CommonDialog*>(second.get())}) {
        EXPECT_EQ(d->GetImage(), frame);
        EXPECT_TRUE(d->IsImageBorrowed());
        EXPECT_EQ(d->Width(), 280);
        EXPECT_EQ(d->Height(), 320);
        // The transparent colour is taken from the picture's own top left pixel.
        EXPECT_EQ(uint32_t(d->GetColorKey()), frame->GetPixel(0, 0));
    }
    first.reset();
    EXPECT_EQ(CommonDialog::GetFramePicture(), frame) << "the other dialog still shows it";
    EXPECT_EQ(second->GetImage(), frame);
    // Reads through the pointer saved at the start, so the picture itself must have outlived the
    // dialog that loaded it. After the next reset that pointer must not be followed any more.
    EXPECT_EQ(frame->GetWidth(), 280);
    second.reset();
    EXPECT_EQ(CommonDialog::GetFramePicture(), nullptr);
    EXPECT_EQ(CommonDialog::GetLiveCount(), 0);
    EXPECT_EQ(g_nErrorCount, 0);
}

// Exposes the end mark so that one dialog can take a key after another.
class ArmedYesNo : public YesNoDialog {
public:
    using YesNoDialog::YesNoDialog;
    // Clears only the end mark. The answer stays, which the key table relies on to tell a key that
    // sets no from one that leaves the answer alone.
    void Rearm() { m_bEndModal = 0; }
};

TEST_F(GameDialogTest, YesNoKeyTable)
{
    // Since each row starts from a yes, an answer of 0 means the key itself said no, as for 'n'
    // and 27. The three large codes end the dialog but keep the earlier yes, while 13 and 'x'
    // change nothing and go on to the parent.
    struct Case {
        int32_t key;
        int32_t answer; // after an earlier yes
        bool ends, toParent;
    } const cases[] = {
        {'Y', 1, true, false},        {'y', 1, true, false}, {'N', 0, true, false},        {'n', 0, true, false},
        {27, 0, true, false},         {13, 1, false, true},  {0x10000051, 1, true, false}, {0x10000071, 1, true, false},
        {0x10000104, 1, true, false}, {'x', 1, false, true},
    };
    apptest::Recorder room;
    room.Create(0, 0, 640, 480, g_pRootObject, 9);
    ArmedYesNo dialog(m_nFontID);
    dialog.AttachTo(&room);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // The order matters: 'y' sets the answer to 1 and ends the dialog, Rearm lifts the end
        // mark, and clearing the shared event list leaves only what the tested key causes. For 'x'
        // that gives answer 1, not ended, one event.
        dialog.OnKeyDown('y', 1);
        dialog.Rearm();
        apptest::Events().clear();
        dialog.OnKeyDown(c.key, 1);
        EXPECT_EQ(dialog.GetAnswer(), c.answer);
        EXPECT_EQ(dialog.IsModalEnded() != 0, c.ends);
        EXPECT_EQ(apptest::Events().size(), c.toParent ? 1u : 0u);
    }
    dialog.Detach();
}

TEST_F(GameDialogTest, YesNoAnswersByItsButtonsAndEveryQuestionStartsAtNo)
{
    YesNoDialog dialog(m_nFontID);
    dialog.SetQuestion("Are you sure you want to start a new game?");
    EXPECT_EQ(Text(dialog.GetQuestion()), "Are you sure you want to start a new game?");
    EXPECT_EQ(Place(dialog.GetQuestion()), "20,80 240x100");
    ExpectDialogText(dialog.GetQuestion(), 0xC9);
    EXPECT_EQ(Place(dialog.GetYesButton()), "175,272 80x34");
    EXPECT_EQ(Place(dialog.GetNoButton()), "47,271 100x34");

    // RunModal calls the input on its second pass, when the dialog is already shown and modal, and
    // returns after it has closed. The answer can still be read then, because closing does not
    // reset it.
    RunModal(dialog, [&] { ClickCentre(dialog.GetYesButton()); });
    EXPECT_EQ(dialog.GetAnswer(), 1);
    RunModal(dialog, [&] { ClickCentre(dialog.GetNoButton()); });
    EXPECT_EQ(dialog.GetAnswer(), 0);
    RunModal(dialog, [&] { Type("y"); });
    EXPECT_EQ(dialog.GetAnswer(), 1);

    // Alt+Q after that yes: the dialog ends with no, and the program quits.
    dialog.SetQuestion("Are you sure you want to exit to the main menu?");
    // The run before left the answer at 1, so the 0 below can only come from the reset at the
    // start of a question. This run comes last because the application is quitting after it.
    const int passes = RunModal(dialog, [&] { Key("Q", PLAT_TEST_ALT); });
    // RunModal ends a dialog that is still open after 300 passes, so a smaller count means that
    // the input closed it.
    EXPECT_LT(passes, 300);
    EXPECT_EQ(dialog.GetAnswer(), 0);
    EXPECT_TRUE(m_pApp->IsQuitting());
}

TEST_F(GameDialogTest, IntroShowsTheLevelsThumbnailAndTextAndEndsByOk)
{
    IntroDialog dialog(m_nFontID);
    dialog.Setup("thumb_quake.tga", "Shake the field with the quake ball.");
    EXPECT_EQ(Text(dialog.GetText()), "Shake the field with the quake ball.");
    EXPECT_EQ(Place(dialog.GetText()), "24,60 230x86");
    ExpectDialogText(dialog.GetText(), 0xC9);
    EXPECT_TRUE(dialog.GetThumbnail().IsShown());
    EXPECT_EQ(dialog.GetThumbnail().GetPosition().x, 82);
    EXPECT_EQ(dialog.GetThumbnail().GetPosition().y, 145);

    // The point is (215, 289) in the dialog, the middle of an 80x34 button at (175, 272).
    const int passes = RunModal(dialog, [&] { Click(dialog, 175 + 40, 272 + 17); });
    EXPECT_LT(passes, 300) << "OK ended it";
    EXPECT_FALSE(m_pApp->IsQuitting());

    // The same dialog is set up again, so the thumbnail of the first call has to be hidden. An
    // empty name must not count as a failed load either, as the error count shows.
    dialog.Setup("", "No picture this time.");
    EXPECT_FALSE(dialog.GetThumbnail().IsShown());
    EXPECT_EQ(Text(dialog.GetText()), "No picture this time.");
    EXPECT_EQ(g_nErrorCount, 0);
}

TEST_F(GameDialogTest, HelpKeepsTheLastTextForAnEmptyOneAndIgnoresEscape)
{
    HelpDialog dialog(m_nFontID);
    dialog.SetHelpText("");
    EXPECT_EQ(Text(dialog.GetText()), "");
    // An empty text given to a fresh dialog attaches nothing. Later, an empty text leaves the
    // previous one standing.
    EXPECT_EQ(dialog.GetText().GetParent(), nullptr) << "no text object the first time";
    dialog.SetHelpText("Click groups of three or more.");
    dialog.SetHelpText("");
    EXPECT_EQ(Text(dialog.GetText()), "Click groups of three or more.");
    EXPECT_EQ(Place(dialog.GetText()), "24,70 230x190");
    EXPECT_EQ(dialog.GetText().GetZ(), KIV_Z_BOTTOM);
    ExpectDialogText(dialog.GetText(), 0xCC);

    // Esc is not one of its keys; the OK button ends it.
    int passes = 0;
    // Both inputs are queued in the same pass, the key before the click.
    passes = RunModal(dialog, [&] {
        Key("Escape");
        Click(dialog, 215, 289);
    });
    EXPECT_LT(passes, 300);
    EXPECT_GE(passes, 5) << "the key did not end it, the click did";
}

TEST_F(GameDialogTest, EndLevelShowsThreeLinesAndEndsOnAltF4)
{
    EndLevelDialog dialog(m_nFontID);
    dialog.SetScores(1250, 300, 1550);
    const char* const texts[] = {"Level points: 1250", "Driftfall bonus: 300", "TOTAL POINTS: 1550"};
    // The expected height comes from the font at size 24, so the check follows the font file and
    // not a fixed number.
    const int32_t line = FindFont(m_nFontID)->GetHeight(24);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(Text(dialog.GetLine(i)), texts[i]);
        EXPECT_EQ(Place(dialog.GetLine(i)), "50," + std::to_string(90 + 30 * i) + " 180x" + std::to_string(line));
        ExpectDialogText(dialog.GetLine(i), 0x40);
    }
    const int passes = RunModal(dialog, [&] { Key("F4", PLAT_TEST_ALT); });
    EXPECT_LT(passes, 300);
    EXPECT_TRUE(m_pApp->IsQuitting());
}

TEST_F(GameDialogTest, GameOverShowsTheTableAndTakesTheNameUntilEnter)
{
    HighScoreFile table;
    // The test writes no Classic.dat, so Load has to succeed without the file and give a table
    // with no scores.
    ASSERT_EQ(table.Load((m_folder / "Classic.dat").c_str()), 0);
    for (int32_t s : {500, 400, 300})
        table.Insert(s);
    // Ranks count from 0: 450 goes between 500 and 400, so its rank is 1. The 400 and the 300 move
    // down one row, and the fifth stays at 0.
    const int32_t rank = table.Insert(450);
    ASSERT_EQ(rank, 1);

    GameOverDialog dialog(m_nFontID);
    dialog.Setup(450, table, rank);
    EXPECT_EQ(Text(dialog.GetScoreText()), "Final score: 450");
    EXPECT_EQ(Place(dialog.GetScoreText()), "20,60 260x60");
    ExpectDialogText(dialog.GetScoreText(), 0x4C);
    const char* const names[] = {"1. ", "2. ", "3. ", "4. ", "5. "};
    const char* const scores[] = {"   500", "   450", "   400", "   300", "     0"};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(Place(dialog.GetRow(i)), "20," + std::to_string(100 + 32 * i) + " 300x32");
        EXPECT_EQ(Text(dialog.GetRow(i).GetNameText()), names[i]);
        EXPECT_EQ(Text(dialog.GetRow(i).GetScoreText()), scores[i]);
        // The rows are the high-score row of the start dialogs, filled by SetEntry.
        CHighScore row;
        // A fresh row serves as the model. SetEntry takes the index from 0, while the text shows
        // it from 1.
        row.SetEntry(i, table.GetName(i), table.GetScore(i));
        ExpectSameText(dialog.GetRow(i).GetNameText(), row.GetNameText());
        ExpectSameText(dialog.GetRow(i).GetScoreText(), row.GetScoreText());
    }
    // The box is a child of the new score's row, so its place counts from that row. Row 1 stands
    // at (20, 132), which puts the box at (40, 132) in the dialog.
    EXPECT_EQ(dialog.GetNameBox().GetParent(), &dialog.GetRow(1));
    EXPECT_EQ(Place(dialog.GetNameBox()), "20,0 135x32");
    EXPECT_TRUE(dialog.GetNameBox().IsShown());

    const CxDisplayObject* focus = nullptr;
    RunModal(dialog, [&] {
        // The focus is noted while the dialog is open, because RunModal hides and detaches it
        // before it returns.
        focus = g_pFocusObject;
        Type("Kim");
        // With "Kim" already in the box, 13 of these 22 characters still fit. The text is cut at
        // the limit and not refused as a whole.
        Type("-the-long-named-player");
        Key("Return");
    });
    EXPECT_EQ(focus, &dialog.GetNameBox()) << "typing goes straight into the name box";
    EXPECT_EQ(std::string(dialog.GetPlayerName()), "Kim-the-long-nam") << "16 characters at most";

    // A score that did not enter: no name box; Esc ends it, with the empty name.
    dialog.Setup(10, table, -1);
    EXPECT_FALSE(dialog.GetNameBox().IsShown());
    const int passes = RunModal(dialog, [&] { Key("Escape"); });
    EXPECT_LT(passes, 300);
    EXPECT_FALSE(m_pApp->IsQuitting());
}

TEST_F(GameDialogTest, CreditsShowTheirOwnPictureAndEndOnAnyKeyOrClick)
{
    // This second dialog keeps the shared frame picture alive, so the test can see that the
    // credits replace only their own image and leave the shared one alone.
    auto other = std::make_unique<YesNoDialog>(m_nFontID);
    CCreditsDialog credits(m_nFontID);
    EXPECT_EQ(credits.LoadCredits(), 0);
    EXPECT_NE(credits.GetImage(), CommonDialog::GetFramePicture());
    EXPECT_FALSE(credits.IsImageBorrowed());
    EXPECT_EQ(other->GetImage(), CommonDialog::GetFramePicture()) << "the shared picture stays";

    // The point is not taken from any button, since a click anywhere on the credits should do.
    EXPECT_LT(RunModal(credits, [&] { Click(credits, 100, 100); }), 300);
    EXPECT_LT(RunModal(credits, [&] { Type("a"); }), 300);
    EXPECT_FALSE(m_pApp->IsQuitting());

    apptest::Recorder room;
    room.Create(0, 0, 640, 480, g_pRootObject, 9);
    credits.AttachTo(&room);
    apptest::Events().clear();
    credits.OnKeyDown('a', 1);
    credits.OnKeyDown(0x10000071, 1);
    // Two keys went in and one event came out: 'a' is code 97 and reaches the parent as "key97",
    // while the second key stops at the dialog.
    ASSERT_EQ(apptest::Events().size(), 1u) << "a quit key does not go to the parent";
    EXPECT_EQ(apptest::Events()[0].what, "key97");
    EXPECT_TRUE(credits.IsModalEnded());
    credits.Detach();
    EXPECT_EQ(g_nErrorCount, 0);
}

// The options' volume bars stand inside the frame (its white inner line runs 8
// pixels in from the edge), and their two ends do not look alike: one lowers, one
// raises.
TEST_F(GameDialogTest, TheVolumeBarsStandInsideTheFrameWithEndsThatDiffer)
{
    COptionsDialog options(m_nFontID);
    ASSERT_EQ(options.Width(), 280);
    for (CxHorizontalScrollBar* bar : {&options.GetMusicBar(), &options.GetEffectsBar()}) {
        const CxButton* dec = bar->GetDecButton();
        const CxButton* inc = bar->GetIncButton();
        ASSERT_TRUE(dec && inc && dec->GetImage() && inc->GetImage());
        // The end buttons are placed relative to their bar and the bar relative to the dialog, so
        // the sum is the x within the dialog.
        EXPECT_GE(bar->GetPosition().x + dec->GetPosition().x, 8);
        // The sum less one is the button's last pixel column. With a width of 280 it must stay
        // below 272.
        EXPECT_LT(bar->GetPosition().x + inc->GetPosition().x + inc->Width() - 1, options.Width() - 8)
            << "the raising end inside the frame";
        int differ = 0;
        // Compares the two faces pixel by pixel at equal coordinates and counts the differences.
        // More than 10 are asked for, so that a few stray pixels do not pass as a different face.
        for (int32_t y = 0; y < dec->Height(); y++)
            for (int32_t x = 0; x < dec->Width(); x++)
                differ += dec->GetImage()->GetPixel(x, y) != inc->GetImage()->GetPixel(x, y) ? 1 : 0;
        EXPECT_GT(differ, 10) << "the two ends show different faces";
    }
}

} // namespace

namespace {

TEST_F(GameDialogTest, WithoutItsFramePictureADialogIsEmptyButStillRunsAndEnds)
{
    UnregisterImageFilter("*"); // no picture can be read now
    {
        // The inner block destroys this dialog before the filter returns. The live count is then
        // 0, and the dialog built afterwards is a first one again.
        YesNoDialog dialog(m_nFontID);
        EXPECT_EQ(CommonDialog::GetFramePicture(), nullptr);
        EXPECT_EQ(dialog.GetImage(), nullptr);
        EXPECT_EQ(dialog.Width(), 0);
        EXPECT_EQ(dialog.Height(), 0);
        EXPECT_GT(g_nErrorCount, 0) << "the missing picture was reported";
        g_nErrorCount = 0;
        dialog.SetQuestion("Are you sure you want to clear the high scores?");
        int passes = RunModal(dialog, [&] { Type("y"); });
        EXPECT_LT(passes, 300);
        // The input goes in on the second pass, so fewer passes would mean that the dialog closed
        // before the key was sent.
        EXPECT_GE(passes, 2) << "it ran";
        EXPECT_EQ(dialog.GetAnswer(), 1);
    }
    EXPECT_EQ(CommonDialog::GetLiveCount(), 0);
    RegisterImageFilter(".tga", LoadTarga, nullptr);
    IntroDialog later(m_nFontID);
    // A failed load is not remembered: once the filter is back, the next constructor tries the
    // file again.
    EXPECT_NE(CommonDialog::GetFramePicture(), nullptr) << "the next first dialog loads it again";
}

} // namespace
