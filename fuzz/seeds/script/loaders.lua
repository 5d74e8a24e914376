-- The loaders take source text only.
local f = load("return 1 + 1")
print(f and f())
print(load(string.dump(print)))
print(load(function() return nil end))
print(pcall(loadfile, "no such file"))
print(pcall(dofile, "no such file"))
print(select('#', load("x =", "chunk", "b", {})))
local t = setmetatable({}, {__gc = function() print("collected") end})
t = nil
collectgarbage()
print(debug.traceback("trace", 1))
print(debug.getinfo(1, "Sl").short_src)
