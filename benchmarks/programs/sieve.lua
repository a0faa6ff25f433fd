-- The sieve of Eratosthenes up to 8190, n times; the primes counted.
local size = 8190
local n = io.read("n")
local flags = {}
local count = 0
for round = 1, n do
  count = 0
  for i = 0, size do flags[i] = true end
  for i = 0, size do
    if flags[i] then
      local prime = i + i + 3
      local k = i + prime
      while k <= size do flags[k] = false; k = k + prime end
      count = count + 1
    end
  end
end
print(string.format("%6d", count))
