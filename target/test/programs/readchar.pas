program readchar;
var c: char; n: integer;
begin
  n := 0;
  while not eof(input) do begin read(c); if c = 'e' then n := n + 1; write(c) end;
  writeln(n)
end.
