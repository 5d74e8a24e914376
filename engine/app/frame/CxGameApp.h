// CxGameApp: the application a game derives from.  It lets one instance run,
// finds the install and disc folders and records which files are installed (for
// the path macros of BuildGamePath), keeps the screen saver off while running,
// and manages the game's screens as rooms: up to 60 rooms made by the game's room
// factory, a stack of room ids and a switch that the next frame applies.
#pragma once
#include "app/frame/CxDisplayApp.h"
#include "app/timers/CxPauseResume.h"
#include "foundation/CxHashTable.h"
#include "foundation/CxStack.h"
#include "foundation/CxString.h"

#include <cstdint>

class CxGameConsole;
class CxGameWindow;
struct PlatInstanceLock;

// Room ids are 0 to KIV_MAX_ROOMS - 1; the game's are 0 (main menu) and 1 (playfield).
const int32_t KIV_MAX_ROOMS = 60;
const int32_t KIV_ROOM_STACK_DEFAULT = 10;
// The console's keys: the backquote and the tilde.
const int32_t KIV_KEY_CONSOLE = 96;
const int32_t KIV_KEY_CONSOLE_ALT = 126;

// Installed files by their normal form (InstalledFileKey).
typedef CxHashTable<CxString, 131> CxInstalledFileTable;

class CxGameApp : public CxDisplayApp, public CxPauseResume {
public:
    // Takes the single-instance lock named after the application.
    explicit CxGameApp(const ST_APP_PARAMS& params);
    // Releases the lock and frees the room stack (and any room still there).
    ~CxGameApp() override;

    // The application object as a game application (null when it is none).
    static CxGameApp* GetGameApp();

    // --- CxApp operations. ---
    // 0 when another instance holds the lock.
    int CanRun() override;
    // The current room's quit request.
    void OnQuit() override;
    // Applies a pending room switch, updates the current room unless it is paused,
    // then presents.
    void Frame() override;
    // The window; then the screen saver off, the folders and the installed files.
    int32_t Init() override;
    // The disc prompt switch, the display, the per-pass services, the script
    // engine, the console when [Engine.Game] AllowCommandConsole is set, the room
    // stack and the rooms.
    int32_t Start() override;
    // The current room leaves; every room is deleted.
    int32_t EndRun() override;
    // The console, the script engine, the display, the installed-file table; the
    // screen saver as it was.
    int32_t Stop() override;

    // --- CxWindowApp operations. ---
    // The console keys open and close the console (swallowed without one); they
    // never reach the display tree.
    void OnKeyDown(int32_t nKey, int32_t nRepeat) override;

    // --- CxDisplayApp operations. ---
    // The current room is paused while the box is up, so nothing of it runs (or
    // opens a dialog) unseen behind the box.
    void ShowVersionBox() override;

    // The application's own pause part does nothing.
    void Pause() override {}
    void Resume() override {}

    // --- Appended operations, in table order. ---
    virtual void SetInstallPath(const char* pszPath);
    virtual CxString& GetInstallPath();
    virtual void SetCDPath(const char* pszPath);
    virtual CxString& GetCDPath();
    // The game's room factory: the room for an id, or null (the base makes none).
    virtual CxGameWindow* CreateRoom(int32_t nId);

    // --- Rooms.  The switch these request happens at the start of the next frame;
    // ids outside 0 to 59 are ignored. ---
    // Pushes the id (dropped when the stack is full) and requests its room.
    void PushRoom(int32_t nId);
    // Drops the top unless it is the last entry and requests the room of the new
    // top (room 0 when the stack held at most one id).  Returns that id.
    int32_t PopRoom();
    // Replaces the top (pushes when the stack holds at most one id) and requests
    // the room.  Returns the id, -1 for an id outside the table.
    int32_t GotoRoom(int32_t nId);
    // The top id, 0 for an empty stack.
    int32_t PeekRoom() const;
    // One more pause of the current room (it is not updated while paused).
    void PauseRoom();
    // One less; a room that is not paused is left alone.
    void ResumeRoom();
    // The current room's id, -1 without one.
    int32_t GetCurRoomID() const;
    void SetPendingRoom(CxGameWindow* pRoom);
    // The pending room (unless it is current already) replaces the current one:
    // the old room leaves, the new one enters and takes the keyboard focus.
    void ApplyPendingRoom();
    // The current room's leave calls; it stays current until replaced.
    void LeaveCurrentRoom();
    // The room stored at the id, null for none or an id outside the table.
    CxGameWindow* GetRoom(int32_t nId) const;
    CxGameWindow* GetCurrentRoom() const { return m_pCurrentRoom; }
    CxGameWindow* GetPendingRoom() const { return m_pPendingRoom; }
    const CxStack<int32_t>& GetRoomStack() const { return m_RoomStack; }
    // The command console, null without one.
    CxGameConsole* GetConsole() const { return m_pConsole; }

    // --- Installed files. ---
    // 1 when the path names a file found in the install folder by Init (letter
    // case and separators do not matter); 0 without a table.
    int IsInstalledFile(const CxString& path) const;
    const CxInstalledFileTable* GetInstalledFiles() const { return m_pInstalledFiles; }

protected:
    static bool IsRoomId(int32_t nId) { return nId >= 0 && nId < KIV_MAX_ROOMS; }
    // [Startup] InstallPath and CDPath, then the installed-file table when the two
    // folders differ.
    void SetupFolders();
    void DeleteInstalledFiles();
    // A fresh room stack of [Engine.Game] RoomStackSize entries.
    void SetupRoomStack();
    // The factory's rooms for the ids below [Engine.Game] MaxRooms.
    void CreateRooms();
    // The current room leaves; the rooms are deleted and the switch forgotten.
    void DeleteRooms();
    // The hidden console across the top of the client area, attached to the root.
    void CreateConsole();
    void DeleteConsole();

    CxInstalledFileTable* m_pInstalledFiles;
    CxString m_strInstallPath; // ends in a separator
    CxString m_strCDPath;      // ends in a separator
    PlatInstanceLock* m_pInstanceLock;
    CxGameWindow* m_apRooms[KIV_MAX_ROOMS];
    CxStack<int32_t> m_RoomStack;
    CxGameWindow* m_pCurrentRoom;
    CxGameWindow* m_pPendingRoom;
    CxGameConsole* m_pConsole;
    int m_bScreenSaverWasOn;
    int m_bFirstInstance;
};
