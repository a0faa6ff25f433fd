program varpar(output);
type vec = array[1..5] of integer;
var a, b, i: integer; c: char; arr: vec;
procedure swap(var x, y: integer);
var t: integer;
begin t := x; x := y; y := t end;
procedure setch(var ch: char; n: integer);
begin ch := chr(ord('a') + n) end;
procedure fill(var v: vec; k: integer);
var i: integer;
begin for i := 1 to 5 do v[i] := i * k end;
procedure twice(var x: integer);
begin x := x * 2 end;
procedure passon(var z: integer);
begin twice(z); twice(z) end;
begin
  a := 3; b := 9; swap(a, b); writeln(a:3, b:3);
  setch(c, 4); writeln(c);
  fill(arr, 3);
  for i := 1 to 5 do write(arr[i]:4);
  writeln;
  swap(arr[2], arr[5]); twice(arr[1]); passon(b);
  for i := 1 to 5 do write(arr[i]:4);
  writeln;
  writeln(b:4)
end.
