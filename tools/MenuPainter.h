// MenuPainter: the title screen, the main menu with its sky and mountains, and the
// playfield frame with its buttons, score digits and meter.
#pragma once
#include <string>

#include "FontFace.h"
#include "Image.h"
#include "ScenePainter.h"

class MenuPainter {
public:
    explicit MenuPainter(const FontFace& font) : m_font(font) {}

    Image Title() const;
    Image MainMenu() const;
    Image SkyPanorama() const;
    Image Mountains() const;
    // A latching menu button cut from the menu picture; frames up, hover, down.
    Image MenuButton(const Image& menu, int x, int y, int w, int h, const std::string& label, int ballColour) const;

    Image GameMenu(const Playfield& pf) const;
    Image ModeLabel(const Image& gameMenu, const std::string& name) const;
    // A playfield button cut from the frame; frames up, down, hover. icon: 0 text, 1 menu, 2 pause, 3 help.
    Image PlayButton(const Image& gameMenu, int x, int y, int w, int h, int icon, const std::string& label) const;
    Image ScoreDigits() const;
    Image MeterFull() const;

private:
    void Logo(Image& img, float cx, float y, int size) const;
    const FontFace& m_font;
};
