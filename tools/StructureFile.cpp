/*
 * Turns the "Coords" lists of an ini file into line segments for one mode. The Consts section is
 * read first because its PlayFieldCoords origin is added to each point, on top of the section's
 * own StartCoords. Text values of a section go through ini.Expand before they are compared or
 * parsed.
 */
#include "StructureFile.h"

#include "IniFile.h"

bool ReadPlayfield(const std::string& polydata, const std::string& mode, Playfield& pf)
{
    IniFile ini;
    if (!ini.Load(polydata))
        return false;
    float ox, oy;
    ParsePair(ini.Get("Consts", "PlayFieldCoords"), ox, oy);
    pf.left = ox;
    pf.top = oy;
    pf.right = ox + ini.GetFloat("Consts", "PlayFieldWidth", 0);
    pf.bottom = oy + ini.GetFloat("Consts", "PlayFieldHeight", 0);
    pf.gapX = ox + ini.GetFloat("Consts", "GapCenterX", 0);
    pf.edges.clear();
    for (const std::string& name : ini.Sections()) {
        if (EqualNoCase(name, "Consts"))
            continue;
        std::string type, m, start;
        // A failed expansion ends the read with false, leaving pf with the rectangle and the edges
        // gathered so far.
        if (!ini.Expand(ini.Get(name, "Type", "Unknown"), type) || !ini.Expand(ini.Get(name, "Mode", "Unknown"), m) ||
            !ini.Expand(ini.Get(name, "StartCoords", "0.0, 0.0"), start))
            return false;
        if (!EqualNoCase(type, "Fixed") || !(EqualNoCase(m, mode) || EqualNoCase(m, "AllModes")))
            continue;
        float sx, sy;
        ParsePair(start, sx, sy);
        sx += ox;
        sy += oy;
        std::vector<std::pair<float, float>> pts;
        // Numbering starts at Coords1 and the first missing number ends the list, so points after
        // a gap are not read.
        for (int k = 1;; ++k) {
            std::string key = "Coords" + std::to_string(k), text;
            if (!ini.Has(name, key))
                break;
            if (!ini.Expand(ini.Get(name, key), text))
                return false;
            float x, y;
            ParsePair(text, x, y);
            pts.emplace_back(x + sx, y + sy);
        }
        // The chain stays open: four points give three edges, and fewer than two give none.
        for (size_t i = 0; i + 1 < pts.size(); ++i)
            pf.edges.push_back(
                {pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, EqualNoCase(name, "ClickPegs")});
    }
    return true;
}
