/*
 * Paints the parts of the game's dialogs, working outwards from one card. Frame paints that card
 * first. Button, Header, OptionsHeader, ScreenToggle and Thumb then crop their background from the
 * card passed to them, so each rectangle must match the part's place in the dialog. ScrollButton
 * and VolumeThumb start from a transparent canvas instead, and Credits calls Frame for its own
 * card. Multi-state parts are painted one frame at a time and pasted side by side into a strip.
 * The methods share only the font, held by reference, so it must outlive the painter.
 */
#include "DialogPainter.h"

#include <algorithm>
#include <cmath>

#include "BallPainter.h"
#include "Noise.h"
#include "ScenePainter.h"
#include "UiStyle.h"

static float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Shared by Header, OptionsHeader and Credits so that their headings match. The white shadow, one
// pixel right and down, lies on a pale card and reads as a lit edge, not as shade.
static TextStyle DialogHeading()
{
    TextStyle st;
    st.top = RgbBytes(118, 100, 200);
    st.bottom = RgbBytes(72, 56, 150);
    st.shadowX = 1;
    st.shadowY = 1;
    st.shadowColor = Rgb(1, 1, 1);
    return st;
}

// The noise and the crystals use fixed seeds, so repeated calls give the same card. Parts cropped
// from one call therefore still fit a card painted by another.
Image DialogPainter::Frame() const
{
    const int W = 280, H = 320;
    Image img(W, H);
    img.ClearAlpha(0);
    // Frosted card with an icy border and snow resting on its top edge.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0, 0, W, H, 18);
            if (d > -0.5f)
                continue; // outside stays the colour key
            float n = FractalNoise(x / 24.0f, y / 24.0f, 71, 3);
            // Height gives up to 0.8 of the blend weight and noise up to 0.2, so the weight stays
            // within 0..1 while the card darkens downwards with a slight mottling.
            float t = y / float(H);
            Rgb c = Mix(RgbBytes(240, 246, 253), RgbBytes(214, 228, 248), t * 0.8f + 0.2f * n);
            // The border runs from dark to light going inwards: at d = -4 the weight is (4 - 1) /
            // 6 = 0.5. The outline test has to come after this one, because the outermost pixels
            // pass both and must end up dark.
            if (d > -7)
                c = Mix(RgbBytes(96, 140, 206), RgbBytes(170, 206, 244), Clamp01((-d - 1) / 6.0f));
            if (d > -1.5f)
                c = RgbBytes(40, 64, 130);
            img.At(x, y) = c;
            img.Alpha(x, y) = 1;
        }
    img.StrokeRoundRect(8, 8, W - 8, H - 8, 12, 1.0f, RgbBytes(255, 255, 255), 0.8f);
    // Frost crystals in the corners of the card.
    Rng rng(5);
    for (int i = 0; i < 60; ++i) {
        // The index picks the corner: 0 is top left, 1 top right, 2 bottom left, 3 bottom right,
        // then it repeats. The 60 strokes give each corner 15. The order of the rng calls below is
        // part of the picture; another draw in between would change the strokes that follow.
        float cx = (i % 2 ? W - 14.0f : 14.0f), cy = (i % 4 < 2 ? 14.0f : H - 14.0f);
        float ang = rng.Uniform() * 6.283f, len = 4 + 10 * rng.Uniform();
        float sx = cx + rng.Signed() * 6, sy = cy + rng.Signed() * 6;
        img.Line(sx, sy, sx + std::cos(ang) * len, sy + std::sin(ang) * len, 1.0f, RgbBytes(190, 220, 250), 0.5f);
    }
    return img;
}

Image DialogPainter::Button(const Image& frame, int x, int y, int w, int h, const std::string& label) const
{
    Image strip(3 * w, h);
    for (int f = 0; f < 3; ++f) {
        // Each state starts from a fresh crop, since the face is drawn over what is already there
        // and would otherwise pile up on the previous state's.
        Image fr = frame.Crop(x, y, w, h);
        ButtonLook look = f == 0 ? ButtonLook::Up : (f == 1 ? ButtonLook::Hover : ButtonLook::Down);
        DrawButtonFace(fr, 2, 2, w - 3, h - 4, (h - 5) * 0.5f, look);
        // The pressed label drops by one pixel; both ends of the band move, so the text keeps its
        // size and centring.
        int off = look == ButtonLook::Down ? 1 : 0;
        TextStyle st;
        st.top = Rgb(1, 1, 1);
        st.bottom = RgbBytes(214, 236, 255);
        st.shadowX = 1;
        st.shadowY = 1;
        st.shadowColor = RgbBytes(10, 24, 70);
        st.shadowAlpha = 0.9f;
        DrawTextCentered(fr, m_font, label, 24, (w - 2) * 0.5f, 1 + off, h - 4 + off, st);
        strip.Paste(fr, 0, 0, w, h, f * w, 0);
    }
    // With x = 20 and w = 100, strip column 105 is column 5 of the second frame and gets phase 5 +
    // 20 = 25, the column it covers in the dialog. The origin must therefore equal the crop
    // position above.
    strip.SetDitherOrigin(x, y, w); // every frame repeats the parent's dither phase
    return strip;
}

