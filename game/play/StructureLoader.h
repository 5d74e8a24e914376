// Building the playfield's structures from the structure file.
#pragma once
#include "foundation/CxLinkedList.h"
#include "foundation/CxString.h"
#include "game/play/PolygonalStructure.h"

#include <vector>

class CValueReport;
class PolyDataFile;
struct ST_PLAYFIELD_RECT;

// What a structure section gives, each number held to its range.
struct ST_STRUCTURE_VALUES {
    CxString image;
    ST_FLOAT_POINT start, offsets, size;
    std::vector<ST_FLOAT_POINT> vertices; // the start added
};

// The section's picture, start (plus the playfield origin), offsets, size and the
// vertices "Coords1", "Coords2", ... up to the first missing one.  False when a wall
// point (the start or a vertex) cannot be read: the walls cannot be built.
bool ReadStructureValues(PolyDataFile& reader, const char* pszSection, ST_STRUCTURE_VALUES& out, CValueReport& report);
// A new structure from the section, or null when its wall points cannot be read.
// Without a report given, what was replaced or refused is reported at the end.
PolygonalStructure* BuildStructure(PolyDataFile& reader, const char* pszSection, CValueReport* pReport = nullptr);
// The sections, in file order, of Type "Fixed" whose Mode is the mode's name or
// "AllModes" (words without regard to case).  A Type or Mode that cannot be read
// is a refusal in the report: which walls there are is not known.
std::vector<CxString> StructureSections(PolyDataFile& reader, const char* pszMode, CValueReport& report);
// Appends a structure for every section of StructureSections (none for a section
// whose walls cannot be built).  Returns the number appended.
int LoadStructures(PolyDataFile& reader, const char* pszMode, CxLinkedList<PolygonalStructure*>& out,
                   CValueReport* pReport = nullptr);
// The structure file as the playfield's entry reads it: the playfield rectangle (the
// origin from it) and every structure of the mode read once, without building it, to
// prove its walls.  Returns 0, or 16 when the file is refused (a playfield too small
// to play in, or walls that cannot be built), with every value replaced or refused
// in the report given (or in one report at the end).
int32_t ReadStructureFile(PolyDataFile& reader, const char* pszMode, ST_PLAYFIELD_RECT* pField,
                          CValueReport* pReport = nullptr);
