{ Reads integers from standard input with read and readln: a counted list, then pairs to the end. }
program readints(input, output);
var
  n, i, x, sum, least, most, pairs, a, b, first: integer;
  vals: array[1..20] of integer;

function magnitude(v: integer): integer;
begin
  if v < 0 then magnitude := -v else magnitude := v
end;

procedure gcdpair(p, q: integer);
var r, u, v: integer;
begin
  u := magnitude(p); v := magnitude(q);
  while v <> 0 do begin r := u mod v; u := v; v := r end;
  writeln(p:7, q:7, u:7)
end;

begin
  readln(n);
  sum := 0;
  for i := 1 to n do
  begin
    read(x);
    vals[i] := x;
    sum := sum + x;
    if i = 1 then begin least := x; most := x end
    else
    begin
      if x < least then least := x;
      if x > most then most := x
    end
  end;
  readln;
  writeln('count', n:4, ' sum', sum:7, ' min', least:7, ' max', most:7);
  writeln('mean', sum div n:7, ' remainder', sum mod n:7);
  for i := n downto 1 do write(vals[i]:7);
  writeln;
  read(first);
  readln;
  writeln('first of a long line', first:7);
  pairs := 0;
  while not eof do
  begin
    read(a, b);
    readln;
    pairs := pairs + 1;
    gcdpair(a, b)
  end;
  writeln('pairs', pairs:4)
end.
