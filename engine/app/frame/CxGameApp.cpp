// CxGameApp: the single-instance lock, the run phases, the console keys and the
// rooms with their stack.
#include "app/frame/CxGameApp.h"
#include "app/display/CxAnimation.h"
#include "app/script/CxGameConsole.h"
#include "app/frame/CxGameWindow.h"
#include "app/timers/CxMainLoopHook.h"
#include "app/sound/CxSound.h"
#include "app/script/KivLuaFunctions.h"
#include "foundation/CxBuffer.h"
#include "foundation/kivmisc.h"
#include "platform/PlatFile.h"
#include "platform/PlatDesktop.h"
#include "platform/PlatWindow.h"

CxGameApp::CxGameApp(const ST_APP_PARAMS& params)
    : CxDisplayApp(params),
      m_pInstalledFiles(nullptr),
      m_pInstanceLock(nullptr),
      m_pCurrentRoom(nullptr),
      m_pPendingRoom(nullptr),
      m_pConsole(nullptr),
      m_bScreenSaverWasOn(0),
      m_bFirstInstance(1)
{
    for (CxGameWindow*& room : m_apRooms)
        room = nullptr;
    // Only another running instance, holding the lock, keeps this one from running;
    // a lock that cannot be made at all is no reason not to play.
    if (PlatInstanceLockAcquire(m_szAppName, nullptr, &m_pInstanceLock) == 0)
        m_bFirstInstance = 0;
}

CxGameApp::~CxGameApp()
{
    // Script finalizers may still reach the rooms: the state closes first.
    DeleteConsole();
    StopGameScripts();
    DeleteRooms();
    DeleteInstalledFiles();
    PlatInstanceLockRelease(m_pInstanceLock);
    m_RoomStack.FreeStorage();
}

CxGameApp* CxGameApp::GetGameApp() { return dynamic_cast<CxGameApp*>(g_pApp); }

int CxGameApp::CanRun() { return m_bFirstInstance; }

// ---------------------------------------------------------------------------
// Phases

int32_t CxGameApp::Init()
{
    CxDisplayApp::Init();
    m_bScreenSaverWasOn = PlatGetScreenSaverActive();
    PlatSetScreenSaverActive(0);
    SetupFolders();
    return m_nError;
}

int32_t CxGameApp::Start()
{
    int32_t prompt = 1;
    GetInt("Engine.Game", "UseBlueScreenError", &prompt, 1);
    g_bUseDiscPrompt = prompt;
    CxDisplayApp::Start();
    // The engine's per-pass services, in the order they run each pass.
    AddLoopCallback(DispatchMainLoopHooks);
    AddLoopCallback(TickAnimations);
    AddLoopCallback(SoundServiceCallback);
    // The script engine with its functions; it runs the start-up script.
    StartGameScripts(*this);
    int32_t allowConsole = 0;
    GetInt("Engine.Game", "AllowCommandConsole", &allowConsole, 0);
    if (allowConsole)
        CreateConsole();
    SetupRoomStack();
    CreateRooms();
    return m_nError;
}

int32_t CxGameApp::EndRun()
{
    // The script state closes while the rooms its finalizers may reach still exist.
    StopGameScripts();
    DeleteRooms();
    return CxDisplayApp::EndRun();
}

int32_t CxGameApp::Stop()
{
    // A run ended by a thrown error skipped EndRun: its rooms go before the display
    // root they hang from, after the script state that may reach them.
    DeleteConsole();
    StopGameScripts();
    DeleteRooms();
    CxDisplayApp::Stop();
    DeleteInstalledFiles();
    if (m_bScreenSaverWasOn)
        PlatSetScreenSaverActive(1);
    return m_nError;
}

void CxGameApp::Frame()
{
    if (m_pPendingRoom)
        ApplyPendingRoom();
    if (m_pCurrentRoom && m_pCurrentRoom->GetPauseCount() <= 0)
        m_pCurrentRoom->OnUpdate();
    CxDisplayApp::Frame();
}

void CxGameApp::OnQuit()
{
    if (m_pCurrentRoom)
        m_pCurrentRoom->OnQuit();
}

void CxGameApp::OnKeyDown(int32_t nKey, int32_t nRepeat)
{
    // The console's keys; without a console they go nowhere.
    if (nKey == KIV_KEY_CONSOLE || nKey == KIV_KEY_CONSOLE_ALT) {
        if (!m_pConsole)
            return;
        if (m_pConsole->IsShown())
            m_pConsole->Close();
        else
            m_pConsole->Open();
        return;
    }
    CxDisplayApp::OnKeyDown(nKey, nRepeat);
}

