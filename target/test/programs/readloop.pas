program readloop;
var n, s, k: integer; c: char;
begin
  s := 0; k := 0;
  while not eof(input) do begin
    if eoln(input) then readln
    else begin read(n); s := s + n; k := k + 1 end
  end;
  writeln(k, s);
end.
