-- Bubble sort of 300 pseudo-random integers, n times; a checksum of the
-- sorted array.
local size = 300
local n = io.read("n")
local a = {}
local x, sum = 1, 0
for k = 1, n do
  for i = 1, size do x = (x * 17 + 11) % 1009; a[i] = x end
  for i = size - 1, 1, -1 do
    for j = 1, i do
      if a[j] > a[j + 1] then a[j], a[j + 1] = a[j + 1], a[j] end
    end
  end
  for i = 1, size do sum = (sum + a[i] * (i % 7)) % 10007 end
end
print(string.format("%6d", sum))
