program primes(output);
{ The primes below 64 by the sieve of Eratosthenes over a set. }
var
  sieve: set of 0..63;
  i, j: integer;
begin
  sieve := [];
  for i := 2 to 63 do
    sieve := sieve + [i];
  for i := 2 to 7 do
    if i in sieve then
    begin
      j := i * i;
      while j <= 63 do
      begin
        sieve := sieve - [j];
        j := j + i
      end
    end;
  for i := 2 to 63 do
    if i in sieve then
      write(i:4);
  writeln
end.
