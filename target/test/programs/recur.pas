program recur;
var k: integer;
function fib(n: integer): integer;
begin if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2) end;
function ack(m, n: integer): integer;
begin
  if m = 0 then ack := n + 1
  else if n = 0 then ack := ack(m - 1, 1)
  else ack := ack(m - 1, ack(m, n - 1))
end;
begin
  for k := 0 to 12 do write(fib(k):5);
  writeln;
  writeln(ack(2, 3), ack(1, 5))
end.
