// The start-game dialog: the table by the state of the mode's high-score file (none,
// short, whole), the mode's name in its three files, and its two buttons (Start
// pushes the playfield in the mode, Cancel asks the parent to close it).
#include "tests/game/dialogs/DialogTestSupport.h"

#include "game/app/CDriftfallApp.h"
#include "game/dialogs/CStartGameDialog.h"

#include <string>

namespace {

// A parent that records the notifications that reach it.
class Recorder : public CxDisplayObject {
public:
    // Does not call the base class, so a notification ends here. Both vectors grow together: index
    // i of each belongs to the same notification. The sender is not kept.
    void OnNotify(int32_t nType, CxDisplayObject*, int32_t nCode, int32_t) override
    {
        m_types.push_back(nType);
        m_codes.push_back(nCode);
    }
    std::vector<int32_t> m_types, m_codes;
};

// Copies the characters, so that the comparisons below are of contents and not of pointers.
std::string Str(const CxString& s) { return static_cast<const char*>(s); }

class CStartGameDialogTest : public dialogtest::DialogAppTest {
protected:
    // The click on Start leaves its mode in the global g_nGameMode. It goes back to 0 here so that
    // the next test in the process does not inherit a 2.
    void TearDown() override
    {
        g_nGameMode = 0;
        dialogtest::DialogAppTest::TearDown();
    }
    std::string RowName(CStartGameDialog& d, int i) { return Str(d.GetRow(i).GetNameText().GetText()); }
    std::string RowScore(CStartGameDialog& d, int i) { return Str(d.GetRow(i).GetScoreText().GetText()); }
};

TEST_F(CStartGameDialogTest, TableFollowsTheHighScoreFile)
{
    const std::string whole = gametest::HighScoreRecord("Ann", 5120) + gametest::HighScoreRecord("Bob", 3400) +
                              gametest::HighScoreRecord("Cid", 2210) + gametest::HighScoreRecord("Dee", 900) +
                              gametest::HighScoreRecord("Eve", 12);
    // One dialog goes through the cases in this order, so the last one proves that Setup also
    // takes an earlier table away. The 100 bytes keep Ann's record but cut the file before Eve's,
    // which leaves row 4 with its number, no name and a score of 0.
    const struct {
        const char* what;
        const char* bytes; // null: no file
        size_t size;
        bool title;
        const char* row0;
        const char* row4;
        const char* score4;
    } cases[] = {
        {"no file", nullptr, 0, false, nullptr, nullptr, nullptr},
        {"a whole file", whole.data(), whole.size(), true, "1. Ann", "5. Eve", "    12"},
        {"100 bytes", whole.data(), 100, true, "1. Ann", "5. ", "     0"},
        {"no file again, after a table", nullptr, 0, false, nullptr, nullptr, nullptr},
    };
    CStartGameDialog dialog(m_nFontID);
    for (const auto& c : cases) {
        // Removing a file that is not there is no error, so the first case needs no check. Without
        // this line the last case would still find the cut file.
        std::filesystem::remove(m_folder / "Puzzle.dat");
        if (c.bytes)
            kivtest::WriteBytes(m_folder / "Puzzle.dat", std::string(c.bytes, c.size));
        m_pErrors->Clear();
        dialog.Setup(1);
        EXPECT_EQ(dialog.GetTableTitle().IsShown() != 0, c.title) << c.what;
        EXPECT_EQ(dialog.GetRow(0).GetParent() == &dialog, c.title) << c.what;
        // The expected strings are null when there is no table, and comparing a std::string with a
        // null pointer is undefined.
        if (!c.title)
            continue;
        EXPECT_EQ(Str(dialog.GetTableTitle().GetText()), "HIGH SCORES");
        EXPECT_EQ(RowName(dialog, 0), c.row0) << c.what;
        EXPECT_EQ(RowName(dialog, 4), c.row4) << c.what;
        // Scores are padded on the left to six characters: 12 gets four spaces, 5120 gets two.
        EXPECT_EQ(RowScore(dialog, 4), c.score4) << c.what;
        EXPECT_EQ(RowScore(dialog, 0), "  5120") << c.what;
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(dialog.GetRow(i).GetPosition().y, 154 + 22 * i) << c.what << i;
    }
}

TEST_F(CStartGameDialogTest, ModeNamesItsHeaderRulesAndScores)
{
    // Only the first entry is filled. The zero bytes after it make up the rest of the table.
    kivtest::WriteBytes(m_folder / "Tactics.dat", gametest::HighScoreRecord("Tia", 77) + std::string(144, '\0'));
    CStartGameDialog dialog(m_nFontID);
    dialog.Setup(2);
    EXPECT_EQ(dialog.GetMode(), 2);
    ASSERT_NE(dialog.GetHeader().GetImage(), nullptr) << "hdr_Tactics.tga";
    EXPECT_EQ(dialog.GetHeader().GetPosition().x, 50);
    EXPECT_TRUE(dialog.GetInstructionText().IsShown());
    EXPECT_FALSE(Str(dialog.GetInstructionText().GetText()).empty()) << "from Tactics.ini";
    EXPECT_EQ(RowName(dialog, 0), "1. Tia");
    EXPECT_TRUE(m_pErrors->Reports().empty());
}

TEST_F(CStartGameDialogTest, StartPushesThePlayfieldInTheModeAndCancelAsksToClose)
{
    Recorder parent;
    parent.Create(0, 0, 640, 480, nullptr, 0);
    parent.AttachTo(nullptr);
    parent.Show(0, 0, KIV_ANCHOR_TOPLEFT);
    CStartGameDialog dialog(m_nFontID);
    dialog.Setup(2);
    dialog.AttachTo(&parent);
    dialog.Show(340, 40, KIV_ANCHOR_TOPLEFT);

    // The handler is called directly, without events or a pass of the loop, so its effects can be
    // checked on the next line. The sender's address tells the dialog which button it was.
    dialog.OnNotify(KIV_NOTIFY_BUTTON, &dialog.GetCancelButton(), KIV_BN_CLICKED, 0);
    ASSERT_EQ(parent.m_types.size(), 1u);
    EXPECT_EQ(parent.m_types[0], DRIFT_NOTIFY_CLOSE_DIALOG);
    EXPECT_EQ(m_pApp->GetPendingRoom(), nullptr);

    dialog.OnNotify(KIV_NOTIFY_BUTTON, &dialog.GetStartButton(), KIV_BN_PRESSED, 0);
    EXPECT_EQ(m_pApp->PeekRoom(), 0) << "only a click starts";
    dialog.OnNotify(KIV_NOTIFY_BUTTON, &dialog.GetStartButton(), KIV_BN_CLICKED, 0);
    EXPECT_EQ(g_nGameMode, 2);
    EXPECT_EQ(m_pApp->PeekRoom(), 1);
    EXPECT_EQ(parent.m_types.size(), 1u) << "Start asks nothing of the parent";
    // A type the dialog does not handle, with no sender. It becomes the second record, after
    // Cancel's close request, hence index 1 below.
    dialog.OnNotify(KIV_NOTIFY_SCROLLBAR, nullptr, 7, 0);
    ASSERT_EQ(parent.m_types.size(), 2u) << "other types go to the parent";
    EXPECT_EQ(parent.m_codes[1], 7);
    // Both objects live on the stack, so they leave the display tree before they go out of scope,
    // the child before its parent.
    dialog.Hide();
    dialog.Detach();
    parent.Hide();
    parent.Detach();
}

} // namespace
