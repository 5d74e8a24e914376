// CxCommonDrawText: the text sprite in the engine's common look: the default font
// on a background that is the sprite's own colour key, so only the glyphs show.
#pragma once
#include "app/display/CxDrawText.h"

#include <cstdint>

// Background colour and colour key of a common text.
const int32_t KIV_COMMON_TEXT_KEY = 0x7fffffff;

class CxCommonDrawText : public CxDrawText {
public:
    CxCommonDrawText();
    ~CxCommonDrawText() override;
};