Image DialogPainter::Header(const Image& frame, int x, int y, int w, int h, const std::string& text, int size,
                            int top) const
{
    // The crop includes the top margin, so the picture is taller than h. With h = 40 and top = 0
    // the ribbon fills rows 18 to 37, behind the lower half of the words.
    Image img = frame.Crop(x, y, w, top + h);
    // A soft ribbon of ice behind the words.
    img.FillRoundRect(6, top + h * 0.5f - 2, w - 6, top + h - 3, 6, RgbBytes(200, 222, 248), 0.6f);
    DrawTextCentered(img, m_font, text, size, w * 0.5f, float(top), float(top + h - 2), DialogHeading());
    return img;
}

Image DialogPainter::OptionsHeader(const Image& frame) const
{
    // Positions below are written in dialog coordinates less this origin, so moving the header
    // means changing only these two values for the labels and tracks. The title and its ribbon are
    // already in header coordinates.
    const int ox = 24, oy = 16; // where the header sits in the dialog
    Image img = frame.Crop(ox, oy, 250, 136);
    // The title with the top margin of the other headers.
    img.FillRoundRect(6, 20, 226, 34, 6, RgbBytes(200, 222, 248), 0.6f);
    DrawTextCentered(img, m_font, "Options", 34, 116, 4, 36, DialogHeading());
    TextStyle st;
    st.top = st.bottom = RgbBytes(95, 78, 170);
    st.shadowX = 1;
    st.shadowY = 1;
    st.shadowColor = Rgb(1, 1, 1);
    // Labels beside the volume bars (bars at dialog y 53 and 81, 34 high) and the toggle.
    DrawText(img, m_font, "Music", 22, 100 - 96 + 2, 53 + 6 - oy, st);
    DrawText(img, m_font, "Sounds", 22, 100 - 96 + 2, 81 + 6 - oy, st);
    DrawText(img, m_font, "Full screen", 22, 100 - 96 + 2, 118 + 2 - oy, st);
    // Volume tracks: grooves between the bar's two buttons (bar 168 wide at x 100,
    // buttons 28 wide, thumb 16: the thumb's centre runs from 36 to 131 of the bar).
    for (int bar = 0; bar < 2; ++bar) {
        // The 17 is half the bar's height, which puts the groove on its centre line: 53 + 17 - 16
        // = 54 for music and 82 for sounds.
        float cy = (bar ? 81 : 53) + 17 - oy;
        // The groove runs from 106 to 213 in the header, which is 30 to 137 of the bar, so it
        // reaches 6 pixels past the thumb's centre at both ends.
        float x0 = 100 + 30 - ox, x1 = 100 + 137 - ox;
        img.FillRoundRect(x0, cy - 3, x1, cy + 3, 3, RgbBytes(110, 140, 200), 1.0f);
        img.FillRoundRect(x0 + 1, cy - 2, x1 - 1, cy, 2, RgbBytes(60, 90, 160), 1.0f);
        for (int i = 0; i <= 4; ++i) {
            // Five ticks divide the groove into quarters of 26.75 pixels, the middle one at 159.5.
            float tx = x0 + (x1 - x0) * i / 4.0f;
            img.Line(tx, cy + 5, tx, cy + 8, 1.0f, RgbBytes(120, 140, 200), 0.8f);
        }
    }
    return img;
}

Image DialogPainter::ScreenToggle(const Image& frame) const
{
    const int w = 56, h = 28;
    Image strip(2 * w, h);
    for (int f = 0; f < 2; ++f) {
        // This crop position is repeated in SetDitherOrigin below; the two must change together.
        Image fr = frame.Crop(187, 118, w, h);
        bool on = f == 1;
        fr.FillRoundRect(2, 3, w - 3, h - 4, (h - 7) * 0.5f, on ? RgbBytes(80, 170, 110) : RgbBytes(150, 160, 190),
                         1.0f);
        fr.StrokeRoundRect(2.5f, 3.5f, w - 3.5f, h - 4.5f, (h - 8) * 0.5f, 1.0f, RgbBytes(40, 60, 110), 1.0f);
        // The knob sits at the centre of the pill's rounded end: 42.5 when on, 12.5 when off. The
        // label is centred at 18 or 37, on the side the knob leaves free.
        float kx = on ? w - 3 - (h - 7) * 0.5f : 2 + (h - 7) * 0.5f;
        fr.FillCircle(kx + 0.5f, h * 0.5f, 9.5f, RgbBytes(20, 30, 60), 0.3f);
        fr.FillCircle(kx, h * 0.5f - 1, 9, RgbBytes(250, 252, 255), 1.0f);
        fr.FillCircle(kx - 2, h * 0.5f - 3, 3, Rgb(1, 1, 1), 0.8f);
        TextStyle st;
        st.top = st.bottom = Rgb(1, 1, 1);
        st.shadowX = 1;
        st.shadowY = 1;
        st.shadowColor = RgbBytes(20, 40, 80);
        DrawTextCentered(fr, m_font, on ? "On" : "Off", 18, on ? 18 : w - 19, 3, h - 5, st);
        strip.Paste(fr, 0, 0, w, h, f * w, 0);
    }
    strip.SetDitherOrigin(187, 118, w); // every frame repeats the parent's dither phase
    return strip;
}

