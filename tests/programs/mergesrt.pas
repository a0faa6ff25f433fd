{ Recursive merge sort through a scratch array, then a bottom-up merge of runs. }
program mergesrt(output);
const n = 50;
type list = array[1..50] of integer;
var
  v, w, scratch: list;
  i, x, merges: integer;

procedure merge(var a: list; lo, mid, hi: integer);
var i, j, k: integer;
begin
  merges := merges + 1;
  i := lo; j := mid + 1; k := lo;
  while (i <= mid) and (j <= hi) do
  begin
    if a[j] < a[i] then
    begin scratch[k] := a[j]; j := j + 1 end
    else
    begin scratch[k] := a[i]; i := i + 1 end;
    k := k + 1
  end;
  while i <= mid do begin scratch[k] := a[i]; i := i + 1; k := k + 1 end;
  while j <= hi do begin scratch[k] := a[j]; j := j + 1; k := k + 1 end;
  for k := lo to hi do a[k] := scratch[k]
end;

procedure sort(var a: list; lo, hi: integer);
var mid: integer;
begin
  if lo < hi then
  begin
    mid := (lo + hi) div 2;
    sort(a, lo, mid);
    sort(a, mid + 1, hi);
    merge(a, lo, mid, hi)
  end
end;

procedure bottomup(var a: list; count: integer);
var width, lo, mid, hi: integer;
begin
  width := 1;
  while width < count do
  begin
    lo := 1;
    while lo + width <= count do
    begin
      mid := lo + width - 1;
      hi := mid + width;
      if hi > count then hi := count;
      merge(a, lo, mid, hi);
      lo := hi + 1
    end;
    width := width * 2
  end
end;

procedure show(var a: list);
var i: integer;
begin
  for i := 1 to n do
  begin
    write(a[i]:5);
    if i mod 10 = 0 then writeln
  end
end;

begin
  x := 1;
  for i := 1 to n do
  begin
    x := (x * 17 + 5) mod 251;
    v[i] := x - 125
  end;
  w := v;
  show(v);
  merges := 0;
  sort(v, 1, n);
  writeln('top-down merges', merges:4);
  show(v);
  merges := 0;
  bottomup(w, n);
  writeln('bottom-up merges', merges:4);
  x := 0;
  for i := 1 to n do if v[i] <> w[i] then x := x + 1;
  writeln('differences', x:3);
  for i := 1 to n do w[i] := (i mod 7) * 10 - i;
  merges := 0;
  bottomup(w, 13);
  for i := 1 to 13 do write(w[i]:4);
  writeln;
  writeln('merges', merges:3)
end.
