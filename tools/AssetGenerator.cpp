/*
 * Builds the runnable game folder: it copies the settings, rules, script and font, then paints the
 * pictures and synthesises the sounds listed in the asset tables. Run fixes the order, since the
 * painters need the opened font and the playfield geometry. MakePictures first paints three large
 * parents (main menu, playfield frame, dialog frame) into members, and Paint then cuts buttons,
 * labels and headers out of them, chosen by file name. A failing step prints a message through
 * Fail and ends the run; whatever was written before it stays in place.
 */
#include "AssetGenerator.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "AssetList.h"
#include "BallPainter.h"
#include "DialogPainter.h"
#include "IniFile.h"
#include "MenuPainter.h"
#include "SoundBank.h"
#include "TgaWriter.h"
#include "WavWriter.h"

// create_directory returns false for a folder that already exists, so its result is ignored and
// is_directory decides; a second run into the same folder therefore works. One level is created
// per call, so the parent must exist.
bool MakeFolder(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directory(path, error);
    return std::filesystem::is_directory(path, error);
}

bool CopyFile(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    std::ofstream out(to, std::ios::binary | std::ios::trunc);
    // Inserting a stream buffer that yields no characters sets failbit, so an empty source file
    // counts as a failed copy.
    out << in.rdbuf();
    return bool(out);
}

// Returns false in all cases, so a caller can report and leave in one return statement.
static bool Fail(const std::string& what)
{
    std::fprintf(stderr, "assetgen: %s\n", what.c_str());
    return false;
}

bool AssetGenerator::Run()
{
    if (!m_font.Open(m_paths.font))
        return Fail("cannot open the font " + m_paths.font);
    // The output folder comes first, because MakeFolder cannot create RES or CONFIG under a
    // missing parent.
    if (!MakeFolder(m_paths.out) || !MakeFolder(m_paths.out + "/RES") || !MakeFolder(m_paths.out + "/CONFIG"))
        return Fail("cannot create " + m_paths.out);
    // m_field has to be filled before MakePictures, which paints the playfield frame and the level
    // backgrounds from it.
    if (!ReadPlayfield(m_paths.data + "/CONFIG/polydata.ini", "Classic", m_field))
        return Fail("cannot read the structures of " + m_paths.data + "/CONFIG/polydata.ini");
    return CopyDataFiles() && MakePictures() && MakeSounds();
}

bool AssetGenerator::CopyDataFiles()
{
    const char* files[] = {"Driftfall.ini",      "startup.lua",       "CONFIG/polydata.ini",
                           "CONFIG/Classic.ini", "CONFIG/Puzzle.ini", "CONFIG/Tactics.ini"};
    for (const char* f : files)
        if (!CopyFile(m_paths.data + "/" + f, m_paths.out + "/" + f))
            return Fail(std::string("cannot copy ") + f);
    // The font gets this fixed name whatever the source file is called; ContactSheet::Write opens
    // it under the same name.
    if (!CopyFile(m_paths.font, m_paths.out + "/RES/pakenham.ttf"))
        return Fail("cannot copy the font");
    if (!CopyFile(m_paths.fontLicence, m_paths.out + "/RES/pakenham-copyright.txt"))
        return Fail("cannot copy the font licence");
    return true;
}

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
static std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Matches the start of the name and gives BallPainter's colour number, or -1 if nothing matches.
// "black" is a second name for the end ball colour: "blackrock1.tga" matches entry 7 and returns
// 5, as "endball.tga" does.
static int ColourIndex(const std::string& name)
{
    const char* names[] = {"white", "blue", "green", "yellow", "red", "end", "eq", "black"};
    for (int i = 0; i < 8; ++i)
        if (name.compare(0, std::strlen(names[i]), names[i]) == 0)
            return i == 7 ? 5 : i;
    return -1;
}

