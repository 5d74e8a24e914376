// Building the playfield's structures from the structure file.
#pragma once
#include "foundation/CxLinkedList.h"

class PolyDataFile;
class PolygonalStructure;

// A new structure from the section: picture, start (plus the playfield origin),
// offsets, size and the vertices "Coords1", "Coords2", ... up to the first missing one.
PolygonalStructure* BuildStructure(PolyDataFile& reader, const char* pszSection);
// Appends, in file order, a structure for every section of Type "Fixed" whose Mode is
// the mode's name or "AllModes" (words without regard to case).  Returns the number
// appended.
int LoadStructures(PolyDataFile& reader, const char* pszMode, CxLinkedList<PolygonalStructure*>& out);
