// A small scene of sprites drawn by the display tree into a 16-bit surface and
// compared pixel by pixel: z order, colour keys, children clipped to their parent,
// sprites larger than their frame, a hidden sprite, an effect, and a second frame
// that redraws only the dirty rectangles.
#include "tests/support/AppTestUtil.h"

#include "app/display/CxSprite.h"

#include <map>
#include <string>

using apptest::DisplayTest;

namespace {

const int32_t kW = 16;
const int32_t kH = 10;
const uint32_t kKey = 0x0F0F;

const std::map<char, uint32_t>& Palette()
{
    static const std::map<char, uint32_t> colours = {
        {'.', 0x0001}, {'r', 0xF800}, {'a', 0x07E0}, {'c', 0x001F}, {'x', 0x1111}, {'y', 0x2222},
        {'z', 0x3333}, {'d', 0x4444}, {'e', 0x5555}, {'s', 0x6666}, {'k', kKey},
    };
    return colours;
}

// An image drawn from rows of palette letters.
CxDrawSurface* Picture(const std::vector<std::string>& rows)
{
    CxDrawSurface* s = new CxDrawSurface(int32_t(rows[0].size()), int32_t(rows.size()), 16, nullptr, KIV_PF_565);
    for (size_t y = 0; y < rows.size(); y++)
        for (size_t x = 0; x < rows[y].size(); x++)
            s->SetPixel(int32_t(x), int32_t(y), Palette().at(rows[y][x]));
    return s;
}

std::vector<std::string> Read(CxDrawSurface& s)
{
    std::vector<std::string> rows;
    for (int32_t y = 0; y < s.GetHeight(); y++) {
        std::string row;
        for (int32_t x = 0; x < s.GetWidth(); x++) {
            char letter = '?';
            for (const auto& entry : Palette())
                if (entry.second == s.GetPixel(x, y))
                    letter = entry.first;
            row += letter;
        }
        rows.push_back(row);
    }
    return rows;
}

class SceneDrawTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        screen.FillRect(nullptr, Palette().at('.'));
        InitRootDisplayObject(&screen);

        room.SetImage(Picture(std::vector<std::string>(kH, std::string(kW, 'r'))), 1);
        room.Create(0, 0, kW, kH, g_pRootObject, 1);
        a.SetImage(Picture({"kaaaa", "aaaaa", "aaaaa", "akaaa"}), 1);
        a.SetColorKeyFromPixel(nullptr);
        a.Create(2, 2, 5, 4, &room, 2);
        c.SetImage(Picture({"cccc", "cccc", "cccc", "cccc"}), 1);
        c.Create(3, 2, 4, 4, &a, 3); // reaches beyond a: cut to a's rectangle
        b.SetImage(Picture({"xxxyyyzzz", "xxxyyyzzz", "xxxyyyzzz"}), 3);
        b.Create(9, 1, 4, 5, &room, 4); // larger than its 3 x 3 frame
        b.SetFrame(1);
        d.SetImage(Picture(std::vector<std::string>(kH, std::string(kW, 'd'))), 1);
        d.Create(0, 0, kW, kH, &room, 5); // never shown
        e.SetImage(Picture({"kee", "eee", "eee"}), 1);
        e.SetColorKeyFromPixel(nullptr);
        ST_BLIT_EFFECT silhouette = {BLTFX_SILHOUETTE, {int32_t(Palette().at('s'))}, 0, 0};
        e.SetEffect(&silhouette);
        e.SetZ(KIV_Z_TOP); // above every sibling, also after b is re-filed
        e.Create(10, 2, 3, 3, &room, 6);
        b.SetZ(5);
        CxSprite* shown[] = {&room, &a, &c, &b, &e};
        for (CxSprite* s : shown)
            s->Show();
    }

    CxDrawSurface screen{kW, kH, 16, nullptr, KIV_PF_565};
    CxSprite room, a, c, b, d, e;
};

TEST_F(SceneDrawTest, TheTreeDrawsBackToFrontIntoTheScreen)
{
    RedrawDirtyRects(&screen);
    EXPECT_TRUE(g_DirtyRects.IsEmpty());
    const std::vector<std::string> expected = {
        "rrrrrrrrrrrrrrrr", //
        "rrrrrrrrryyyrrrr", //
        "rrraaaarryyssrrr", //
        "rraaaaarrysssrrr", //
        "rraaaccrrrsssrrr", //
        "rraraccrrrrrrrrr", //
        "rrrrrrrrrrrrrrrr", //
        "rrrrrrrrrrrrrrrr", //
        "rrrrrrrrrrrrrrrr", //
        "rrrrrrrrrrrrrrrr", //
    };
    EXPECT_EQ(Read(screen), expected);
}

TEST_F(SceneDrawTest, ALaterFrameRedrawsOnlyTheDirtyRectangles)
{
    RedrawDirtyRects(&screen);
    screen.SetPixel(0, 9, Palette().at('.')); // outside every later dirty rectangle
    e.Show(1, 7, KIV_ANCHOR_TOPLEFT);         // the old and the new area
    b.SetFrame(2);                            // merges with e's old area
    RedrawDirtyRects(&screen);
    const std::vector<std::string> expected = {
        "rrrrrrrrrrrrrrrr", //
        "rrrrrrrrrzzzrrrr", //
        "rrraaaarrzzzrrrr", //
        "rraaaaarrzzzrrrr", //
        "rraaaccrrrrrrrrr", //
        "rraraccrrrrrrrrr", //
        "rrrrrrrrrrrrrrrr", //
        "rrssrrrrrrrrrrrr", //
        "rsssrrrrrrrrrrrr", //
        ".sssrrrrrrrrrrrr", //
    };
    EXPECT_EQ(Read(screen), expected);
}

} // namespace
