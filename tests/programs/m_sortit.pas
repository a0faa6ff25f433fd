program sortit(output);
type vec = array[1..10] of integer;
var v: vec; i: integer;
procedure sort(var a: vec; n: integer);
var i, j, t: integer; done: boolean;
begin
  i := n;
  repeat
    done := true;
    for j := 1 to i - 1 do
      if a[j] > a[j + 1] then
      begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; done := false end;
    i := i - 1
  until done or (i < 2)
end;
function find(var a: vec; x: integer): integer;
var k: integer;
begin
  find := 0;
  for k := 1 to 10 do
    if a[k] = x then begin find := k; exit end
end;
begin
  for i := 1 to 10 do v[i] := (i * 37) mod 11 - 5;
  for i := 1 to 10 do write(v[i]:4);
  writeln;
  sort(v, 10);
  for i := 1 to 10 do write(v[i]:4);
  writeln;
  writeln(find(v, 3):4, find(v, 42):4, find(v, -4):4)
end.
