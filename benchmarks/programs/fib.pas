{ Naive recursive Fibonacci: n times fib(20), summed below 10007. }
program fibo(input, output);
var k, n, s: integer;
function fib(n: integer): integer;
begin
  if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2)
end;
begin
  read(n);
  s := 0;
  for k := 1 to n do s := (s + fib(20)) mod 10007;
  writeln(s)
end.