// The first matching test wins, so exact names must stand above the substring and prefix tests
// that would also accept them. The positions passed for buttons and headers repeat those of kCuts
// in AssetList.h; change both together, or a cut no longer fits its parent.
Image AssetGenerator::Paint(const std::string& path)
{
    MenuPainter menu(m_font);
    DialogPainter dlg(m_font);
    std::string n = Base(path);
    if (n == "title_screen.tga")
        return menu.Title();
    if (n == "mainmenu.tga")
        return m_mainMenu;
    if (n == "sky.tga")
        return menu.SkyPanorama();
    if (n == "mountains.tga")
        return menu.Mountains();
    // The width is that of one frame: 130 here becomes the 390 of the table, for three frames side
    // by side.
    if (n == "exit.tga")
        return menu.MenuButton(m_mainMenu, 8, 360, 130, 44, "Exit", -1);
    if (n == "options.tga")
        return menu.MenuButton(m_mainMenu, 151, 350, 140, 44, "Options", -1);
    if (n == "classic_btn.tga")
        return menu.MenuButton(m_mainMenu, 51, 112, 200, 52, "Classic", 1);
    if (n == "puzzle_btn.tga")
        return menu.MenuButton(m_mainMenu, 77, 176, 200, 52, "Puzzle", 3);
    if (n == "tactics_btn.tga")
        return menu.MenuButton(m_mainMenu, 65, 241, 200, 52, "Tactics", 4);
    if (n == "gamemenu.tga")
        return m_gameMenu;
    if (n == "Classic.tga" || n == "Puzzle.tga" || n == "Tactics.tga")
        return menu.ModeLabel(m_gameMenu, n.substr(0, n.size() - 4));
    if (n == "newgame.tga")
        return menu.PlayButton(m_gameMenu, 26, 377, 110, 38, 0, "New game");
    if (n == "menubtn.tga")
        return menu.PlayButton(m_gameMenu, 32, 424, 34, 34, 1, "");
    if (n == "pause.tga")
        return menu.PlayButton(m_gameMenu, 68, 425, 32, 32, 2, "");
    if (n == "help.tga")
        return menu.PlayButton(m_gameMenu, 102, 424, 34, 34, 3, "");
    if (n == "scorenums.tga")
        return menu.ScoreDigits();
    if (n == "meterfull.tga")
        return menu.MeterFull();
    if (n == "bg_night.tga")
        return ScenePainter::Background(SkyMood::Night, m_field);
    if (n == "bg_predawn.tga")
        return ScenePainter::Background(SkyMood::Predawn, m_field);
    if (n == "bg_dawn.tga")
        return ScenePainter::Background(SkyMood::Dawn, m_field);
    if (n == "bg_morning.tga")
        return ScenePainter::Background(SkyMood::Morning, m_field);
    // The thumbnails are tested before the balls because "thumb_colorball.tga" also contains
    // "ball.tga" and would be painted as a ball of colour -1.
    if (n == "thumb_endballs.tga")
        return dlg.Thumb(m_dialog, 0);
    if (n == "thumb_quake.tga")
        return dlg.Thumb(m_dialog, 1);
    if (n == "thumb_colorball.tga")
        return dlg.Thumb(m_dialog, 2);
    if (n == "thumb_frozen.tga")
        return dlg.Thumb(m_dialog, 3);
    if (n.find("ball.tga") != std::string::npos)
        return BallPainter::Ball(ColourIndex(n), 20, false);
    // Has to precede the general "large.tga" test: the end ball has radius 45 (a 180x90 strip),
    // the others 27 (108x54).
    if (n == "endlarge.tga")
        return BallPainter::Ball(5, 45, true);
    if (n.find("large.tga") != std::string::npos)
        return BallPainter::Ball(ColourIndex(n), 27, true);
    if (n.find("rock") != std::string::npos) {
        bool first = n.find("rock1") != std::string::npos;
        return BallPainter::Chip(ColourIndex(n), first ? 10 : 8, first ? 0 : 1);
    }
    if (n == "commondialog.tga")
        return m_dialog;
    if (n == "okbtn.tga")
        return dlg.Button(m_dialog, 175, 272, 80, 34, "OK");
    if (n == "cancelbtn.tga")
        return dlg.Button(m_dialog, 47, 271, 100, 34, "Cancel");
    if (n == "startbtn.tga")
        return dlg.Button(m_dialog, 163, 271, 92, 34, "Start");
    if (n == "creditsbtn.tga")
        return dlg.Button(m_dialog, 86, 204, 108, 34, "Credits");
    if (n == "clearbtn.tga")
        return dlg.Button(m_dialog, 35, 155, 210, 34, "Clear high scores");
    if (n == "screentoggle.tga")
        return dlg.ScreenToggle(m_dialog);
    if (n == "scrollbtn.tga")
        return dlg.ScrollButton(false);
    if (n == "scrollbtn_plus.tga")
        return dlg.ScrollButton(true);
    if (n == "musicvol_thumb.tga")
        return dlg.VolumeThumb(true);
    if (n == "sfxvol_thumb.tga")
        return dlg.VolumeThumb(false);
    if (n == "hdr_getready.tga")
        return dlg.Header(m_dialog, 26, 18, 228, 38, "Get ready!", 34);
    if (n == "hdr_help.tga")
        return dlg.Header(m_dialog, 25, 25, 230, 40, "How to play", 34);
    // The last argument accounts for the table's height of 52: 40 rows plus 12.
    if (n == "complete.tga")
        // Placed at y 10 in its dialog: the words stand 12 rows lower, where the
        // other dialogs' headings stand.
        return dlg.Header(m_dialog, 20, 10, 240, 40, "Level complete!", 34, 12);
    if (n == "hdr_gameover.tga")
        return dlg.Header(m_dialog, 25, 23, 230, 34, "Game over", 32);
    // Takes the heading from the name by dropping "hdr_" and ".tga": "hdr_Puzzle.tga" has 14
    // characters, so 6 are kept from position 4, "Puzzle".
    if (n.compare(0, 4, "hdr_") == 0 && n != "hdr_options.tga")
        return dlg.Header(m_dialog, 50, 15, 180, 40, n.substr(4, n.size() - 8), 38);
    if (n == "hdr_options.tga")
        return dlg.OptionsHeader(m_dialog);
    if (n == "credits.tga")
        return dlg.Credits();
    return Image();
}

