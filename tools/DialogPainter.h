// DialogPainter: the shared dialog frame, its buttons and headers, the options parts,
// the credits picture and the level intro thumbnails.
#pragma once
#include <string>

#include "FontFace.h"
#include "Image.h"

class DialogPainter {
public:
    explicit DialogPainter(const FontFace& font) : m_font(font) {}

    Image Frame() const;
    // A dialog button cut from the frame; frames up, hover, down.
    Image Button(const Image& frame, int x, int y, int w, int h, const std::string& label) const;
    // A header picture cut from the frame at (x, y): the words over a ribbon in the
    // h rows from row top on (a picture of top + h rows).
    Image Header(const Image& frame, int x, int y, int w, int h, const std::string& text, int size, int top = 0) const;
    Image OptionsHeader(const Image& frame) const;
    // Two frames: off, on.
    Image ScreenToggle(const Image& frame) const;
    // Five frames: up, down, hover, down with the pointer, disabled; a minus on
    // the lowering end of a volume bar, a plus on the raising one.
    Image ScrollButton(bool plus) const;
    Image VolumeThumb(bool music) const;
    Image Credits() const;
    // kind: 0 end balls, 1 earthquake ball, 2 colour ball, 3 frozen balls.
    Image Thumb(const Image& frame, int kind) const;

private:
    const FontFace& m_font;
};
