/*
 * Draws one large overview picture of an assembled folder, for checking by eye. Three mock screens
 * are first composed the way the game layers its pictures, then the pictures of the table are read
 * back and placed on shelves, and the sounds follow as waveforms in a grid. The pictures stay in
 * 16-bit form until they are drawn onto the sheet, which is quantised again at the end. The folder
 * must already hold the generated files, including the font used for the labels.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "AssetList.h"
#include "FontFace.h"
#include "TgaWriter.h"
#include "UiStyle.h"

// Expands five bits per channel to 0..1, red highest: 0x7C00 gives (1, 0, 0). Bit 15 is ignored.
static Rgb From555(uint16_t v) { return Rgb(((v >> 10) & 31) / 31.0f, ((v >> 5) & 31) / 31.0f, (v & 31) / 31.0f); }

static bool ReadSamples(const std::string& path, std::vector<int16_t>& s)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first 44 bytes are skipped as the header without being parsed, so this suits files with
    // exactly that layout. A file of 44 bytes succeeds with no samples.
    if (b.size() < 44)
        return false;
    s.resize((b.size() - 44) / 2);
    // Joins little-endian byte pairs: 0x34, 0x12 becomes 0x1234. The uint8_t casts matter, because
    // a negative char would be sign-extended and overwrite the high byte.
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = int16_t(uint8_t(b[44 + 2 * i]) | uint8_t(b[45 + 2 * i]) << 8);
    return true;
}

namespace {

// A width of 0 stands for a picture that could not be read; Blit draws nothing for it.
struct Pic {
    int w = 0, h = 0;
    std::vector<uint16_t> px;
};

Pic LoadPic(const std::string& folder, const std::string& rel)
{
    Pic p;
    // Resets the picture on failure so that no partly filled size or pixel data reaches Blit.
    if (!ReadTga16(folder + "/" + rel, p.w, p.h, p.px))
        p = Pic();
    return p;
}

// Draws one frame of a strip onto a 16-bit screen; keyed pictures skip their key pixel.
void Blit(std::vector<uint16_t>& screen, const Pic& p, int frames, int frame, int x, int y, int keyX = -1,
          int keyY = -1)
{
    if (p.w == 0)
        return;
    int fw = p.w / frames;
    // One key pixel, in whole-picture coordinates, serves all frames. Without a key the value is
    // -1, which no 16-bit pixel can equal.
    int key = keyX >= 0 ? p.px[size_t(keyY) * p.w + keyX] : -1;
    for (int yy = 0; yy < p.h; ++yy)
        for (int xx = 0; xx < fw; ++xx) {
            int sx = x + xx, sy = y + yy;
            // Clipping to the 640x480 screen lets callers place pictures partly outside, as
            // MenuMock does with the 1024-wide sky.
            if (sx < 0 || sy < 0 || sx >= 640 || sy >= 480)
                continue;
            uint16_t v = p.px[size_t(yy) * p.w + frame * fw + xx];
            if (int(v) == key)
                continue;
            screen[size_t(sy) * 640 + sx] = v;
        }
}

// How the playfield and the main menu look once the game puts the pictures together.
std::vector<uint16_t> PlayfieldMock(const std::string& f)
{
    std::vector<uint16_t> s(640 * 480, 0);
    Blit(s, LoadPic(f, "RES/gamemenu.tga"), 1, 0, 0, 0);
    Blit(s, LoadPic(f, "RES/Classic.tga"), 1, 0, 60, 47);
    Blit(s, LoadPic(f, "RES/bg_dawn.tga"), 1, 0, 160, 0);
    Pic meter = LoadPic(f, "RES/meterfull.tga");
    Pic half = meter;
    // Shows a partly filled meter by painting its top 45 percent in the key colour: of 360 rows,
    // 162 vanish and 198 remain. The key is taken from the untouched copy.
    for (int y = 0; y < half.h * 45 / 100; ++y)
        for (int x = 0; x < half.w; ++x)
            half.px[size_t(y) * half.w + x] = meter.px[0];
    Blit(s, half, 1, 0, 584, 50, 0, 0);
    Blit(s, LoadPic(f, "RES/pause.tga"), 3, 0, 68, 425);
    // Frame 2 is the hover state here, because playfield strips run up, down, hover.
    Blit(s, LoadPic(f, "RES/help.tga"), 3, 2, 102, 424);
    Blit(s, LoadPic(f, "RES/newgame.tga"), 3, 0, 26, 377);
    Blit(s, LoadPic(f, "RES/menubtn.tga"), 3, 0, 32, 424);
    Pic digits = LoadPic(f, "RES/scorenums.tga");
    const int score[6] = {0, 0, 4, 2, 5, 0};
    // The frame number is the digit itself, and the step of 18 is the width of one digit.
    for (int i = 0; i < 6; ++i)
        Blit(s, digits, 10, score[i], 27 + i * 18, 127, 0, 0);
    // Balls are placed by their centre, so the radius is subtracted to get the top left corner.
    Blit(s, LoadPic(f, "RES/endlarge.tga"), 2, 0, 374 - 45, 433 - 45, 0, 0);
    const char* names[] = {"white", "blue", "green", "yellow", "red", "end"};
    Pic balls[6];
    for (int i = 0; i < 6; ++i)
        balls[i] = LoadPic(f, std::string("RES/") + names[i] + "ball.tga");
    // A settled pile: rows of touching balls over the V floor.
    uint32_t r = 12345;
    // Odd rows shift by half a ball and rows rise by 35, so neighbours nest. The floor slope lifts
    // a ball by 0.36 per pixel from x 374: the first one, at x 196, has its centre at y 300. Spots
    // too far right, and those near the middle of the bottom row, stay empty.
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 10; ++col) {
            float x = 196 + col * 40 + (row % 2) * 20, y = 365 - row * 35 - std::abs(x - 374) * 0.36f;
            if (x > 552 || (row == 0 && std::abs(x - 374) < 60))
                continue;
            // A fixed seed and wrapping unsigned arithmetic give the same pile on every run.
            // Skipped spots draw no number, so changing the skip test also changes the colours
            // after it.
            r = r * 1103515245u + 12345u;
            int c = int((r >> 16) % 4);
            // Freezes about one ball in four, in the two lowest rows.
            bool frozen = row < 2 && ((r >> 8) & 3) == 0;
            if (row == 3 && col == 4)
                c = 5;
            Blit(s, balls[c], 2, frozen ? 1 : 0, int(x) - 20, int(y) - 20, 0, 0);
        }
    Blit(s, LoadPic(f, "RES/bluelarge.tga"), 2, 0, 420 - 27, 40 - 27, 0, 0);
    Blit(s, LoadPic(f, "RES/eqlarge.tga"), 2, 0, 250 - 27, 60 - 27, 0, 0);
    Pic dlg = LoadPic(f, "RES/commondialog.tga");
    (void)dlg;
    return s;
}

std::vector<uint16_t> MenuMock(const std::string& f)
{
    std::vector<uint16_t> s(640 * 480, 0);
    Blit(s, LoadPic(f, "RES/sky.tga"), 1, 0, 300, 0);
    Pic m = LoadPic(f, "RES/mountains.tga");
    // The scenery goes down before the main menu, whose keyed area lets it show through. That key
    // is read at (370, 60), not at the corner.
    Blit(s, m, 1, 0, 640 - m.w, 480 - m.h, 0, 0);
    Blit(s, LoadPic(f, "RES/mainmenu.tga"), 1, 0, 0, 0, 370, 60);
    Blit(s, LoadPic(f, "RES/exit.tga"), 3, 0, 8, 360);
    Blit(s, LoadPic(f, "RES/options.tga"), 3, 0, 151, 350);
    // Menu strips run up, hover, down, so Classic appears pressed and Puzzle hovered.
    Blit(s, LoadPic(f, "RES/classic_btn.tga"), 3, 2, 51, 112);
    Blit(s, LoadPic(f, "RES/puzzle_btn.tga"), 3, 1, 77, 176);
    Blit(s, LoadPic(f, "RES/tactics_btn.tga"), 3, 0, 65, 241);
    // The Classic start dialog slid in.
    Blit(s, LoadPic(f, "RES/commondialog.tga"), 1, 0, 340, 40, 0, 0);
    Blit(s, LoadPic(f, "RES/hdr_Classic.tga"), 1, 0, 340 + 50, 40 + 15);
    Blit(s, LoadPic(f, "RES/startbtn.tga"), 3, 0, 340 + 163, 40 + 271);
    Blit(s, LoadPic(f, "RES/cancelbtn.tga"), 3, 0, 340 + 47, 40 + 271);
    return s;
}

std::vector<uint16_t> OptionsMock(const std::string& f)
{
    std::vector<uint16_t> s = MenuMock(f);
    // The frame lands exactly on the start dialog left by MenuMock and covers its heading and
    // buttons.
    Blit(s, LoadPic(f, "RES/commondialog.tga"), 1, 0, 340, 40, 0, 0);
    const int ox = 340, oy = 40;
    Blit(s, LoadPic(f, "RES/hdr_options.tga"), 1, 0, ox + 24, oy + 16);
    Pic lower = LoadPic(f, "RES/scrollbtn.tga"), raise = LoadPic(f, "RES/scrollbtn_plus.tga");
    for (int bar = 0; bar < 2; ++bar) {
        int by = oy + (bar ? 81 : 53);
        Blit(s, lower, 5, 0, ox + 100, by + 5, 0, 0);
        // Right-aligns the 28-wide button in a bar of 168, one pixel in from the end.
        Blit(s, raise, 5, 0, ox + 100 + 168 - 28 - 1, by + 5, 0, 0);
        Blit(s, LoadPic(f, bar ? "RES/sfxvol_thumb.tga" : "RES/musicvol_thumb.tga"), 1, 0,
             ox + 100 + 28 + (bar ? 60 : 90), by + 3, 0, 0);
    }
    Blit(s, LoadPic(f, "RES/screentoggle.tga"), 2, 1, ox + 187, oy + 118);
    Blit(s, LoadPic(f, "RES/clearbtn.tga"), 3, 0, ox + 35, oy + 155);
    Blit(s, LoadPic(f, "RES/creditsbtn.tga"), 3, 0, ox + 86, oy + 204);
    Blit(s, LoadPic(f, "RES/okbtn.tga"), 3, 0, ox + 175, oy + 272);
    Blit(s, LoadPic(f, "RES/cancelbtn.tga"), 3, 0, ox + 47, oy + 271);
    return s;
}

} // namespace

bool ContactSheet::Write(const std::string& outFolder, const std::string& file)
{
    FontFace font;
    if (!font.Open(outFolder + "/RES/pakenham.ttf")) {
        std::fprintf(stderr, "assetgen: no font in %s/RES\n", outFolder.c_str());
        return false;
    }
    const int W = 1700, pad = 12, label = 20;
    struct Item {
        std::string name;
        int w, h;
        std::vector<uint16_t> px;
        bool keyed;
    };
    std::vector<Item> items;
    items.push_back({"Playfield, put together", 640, 480, PlayfieldMock(outFolder), false});
    items.push_back({"Main menu, put together", 640, 480, MenuMock(outFolder), false});
    items.push_back({"Options dialog, put together", 640, 480, OptionsMock(outFolder), false});
    for (const PictureSpec& p : kPictures) {
        // Adding 4 skips "RES/", leaving the bare file name that the key tests below compare with.
        Item it{p.path + 4, 0, 0, {}, p.rule != KeyRule::None};
        if (!ReadTga16(outFolder + "/" + p.path, it.w, it.h, it.px)) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", p.path);
            return false;
        }
        items.push_back(std::move(it));
    }
    // Shelf layout.
    std::vector<std::pair<int, int>> pos;
    int x = pad, y = pad, shelf = 0;
    for (const Item& it : items) {
        // A cell is as wide as the larger of picture and label, so long names above small pictures
        // do not overlap.
        int w = std::max(it.w, font.StringWidth(it.name, 18));
        // Starts a new shelf when the item would cross the right margin. The second mock screen
        // starts at x 664 and ends at 1304; the third would end at 1956, so it moves down by the
        // tallest item plus label and gap.
        if (x + w > W - pad) {
            x = pad;
            y += shelf + label + pad;
            shelf = 0;
        }
        pos.emplace_back(x, y);
        x += w + pad;
        shelf = std::max(shelf, it.h);
    }
    int soundTop = y + shelf + label + 2 * pad;
    const int sw = 400, sh = 70;
    int cols = (W - pad) / (sw + pad);
    // Rounds up so a partly filled last row gets space: 17 sounds in 4 columns need 5 rows.
    int rows = int((std::size(kSounds) + cols - 1) / cols);
    int H = soundTop + rows * (sh + label + pad) + pad;
    Image sheet(W, H, RgbBytes(60, 64, 76));
    TextStyle st;
    st.top = st.bottom = RgbBytes(235, 240, 250);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        int ox = pos[i].first, oy = pos[i].second;
        for (int yy = 0; yy < it.h; ++yy)
            for (int xx = 0; xx < it.w; ++xx) {
                uint16_t v = it.px[size_t(yy) * it.w + xx];
                Rgb c = From555(v);
                // Key pixels show as a checkerboard, so transparency can be seen.
                if (it.keyed && v == it.px[0] && it.name != "mainmenu.tga")
                    c = ((xx / 4 + yy / 4) & 1) ? RgbBytes(90, 90, 100) : RgbBytes(130, 130, 140);
                // The main menu is handled apart because its key pixel is not the first one.
                if (it.name == "mainmenu.tga" && v == it.px[size_t(60) * it.w + 370])
                    c = ((xx / 8 + yy / 8) & 1) ? RgbBytes(90, 90, 100) : RgbBytes(130, 130, 140);
                sheet.At(ox + xx, oy + label + yy) = c;
            }
        DrawText(sheet, font, it.name, 18, ox, oy, st);
    }
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        int ox = pad + int(i % cols) * (sw + pad), oy = soundTop + int(i / cols) * (sh + label + pad);
        std::vector<int16_t> s;
        if (!ReadSamples(outFolder + "/" + kSounds[i].path, s))
            return false;
        char text[96];
        // The length follows from 22050 samples per second.
        std::snprintf(text, sizeof text, "%s  %.2f s%s", kSounds[i].path + 4, s.size() / 22050.0,
                      kSounds[i].loops ? "  (loop)" : "");
        DrawText(sheet, font, text, 18, ox, oy, st);
        sheet.FillRect(ox, oy + label, ox + sw - 1, oy + label + sh - 1, RgbBytes(20, 24, 36));
        for (int c = 0; c < sw && !s.empty(); ++c) {
            // Each column covers its share of the samples, but at least one: with 100 samples,
            // column 5 would span 1 to 1 and is widened to 1 to 2.
            size_t a = s.size() * c / sw, b = std::max(a + 1, s.size() * (c + 1) / sw);
            int lo = 0, hi = 0;
            for (size_t k = a; k < b && k < s.size(); ++k) {
                lo = std::min(lo, int(s[k]));
                hi = std::max(hi, int(s[k]));
            }
            // Scales to half the box height, upwards for positive values: a peak of 16384 reaches
            // 17 rows above the middle. As lo and hi start at 0, silence still draws the centre
            // line.
            int y0 = oy + label + sh / 2 - hi * (sh / 2) / 32768, y1 = oy + label + sh / 2 - lo * (sh / 2) / 32768;
            sheet.FillRect(ox + c, y0, ox + c, y1, RgbBytes(120, 200, 250));
        }
    }
    std::vector<uint16_t> px = Quantise(sheet, false);
    return WriteTga(file, W, H, px);
}