void CxGameApp::CreateConsole()
{
    DeleteConsole();
    CxGameConsole* console = new CxGameConsole;
    if (!console) {
        SetError(this, KIV_ERR_NOMEMORY, "%s", "Could not create the Command Console");
        return;
    }
    int32_t height = 200;
    GetInt("Engine.Game", "CommandConsoleHeight", &height, 200);
    console->Create(0, 0, GetClientWidth(), height, g_pRootObject, 0);
    console->SetZ(0);
    m_pConsole = console;
}

void CxGameApp::DeleteConsole()
{
    delete m_pConsole;
    m_pConsole = nullptr;
}

// ---------------------------------------------------------------------------
// The room table

CxGameWindow* CxGameApp::CreateRoom(int32_t) { return nullptr; }

CxGameWindow* CxGameApp::GetRoom(int32_t nId) const { return IsRoomId(nId) ? m_apRooms[nId] : nullptr; }

void CxGameApp::SetupRoomStack()
{
    int32_t size = KIV_ROOM_STACK_DEFAULT;
    GetInt("Engine.Game", "RoomStackSize", &size, KIV_ROOM_STACK_DEFAULT);
    if (size < 0)
        size = 0;
    if (size > UINT16_MAX)
        size = UINT16_MAX;
    // Without storage the capacity is 0 and every push is dropped.
    m_RoomStack.AllocStorage(static_cast<uint16_t>(size));
}

void CxGameApp::CreateRooms()
{
    int32_t count = KIV_MAX_ROOMS;
    GetInt("Engine.Game", "MaxRooms", &count, KIV_MAX_ROOMS);
    if (count > KIV_MAX_ROOMS)
        count = KIV_MAX_ROOMS;
    for (int32_t id = 0; id < count; id++) {
        CxGameWindow* room = CreateRoom(id);
        if (!room)
            continue;
        m_apRooms[id] = room;
        room->SetRoomID(id);
    }
}

void CxGameApp::DeleteRooms()
{
    LeaveCurrentRoom();
    m_pCurrentRoom = nullptr;
    m_pPendingRoom = nullptr;
    for (CxGameWindow*& room : m_apRooms) {
        delete room;
        room = nullptr;
    }
}

// ---------------------------------------------------------------------------
// Switching rooms

void CxGameApp::SetPendingRoom(CxGameWindow* pRoom) { m_pPendingRoom = pRoom; }

void CxGameApp::ApplyPendingRoom()
{
    CxGameWindow* room = m_pPendingRoom;
    if (!room)
        return;
    m_pPendingRoom = nullptr;
    if (room == m_pCurrentRoom)
        return;
    LeaveCurrentRoom();
    m_pCurrentRoom = room;
    room->OnPreEnter();
    room->OnEnter();
    room->OnPostEnter();
    room->SetFocus();
}

void CxGameApp::LeaveCurrentRoom()
{
    if (!m_pCurrentRoom)
        return;
    m_pCurrentRoom->OnPreLeave();
    m_pCurrentRoom->OnLeave();
    m_pCurrentRoom->OnPostLeave();
}

void CxGameApp::PushRoom(int32_t nId)
{
    // Ids come from scripts and the console too: one outside the table is ignored.
    if (!IsRoomId(nId))
        return;
    m_RoomStack.Push(nId); // a full stack keeps its contents
    SetPendingRoom(m_apRooms[nId]);
}

int32_t CxGameApp::PopRoom()
{
    int32_t id = 0;
    if (m_RoomStack.GetCount() > 1) {
        m_RoomStack.Pop();
        id = m_RoomStack.Peek();
    }
    SetPendingRoom(GetRoom(id));
    return id;
}

int32_t CxGameApp::GotoRoom(int32_t nId)
{
    if (!IsRoomId(nId))
        return KIV_NO_ROOM;
    if (m_RoomStack.GetCount() > 1)
        m_RoomStack.Pop();
    PushRoom(nId);
    return nId;
}

int32_t CxGameApp::PeekRoom() const { return m_RoomStack.IsEmpty() ? 0 : m_RoomStack.Peek(); }

void CxGameApp::ShowVersionBox()
{
    // The room paused here is the one resumed, should the current one change meanwhile.
    CxGameWindow* room = m_pCurrentRoom;
    if (room)
        room->AddPause();
    CxDisplayApp::ShowVersionBox();
    // A script may have resumed the room meanwhile: never below no pause.
    if (room && room->GetPauseCount() > 0)
        room->RemovePause();
}

void CxGameApp::PauseRoom()
{
    if (m_pCurrentRoom)
        m_pCurrentRoom->AddPause();
}

void CxGameApp::ResumeRoom()
{
    // Resuming a room that is not paused would leave it owing a pause.
    if (m_pCurrentRoom && m_pCurrentRoom->GetPauseCount() > 0)
        m_pCurrentRoom->RemovePause();
}

int32_t CxGameApp::GetCurRoomID() const { return m_pCurrentRoom ? m_pCurrentRoom->GetRoomID() : KIV_NO_ROOM; }
