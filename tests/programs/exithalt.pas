{ Exit from routines in the middle of loops at several depths, then halt from a nested procedure. }
program exithalt(output);
var
  grid: array[1..6, 1..6] of integer;
  i, j, r, c: integer;

function firstmultiple(k, from: integer): integer;
var v: integer;
begin
  firstmultiple := -1;
  for v := from to from + 100 do
    if v mod k = 0 then
    begin
      firstmultiple := v;
      exit
    end
end;

procedure locate(target: integer; var row, col: integer);
var a, b: integer;
begin
  row := 0; col := 0;
  for a := 1 to 6 do
    for b := 1 to 6 do
      if grid[a, b] = target then
      begin
        row := a; col := b;
        exit
      end
end;

function depthsearch(n, limit: integer): integer;
var k: integer;

  function probe(v: integer): boolean;
  begin
    probe := false;
    if v > limit then exit;
    probe := v mod 7 = 3
  end;

begin
  depthsearch := 0;
  k := n;
  while true do
  begin
    if probe(k) then begin depthsearch := k; exit end;
    if k > limit then exit;
    k := k + 1
  end
end;

procedure countdown(n: integer);
begin
  write(n:3);
  if n = 0 then
  begin
    writeln;
    writeln('stopping inside recursion');
    halt
  end;
  countdown(n - 1);
  writeln('never after the halt')
end;

begin
  writeln(firstmultiple(7, 100):5, firstmultiple(13, 1000):6, firstmultiple(500, 1):5);
  for i := 1 to 6 do
    for j := 1 to 6 do grid[i, j] := i * 10 + j * j;
  locate(45, r, c); writeln('45 at', r:2, c:2);
  locate(46, r, c); writeln('46 at', r:2, c:2);
  locate(99, r, c); writeln('99 at', r:2, c:2);
  writeln(depthsearch(20, 100):4, depthsearch(99, 100):4, depthsearch(101, 100):4);
  i := 0;
  repeat
    i := i + 1;
    if i = 3 then countdown(5)
  until i = 10;
  writeln('not reached')
end.
