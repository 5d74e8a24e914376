// The structure loader.
#include "game/play/StructureLoader.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"
#include "foundation/kivmisc.h"

#include <cstdio>
#include <cstring>

// Serves both the building of a structure and the proving of one, so ReadStructureFile refuses the
// same walls that BuildStructure could not build. On false, out is left half filled and must not
// be used.
bool ReadStructureValues(PolyDataFile& reader, const char* pszSection, ST_STRUCTURE_VALUES& out, CValueReport& report)
{
    // A picture name that cannot be expanded is told in this report; the structure has no picture.
    reader.ExpandValue(pszSection, "ImageName", "", report, false, out.image);
    // ReadStructureFile passes the same object for one section after another; without the
    // clearing, vertices of earlier sections would pile up.
    out.vertices.clear();
    if (!reader.GetStartCoords(pszSection, &out.start.x, &out.start.y, report))
        return false;
    // The picture's place and size are held or replaced, never refused.
    reader.GetSpriteOffsets(pszSection, &out.offsets.x, &out.offsets.y, report);
    reader.GetSpriteDim(pszSection, &out.size.x, &out.size.y, report);
    // Numbering starts at 1 and must have no gap: with Coords1, Coords2 and Coords4 present, the
    // loop ends at n = 3 with two vertices. A key that exists but cannot be read fails the whole
    // section instead.
    for (int n = 1;; n++) {
        char key[24];
        std::snprintf(key, sizeof(key), "Coords%d", n);
        if (!reader.FindVariable(pszSection, key))
            break;
        ST_FLOAT_POINT v;
        if (!reader.GetPairValue(pszSection, key, "BAD COORDS", &v.x, &v.y, report))
            return false;
        // Vertices stand in the file relative to the start: a start of (100, 50) and a pair (10,
        // -5) give the wall point (110, 45).
        v.x += out.start.x;
        v.y += out.start.y;
        out.vertices.push_back(v);
    }
    return true;
}

PolygonalStructure* BuildStructure(PolyDataFile& reader, const char* pszSection, CValueReport* pReport)
{
    // Takes the messages only when the caller gave no report; a caller's report is left for the
    // caller to flush.
    CValueReport own;
    ST_STRUCTURE_VALUES values;
    const bool built = ReadStructureValues(reader, pszSection, values, pReport ? *pReport : own);
    if (!pReport)
        own.Flush();
    if (!built)
        return nullptr;
    // Ownership passes to the caller; LoadStructures hands it on to its output list.
    PolygonalStructure* structure = new PolygonalStructure;
    structure->Init(values.image, values.start, values.offsets, values.size, values.vertices.data(),
                    static_cast<int32_t>(values.vertices.size()));
    structure->SetName(pszSection);
    return structure;
}

std::vector<CxString> StructureSections(PolyDataFile& reader, const char* pszMode, CValueReport& report)
{
    // The sections first: reading values moves the file's section cursor.
    std::vector<CxString> sections;
    CxString name;
    for (int more = reader.GetFirstSection(name); more; more = reader.GetNextSection(name)) {
        CxString bare;
        // Brackets are dropped wherever they stand, so "[Wall1]" is kept as "Wall1", the form used
        // for the later look-ups.
        for (const char* c = name; *c; c++)
            if (*c != '[' && *c != ']')
                bare += *c;
        sections.push_back(bare);
    }
    std::vector<CxString> loaded;
    for (const CxString& section : sections) {
        if (section.CompareNoCase("Consts") == 0)
            continue; // the constants are no structure, whatever keys they hold
        CxString type, mode;
        if (!reader.ExpandValue(section, "Type", "Unknown", report, true, type) ||
            !reader.ExpandValue(section, "Mode", "Unknown", report, true, mode))
            continue;
        if (type.CompareNoCase("Fixed") != 0)
            continue;
        if (mode.CompareNoCase(pszMode) != 0 && mode.CompareNoCase("AllModes") != 0)
            continue;
        loaded.push_back(section);
    }
    return loaded;
}

int LoadStructures(PolyDataFile& reader, const char* pszMode, CxLinkedList<PolygonalStructure*>& out,
                   CValueReport* pReport)
{
    CValueReport own;
    CValueReport& report = pReport ? *pReport : own;
    int added = 0;
    // The whole list of names is complete before the first section is built, so BuildStructure may
    // move the reader's cursor freely.
    for (const CxString& section : StructureSections(reader, pszMode, report)) {
        if (PolygonalStructure* structure = BuildStructure(reader, section, &report)) {
            out.AddTail(structure);
            added++;
        }
    }
    if (!pReport)
        own.Flush();
    return added;
}

int32_t ReadStructureFile(PolyDataFile& reader, const char* pszMode, ST_PLAYFIELD_RECT* pField, CValueReport* pReport)
{
    CValueReport own;
    CValueReport& report = pReport ? *pReport : own;
    int32_t refused = reader.GetPlayfieldRect(pField, &report);
    // The origin must be set before any section is read, because the start coordinates include it.
    reader.m_fOriginX = pField->left;
    reader.m_fOriginY = pField->top;
    if (!refused) {
        ST_STRUCTURE_VALUES values;
        for (const CxString& section : StructureSections(reader, pszMode, report))
            ReadStructureValues(reader, section, values, report);
        // The return values above can be ignored since the verdict comes from the report, which
        // also holds a Type or Mode that could not be read.
        if (report.HasRefusal())
            refused = KIV_ERR_ARGUMENT;
    }
    own.Flush();
    return refused;
}
