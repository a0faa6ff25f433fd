program arith(output);
var a, b, c: integer;
begin
  a := 17; b := -5; c := 3;
  writeln(a div c:4, a mod c:4, b div c:4, b mod c:4);
  writeln(a div b:4, a mod b:4, -a div c:4, (-a) mod c:4, (0 - 7) div 2:4);
  writeln(a + b * c:6, (a + b) * c:6, a - b - c:6, a - (b - c):6);
  writeln(a * b div c:6, a * (b div c):6, -a + b:6, 100 div 7 mod 4 - (a * 2):6);
  writeln(32767 - 1:7, -32767 - 1:7, 1000 * 30:7, -300 * 100:7)
end.
