// The structure loader.
#include "game/play/StructureLoader.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/play/PolygonalStructure.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Turns sections of the structure file into PolygonalStructure objects. LoadStructures first
// copies the section names, then filters them by type and mode and passes each match to
// BuildStructure, which reads the picture, placement and numbered vertices. Both work through the
// caller's reader, so its section cursor cannot be relied on across a build. The new objects are
// handed over as bare pointers, and whoever holds them must delete them.
PolygonalStructure* BuildStructure(PolyDataFile& reader, const char* pszSection)
{
    const CxString image = reader.GetImageName(pszSection);
    ST_FLOAT_POINT start, offsets, size;
    reader.GetStartCoords(pszSection, &start.x, &start.y);
    reader.GetSpriteOffsets(pszSection, &offsets.x, &offsets.y);
    reader.GetSpriteDim(pszSection, &size.x, &size.y);
    std::vector<ST_FLOAT_POINT> vertices;
    // The numbering must have no gaps: with Coords1, Coords2 and Coords4 in the file, the loop
    // ends at Coords3 and the last pair is not read.
    for (int n = 1;; n++) {
        char key[24];
        std::snprintf(key, sizeof(key), "Coords%d", n);
        const CxString text = reader.GetValue(pszSection, key, "BAD COORDS");
        if (std::strcmp(text, "BAD COORDS") == 0)
            break;
        ST_FLOAT_POINT v;
        ParseFloatPair(text, &v.x, &v.y);
        // Pairs are relative to the start: a start of 100, 50 and a pair of 10, 20 give the vertex
        // 110, 70.
        v.x += start.x;
        v.y += start.y;
        vertices.push_back(v);
    }
    PolygonalStructure* structure = new PolygonalStructure;
    structure->Init(image, start, offsets, size, vertices.data(), static_cast<int32_t>(vertices.size()));
    structure->SetName(pszSection);
    return structure;
}

int LoadStructures(PolyDataFile& reader, const char* pszMode, CxLinkedList<PolygonalStructure*>& out)
{
    // The sections first: building reads the file, which moves its section cursor.
    std::vector<CxString> sections;
    CxString name;
    for (int more = reader.GetFirstSection(name); more; more = reader.GetNextSection(name)) {
        CxString bare;
        // Brackets are dropped wherever they stand, so "[Wall]" becomes "Wall", the form compared
        // with "Consts" below.
        for (const char* c = name; *c; c++)
            if (*c != '[' && *c != ']')
                bare += *c;
        sections.push_back(bare);
    }
    int added = 0;
    for (const CxString& section : sections) {
        if (section.CompareNoCase("Consts") == 0)
            continue; // the constants are no structure, whatever keys they hold
        const CxString type = reader.GetType(section);
        const CxString mode = reader.GetMode(section);
        if (type.CompareNoCase("Fixed") != 0)
            continue;
        if (mode.CompareNoCase(pszMode) != 0 && mode.CompareNoCase("AllModes") != 0)
            continue;
        out.AddTail(BuildStructure(reader, section));
        added++;
    }
    return added;
}
