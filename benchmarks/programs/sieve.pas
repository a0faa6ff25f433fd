{ The sieve of Eratosthenes up to 8190, n times; the primes counted. }
program sieve(input, output);
const size = 8190;
var flags: array[0..size] of boolean;
    i, k, prime, count, round, n: integer;
begin
  read(n);
  for round := 1 to n do
  begin
    count := 0;
    for i := 0 to size do flags[i] := true;
    for i := 0 to size do
      if flags[i] then
      begin
        prime := i + i + 3;
        k := i + prime;
        while k <= size do begin flags[k] := false; k := k + prime end;
        count := count + 1
      end
  end;
  writeln(count)
end.
