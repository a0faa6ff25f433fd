-- Naive recursive Fibonacci: n times fib(20), summed below 10007.
local function fib(n)
  if n < 2 then return n else return fib(n - 1) + fib(n - 2) end
end
local n = io.read("n")
local s = 0
for k = 1, n do s = (s + fib(20)) % 10007 end
print(string.format("%6d", s))
