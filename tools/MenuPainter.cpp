/*
 * Paints the title, the menus and their parts as finished pictures, mostly back to front: scenery
 * first, then panels and text. MainMenu and GameMenu come before their parts, since MenuButton,
 * ModeLabel and PlayButton cut their backgrounds out of the menu picture passed in. Button strips
 * hold three frames side by side and take over the dither phase of the place they were cut from.
 * The mountains, digits and meter end with an opacity of exactly 0 or 1, which gives the colour
 * key a hard edge.
 */
#include "MenuPainter.h"

#include <algorithm>
#include <cmath>

#include "AssetList.h"
#include "BallPainter.h"
#include "Noise.h"
#include "UiStyle.h"

static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

void MenuPainter::Logo(Image& img, float cx, float y, int size) const
{
    TextStyle st;
    st.top = RgbBytes(255, 255, 255);
    st.bottom = RgbBytes(130, 200, 250);
    // The effects grow with the letters: size 72 gives an outline of 5, and the whole-number
    // divisions give a shadow offset of 4 both ways.
    st.outline = size / 18.0f + 1;
    st.outlineColor = RgbBytes(24, 40, 100);
    st.shadowX = size / 24 + 1;
    st.shadowY = size / 20 + 1;
    st.shadowColor = RgbBytes(6, 10, 30);
    st.shadowAlpha = 0.6f;
    st.glow = size / 10.0f;
    st.glowColor = RgbBytes(170, 220, 255);
    DrawTextCentered(img, m_font, "DRIFTFALL", size, cx, y, y + size * 0.8f, st);
}

Image MenuPainter::Title() const
{
    Image img(640, 480);
    ScenePainter::Valley(img, SkyMood::Dawn, 0, 300, 7);
    // A drift of balls on the snow.
    std::vector<int> row = {1, 4, 0, 2, 3, 1, 5, 2, 4, 0, 3};
    for (int i = 0; i < 11; ++i) {
        Image one = BallPainter::Ball(row[i], 20, false).Crop(0, 0, 40, 40);
        float x = 96 + i * 41.0f, y = 400 - std::sin(i * 0.55f) * 8 - (i % 2) * 4;
        // The shadow comes before its ball, and its centre lies 20 pixels below the ball's, so its
        // lower part shows beneath the ball.
        img.FillCircle(x + 22, y + 40, 18, RgbBytes(40, 50, 110), 0.25f);
        img.Composite(one, int(x), int(y));
    }
    Image big = BallPainter::Ball(5, 45, true).Crop(90, 0, 90, 90);
    img.Composite(big, 275, 300);
    Logo(img, 320, 92, 118);
    TextStyle sub;
    sub.top = RgbBytes(255, 246, 230);
    sub.bottom = RgbBytes(255, 220, 190);
    sub.shadowX = 2;
    sub.shadowY = 2;
    sub.shadowColor = RgbBytes(30, 20, 60);
    sub.shadowAlpha = 0.7f;
    DrawTextCentered(img, m_font, "A snowball puzzle from the high valley", 30, 320, 214, 244, sub);
    // The hint on a dark plate above the bottom edge, clear of the balls' shadows' glare.
    const int hintWidth = m_font.StringWidth("Click to begin", 24);
    // The plate follows the measured text with 16 pixels to spare on each side: a width of 140
    // gives 234 to 406. The text and size measured must stay the ones drawn below.
    img.FillRoundRect(320 - hintWidth * 0.5f - 16, 443, 320 + hintWidth * 0.5f + 16, 469, 11, RgbBytes(28, 22, 70),
                      0.72f);
    TextStyle hint = sub;
    hint.top = hint.bottom = RgbBytes(255, 250, 236);
    hint.shadowColor = RgbBytes(10, 6, 30);
    hint.shadowAlpha = 0.9f;
    DrawTextCentered(img, m_font, "Click to begin", 24, 320, 445, 467, hint);
    return img;
}

