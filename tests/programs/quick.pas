{ Recursive quicksort whose nested routines reach the array and counters of the outer levels. }
program quick(output);
const n = 60;
var
  a: array[0..59] of integer;
  i, calls, compares, maxdepth: integer;

procedure quicksort(lo, hi, depth: integer);
var p: integer;

  function partition: integer;
  var pivot, i, j, t: integer;

    procedure swap(x, y: integer);
    var t: integer;
    begin
      t := a[x]; a[x] := a[y]; a[y] := t
    end;

  begin
    pivot := a[(lo + hi) div 2];
    swap((lo + hi) div 2, hi);
    i := lo;
    for j := lo to hi - 1 do
    begin
      compares := compares + 1;
      if a[j] < pivot then
      begin
        swap(i, j);
        i := i + 1
      end
    end;
    swap(i, hi);
    t := i;
    partition := t
  end;

begin
  calls := calls + 1;
  if depth > maxdepth then maxdepth := depth;
  if lo < hi then
  begin
    p := partition;
    quicksort(lo, p - 1, depth + 1);
    quicksort(p + 1, hi, depth + 1)
  end
end;

procedure print;
var k: integer;
begin
  for k := 0 to n - 1 do
  begin
    write(a[k]:6);
    if k mod 10 = 9 then writeln
  end
end;

begin
  a[0] := 17;
  for i := 1 to n - 1 do a[i] := (a[i - 1] * 31 + 41) mod 997;
  for i := 0 to n - 1 do
    if odd(i) then a[i] := (a[i] - 300) * 30 else a[i] := a[i] - 300;
  print;
  calls := 0; compares := 0; maxdepth := 0;
  quicksort(0, n - 1, 1);
  writeln('calls', calls:5, ' compares', compares:6, ' depth', maxdepth:4);
  print;
  for i := 0 to n - 1 do a[i] := n - i;
  calls := 0; compares := 0; maxdepth := 0;
  quicksort(0, n - 1, 1);
  writeln('calls', calls:5, ' compares', compares:6, ' depth', maxdepth:4);
  for i := 1 to n - 1 do if a[i - 1] >= a[i] then writeln('bad', i:4);
  writeln(a[0]:4, a[n - 1]:4)
end.
