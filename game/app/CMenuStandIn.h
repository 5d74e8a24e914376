// CMenuStandIn: room 0 until the main menu exists: its first entry goes on to the
// playfield; coming back to it ends the program.
#pragma once
#include "app/frame/CxGameWindow.h"

#include <cstdint>

class CMenuStandIn : public CxGameWindow {
public:
    CMenuStandIn();
    ~CMenuStandIn() override;
    int32_t OnEnter() override;

    int32_t GetEntryCount() const { return m_nEntries; }

protected:
    int32_t m_nEntries;
};
