-- Sets of 0..63 as bit masks: n rounds of building two sets element by
-- element, then their intersection and difference tested element by element.
local n = io.read("n")
local count = 0
for k = 1, n do
  local m = k % 15
  local a, b = 0, 0
  for i = 0, 63 do
    if (i + m) % 3 == 0 then a = a | (1 << i) end
    if (i + m) % 5 < 2 then b = b | (1 << i) end
  end
  local c = a & b
  local d = a & ~b
  for i = 0, 63 do
    if c & (1 << i) ~= 0 then count = count + 1
    elseif d & (1 << i) ~= 0 then count = count + 2 end
  end
  count = count % 10007
end
print(string.format("%6d", count))
