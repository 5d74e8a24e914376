// AssetList: every picture and sound the game reads, with the size, frame count and
// colour-key rule the game relies on. Shared by the generator and its test.
#pragma once

// Where the colour key (the picture's pixel at keyX, keyY) may not appear.
enum class KeyRule {
    None,      // opaque picture, read without a colour key
    Disc,      // per frame: not inside the centred circle of radius a
    RoundRect, // not inside the rounded rectangle inset by b with corner radius a
    Rect,      // per frame: not inside the rectangle (a, b)-(c, d), frame coordinates
    Anywhere   // keyed, shapes of any form (every frame must still show something)
};

struct PictureSpec {
    const char* path;  // relative to the assembled folder, spelled as the game spells it
    int width, height; // whole picture (all frames side by side)
    int frames;
    KeyRule rule;
    int keyX, keyY;
    float a, b, c, d;
};

struct SoundSpec {
    const char* path;
    float minSeconds, maxSeconds;
    bool loops; // played in a loop: must join its end to its start without a click
};

// Picture-button strips: frame order (up, hover, down) in the menus and dialogs,
// (up, down, hover) on the playfield, as their owners map button states to frames.
inline constexpr PictureSpec kPictures[] = {
    // Title, main menu and its scenery
    {"RES/title_screen.tga", 640, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/mainmenu.tga", 640, 480, 1, KeyRule::Rect, 370, 60, 0, 0, 299, 479},
    {"RES/sky.tga", 1024, 421, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/mountains.tga", 340, 240, 1, KeyRule::Rect, 0, 0, 0, 181, 339, 239},
    {"RES/exit.tga", 390, 44, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/options.tga", 420, 44, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/classic_btn.tga", 600, 52, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/puzzle_btn.tga", 600, 52, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/tactics_btn.tga", 600, 52, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    // Playfield frame, its buttons, score digits and meter
    {"RES/gamemenu.tga", 640, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/Classic.tga", 96, 30, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/Puzzle.tga", 96, 30, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/Tactics.tga", 96, 30, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/newgame.tga", 330, 38, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/menubtn.tga", 102, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/pause.tga", 96, 32, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/help.tga", 102, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/scorenums.tga", 180, 28, 10, KeyRule::Anywhere, 0, 0, 0, 0, 0, 0},
    {"RES/meterfull.tga", 36, 360, 1, KeyRule::Rect, 0, 0, 12, 24, 23, 335},
    // Level backgrounds (named by the rules files)
    {"RES/bg_night.tga", 480, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/bg_predawn.tga", 480, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/bg_dawn.tga", 480, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/bg_morning.tga", 480, 480, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    // Balls: frame 0 normal, frame 1 frozen (colours) or glowing (end balls)
    {"RES/whiteball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/blueball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/greenball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/yellowball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/redball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/endball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/eqball.tga", 80, 40, 2, KeyRule::Disc, 0, 0, 19.5f, 0, 0, 0},
    {"RES/whitelarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/bluelarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/greenlarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/yellowlarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/redlarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/eqlarge.tga", 108, 54, 2, KeyRule::Disc, 0, 0, 26.5f, 0, 0, 0},
    {"RES/endlarge.tga", 180, 90, 2, KeyRule::Disc, 0, 0, 44.5f, 0, 0, 0},
    // Debris: ice chips in the colours of the balls
    {"RES/whiterock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/whiterock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/bluerock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/bluerock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/greenrock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/greenrock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/yellowrock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/yellowrock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/redrock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/redrock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/blackrock1.tga", 10, 10, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    {"RES/blackrock2.tga", 8, 8, 1, KeyRule::Disc, 0, 0, 1.5f, 0, 0, 0},
    // Dialogs: the shared frame, its buttons, headers and the options parts
    {"RES/commondialog.tga", 280, 320, 1, KeyRule::RoundRect, 0, 0, 18, 1, 0, 0},
    {"RES/okbtn.tga", 240, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/cancelbtn.tga", 300, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/startbtn.tga", 276, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/creditsbtn.tga", 324, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/clearbtn.tga", 630, 34, 3, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/screentoggle.tga", 112, 28, 2, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/scrollbtn.tga", 140, 24, 5, KeyRule::Disc, 0, 0, 8, 0, 0, 0},
    {"RES/scrollbtn_plus.tga", 140, 24, 5, KeyRule::Disc, 0, 0, 8, 0, 0, 0},
    {"RES/musicvol_thumb.tga", 16, 28, 1, KeyRule::Rect, 0, 0, 4, 6, 11, 21},
    {"RES/sfxvol_thumb.tga", 16, 28, 1, KeyRule::Rect, 0, 0, 4, 6, 11, 21},
    {"RES/hdr_getready.tga", 228, 38, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_help.tga", 230, 40, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/complete.tga", 240, 52, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_gameover.tga", 230, 34, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_Classic.tga", 180, 40, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_Puzzle.tga", 180, 40, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_Tactics.tga", 180, 40, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/hdr_options.tga", 250, 136, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/credits.tga", 280, 320, 1, KeyRule::RoundRect, 0, 0, 18, 1, 0, 0},
    // Level intro thumbnails (named by the rules files)
    {"RES/thumb_endballs.tga", 116, 112, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/thumb_quake.tga", 116, 112, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/thumb_colorball.tga", 116, 112, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
    {"RES/thumb_frozen.tga", 116, 112, 1, KeyRule::None, 0, 0, 0, 0, 0, 0},
};

inline constexpr SoundSpec kSounds[] = {
    {"RES/click.wav", 0.02f, 0.2f, false},        {"RES/rolloverbtns.wav", 0.01f, 0.15f, false},
    {"RES/Clear_Min1.wav", 0.1f, 1.0f, false},    {"RES/Clear_Min2.wav", 0.1f, 1.2f, false},
    {"RES/Clear_a_Lot.wav", 0.3f, 2.0f, false},   {"RES/driftfall.wav", 0.8f, 3.0f, false},
    {"RES/cheer.wav", 0.5f, 2.5f, false},         {"RES/explode1.wav", 0.1f, 0.6f, false},
    {"RES/explode2.wav", 0.5f, 2.5f, false},      {"RES/freeze.wav", 0.2f, 1.5f, false},
    {"RES/ballsfreeze.wav", 0.8f, 3.0f, false},   {"RES/linked.wav", 0.5f, 3.0f, false},
    {"RES/levelcomplete.wav", 1.0f, 4.0f, false}, {"RES/yodel.wav", 0.8f, 3.5f, false},
    {"RES/wind.wav", 4.0f, 15.0f, true},          {"RES/rumbleloop.wav", 2.0f, 10.0f, true},
    {"RES/music0.wav", 30.0f, 60.0f, true},
};

// Opaque pictures cut from the place of the picture they are shown on.
struct CutSpec {
    const char* path;
    const char* parent;
    int x, y;
};

inline constexpr CutSpec kCuts[] = {
    {"RES/exit.tga", "RES/mainmenu.tga", 8, 360},
    {"RES/options.tga", "RES/mainmenu.tga", 151, 350},
    {"RES/classic_btn.tga", "RES/mainmenu.tga", 51, 112},
    {"RES/puzzle_btn.tga", "RES/mainmenu.tga", 77, 176},
    {"RES/tactics_btn.tga", "RES/mainmenu.tga", 65, 241},
    {"RES/Classic.tga", "RES/gamemenu.tga", 60, 47},
    {"RES/Puzzle.tga", "RES/gamemenu.tga", 60, 47},
    {"RES/Tactics.tga", "RES/gamemenu.tga", 60, 47},
    {"RES/newgame.tga", "RES/gamemenu.tga", 26, 377},
    {"RES/menubtn.tga", "RES/gamemenu.tga", 32, 424},
    {"RES/pause.tga", "RES/gamemenu.tga", 68, 425},
    {"RES/help.tga", "RES/gamemenu.tga", 102, 424},
    {"RES/okbtn.tga", "RES/commondialog.tga", 175, 272},
    {"RES/cancelbtn.tga", "RES/commondialog.tga", 47, 271},
    {"RES/startbtn.tga", "RES/commondialog.tga", 163, 271},
    {"RES/creditsbtn.tga", "RES/commondialog.tga", 86, 204},
    {"RES/clearbtn.tga", "RES/commondialog.tga", 35, 155},
    {"RES/screentoggle.tga", "RES/commondialog.tga", 187, 118},
    {"RES/hdr_getready.tga", "RES/commondialog.tga", 26, 18},
    {"RES/hdr_help.tga", "RES/commondialog.tga", 25, 25},
    {"RES/complete.tga", "RES/commondialog.tga", 20, 10},
    {"RES/hdr_gameover.tga", "RES/commondialog.tga", 25, 23},
    {"RES/hdr_Classic.tga", "RES/commondialog.tga", 50, 15},
    {"RES/hdr_Puzzle.tga", "RES/commondialog.tga", 50, 15},
    {"RES/hdr_Tactics.tga", "RES/commondialog.tga", 50, 15},
    {"RES/hdr_options.tga", "RES/commondialog.tga", 24, 16},
    {"RES/thumb_endballs.tga", "RES/commondialog.tga", 82, 145},
    {"RES/thumb_quake.tga", "RES/commondialog.tga", 82, 145},
    {"RES/thumb_colorball.tga", "RES/commondialog.tga", 82, 145},
    {"RES/thumb_frozen.tga", "RES/commondialog.tga", 82, 145},
};

// The playfield geometry the pictures are painted for (room pixels). The structures
// themselves come from CONFIG/polydata.ini; these are the fixed places of the room.
inline constexpr int kBackgroundX = 160; // the level background is drawn at (160, 0)
inline constexpr int kMeterX = 584, kMeterY = 50;