Image DialogPainter::ScrollButton(bool plus) const
{
    const int w = 28, h = 24;
    Image strip(5 * w, h);
    strip.ClearAlpha(0);
    // Round ice beads with a white minus or plus.
    for (int f = 0; f < 5; ++f) {
        Image fr(w, h);
        fr.ClearAlpha(0);
        // The flags combine: hover picks the brighter base, down moves the bead one pixel lower
        // and whitens the sign, and disabled overrides the base colour. Frame 3 is both down and
        // hover. A lowered bead reaches 13 + 10 = 23, still inside the 24 rows.
        bool down = f == 1 || f == 3, hover = f == 2 || f == 3, disabled = f == 4;
        Rgb base = disabled ? RgbBytes(170, 176, 190) : (hover ? RgbBytes(120, 190, 250) : RgbBytes(80, 140, 220));
        float cx = w * 0.5f, cy = h * 0.5f + (down ? 1 : 0);
        fr.FillCircle(cx, cy, 10, RgbBytes(30, 50, 100), 1.0f);
        fr.FillCircle(cx, cy, 9, base, 1.0f);
        fr.FillCircle(cx - 2.5f, cy - 3, 4, Mix(base, Rgb(1, 1, 1), 0.6f), 0.8f);
        const Rgb sign = down ? Rgb(1, 1, 1) : RgbBytes(230, 244, 255);
        fr.Line(cx - 5, cy, cx + 5, cy, 2.5f, sign, 1.0f);
        if (plus)
            fr.Line(cx, cy - 5, cx, cy + 5, 2.5f, sign, 1.0f);
        // Smooth shape edges leave partial opacity; this makes each pixel either fully shown or
        // fully keyed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                fr.Alpha(x, y) = fr.Alpha(x, y) >= 0.5f ? 1.0f : 0.0f;
        strip.Paste(fr, 0, 0, w, h, f * w, 0);
    }
    return strip;
}

Image DialogPainter::VolumeThumb(bool music) const
{
    const int w = 16, h = 28;
    Image img(w, h);
    img.ClearAlpha(0);
    img.FillRoundRect(1, 1, w - 1, h - 1, 5, RgbBytes(40, 50, 110), 1.0f);
    img.FillRoundRect(2, 2, w - 2, h - 2, 4, music ? RgbBytes(150, 120, 230) : RgbBytes(110, 200, 240), 1.0f);
    img.FillRoundRect(3, 3, w - 6, h / 2.0f, 3, Rgb(1, 1, 1), 0.35f);
    if (music) { // a note
        img.FillCircle(7, 18, 2.6f, Rgb(1, 1, 1), 1.0f);
        // The stem stands at 9.3, just inside the right edge of the note's head (7 + 2.6 = 9.6),
        // so the two join.
        img.Line(9.3f, 18, 9.3f, 8, 1.2f, Rgb(1, 1, 1), 1.0f);
        img.Line(9.3f, 8, 12, 10, 1.2f, Rgb(1, 1, 1), 1.0f);
    } else { // a snowflake spark
        for (int i = 0; i < 3; ++i) {
            // Three strokes through the centre (8, 14), 60 degrees apart starting from the
            // vertical, make six arms of 4.5 pixels.
            float a = 3.14159f / 2 + i * 3.14159f / 3;
            img.Line(8 - std::cos(a) * 4.5f, 14 - std::sin(a) * 4.5f, 8 + std::cos(a) * 4.5f, 14 + std::sin(a) * 4.5f,
                     1.2f, Rgb(1, 1, 1), 1.0f);
        }
    }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.Alpha(x, y) = img.Alpha(x, y) >= 0.5f ? 1.0f : 0.0f;
    return img;
}

