{ A tight loop: n rounds of 20000 additions kept below 10007. }
program loop(input, output);
var i, j, n, s: integer;
begin
  read(n);
  s := 0;
  for j := 1 to n do
  begin
    i := 0;
    while i < 20000 do begin s := (s + i) mod 10007; i := i + 1 end
  end;
  writeln(s)
end.