Image MenuPainter::MainMenu() const
{
    Image img(640, 480);
    // Left: a carved ice panel over the night valley; right: a frosted window (transparent).
    ScenePainter::Valley(img, SkyMood::Predawn, 0, 260, 21);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 312; ++x) {
            float n = FractalNoise(x / 40.0f, y / 40.0f, 5, 3);
            img.At(x, y) = Mix(img.At(x, y), Mix(RgbBytes(14, 22, 56), RgbBytes(30, 46, 96), n), 0.78f);
        }
    DrawFrostPanel(img, 10, 104, 300, 312, 14, RgbBytes(40, 62, 120), 0.35f);
    // Window frame of frosted timber around the view.
    const float wx0 = 316, wy0 = 12, wx1 = 628, wy1 = 468;
    for (int y = 0; y < 480; ++y)
        for (int x = 300; x < 640; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, wx0, wy0, wx1, wy1, 16);
            if (d < 0)
                continue;
            float n = FractalNoise(x / 6.0f, y / 60.0f, 9, 3);
            Rgb wood = Mix(RgbBytes(52, 36, 40), RgbBytes(96, 70, 64), n);
            // Frost on the timber is strongest at the window: half at d = 0, a quarter at 3 and
            // none from 6 on.
            wood = Mix(wood, RgbBytes(190, 210, 240), Clamp01(1 - d / 6.0f) * 0.5f);
            img.At(x, y) = wood;
        }
    for (int x = 300; x < 640; ++x)
        img.At(x, 0) = Scale(img.At(x, 0), 0.8f);
    // Drawn before the window is cleared below, so the clearing takes the inner half of the line
    // and the outer half stays on the timber.
    img.StrokeRoundRect(wx0, wy0, wx1, wy1, 16, 2.0f, RgbBytes(220, 236, 255), 0.9f);
    // Snow on the sill and frost creeping in from the window's corners.
    for (int x = 300; x < 640; ++x) {
        float h = 8 + 5 * FractalNoise(x / 25.0f, 0.5f, 33, 3);
        for (int y = int(wy1) + 1; y < int(wy1 + h) && y < 480; ++y)
            img.Blend(x, y, style::Snow(), 0.95f);
    }
    for (int y = 0; y < 480; ++y)
        for (int x = 316; x < 629; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, wx0, wy0, wx1, wy1, 16);
            if (d >= 0)
                continue;
            // 472 and 240 are the window's middle column and row, so each quarter measures from
            // its own corner.
            float cx = x < 472 ? wx0 : wx1, cy = y < 240 ? wy0 : wy1;
            float r = std::hypot(x - cx, y - cy);
            float n = FractalNoise(x / 7.0f, y / 7.0f, 61, 4);
            // With n at 0.5 the ice ends 24 pixels from the corner, where the sum falls to 0.5; n
            // at 1 pushes that out to 33. The noise makes the border ragged.
            float frost = Clamp01((34 - r) / 20.0f + (n - 0.5f) * 0.9f);
            if (frost > 0.5f) {
                img.At(x, y) = Mix(RgbBytes(200, 226, 250), Rgb(1, 1, 1), n);
                img.Alpha(x, y) = 1;
            } else
                img.Alpha(x, y) = 0; // the view: sky, mountains and snow show here
        }
    Logo(img, 156, 22, 72);
    TextStyle tag;
    tag.top = tag.bottom = RgbBytes(200, 220, 250);
    tag.shadowX = 1;
    tag.shadowY = 1;
    tag.shadowColor = RgbBytes(0, 0, 20);
    DrawTextCentered(img, m_font, "Choose how to play", 22, 156, 80, 98, tag);
    // Snowy foot of the panel with a few pines and resting balls.
    ScenePainter::Pines(img, SkyMood::Predawn, 472, 40, 26, 3, 44);
    for (int x = 0; x < 300; ++x) {
        float top = 452 - 10 * FractalNoise(x / 50.0f, 0.1f, 12, 3);
        for (int y = int(top); y < 480; ++y)
            img.Blend(x, y, Mix(style::Snow(), style::SnowShade(), (y - top) / 40.0f), 1);
    }
    return img;
}

