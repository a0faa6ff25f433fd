{ Towers of Hanoi: recursive moves on three pegs kept as arrays, checked for legality after every move. }
program hanoi(output);
type peg = record height: integer; disc: array[1..12] of integer end;
var
  pegs: array[1..3] of peg;
  moves, illegal, n, i: integer;
  verbose: boolean;

procedure setup(count: integer);
var k: integer;
begin
  for k := 1 to 3 do pegs[k].height := 0;
  for k := count downto 1 do
  begin
    pegs[1].height := pegs[1].height + 1;
    pegs[1].disc[pegs[1].height] := k
  end;
  moves := 0; illegal := 0
end;

procedure shift(src, dst: integer);
var d: integer;
begin
  d := pegs[src].disc[pegs[src].height];
  pegs[src].height := pegs[src].height - 1;
  if pegs[dst].height > 0 then
    if pegs[dst].disc[pegs[dst].height] < d then illegal := illegal + 1;
  pegs[dst].height := pegs[dst].height + 1;
  pegs[dst].disc[pegs[dst].height] := d;
  moves := moves + 1;
  if verbose then write(d:2, ':', chr(ord('A') + src - 1), chr(ord('A') + dst - 1))
end;

procedure solve(count, src, dst, via: integer);
begin
  if count > 0 then
  begin
    solve(count - 1, src, via, dst);
    shift(src, dst);
    solve(count - 1, via, dst, src)
  end
end;

begin
  verbose := true;
  setup(4);
  solve(4, 1, 3, 2);
  writeln;
  writeln('4 discs:', moves:5, ' moves,', illegal:2, ' illegal');
  verbose := false;
  for n := 1 to 12 do
  begin
    setup(n);
    solve(n, 1, 2, 3);
    write(n:3, moves:6, pegs[2].height:4);
    for i := 1 to pegs[2].height do
      if pegs[2].disc[i] <> n + 1 - i then write(' wrong order');
    if illegal > 0 then write(' illegal');
    writeln
  end
end.
