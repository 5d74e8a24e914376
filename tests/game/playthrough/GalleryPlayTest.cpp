// The playfield's screens for a person to look at: with DRIFT_GALLERY_DIR set (see
// scripts/gallery), games played by the driver's bot are pictured mid-game, during
// a cascade, at the end-of-level dialog and at the game-over dialog with its name
// box, as PPM pictures in that folder.  Skipped otherwise.
#include "game/app/CDriftfallApp.h"
#include "game/app/CFader.h"
#include "game/app/FadeBlend.h"
#include "game/dialogs/EndLevelDialog.h"
#include "game/dialogs/GameOverDialog.h"
#include "game/play/ColoredBall.h"
#include "game/play/RockField.h"
#include "game/rooms/CGameRoom.h"
#include "app/display/CxInput.h"
#include "platform/PlatTest.h"
#include "tests/support/FrameFile.h"
#include "tests/support/PlayDriver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

using playtest::PlayDriver;

namespace {

using apptest::WriteFrame;

// A shown object of that class in the tree under the object.
template <class T>
T* FindShown(CxDisplayObject* o)
{
    for (CxDisplayObject* c = o ? o->GetFirstChild() : nullptr; c; c = c->GetNextSibling()) {
        T* t = dynamic_cast<T*>(c);
        if (t && t->IsShown())
            return t;
        if (T* below = FindShown<T>(c))
            return below;
    }
    return nullptr;
}

struct Gallery {
    std::string dir;
    PlayDriver* driver = nullptr;
    std::set<std::string> taken;
    int cascadePasses = -1, endLevelPasses = 0, gameOverPasses = 0;

    void Take(const std::string& name)
    {
        if (taken.count(name) == 0 && WriteFrame(driver->App()->GetHandle(), dir + name))
            taken.insert(name);
    }
};
Gallery g_gallery;

// Every pass, in modal loops too: the pictures as their moments come.
void GalleryPass()
{
    Gallery& g = g_gallery;
    if (!g.driver || !g.driver->Room())
        return;
    const int32_t state = g.driver->State();
    if (state == DRIFT_PLAY_PLAYING && g.driver->Tick() >= 300)
        g.Take("09-playfield.ppm");
    // A frozen ball while the debris of a broken one still flies.
    if (state == DRIFT_PLAY_PLAYING && g.driver->Room()->GetRockField() &&
        g.driver->Room()->GetRockField()->GetRocks().GetCount() >= 5) {
        for (CxListNode<ColoredBall*>* n = g.driver->Room()->GetBalls().GetHead(); n; n = n->m_pNext)
            if (n->m_Data->IsFrozen()) {
                g.Take("14-frozen-debris.ppm");
                break;
            }
    }
    // A few passes into the first cascade.
    if (g.cascadePasses < 0 && state == DRIFT_PLAY_CASCADE)
        g.cascadePasses = 0;
    if (g.cascadePasses >= 0 && ++g.cascadePasses == 8)
        g.Take("10-cascade.ppm");
    if (FindShown<EndLevelDialog>(g_pRootObject) && ++g.endLevelPasses == 3)
        g.Take("11-end-level.ppm");
    // A fade runs its own modal loop: the clock moves a millisecond a pass, and the
    // picture is taken half way from the playfield to white.
    if (CFader* fader = FindShown<CFader>(g_pRootObject)) {
        PlatAdvanceTestClock(1);
        ST_BLIT_EFFECT fx;
        fader->GetEffect(&fx);
        if (FadeLevel(fx.c) <= 130)
            g.Take("13-fade.ppm");
    }
    if (GameOverDialog* over = FindShown<GameOverDialog>(g_pRootObject)) {
        ++g.gameOverPasses;
        if (!over->GetPlayerName().IsEmpty() || g.gameOverPasses == 4)
            g.Take("12-game-over.ppm");
    }
}

TEST(PlayGallery, Gallery)
{
    const char* dir = std::getenv("DRIFT_GALLERY_DIR");
    if (!dir)
        GTEST_SKIP() << "DRIFT_GALLERY_DIR is not set";
    g_gallery = Gallery();
    g_gallery.dir = std::string(dir) + "/";
    const struct {
        int32_t mode;
        uint32_t seed;
        int clickEvery;   // ticks between the bot's clicks
        const char* last; // the game's last picture
    } games[] = {
        {0, 7, 5, "10-cascade.ppm"},       // a quick Classic player filling the meter: the "DRIFTFALL!!" cascade
        {1, 9, 5, "14-frozen-debris.ppm"}, // Puzzle: frozen balls from the start, debris of every cleared group
        {2, 5, 5, "11-end-level.ppm"},     // a Tactics meter win
        {0, 3, 150, "12-game-over.ppm"}};  // a slow player losing a Classic game with points
    for (const auto& game : games) {
        PlayDriver::Options o;
        o.mode = game.mode;
        o.seed = game.seed;
        std::unique_ptr<PlayDriver> d(new PlayDriver(o));
        ASSERT_TRUE(d->Start()) << d->Failure();
        g_gallery.driver = d.get();
        d->App()->AddLoopCallback(GalleryPass);
        d->PlayLevel(5 * 60 * 25, true, game.clickEvery);
        const std::string last = game.last;
        d->StepUntil([&](PlayDriver&) { return g_gallery.taken.count(last) == 1; }, 3000);
        d->App()->RemoveLoopCallback(GalleryPass);
        g_gallery.driver = nullptr;
    }
    // The playfield faded out to white, as leaving it does in full screen.
    {
        PlayDriver::Options o;
        o.seed = 11;
        std::unique_ptr<PlayDriver> d(new PlayDriver(o));
        ASSERT_TRUE(d->Start()) << d->Failure();
        g_gallery.driver = d.get();
        d->App()->AddLoopCallback(GalleryPass);
        d->PlayLevel(300, true, 5);
        FadeOut(0xFFFFFF, d->Room());
        d->App()->RemoveLoopCallback(GalleryPass);
        g_gallery.driver = nullptr;
    }
    for (const char* name : {"09-playfield.ppm", "10-cascade.ppm", "11-end-level.ppm", "12-game-over.ppm",
                             "13-fade.ppm", "14-frozen-debris.ppm"})
        EXPECT_EQ(g_gallery.taken.count(name), 1u) << name;
}

} // namespace