Image MenuPainter::MenuButton(const Image& menu, int x, int y, int w, int h, const std::string& label,
                              int ballColour) const
{
    Image strip(3 * w, h);
    for (int f = 0; f < 3; ++f) {
        // Every frame starts from a fresh cut of the menu, so the scenery stays around the button
        // face and no frame inherits another's drawing.
        Image fr = menu.Crop(x, y, w, h);
        // The strip order is up, hover, down. PlayButton uses up, down, hover, so code that picks
        // frames can't treat the two strips alike.
        ButtonLook look = f == 0 ? ButtonLook::Up : (f == 1 ? ButtonLook::Hover : ButtonLook::Down);
        DrawButtonFace(fr, 2, 2, w - 4, h - 5, (h - 7) * 0.5f, look);
        int off = look == ButtonLook::Down ? 1 : 0;
        if (ballColour >= 0) {
            Image ball = BallPainter::Ball(ballColour, 14, false).Crop(0, 0, 28, 28);
            // The 28-pixel ball is centred in h - 3: with h = 50 its top is 23 - 14 = 9, or 10
            // when pressed, moving together with the label.
            fr.Composite(ball, 9, (h - 3) / 2 - 14 + off);
        }
        TextStyle st;
        st.top = RgbBytes(255, 255, 255);
        st.bottom = RgbBytes(214, 236, 255);
        st.shadowX = 1;
        st.shadowY = 2;
        st.shadowColor = RgbBytes(10, 24, 70);
        st.shadowAlpha = 0.8f;
        // With a ball the label is centred between column 36 and the right edge: a width of 200
        // gives 118 instead of 100.
        float cx = ballColour >= 0 ? (w + 36) * 0.5f : w * 0.5f;
        DrawTextCentered(fr, m_font, label, h >= 50 ? 34 : 26, cx, 2 + off, h - 5 + off, st);
        strip.Paste(fr, 0, 0, w, h, f * w, 0);
    }
    // Paste doesn't carry the dither origin over, so the strip sets its own. With x = 330 and w =
    // 200, column 210 wraps to 10 and gives 340, the same as column 10. This relies on the menu's
    // own origin being 0.
    strip.SetDitherOrigin(x, y, w); // every frame repeats the parent's dither phase
    return strip;
}

Image MenuPainter::SkyPanorama() const
{
    const int W = 1024, H = 421;
    Image img(W, H);
    ScenePainter::Sky(img, SkyMood::Predawn, H, 0, 5, W);
    // Dawn glow low over the eastern half, wrapping smoothly.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // phase is 1 at both ends of the width and -1 in the middle, so the glow is full at
            // the sides, fades to nothing at column 512, and the two ends meet without a seam.
            float phase = std::cos((x / float(W)) * 2 * 3.14159f);
            float a = Clamp01((y / float(H) - 0.45f) * 1.8f) * (0.5f + 0.5f * phase) * 0.55f;
            img.Blend(x, y, RgbBytes(250, 160, 130), a);
        }
    // A thin moon.
    img.FillCircle(700, 80, 16, RgbBytes(250, 244, 220), 1.0f);
    // A second disc, 7 pixels right and 5 up, covers most of the moon and leaves a crescent at the
    // lower left. Its colour is read at (730, 60), outside the moon, so it blends into the nearby
    // sky.
    img.FillCircle(707, 75, 15, img.At(730, 60), 1.0f);
    return img;
}

Image MenuPainter::Mountains() const
{
    Image img(340, 240);
    // A new picture is opaque, so it is cleared first; otherwise the area above the ridges would
    // hide the sky behind.
    img.ClearAlpha(0);
    ScenePainter::Range(img, SkyMood::Predawn, 150, 140, 110, 0.25f, 300, 14);
    ScenePainter::Range(img, SkyMood::Predawn, 200, 110, 70, 0.05f, 300, 15);
    ScenePainter::Pines(img, SkyMood::Predawn, 206, 30, 15, 300, 16);
    ScenePainter::SnowGround(img, SkyMood::Predawn, 200, 300, 17);
    // The bottom must be solid where the sky ends; the ranges already reach it.
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 340; ++x)
            img.Alpha(x, y) = img.Alpha(x, y) >= 0.5f ? 1.0f : 0.0f;
    return img;
}

