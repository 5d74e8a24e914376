-- String and number work the trace lines carry.
local s = string.rep("ab", 100, ",")
print(#s, s:sub(1, 10), s:upper():find("BA"), string.format("%5.2f %d %q", math.pi, 7, s:sub(1, 6)))
for w in string.gmatch("one two three", "%a+") do print(w) end
print(math.maxinteger, math.mininteger // -1, 1 / 0, -1 / 0, 0 / 0, math.tointeger(3.0))
print(("x"):rep(300))
io.write("written\n")
