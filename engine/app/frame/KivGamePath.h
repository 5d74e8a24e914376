// The path macros of the game's data paths: "$INSTALLPATH" (the install folder),
// "$CDPATH" (the disc folder) and "$GAMEPATH" (the install folder for a file that
// was there at start, else the disc folder), and the normal form in which the
// installed-file table keeps its paths.
#pragma once
#include "foundation/CxString.h"

#include <cstdint>

// Formats the path (at most 255 characters; longer results are cut) and expands
// its macros with the game application's folders.  Without a game application
// the formatted text is the result; a null format gives the empty text.
CxString BuildGamePath(const char* pszFormat, ...) __attribute__((format(printf, 1, 2)));

// The expansion step of BuildGamePath on an already formatted text.
CxString ExpandGamePath(const char* pszText);

// The key of a path in the installed-file table: upper case, every "/" a "\", and
// runs of separators folded into one.
CxString InstalledFileKey(const char* pszPath);

// The table's hash: the sum of the upper-cased characters.
uint32_t HashFileName(const CxString& key);
