program matrix(output);
type row = array[1..4] of integer;
     mat = array[1..3] of row;
var m: mat; t: array[1..4, 1..3] of integer; i, j: integer;
    grid: array[0..2] of array['a'..'c'] of char;
    c: char;
begin
  for i := 1 to 3 do for j := 1 to 4 do m[i][j] := i * 10 + j;
  for i := 1 to 3 do for j := 1 to 4 do t[j, i] := m[i, j];
  for j := 1 to 4 do
  begin
    for i := 1 to 3 do write(t[j][i]:4);
    writeln
  end;
  m[2] := m[3]; m[3, 1] := 0;
  for i := 1 to 3 do write(m[i, 1]:4, m[i][4]:4);
  writeln;
  for i := 0 to 2 do for c := 'a' to 'c' do grid[i, c] := chr(ord(c) + i);
  for i := 2 downto 0 do
  begin
    for c := 'a' to 'c' do write(grid[i][c]);
    write(' ')
  end;
  writeln
end.
