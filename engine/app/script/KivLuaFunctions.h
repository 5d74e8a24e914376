// The game application's script functions (path macros, rooms, room timers,
// sprites) and the script engine of the running game application: made at Start
// with the functions and the start-up script, deleted at Stop.
#pragma once
#include <cstdint>

class CxGameApp;
class CxLuaEngine;

// Registers BuildGamePath, PauseRoom, ResumeRoom, PopRoom, PushRoom, GotoRoom,
// PeekRoom, ReloadRoom, GetCurRoomID, GetCurRoom, Room::SetTimer, Room::KillTimer,
// Room::PauseTimer, Room::ResumeTimer, PaintSprite and EraseSprite, in that order.
// Returns the engine's error code.
int32_t RegisterLuaFunctions(CxLuaEngine& engine);

// Makes the game application's script engine with [Engine.Game] LuaStackSize
// (error 1 "Could not allocate Lua Script Engine" on the application when it
// cannot be allocated), registers the functions and runs "$GAMEPATH\startup.lua"
// when that file exists.  An earlier engine is deleted first.
void StartGameScripts(CxGameApp& app);
// Deletes the script engine.
void StopGameScripts();
// The running game application's script engine; null outside Start to Stop.
CxLuaEngine* GetGameLuaEngine();
