{ N queens by recursive backtracking, boards 1 to 8, with the first solution of each drawn. }
program queens(output);
const maxn = 8;
type board = array[1..8] of integer;
var
  col: board;
  used: array[1..8] of boolean;
  up: array[2..16] of boolean;
  down: array[-7..7] of boolean;
  first: board;
  n, total, k: integer;
  found: boolean;

procedure place(row: integer);
var c: integer;
begin
  for c := 1 to n do
    if not used[c] and not up[row + c] and not down[row - c] then
    begin
      col[row] := c;
      if row = n then
      begin
        total := total + 1;
        if not found then
        begin
          found := true;
          first := col
        end
      end
      else
      begin
        used[c] := true; up[row + c] := true; down[row - c] := true;
        place(row + 1);
        used[c] := false; up[row + c] := false; down[row - c] := false
      end
    end
end;

procedure draw;
var r, c: integer;
begin
  for r := 1 to n do
  begin
    write(' ');
    for c := 1 to n do
      if first[r] = c then write(' Q') else write(' .');
    writeln
  end
end;

begin
  for n := 1 to maxn do
  begin
    for k := 1 to maxn do used[k] := false;
    for k := 2 to 16 do up[k] := false;
    for k := -7 to 7 do down[k] := false;
    total := 0;
    found := false;
    place(1);
    write('n =', n:2, ' solutions', total:5);
    if found then
    begin
      write('  first:');
      for k := 1 to n do write(first[k]:2)
    end;
    writeln
  end;
  n := 6;
  for k := 1 to maxn do used[k] := false;
  for k := 2 to 16 do up[k] := false;
  for k := -7 to 7 do down[k] := false;
  total := 0; found := false;
  place(1);
  draw
end.
