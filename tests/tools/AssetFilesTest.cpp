// The assembled folder holds every picture and sound the game reads, in the sizes,
// frame strips, colour keys and formats the game relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "AssetList.h"
#include "AssetReaders.h"
#include "FontFace.h"

namespace {

std::string Path(const std::string& rel) { return AssetDir() + "/" + rel; }

// A read failure is recorded with EXPECT, so the test goes on and gets whatever ReadTga had filled
// in before it gave up; for a missing file that is a picture of size zero with no pixels.
TgaPicture Load(const std::string& rel)
{
    TgaPicture pic;
    std::string err = ReadTga(Path(rel), pic);
    EXPECT_EQ(err, "") << rel;
    return pic;
}

TEST(AssetFiles, EveryPictureHasItsSizeFramesAndFormat)
{
    for (const PictureSpec& spec : kPictures) {
        SCOPED_TRACE(spec.path);
        TgaPicture pic;
        ASSERT_EQ(ReadTga(Path(spec.path), pic), "");
        EXPECT_EQ(pic.width, spec.width);
        EXPECT_EQ(pic.height, spec.height);
        // Mask 0x30 keeps the two origin bits of the Targa descriptor and ignores the rest. The
        // value 0x20 means the rows run from the top and the columns from the left.
        EXPECT_EQ(pic.descriptor & 0x30, 0x20) << "top-left origin";
        // Frames lie side by side in one strip and the tests find a frame's width by integer
        // division, so a remainder would shift the columns of later frames.
        EXPECT_EQ(pic.width % spec.frames, 0) << "strip width divides by its frame count";
    }
}

// Names built from the patterns the game formats, independent of the table above.
TEST(AssetFiles, PicturesTheGameNamesByPatternExist)
{
    struct Fixed {
        std::string name;
        int w, h;
    };
    std::vector<Fixed> want;
    for (const char* c : {"white", "blue", "green", "yellow", "red", "end", "eq"})
        want.push_back({std::string(c) + "ball.tga", 80, 40});
    // "end" is left out here because its large picture has its own size, 180 by 90, and is added
    // separately below.
    for (const char* c : {"white", "blue", "green", "yellow", "red", "eq"})
        want.push_back({std::string(c) + "large.tga", 108, 54});
    want.push_back({"endlarge.tga", 180, 90});
    for (const char* full : {"title_screen.tga", "mainmenu.tga", "gamemenu.tga"})
        want.push_back({full, 640, 480});
    for (const Fixed& f : want) {
        SCOPED_TRACE(f.name);
        TgaPicture pic = Load("RES/" + f.name);
        EXPECT_EQ(pic.width, f.w);
        EXPECT_EQ(pic.height, f.h);
    }
    // The rocks are only checked for existence, as variants 1 and 2 of each colour, such as
    // RES/whiterock1.tga.
    for (const char* c : {"white", "blue", "green", "yellow", "red", "black"})
        for (int v = 1; v <= 2; ++v)
            EXPECT_TRUE(FileExists(Path("RES/" + std::string(c) + "rock" + std::to_string(v) + ".tga"))) << c << v;
    for (const char* mode : {"Classic", "Puzzle", "Tactics"}) {
        EXPECT_TRUE(FileExists(Path(std::string("RES/") + mode + ".tga"))) << mode;
        EXPECT_TRUE(FileExists(Path(std::string("RES/hdr_") + mode + ".tga"))) << mode;
        EXPECT_TRUE(FileExists(Path(std::string("CONFIG/") + mode + ".ini"))) << mode;
    }
    for (const char* f :
         {"Driftfall.ini", "startup.lua", "CONFIG/polydata.ini", "RES/pakenham.ttf", "RES/pakenham-copyright.txt"})
        EXPECT_TRUE(FileExists(Path(f))) << f;
}

// True when pixel (x, y) lies in the area where the key colour may not appear. The meaning of a to
// d depends on the rule. Disc and Rect work on the column within a frame, while RoundRect measures
// over the whole picture.
bool Protected(const PictureSpec& s, int x, int y, int fw)
{
    int fx = x % fw;
    switch (s.rule) {
    case KeyRule::Disc: {
        float cx = fw * 0.5f, cy = s.height * 0.5f;
        // Adding 0.5 measures from the pixel's centre, which keeps the disc symmetrical: with fw
        // 40 the centre is 20, and columns 19 and 20 are both 0.5 away. Here a is the radius.
        return std::hypot(fx + 0.5f - cx, y + 0.5f - cy) <= s.a;
    }
    case KeyRule::Rect:
        // The values a, b, c and d are the left, top, right and bottom limits, all inclusive.
        return fx >= s.a && fx <= s.c && y >= s.b && y <= s.d;
    case KeyRule::RoundRect: {
        // For this rule b is the inset from the picture's edge and a is the corner radius.
        float in = s.b, r = s.a;
        float qx = std::fabs(x + 0.5f - s.width * 0.5f) - (s.width * 0.5f - in - r);
        float qy = std::fabs(y + 0.5f - s.height * 0.5f) - (s.height * 0.5f - in - r);
        // This is the signed distance to the rounded outline, negative inside. With r 8, a point
        // at qx 6, qy 6 gives 8.49 - 8 = 0.49 and is outside the corner arc, while qx 6, qy 0
        // gives -2 and is inside.
        float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
        return d < 0;
    }
    default:
        return false;
    }
}

TEST(AssetFiles, KeyColourStaysOutOfEveryPixelThatMustShow)
{
    for (const PictureSpec& spec : kPictures) {
        if (spec.rule == KeyRule::None)
            continue;
        SCOPED_TRACE(spec.path);
        TgaPicture pic = Load(spec.path);
        ASSERT_EQ(pic.width, spec.width);
        // The key is taken from the loaded picture itself, so the comparison below is between
        // exact 16-bit values that went through the same reader.
        uint16_t key = pic.At(spec.keyX, spec.keyY);
        int fw = spec.width / spec.frames, bad = 0;
        std::vector<int> shown(size_t(spec.frames), 0);
        for (int y = 0; y < pic.height; ++y)
            for (int x = 0; x < pic.width; ++x) {
                bool isKey = pic.At(x, y) == key;
                if (isKey && Protected(spec, x, y, fw))
                    ++bad;
                if (!isKey)
                    ++shown[size_t(x / fw)];
            }
        EXPECT_EQ(bad, 0) << "key pixels inside the part that must show";
        // Each frame needs more than a tenth of its pixels in a colour other than the key, so an
        // empty frame fails even if its neighbours are full. A 40 by 40 frame needs more than 160.
        for (int f = 0; f < spec.frames; ++f)
            EXPECT_GT(shown[size_t(f)], fw * spec.height / 10) << "frame " << f;
    }
}

// Opaque buttons and headers are cut from where they sit, so their untouched corners
// are the very pixels of the picture under them.
TEST(AssetFiles, CutPicturesMatchThePictureUnderThem)
{
    for (const CutSpec& cut : kCuts) {
        SCOPED_TRACE(cut.path);
        TgaPicture pic = Load(cut.path), parent = Load(cut.parent);
        // A picture that is not listed in kPictures counts as a single frame.
        int frames = 1;
        for (const PictureSpec& s : kPictures)
            if (std::string(s.path) == cut.path)
                frames = s.frames;
        int fw = pic.width / frames;
        for (int f = 0; f < frames; ++f) {
            // Every frame is compared with the same spot of the parent, because cut.x and cut.y
            // give the one place the whole strip is cut for.
            EXPECT_EQ(pic.At(f * fw, 0), parent.At(cut.x, cut.y)) << "frame " << f << " top-left";
            EXPECT_EQ(pic.At(f * fw + fw - 1, 0), parent.At(cut.x + fw - 1, cut.y)) << "frame " << f << " top-right";
        }
    }
}

TEST(AssetFiles, EverySoundIs16BitMono22050)
{
    for (const SoundSpec& spec : kSounds) {
        SCOPED_TRACE(spec.path);
        WavSound snd;
        ASSERT_EQ(ReadWav(Path(spec.path), snd), "");
        // Format 1 is uncompressed PCM.
        EXPECT_EQ(snd.format, 1);
        EXPECT_EQ(snd.channels, 1);
        EXPECT_EQ(snd.rate, 22050);
        EXPECT_EQ(snd.bits, 16);
        double seconds = snd.samples.size() / 22050.0;
        EXPECT_GE(seconds, spec.minSeconds);
        EXPECT_LE(seconds, spec.maxSeconds);
        int peak = 0;
        // Widening to int first lets -32768 become 32768, which then fails the clipping check
        // below.
        for (int16_t s : snd.samples)
            peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 3000) << "audible";
        EXPECT_LT(peak, 32767) << "not clipped";
        if (spec.loops && snd.samples.size() > 2) {
            // The jump from the last sample to the first is no bigger than the loop's own steps.
            int maxStep = 0;
            for (size_t i = 1; i < snd.samples.size(); ++i)
                maxStep = std::max(maxStep, std::abs(snd.samples[i] - snd.samples[i - 1]));
            EXPECT_LE(std::abs(snd.samples.front() - snd.samples.back()), maxStep);
        }
    }
}

