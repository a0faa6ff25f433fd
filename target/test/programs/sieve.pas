program sieve;
var p: array [2..200] of boolean; i, j, n: integer;
begin
  for i := 2 to 200 do p[i] := true;
  n := 0;
  for i := 2 to 200 do
    if p[i] then begin
      n := n + 1; write(i:4);
      j := i + i;
      while j <= 200 do begin p[j] := false; j := j + i end
    end;
  writeln; writeln(n, ' primes')
end.
