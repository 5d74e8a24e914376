// The mode rules reader.
#include "game/data/CMyIniFile.h"

CMyIniFile::CMyIniFile() {}

CMyIniFile::~CMyIniFile() {}
