// The engine's image filters: the Targa reader, registered for ".tga" with
// RegisterImageFilter (it has no save function).
#pragma once
#include <cstdint>

class CxDrawSurface;

// Fills the surface from a Targa file: colour-mapped or true-colour, raw or run-length,
// any origin corner.  0 on success; a file that is not a readable Targa gives 10 (13
// when it is too short for the header) and never reads or writes outside its buffers.
// The argument is not used.
int32_t LoadTarga(CxDrawSurface* pSurface, const char* pszPath, int32_t nArg);
