{ Variables of subranges with character bounds take two bytes: read sets
  the whole of one, whatever its bytes held before, as a local reused after
  another routine's frame shows, and as elements of an array do. }
program charsub(input, output);
type lower = 'a'..'z';
    pair = array [1..2] of lower;
var p: pair; i: integer;

procedure local;
var junk: integer; x: lower;
begin
  read(x);
  if x = 'q' then writeln('same') else writeln('differs');
  writeln(ord(x):4)
end;

procedure fill;
var a, b, c, d: integer;
begin a := -1; b := -1; c := -1; d := -1 end;

begin
  fill;
  local;
  readln;
  for i := 1 to 2 do read(p[i]);
  writeln(p[1], p[2], ord(p[1]):4, ord(p[2]):4);
  if p[1] < p[2] then writeln('ordered')
end.
