-- Character-array strings as tables of characters: n rounds of reversing a
-- 40-character text, comparing it with the original, counting its vowels
-- and rotating it.
local n = io.read("n")
local s, t = {}, {}
local text = "the quick brown fox jumps over the lazy"
for i = 1, 40 do s[i] = i <= #text and text:sub(i, i) or " " end
local function compare(x, y)  -- -1, 0 or 1, first difference first
  for i = 1, 40 do
    if x[i] ~= y[i] then return x[i] < y[i] and -1 or 1 end
  end
  return 0
end
local count = 0
for k = 1, n do
  for i = 1, 40 do t[i] = s[41 - i] end
  local c = compare(t, s)
  if c < 0 then count = count + 1 end
  if c == 0 then count = count + 5 end
  for i = 1, 40 do
    local ch = s[i]
    if ch == "a" or ch == "e" or ch == "i" or ch == "o" or ch == "u" then count = count + 2 end
  end
  local first = s[1]
  for i = 1, 39 do s[i] = s[i + 1] end
  s[40] = first
  count = count % 10007
end
print(string.format("%6d", count))
