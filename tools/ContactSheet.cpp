#include "ContactSheet.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "AssetList.h"
#include "FontFace.h"
#include "TgaWriter.h"
#include "UiStyle.h"

static Rgb From555(uint16_t v) {
    return Rgb(((v >> 10) & 31) / 31.0f, ((v >> 5) & 31) / 31.0f, (v & 31) / 31.0f);
}

static bool ReadSamples(const std::string& path, std::vector<int16_t>& s) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<char> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (b.size() < 44) return false;
    s.resize((b.size() - 44) / 2);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(uint8_t(b[44 + 2 * i]) | uint8_t(b[45 + 2 * i]) << 8);
    return true;
}

bool ContactSheet::Write(const std::string& outFolder, const std::string& file) {
    FontFace font;
    if (!font.Open(outFolder + "/RES/pakenham.ttf")) {
        std::fprintf(stderr, "assetgen: no font in %s/RES\n", outFolder.c_str());
        return false;
    }
    const int W = 1700, pad = 12, label = 20;
    struct Item { std::string name; int w, h; std::vector<uint16_t> px; bool keyed; };
    std::vector<Item> items;
    for (const PictureSpec& p : kPictures) {
        Item it{p.path + 4, 0, 0, {}, p.rule != KeyRule::None};
        if (!ReadTga16(outFolder + "/" + p.path, it.w, it.h, it.px)) {
            std::fprintf(stderr, "assetgen: cannot read %s\n", p.path);
            return false;
        }
        items.push_back(std::move(it));
    }
    // Shelf layout.
    std::vector<std::pair<int, int>> pos;
    int x = pad, y = pad, shelf = 0;
    for (const Item& it : items) {
        int w = std::max(it.w, font.StringWidth(it.name, 18));
        if (x + w > W - pad) { x = pad; y += shelf + label + pad; shelf = 0; }
        pos.emplace_back(x, y);
        x += w + pad;
        shelf = std::max(shelf, it.h);
    }
    int soundTop = y + shelf + label + 2 * pad;
    const int sw = 400, sh = 70;
    int cols = (W - pad) / (sw + pad);
    int rows = int((std::size(kSounds) + cols - 1) / cols);
    int H = soundTop + rows * (sh + label + pad) + pad;
    Image sheet(W, H, RgbBytes(60, 64, 76));
    TextStyle st;
    st.top = st.bottom = RgbBytes(235, 240, 250);
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        int ox = pos[i].first, oy = pos[i].second;
        for (int yy = 0; yy < it.h; ++yy)
            for (int xx = 0; xx < it.w; ++xx) {
                uint16_t v = it.px[size_t(yy) * it.w + xx];
                Rgb c = From555(v);
                // Key pixels show as a checkerboard, so transparency can be seen.
                if (it.keyed && v == it.px[0] && it.name != "mainmenu.tga") c = ((xx / 4 + yy / 4) & 1) ? RgbBytes(90, 90, 100) : RgbBytes(130, 130, 140);
                if (it.name == "mainmenu.tga" && v == it.px[size_t(60) * it.w + 370]) c = ((xx / 8 + yy / 8) & 1) ? RgbBytes(90, 90, 100) : RgbBytes(130, 130, 140);
                sheet.At(ox + xx, oy + label + yy) = c;
            }
        DrawText(sheet, font, it.name, 18, ox, oy, st);
    }
    for (size_t i = 0; i < std::size(kSounds); ++i) {
        int ox = pad + int(i % cols) * (sw + pad), oy = soundTop + int(i / cols) * (sh + label + pad);
        std::vector<int16_t> s;
        if (!ReadSamples(outFolder + "/" + kSounds[i].path, s)) return false;
        char text[96];
        std::snprintf(text, sizeof text, "%s  %.2f s%s", kSounds[i].path + 4, s.size() / 22050.0, kSounds[i].loops ? "  (loop)" : "");
        DrawText(sheet, font, text, 18, ox, oy, st);
        sheet.FillRect(ox, oy + label, ox + sw - 1, oy + label + sh - 1, RgbBytes(20, 24, 36));
        for (int c = 0; c < sw && !s.empty(); ++c) {
            size_t a = s.size() * c / sw, b = std::max(a + 1, s.size() * (c + 1) / sw);
            int lo = 0, hi = 0;
            for (size_t k = a; k < b && k < s.size(); ++k) { lo = std::min(lo, int(s[k])); hi = std::max(hi, int(s[k])); }
            int y0 = oy + label + sh / 2 - hi * (sh / 2) / 32768, y1 = oy + label + sh / 2 - lo * (sh / 2) / 32768;
            sheet.FillRect(ox + c, y0, ox + c, y1, RgbBytes(120, 200, 250));
        }
    }
    std::vector<uint16_t> px = Quantise(sheet, false);
    return WriteTga(file, W, H, px);
}
