// FontFace: the game's TrueType font through FreeType, measured exactly as the game
// measures text, and drawn anti-aliased into pictures.
#pragma once
#include <string>
#include <vector>

#include "Image.h"

struct TextMask {
    int w = 0, h = 0;
    int originX = 0;        // mask column of the pen's start
    std::vector<float> cov; // coverage 0..1, w * h
};

struct WrapResult {
    int lines = 1;
    int widest = 0;
    std::vector<std::string> text; // the lines
};

class FontFace {
public:
    FontFace();
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Open(const std::string& path);
    bool IsOpen() const { return m_face != nullptr; }

    // Sum of whole-pixel advances at the pixel size (the game's string width).
    int StringWidth(const std::string& text, int size) const;
    int CharWidth(unsigned char c, int size) const;
    // The game's line height for a size.
    int LineHeight(int size) const;
    // The game's word wrap of a text into a box W pixels wide.
    WrapResult Wrap(const std::string& text, int boxWidth, int size) const;

    // Renders one line with the game's glyph placement: pen at (0, 0) is the top of the line.
    TextMask Render(const std::string& text, int size) const;

private:
    void* m_lib = nullptr;
    void* m_face = nullptr;
};