// The purple ink of a dialog heading (the frame, its border, the ribbon behind the
// words and the white shadow are all paler or bluer).
bool HeadingInk(uint16_t px)
{
    const int g = ((px >> 5) & 31) * 255 / 31, b = (px & 31) * 255 / 31;
    return g < 120 && b - g > 70;
}

// The height of the heading's first letter (a capital in every header).
int FirstLetterHeight(const TgaPicture& pic)
{
    auto columnHasInk = [&](int x) {
        for (int y = 0; y < pic.height; ++y)
            if (HeadingInk(pic.At(x, y)))
                return true;
        return false;
    };
    int x0 = 0;
    while (x0 < pic.width && !columnHasInk(x0))
        ++x0;
    int x1 = x0;
    while (x1 + 1 < pic.width && columnHasInk(x1 + 1))
        ++x1;
    int top = pic.height, bottom = -1;
    for (int y = 0; y < pic.height; ++y)
        for (int x = x0; x <= x1 && x < pic.width; ++x)
            if (HeadingInk(pic.At(x, y))) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    return bottom - top + 1;
}

// The playfield's dialogs head their frames alike: one heading size in the same
// ribbon, none standing taller than the others.
TEST(AssetFiles, PlayfieldDialogHeadersShareOneHeadingSize)
{
    std::vector<int> heights;
    for (const char* header : {"RES/hdr_getready.tga", "RES/hdr_help.tga", "RES/complete.tga", "RES/hdr_gameover.tga"})
        heights.push_back(FirstLetterHeight(Load(header)));
    const auto [lowest, highest] = std::minmax_element(heights.begin(), heights.end());
    EXPECT_GT(*lowest, 15) << "a heading was found";
    EXPECT_LE(*highest - *lowest, 3) << "capitals of " << heights[0] << ", " << heights[1] << ", " << heights[2]
                                     << " and " << heights[3] << " pixels";
}

// The fixed text boxes of the game, measured the way the game measures text.
TEST(AssetFiles, GameFontFitsTheFixedTextBoxes)
{
    FontFace font;
    ASSERT_TRUE(font.Open(Path("RES/pakenham.ttf")));
    EXPECT_LE(font.StringWidth("TOTAL POINTS: 12345", 24), 171);
    EXPECT_LE(font.StringWidth("DRIFTFALL!!", 48), 192);
    EXPECT_LE(font.StringWidth("Paused", 32), 92); // the 100-pixel box less its margins
    // Six times the widest digit bounds the width of any six-digit number, so no digit may be
    // wider than 15 pixels.
    int widestDigit = 0;
    for (char d = '0'; d <= '9'; ++d)
        widestDigit = std::max(widestDigit, font.CharWidth((unsigned char)d, 24));
    EXPECT_LE(6 * widestDigit, 90);
    EXPECT_LE(font.StringWidth("Driftfall bonus: 16000", 24), 171);
}

} // namespace
