// Fuzz target: a structure file read and built as the playfield does at room entry:
// the entry's reading of one mode (the playfield rectangle and origin, every value held
// to its range, the walls proved), then that mode's structures built and freed as a
// level start builds them.  The mode turns with the input's length, so that over the
// corpus every mode is built from every file (each build walks every section).  No
// picture filter is registered, so pictures the file names are refused without being
// read.
#include "fuzz/FuzzFile.h"
#include "foundation/kivmisc.h"
#include "game/data/GameRules.h"
#include "game/data/PolyDataFile.h"
#include "game/data/ValueRange.h"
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
    // Each input as the first of a run: no line counts as reported already.  Forgotten
    // as the input ends, so what an input holds is freed within its own run.
    struct Forget {
        ~Forget() { ForgetValueReports(); }
    } forget;
    PolyDataFile reader;
    reader.Open(file.Path());
    const char* const modes[] = {"Classic", "Puzzle", "Tactics"};
    const char* mode = modes[size % 3];
    ST_PLAYFIELD_RECT playfield;
    ReadStructureFile(reader, mode, &playfield);
    CxLinkedList<PolygonalStructure*> structures;
    LoadStructures(reader, mode, structures);
    for (CxListNode<PolygonalStructure*>* n = structures.GetHead(); n; n = n->m_pNext)
        delete n->m_Data;
    structures.RemoveAll();
    return 0;
}
