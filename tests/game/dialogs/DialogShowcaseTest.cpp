// A dialog left on the window for a person to look at: with DRIFT_DIALOG_SHOWCASE
// set to a number of seconds (and a real video driver, for scripts/screenshot),
// the game-over dialog with a typed name stands over the main menu's picture for
// that long.  Skipped otherwise.
#include "tests/game/dialogs/DialogTestSupport.h"

#include "game/data/HighScoreFile.h"
#include "game/dialogs/GameOverDialog.h"

#include <chrono>
#include <cstdlib>

namespace {

using DialogShowcaseTest = dialogtest::DialogAppTest;

TEST_F(DialogShowcaseTest, GameOver)
{
    const char* seconds = std::getenv("DRIFT_DIALOG_SHOWCASE");
    if (!seconds)
        GTEST_SKIP() << "DRIFT_DIALOG_SHOWCASE is not set";
    CxSprite backdrop;
    backdrop.Load(BuildGamePath("$INSTALLPATH\\RES\\mainmenu.tga"), 1);
    backdrop.AttachTo(nullptr);
    backdrop.Show(0, 0, KIV_ANCHOR_TOPLEFT);

    HighScoreFile table;
    table.Load((m_folder / "Classic.dat").c_str());
    const struct {
        const char* name;
        int32_t score;
    } rows[] = {{"Ann", 5120}, {"Bob", 3400}, {"Cid", 2210}, {"Dee", 900}};
    for (const auto& row : rows)
        table.SetName(table.Insert(row.score), row.name);
    const int32_t rank = table.Insert(4075);
    GameOverDialog dialog(m_nFontID);
    dialog.Setup(4075, table, rank);

    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(seconds));
    RunModal(dialog, [&] { Type("Kim"); });
    dialog.SetZ(KIV_Z_TOP);
    dialog.AttachTo(nullptr);
    dialog.Show(320, 240, KIV_ANCHOR_CENTER);
    while (std::chrono::steady_clock::now() < end && !m_pApp->IsQuitting())
        m_pApp->Pump();
    dialog.Hide();
    dialog.Detach();
    backdrop.Destroy();
}

} // namespace
