// StructureFile: the playfield rectangle and the structure edges of a mode, read from
// "polydata.ini" the way the game builds its physics edges.
#pragma once
#include <string>
#include <vector>

struct Edge {
    float x1, y1, x2, y2; // room pixels
    bool clickPegs;       // an edge of the "ClickPegs" structure
};

struct Playfield {
    float left = 0, top = 0, right = 0, bottom = 0;
    float gapX = 0;
    std::vector<Edge> edges;
};

// The structures of a mode ("AllModes" sections included), in room pixels.
bool ReadPlayfield(const std::string& polydata, const std::string& mode, Playfield& pf);