Image MenuPainter::GameMenu(const Playfield& pf) const
{
    Image img(640, 480);
    Image bg = ScenePainter::Background(SkyMood::Night, pf);
    img.Paste(bg, 0, 0, 480, 480, kBackgroundX, 0);
    // Left panel: carved night ice.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < kBackgroundX; ++x) {
            float n = FractalNoise(x / 30.0f, y / 50.0f, 8, 3);
            Rgb c = Mix(RgbBytes(16, 26, 62), RgbBytes(34, 52, 104), n);
            // Brightens the last three columns towards the playfield by 0.25, 0.5 and 0.75.
            if (x > kBackgroundX - 4)
                c = Mix(c, RgbBytes(170, 210, 245), (x - (kBackgroundX - 4)) / 4.0f);
            img.At(x, y) = c;
        }
    TextStyle logo;
    logo.top = Rgb(1, 1, 1);
    logo.bottom = RgbBytes(150, 210, 250);
    logo.outline = 1.5f;
    logo.outlineColor = RgbBytes(20, 36, 90);
    logo.glow = 3;
    logo.glowColor = RgbBytes(120, 180, 240);
    DrawTextCentered(img, m_font, "DRIFTFALL", 36, 80, 8, 36, logo);
    // Mode plate (the mode picture is drawn at (60, 47)) with a snowflake emblem.
    DrawFrostPanel(img, 8, 44, 152, 80, 10, RgbBytes(60, 96, 160), 0.5f);
    for (int i = 0; i < 3; ++i) {
        float a = 3.14159f / 2 + i * 3.14159f / 3;
        img.Line(33 - std::cos(a) * 12, 62 - std::sin(a) * 12, 33 + std::cos(a) * 12, 62 + std::sin(a) * 12, 2.2f,
                 RgbBytes(220, 240, 255), 1.0f);
    }
    TextStyle label;
    label.top = RgbBytes(200, 228, 255);
    label.bottom = RgbBytes(140, 190, 240);
    label.shadowX = 1;
    label.shadowY = 1;
    label.shadowColor = RgbBytes(0, 0, 20);
    DrawTextCentered(img, m_font, "SCORE", 26, 80, 96, 118, label);
    DrawFrostPanel(img, 18, 122, 144, 160, 8, RgbBytes(8, 14, 40), 0.85f);
    DrawTextCentered(img, m_font, "LEVEL", 26, 84, 198, 222, label);
    DrawFrostPanel(img, 34, 228, 134, 310, 12, RgbBytes(226, 238, 252), 0.95f);
    // Snow bank with a pine behind the buttons, both on the panel only: the playfield
    // (and the empty meter tube in it) stays clear.
    Image panel = img.Crop(0, 0, kBackgroundX, 480);
    // The pines are drawn in a cut-out, whose right edge clips any branch that would reach past
    // kBackgroundX.
    ScenePainter::Pines(panel, SkyMood::Night, 372, 44, 50, 10, 3);
    img.Paste(panel, 0, 0, kBackgroundX, 480, 0, 0);
    for (int x = 0; x < kBackgroundX; ++x) {
        float top = 360 - 8 * FractalNoise(x / 40.0f, 0.2f, 4, 3);
        // int(top) can lie just above top, which makes y - top slightly negative; the clamp holds
        // that first row at the light colour.
        for (int y = int(top); y < 480; ++y)
            img.Blend(x, y, Mix(RgbBytes(150, 170, 214), RgbBytes(60, 80, 140), Clamp01((y - top) / 120.0f)), 1);
    }
    return img;
}

Image MenuPainter::ModeLabel(const Image& gameMenu, const std::string& name) const
{
    Image img = gameMenu.Crop(60, 47, 96, 30);
    TextStyle st;
    st.top = Rgb(1, 1, 1);
    st.bottom = RgbBytes(200, 230, 255);
    st.shadowX = 1;
    st.shadowY = 1;
    st.shadowColor = RgbBytes(10, 20, 60);
    DrawTextCentered(img, m_font, name, 28, 44, 1, 28, st);
    return img;
}

