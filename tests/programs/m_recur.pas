program recur(output);
var i: integer;
function fact(n: integer): integer;
begin if n <= 1 then fact := 1 else fact := n * fact(n - 1) end;
function fib(n: integer): integer;
begin if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2) end;
function gcd(a, b: integer): integer;
begin if b = 0 then gcd := a else gcd := gcd(b, a mod b) end;
function ack(m, n: integer): integer;
begin
  if m = 0 then ack := n + 1
  else if n = 0 then ack := ack(m - 1, 1)
  else ack := ack(m - 1, ack(m, n - 1))
end;
begin
  for i := 0 to 7 do write(fact(i):6);
  writeln;
  for i := 0 to 15 do write(fib(i):5);
  writeln;
  writeln(gcd(1071, 462):5, gcd(17, 5):5, fact(fib(4)) + fib(fact(3)):6);
  writeln(ack(2, 3):5)
end.
