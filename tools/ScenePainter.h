// ScenePainter: the alpine valley under a night-to-dawn sky, and the playfield's
// backgrounds with every structure painted where the physics has it.
#pragma once
#include <string>
#include <vector>

#include "Image.h"
#include "StructureFile.h"

// Sky moods from night to morning.
enum class SkyMood {
    Night,
    Predawn,
    Dawn,
    Morning
};

class ScenePainter {
public:
    // Sky gradient with stars and soft clouds; with periodX > 0 it wraps seamlessly.
    static void Sky(Image& img, SkyMood mood, int horizon, int worldX, uint32_t seed, int periodX = 0);
    // A mountain range: ridge line around baseY, lit snow caps; worldX shifts the noise.
    static void Range(Image& img, SkyMood mood, float baseY, float height, float scale, float haze, int worldX,
                      uint32_t seed, int periodX = 0);
    // A band of pine trees standing on y.
    static void Pines(Image& img, SkyMood mood, float y, float height, float spacing, int worldX, uint32_t seed);
    // Rolling snow ground from y down.
    static void SnowGround(Image& img, SkyMood mood, float y, int worldX, uint32_t seed);
    // A whole valley view (sky, ranges, pines, snow) for a picture placed at worldX.
    static void Valley(Image& img, SkyMood mood, int worldX, float horizon, uint32_t seed);

    // The 480 x 480 level background drawn at room x 160: the valley, the structures
    // and the empty meter tube.
    static Image Background(SkyMood mood, const Playfield& pf);
    // The empty meter tube (empty = true) or its full picture, at (ox, oy) of img.
    static void MeterTube(Image& img, int ox, int oy, bool empty);

    static Rgb Horizon(SkyMood mood);
};
