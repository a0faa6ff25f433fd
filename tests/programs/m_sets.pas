program sets(output);
type small = set of 0..63;
var a, b, c: small; i, j, n: integer;
procedure show(s: small);
var k: integer;
begin for k := 0 to 63 do if k in s then write(k:3); writeln end;
begin
  i := 3; j := 10;
  a := [1, 2, i, i + j, 40, 41, 42, 43, 63];
  b := [j, j + 1, 12, 13, j + 4, 15, 2, 60];
  show(a); show(b); show(a + b); show(a - b); show(a * b);
  c := [];
  for n := 0 to 20 do if odd(n) and not (n in a) then c := c + [n];
  show(c);
  show([0, 1, 2, 3, 4, 62] - [i]);
  if [1, 2] <= a then writeln('sub');
  if a >= [63] then writeln('sup');
  if a * b = [2, 13] then writeln('eq');
  if not (5 in a) and (42 in a) and (c <> b) then writeln('in')
end.
