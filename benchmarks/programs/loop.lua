-- A tight loop: n rounds of 20000 additions kept below 10007.
local n = io.read("n")
local s = 0
for j = 1, n do
  local i = 0
  while i < 20000 do s = (s + i) % 10007; i = i + 1 end
end
print(string.format("%6d", s))
