program strs(output);
type name = array[1..5] of char;
var a, b: name; line: array[1..12] of char; i: integer;
procedure show(n: name);
begin write('[', n, ']') end;
begin
  a := 'hello'; b := 'world';
  writeln(a, ' ', b);
  show(a); show(b); writeln;
  line := 'abcdefghijkl';
  for i := 1 to 6 do line[i * 2] := '-';
  writeln(line);
  writeln(line:15, '|', a:7, '|', 'x':3, '|');
  b := a; b[1] := 'j'; writeln(a, b);
  if a = b then writeln('wrong') else writeln('differ')
end.
