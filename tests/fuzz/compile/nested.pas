program nested(output);
{ Nested procedures and functions with value and var parameters. }
var
  a, b, total: integer;

procedure swap(var x, y: integer);
var t: integer;
begin
  t := x; x := y; y := t
end;

procedure accumulate(n: integer; var sum: integer);
  var i: integer;
  function square(k: integer): integer;
  begin
    square := k * k
  end;
  procedure add(k: integer);
  begin
    sum := sum + square(k)
  end;
begin
  for i := 1 to n do add(i)
end;

function gcd(m, n: integer): integer;
begin
  if n = 0 then gcd := m
  else gcd := gcd(n, m mod n)
end;

begin
  a := 12; b := 18;
  swap(a, b);
  writeln('a=', a:3, ' b=', b:3);
  total := 0;
  accumulate(4, total);
  writeln('sum of squares ', total:4);
  writeln('gcd ', gcd(a, b):3)
end.
