{ Ackermann's function for small arguments, counting calls and the deepest nesting reached. }
program ackerman(output);
var
  m, n, calls, depth, deepest: integer;

function ack(m, n: integer): integer;
var r: integer;
begin
  calls := calls + 1;
  depth := depth + 1;
  if depth > deepest then deepest := depth;
  if m = 0 then r := n + 1
  else if n = 0 then r := ack(m - 1, 1)
  else r := ack(m - 1, ack(m, n - 1));
  depth := depth - 1;
  ack := r
end;

begin
  for m := 0 to 3 do
  begin
    write('m =', m:2, ':');
    for n := 0 to 4 do write(ack(m, n):5);
    writeln
  end;
  for n := 0 to 4 do
  begin
    calls := 0; depth := 0; deepest := 0;
    write('ack(3,', n:1, ') =', ack(3, n):5);
    writeln('  calls', calls:7, '  deepest', deepest:5)
  end;
  calls := 0; deepest := 0;
  writeln('ack(4,0) =', ack(4, 0):3, '  calls', calls:4, '  deepest', deepest:3)
end.
