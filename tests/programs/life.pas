{ Conway's game of life on a wrapping 12 by 12 board; each generation replaces the board as a whole. }
program life(output);
const size = 12;
type board = array[0..11, 0..11] of boolean;
var
  now, next: board;
  gen, r, c, alive: integer;

function neighbours(var b: board; row, col: integer): integer;
var dr, dc, n: integer;
begin
  n := 0;
  for dr := -1 to 1 do
    for dc := -1 to 1 do
      if (dr <> 0) or (dc <> 0) then
        if b[(row + dr + size) mod size, (col + dc + size) mod size] then n := n + 1;
  neighbours := n
end;

procedure step;
var row, col, n: integer;
begin
  for row := 0 to size - 1 do
    for col := 0 to size - 1 do
    begin
      n := neighbours(now, row, col);
      if now[row, col] then next[row, col] := (n = 2) or (n = 3)
      else next[row, col] := n = 3
    end;
  now := next
end;

procedure show;
var row, col: integer;
begin
  for row := 0 to size - 1 do
  begin
    for col := 0 to size - 1 do
      if now[row, col] then write('#') else write('.');
    writeln
  end
end;

function population: integer;
var row, col, n: integer;
begin
  n := 0;
  for row := 0 to size - 1 do
    for col := 0 to size - 1 do
      if now[row, col] then n := n + 1;
  population := n
end;

begin
  for r := 0 to size - 1 do
    for c := 0 to size - 1 do now[r, c] := false;
  now[0, 1] := true; now[1, 2] := true; now[2, 0] := true; now[2, 1] := true; now[2, 2] := true;
  now[6, 7] := true; now[6, 8] := true; now[6, 9] := true;
  now[9, 2] := true; now[9, 3] := true; now[10, 2] := true; now[10, 3] := true;
  show;
  for gen := 1 to 30 do
  begin
    step;
    alive := population;
    if gen mod 5 = 0 then writeln('generation', gen:3, alive:5)
  end;
  show
end.
