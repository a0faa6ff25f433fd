{ Sieve of primes in a boolean array; the counters after it lie at displacements past 255. }
program sieve(output);
const limit = 2000;
var
  flags: array[2..2000] of boolean;
  count, twins, last, i, j, gap, widest: integer;
begin
  for i := 2 to limit do flags[i] := true;
  i := 2;
  while i * i <= limit do
  begin
    if flags[i] then
    begin
      j := i * i;
      while j <= limit do
      begin
        flags[j] := false;
        j := j + i
      end
    end;
    i := i + 1
  end;
  count := 0; twins := 0; last := 0; widest := 0;
  for i := 2 to limit do
    if flags[i] then
    begin
      count := count + 1;
      if last > 0 then
      begin
        gap := i - last;
        if gap = 2 then twins := twins + 1;
        if gap > widest then widest := gap
      end;
      last := i
    end;
  writeln('primes below 200:');
  j := 0;
  for i := 2 to 199 do
    if flags[i] then
    begin
      write(i:5);
      j := j + 1;
      if j mod 10 = 0 then writeln
    end;
  writeln;
  writeln('count', count:6);
  writeln('twin pairs', twins:6);
  writeln('largest', last:6);
  writeln('widest gap', widest:6);
  i := limit;
  while not flags[i] do i := i - 1;
  j := 0;
  for gap := limit downto 1000 do
    if flags[gap] then j := j + 1;
  writeln('from 1000 up', j:6, i:6)
end.
