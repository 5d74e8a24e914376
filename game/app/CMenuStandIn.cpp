// Room 0's stand-in.
#include "game/app/CMenuStandIn.h"
#include "app/frame/CxGameApp.h"

// Uses an entry count to choose between pushing room 1 and quitting; entries without a game
// application are not counted.
CMenuStandIn::CMenuStandIn() : m_nEntries(0) {}

CMenuStandIn::~CMenuStandIn() {}

int32_t CMenuStandIn::OnEnter()
{
    CxGameApp* app = CxGameApp::GetGameApp();
    if (!app)
        return m_nError;
    if (m_nEntries++ == 0)
        app->PushRoom(1);
    else
        app->RequestQuit();
    return m_nError;
}