bool AssetGenerator::Write(const std::string& rel, const Image& img, bool keyed)
{
    std::vector<uint16_t> px = Quantise(img, keyed);
    if (!WriteTga(m_paths.out + "/" + rel, img.Width(), img.Height(), px))
        return Fail("cannot write " + rel);
    return true;
}

bool AssetGenerator::MakePictures()
{
    MenuPainter menu(m_font);
    DialogPainter dlg(m_font);
    // The parents must be complete before the loop, since Paint both returns them as pictures and
    // cuts from them.
    m_mainMenu = menu.MainMenu();
    m_gameMenu = menu.GameMenu(m_field);
    m_dialog = dlg.Frame();
    for (const PictureSpec& spec : kPictures) {
        Image img = Paint(spec.path);
        // Compares the painted size with the table before anything is written, so a changed frame
        // size or count must be changed in both places.
        if (img.Width() != spec.width || img.Height() != spec.height)
            return Fail(std::string(spec.path) + ": painted " + std::to_string(img.Width()) + "x" +
                        std::to_string(img.Height()) + ", the game needs " + std::to_string(spec.width) + "x" +
                        std::to_string(spec.height));
        if (!Write(spec.path, img, spec.rule != KeyRule::None))
            return false;
    }
    return true;
}

bool AssetGenerator::MakeSounds()
{
    for (const SoundSpec& spec : kSounds) {
        // An empty result is how a name without a sound shows up here.
        std::vector<float> s = SoundBank::Make(Base(spec.path));
        if (s.empty())
            return Fail(std::string("no sound made for ") + spec.path);
        if (!WriteWav(m_paths.out + "/" + spec.path, s))
            return Fail(std::string("cannot write ") + spec.path);
    }
    return true;
}
