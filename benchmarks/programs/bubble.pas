{ Bubble sort of 300 pseudo-random integers, n times; a checksum of the
  sorted array. }
program bubble(input, output);
const size = 300;
var a: array[1..size] of integer;
    i, j, k, n, x, t, sum: integer;
begin
  read(n);
  x := 1; sum := 0;
  for k := 1 to n do
  begin
    for i := 1 to size do begin x := (x * 17 + 11) mod 1009; a[i] := x end;
    for i := size - 1 downto 1 do
      for j := 1 to i do
        if a[j] > a[j + 1] then begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t end;
    for i := 1 to size do sum := (sum + a[i] * (i mod 7)) mod 10007
  end;
  writeln(sum)
end.
