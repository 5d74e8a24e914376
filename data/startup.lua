-- Driftfall start-up script. It runs once per start, before the rooms exist, so it
-- only writes trace lines; it keeps to the syntax that Lua 4.0 and Lua 5.4 share.

local banner = "Driftfall: start-up script"
print(banner)
GetBuildDate()
-- The engine's paths separate folders with "\" (the file layer reads either); the
-- line shows the folder as the system writes it, with "/".
local folder = string.gsub(BuildGamePath("$INSTALLPATH\\RES\\"), "\\", "/")
print("Data folder: " .. folder)
