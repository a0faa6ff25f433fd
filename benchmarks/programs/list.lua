-- A linked list of 1000 nodes, built once, then n rounds of reversing it
-- in place and summing its values from the head.
local n = io.read("n")
local head = nil
for i = 1, 1000 do head = {v = i % 97, next = head} end
local sum = 0
for k = 1, n do
  local p, q = head, nil
  while p ~= nil do local r = p.next; p.next = q; q = p; p = r end
  head = q
  p = head
  local i = 0
  while p ~= nil do i = i + 1; sum = (sum + p.v * (i % 4)) % 10007; p = p.next end
end
print(string.format("%6d", sum))