Image MenuPainter::PlayButton(const Image& gameMenu, int x, int y, int w, int h, int icon,
                              const std::string& label) const
{
    Image strip(3 * w, h);
    // Frame order on the playfield: up, down, hover.
    const ButtonLook looks[3] = {ButtonLook::Up, ButtonLook::Down, ButtonLook::Hover};
    for (int f = 0; f < 3; ++f) {
        Image fr = gameMenu.Crop(x, y, w, h);
        DrawButtonFace(fr, 2, 2, w - 3, h - 4, icon == 0 ? (h - 5) * 0.5f : 8, looks[f]);
        float off = looks[f] == ButtonLook::Down ? 1 : 0;
        float cx = (w - 2) * 0.5f, cy = (h - 3) * 0.5f + off;
        Rgb ink = Rgb(1, 1, 1), sh = RgbBytes(10, 24, 70);
        TextStyle st;
        st.top = ink;
        st.bottom = RgbBytes(214, 236, 255);
        st.shadowX = 1;
        st.shadowY = 1;
        st.shadowColor = sh;
        if (icon == 0) {
            DrawTextCentered(fr, m_font, label, 26, cx, 1 + off, h - 4 + off, st);
        } else if (icon == 1) { // a small house: back to the menu
            // The shadow triangle is the roof moved one pixel down and must come first, or it
            // would darken the roof.
            std::vector<float> roof = {cx, cy - 9, cx - 10, cy, cx + 10, cy};
            fr.FillPolygon(roof, sh, 0.6f);
            fr.FillPolygon({cx, cy - 10, cx - 10, cy - 1, cx + 10, cy - 1}, ink, 1.0f);
            // FillRect paints both ends: cx = 20 gives a wall from 14 to 26, 13 columns, and a
            // door from 18 to 21. The door comes after the wall because it is painted on top of
            // it.
            fr.FillRect(int(cx - 6), int(cy - 1), int(cx + 6), int(cy + 8), ink, 1.0f);
            fr.FillRect(int(cx - 2), int(cy + 2), int(cx + 1), int(cy + 8), RgbBytes(52, 102, 186), 1.0f);
        } else if (icon == 2) { // pause bars
            fr.FillRoundRect(cx - 7, cy - 7, cx - 2, cy + 7, 1.5f, ink, 1.0f);
            fr.FillRoundRect(cx + 2, cy - 7, cx + 7, cy + 7, 1.5f, ink, 1.0f);
        } else {
            // Any icon value other than 0, 1 and 2 ends here; label is used by icon 0 alone.
            DrawTextCentered(fr, m_font, "?", 28, cx, 1 + off, h - 4 + off, st);
        }
        strip.Paste(fr, 0, 0, w, h, f * w, 0);
    }
    strip.SetDitherOrigin(x, y, w); // every frame repeats the parent's dither phase
    return strip;
}

Image MenuPainter::ScoreDigits() const
{
    const int fw = 18, h = 28;
    Image img(10 * fw, h);
    img.ClearAlpha(0);
    for (int d = 0; d < 10; ++d) {
        Image fr(fw, h);
        fr.ClearAlpha(0);
        TextStyle st;
        st.top = RgbBytes(255, 255, 255);
        st.bottom = RgbBytes(120, 200, 255);
        st.outline = 1.0f;
        st.outlineColor = RgbBytes(10, 30, 80);
        std::string s(1, char('0' + d));
        DrawTextCentered(fr, m_font, s, 30, fw * 0.5f, 2, h - 3, st);
        // Hard edge for the colour key; soft pixels are settled onto the dark score box.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < fw; ++x) {
                float a = fr.Alpha(x, y);
                // Pixels under 0.35 are cut away and the rest become solid. An opacity of 0.5
                // keeps 0.65 of the digit colour over the dark tone, and from about 0.77 it is
                // kept in full. The dark tone repeats the score box colour in GameMenu, so the two
                // must change together.
                if (a >= 0.35f) {
                    fr.At(x, y) = Mix(RgbBytes(8, 14, 40), fr.At(x, y), std::min(1.0f, a * 1.3f));
                    fr.Alpha(x, y) = 1;
                } else
                    fr.Alpha(x, y) = 0;
            }
        img.Paste(fr, 0, 0, fw, h, d * fw, 0);
    }
    return img;
}

Image MenuPainter::MeterFull() const
{
    Image img(36, 360);
    img.ClearAlpha(0);
    ScenePainter::MeterTube(img, 0, 0, false);
    // Soft edges are settled at one half, the same limit the colour key uses when a picture is
    // written.
    for (int y = 0; y < 360; ++y)
        for (int x = 0; x < 36; ++x)
            img.Alpha(x, y) = img.Alpha(x, y) >= 0.5f ? 1.0f : 0.0f;
    return img;
}
