// UiStyle: the game's shared look: colours, text effects, panels and button faces.
#pragma once
#include <string>

#include "FontFace.h"
#include "Image.h"

namespace style {
// Text colour the game uses in dialogs, with its white shadow.
Rgb DialogText();
Rgb Snow();
Rgb SnowShade();
Rgb Ice();
Rgb DeepIce();
Rgb NightTop();
Rgb NightMid();
Rgb PanelDark();
Rgb PanelEdge();
Rgb DialogFill();
} // namespace style

struct TextStyle {
    Rgb top = Rgb(1, 1, 1);
    Rgb bottom = Rgb(1, 1, 1); // vertical gradient over the glyphs
    float outline = 0;         // outline radius in pixels, 0 = none
    Rgb outlineColor = Rgb(0, 0, 0);
    int shadowX = 0, shadowY = 0; // drop shadow offset, 0,0 = none
    Rgb shadowColor = Rgb(0, 0, 0);
    float shadowAlpha = 1.0f;
    float glow = 0; // soft halo radius, 0 = none
    Rgb glowColor = Rgb(1, 1, 1);
};

// Draws one line with its pen at (x, y), y being the top of the line as the game places it.
void DrawText(Image& img, const FontFace& font, const std::string& text, int size, int x, int y, const TextStyle& st);
// Centres one line horizontally on cx and vertically in the band y0..y1.
void DrawTextCentered(Image& img, const FontFace& font, const std::string& text, int size, float cx, float y0, float y1,
                      const TextStyle& st);

// Button states of a three-frame strip.
enum class ButtonLook {
    Up,
    Hover,
    Down
};
// A rounded icy button face drawn over what is already in img, inside (x0, y0)-(x1, y1).
void DrawButtonFace(Image& img, float x0, float y0, float x1, float y1, float radius, ButtonLook look);
// A frosted panel with a light rim.
void DrawFrostPanel(Image& img, float x0, float y0, float x1, float y1, float radius, const Rgb& fill, float alpha);
