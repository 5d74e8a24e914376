// Fuzz target: a structure file read and built as the playfield does at room entry:
// the playfield origin and rectangle from its constants, then the structures of one
// mode built and freed.  The mode turns with the input's length, so that over the
// corpus every mode is built from every file (each build walks every section).  No
// picture filter is registered, so pictures the file names are refused without being
// read.
#include "fuzz/FuzzFile.h"
#include "foundation/kivmisc.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/play/PolygonalStructure.h"
#include "game/play/StructureLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_pfnErrorHandler = nullptr;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzfile::InputFile file(data, size, ".ini");
    PolyDataFile reader;
    reader.Open(file.Path());
    char coords[32];
    reader.GetString("Consts", "PlayFieldCoords", coords, "", sizeof(coords));
    ParseFloatPair(coords, &reader.m_fOriginX, &reader.m_fOriginY);
    ST_PLAYFIELD_RECT playfield;
    reader.GetPlayfieldRect(&playfield);
    const char* const modes[] = {"Classic", "Puzzle", "Tactics"};
    CxLinkedList<PolygonalStructure*> structures;
    LoadStructures(reader, modes[size % 3], structures);
    for (CxListNode<PolygonalStructure*>* n = structures.GetHead(); n; n = n->m_pNext)
        delete n->m_Data;
    structures.RemoveAll();
    return 0;
}
