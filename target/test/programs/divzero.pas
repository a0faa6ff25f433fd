program divzero;
var i, z: integer;
begin
  z := 0;
  for i := 3 downto 0 do writeln(12 div i);
  writeln(z)
end.
