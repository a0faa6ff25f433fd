{ Sets of 0..63: union, difference, intersection, membership, inclusion, constants and computed elements. }
program setops(output);
type
  small = set of 0..63;
  colour = (red, orange, yellow, green, blue, violet);
  palette = set of colour;
  symbol = ' '..'?';
  symbols = set of symbol;
var
  a, b, c, squares, evens: small;
  warm, cool, mix: palette;
  col: colour;
  digits, punct: symbols;
  i, n: integer;
  ch: char;

procedure show(s: small);
var k: integer;
begin
  write('{');
  for k := 0 to 63 do
    if k in s then write(' ', k:1);
  writeln(' }')
end;

function size(s: small): integer;
var k, m: integer;
begin
  m := 0;
  for k := 0 to 63 do if k in s then m := m + 1;
  size := m
end;

procedure addall(var s: small; lo, hi, step: integer);
var k: integer;
begin
  k := lo;
  while k <= hi do begin s := s + [k]; k := k + step end
end;

begin
  a := [1, 2, 3, 5, 8, 13, 21, 34, 55];
  b := [0, 2, 4, 8, 16, 32];
  show(a + b); show(a * b); show(a - b); show(b - a);
  squares := [];
  for i := 0 to 7 do squares := squares + [i * i];
  show(squares);
  evens := [];
  addall(evens, 0, 63, 2);
  writeln('evens', size(evens):3, ' odd squares', size(squares - evens):3);
  c := [63, 0, 62, 1];
  show(c);
  if [2, 8] <= a * b then writeln('[2,8] within a*b');
  if a >= [1, 2, 3] then writeln('a holds 1,2,3');
  if not (b <= a) then writeln('b is no subset of a');
  if a * b = [2, 8] then writeln('a*b = [2,8]');
  if a + b <> b + a then writeln('wrong') else writeln('union commutes');
  if [] <= c then writeln('empty within c');
  n := 10;
  c := [n, n + 1, 2 * n, 60, 61, 3, 4];
  show(c);
  show(c - [n, 60, 3]);
  warm := [red, orange, yellow];
  cool := [green, blue, violet];
  mix := warm + [blue] - [orange];
  for col := red to violet do
    if col in mix then write(ord(col):2);
  writeln;
  if warm * cool = [] then writeln('warm and cool are disjoint');
  digits := ['0', '1', '2', '3', '4', '5', '6', '7', '8', '9'];
  punct := ['!', ',', '.', ';', ':', '?'];
  n := 0; i := 0;
  for ch := ' ' to '?' do
  begin
    if ch in digits then n := n + 1;
    if ch in punct then i := i + 1
  end;
  writeln('digits', n:3, ' punctuation', i:3);
  if '7' in digits + punct then writeln('7 is a digit')
end.
