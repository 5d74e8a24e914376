-- Errors and the message hand-over, tostring through print, the engine's functions.
print(1, "a", nil, 2.5, {}, print)
print(pcall(PushRoom, "x"))
print(pcall(PaintSprite, {}, 1, 2))
print(pcall(Room::SetTimer, nil, 1, 2))
tostring = function(v) return 42 end
print(pcall(print, 1))
_ERRORMESSAGE = function(m) print("handled: " .. tostring(m)) end
error("raised")
GetBuildDate() Help() _ERRORMESSAGE(nil)
