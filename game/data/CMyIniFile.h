// CMyIniFile: the playfield's reader of the mode rules file ("CONFIG\<mode>.ini");
// the rules values it feeds are in GameRules.h.
#pragma once
#include "foundation/CxOption.h"

class CMyIniFile : public CxOptions {
public:
    CMyIniFile();
    ~CMyIniFile() override;
};
