// BallPainter: the shaded ball strips (normal, frozen, glowing) and the ice-chip debris.
#pragma once
#include "Image.h"

class BallPainter {
public:
    // colour 0..4 white, blue, green, yellow, red; 5 end ball; 6 earthquake ball.
    // Two frames of 2r x 2r: frame 0 normal, frame 1 frozen (colours) or glowing (end balls).
    static Image Ball(int colour, int radius, bool large);
    // An ice chip of the given size in a ball colour (6 = white; "black" for end balls).
    static Image Chip(int colour, int size, int variant);
    static Rgb BaseColour(int colour);

private:
    static void Sphere(Image& img, int ox, float r, const Rgb& base, float gloss, float rim);
    static void Mark(Image& img, int ox, float r, int colour, const Rgb& ink, float a, bool large);
    static void Frost(Image& img, int ox, float r, int seed);
    static void Glow(Image& img, int ox, float r);
};
