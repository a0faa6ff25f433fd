{ Bubble sort with an early stop, on a var array parameter, counting swaps and passes. }
program bubble(output);
const size = 40;
type vector = array[1..40] of integer;
var
  data, copy: vector;
  seed, i, swaps, passes: integer;

function nextrand: integer;
begin
  seed := (seed * 29 + 7) mod 1000;
  nextrand := seed - 500
end;

procedure sort(var v: vector; n: integer; var nswap, npass: integer);
var i, t, top: integer; moved: boolean;
begin
  nswap := 0; npass := 0; top := n;
  repeat
    moved := false;
    npass := npass + 1;
    for i := 1 to top - 1 do
      if v[i] > v[i + 1] then
      begin
        t := v[i]; v[i] := v[i + 1]; v[i + 1] := t;
        nswap := nswap + 1;
        moved := true
      end;
    top := top - 1
  until not moved
end;

procedure show(v: vector; n: integer);
var i: integer;
begin
  for i := 1 to n do
  begin
    write(v[i]:5);
    if i mod 10 = 0 then writeln
  end
end;

begin
  seed := 123;
  for i := 1 to size do data[i] := nextrand;
  copy := data;
  show(data, size);
  sort(data, size, swaps, passes);
  writeln('sorted after', passes:3, ' passes and', swaps:4, ' swaps');
  show(data, size);
  for i := 2 to size do
    if data[i - 1] > data[i] then writeln('out of order at', i:3);
  sort(data, size, swaps, passes);
  writeln('again:', passes:3, swaps:4);
  for i := 1 to size do data[i] := copy[size + 1 - i];
  show(copy, 10);
  sort(copy, 10, swaps, passes);
  writeln('first ten:', passes:3, swaps:4);
  show(copy, 10)
end.