Image DialogPainter::Credits() const
{
    Image img = Frame();
    // A night scene inset with the credits over it.
    Image scene(248, 120);
    ScenePainter::Valley(scene, SkyMood::Night, 100, 70, 3);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 248; ++x) {
            float d = RoundRectDistance(x + 0.5f, y + 0.5f, 0, 0, 248, 120, 10);
            // Only colour is copied, and only inside the rounded shape, so the card shows at the
            // inset's corners and keeps its own opacity. The stroke afterwards covers the seam, so
            // it must follow the copy.
            if (d < -0.5f) {
                img.At(16 + x, 16 + y) = scene.At(x, y);
            }
        }
    img.StrokeRoundRect(16, 16, 264, 136, 10, 1.5f, RgbBytes(60, 90, 160), 1.0f);
    TextStyle logo;
    logo.top = Rgb(1, 1, 1);
    logo.bottom = RgbBytes(150, 210, 250);
    logo.outline = 1.5f;
    logo.outlineColor = RgbBytes(20, 36, 90);
    logo.glow = 3;
    logo.glowColor = RgbBytes(120, 180, 240);
    DrawTextCentered(img, m_font, "DRIFTFALL", 54, 140, 30, 76, logo);
    TextStyle st = DialogHeading();
    TextStyle body;
    body.top = body.bottom = RgbBytes(95, 78, 170);
    body.shadowX = 1;
    body.shadowY = 1;
    body.shadowColor = Rgb(1, 1, 1);
    DrawTextCentered(img, m_font, "Credits", 30, 140, 142, 168, st);
    const char* lines[] = {"Game and engine: the Driftfall team", "Pictures and sounds: made by our",
                           "own generator, note by note", "Font: Yanone Kaffeesatz (SIL OFL)",
                           "Click or press a key to go back"};
    // The count must match the array above. The fifth line ends at 174 + 96 + 20 = 290; a sixth
    // would end at 314, past the card's inner rim at 312.
    for (int i = 0; i < 5; ++i)
        DrawTextCentered(img, m_font, lines[i], 20, 140, 174 + i * 24.0f, 194 + i * 24.0f, body);
    return img;
}

Image DialogPainter::Thumb(const Image& frame, int kind) const
{
    const int w = 116, h = 112;
    // The crop is centred across the 280-pixel card, with 82 columns on either side. The scene is
    // 4 pixels smaller each way, leaving a 2-pixel margin of card around it.
    Image img = frame.Crop(82, 145, w, h);
    Image scene(w - 4, h - 4);
    ScenePainter::Valley(scene, SkyMood::Dawn, 240 + kind * 40, 40, 8 + kind);
    // Takes one square frame from the ball strip and centres it on (cx, cy) in scene coordinates.
    // With radius 14 and frame 1 it crops from column 28, and a centre of (24, 70) puts the top
    // left corner at (10, 56). The frame parameter here hides the card of the same name.
    auto ball = [&](int colour, int radius, bool large, int frame, float cx, float cy) {
        Image b = BallPainter::Ball(colour, radius, large).Crop(frame * 2 * radius, 0, 2 * radius, 2 * radius);
        scene.Composite(b, int(cx - radius), int(cy - radius));
    };
    switch (kind) {
    case 0: // end balls linking to the large end ball
        // Later balls cover earlier ones, so the large ball comes first and the two beside it
        // overlap its rim.
        ball(5, 30, true, 0, 56, 86);
        ball(5, 14, false, 1, 24, 70);
        ball(5, 14, false, 1, 88, 66);
        ball(1, 14, false, 0, 18, 40);
        ball(4, 14, false, 0, 94, 36);
        break;
    case 1: // the earthquake ball
        ball(6, 27, true, 0, 56, 60);
        for (int i = 0; i < 4; ++i)
            scene.Line(14 + i * 26.0f, 98, 22 + i * 26.0f, 90, 2, RgbBytes(255, 240, 200), 0.8f);
        break;
    case 2: // a colour ball and its colour
        ball(2, 27, true, 0, 56, 50);
        ball(2, 14, false, 0, 20, 92);
        ball(2, 14, false, 0, 56, 94);
        ball(2, 14, false, 0, 92, 92);
        break;
    // Any kind outside 0 to 2 also ends here.
    default: // frozen balls
        ball(1, 16, false, 1, 30, 80);
        ball(1, 16, false, 1, 62, 80);
        ball(3, 16, false, 1, 46, 52);
        ball(1, 16, false, 0, 80, 50);
        break;
    }
    for (int y = 0; y < h - 4; ++y)
        for (int x = 0; x < w - 4; ++x)
            if (RoundRectDistance(x + 0.5f, y + 0.5f, 0, 0, float(w - 4), float(h - 4), 8) < -0.5f)
                img.At(2 + x, 2 + y) = scene.At(x, y);
    img.StrokeRoundRect(2, 2, w - 2, h - 2, 8, 1.5f, RgbBytes(60, 90, 160), 1.0f);
    return img;
}
