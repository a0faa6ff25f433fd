{ Two- and three-dimensional arrays: products, transposes, whole-row moves, Pascal's triangle. }
program matrices(output);
const n = 4;
type
  row = array[1..4] of integer;
  square = array[1..4] of row;
  cube = array[0..2, 0..2, 0..2] of integer;
var
  a, b, c: square;
  t: row;
  k: cube;
  tri: array[0..12, 0..12] of integer;
  i, j, x, y, z, s: integer;

procedure multiply(var p, q, r: square);
var i, j, m, acc: integer;
begin
  for i := 1 to n do
    for j := 1 to n do
    begin
      acc := 0;
      for m := 1 to n do acc := acc + p[i, m] * q[m][j];
      r[i][j] := acc
    end
end;

procedure print(var m: square);
var i, j: integer;
begin
  for i := 1 to n do
  begin
    for j := 1 to n do write(m[i, j]:6);
    writeln
  end
end;

function det3(var m: square): integer;
begin
  det3 := m[1,1] * (m[2,2] * m[3,3] - m[2,3] * m[3,2])
        - m[1,2] * (m[2,1] * m[3,3] - m[2,3] * m[3,1])
        + m[1,3] * (m[2,1] * m[3,2] - m[2,2] * m[3,1])
end;

begin
  for i := 1 to n do
    for j := 1 to n do
    begin
      a[i, j] := i + 2 * j - 3;
      b[j][i] := (i * j) mod 5 - 2
    end;
  print(a); writeln;
  print(b); writeln;
  multiply(a, b, c);
  print(c); writeln;
  for i := 1 to n do
    for j := i + 1 to n do
    begin
      s := c[i, j]; c[i, j] := c[j, i]; c[j, i] := s
    end;
  print(c); writeln;
  t := a[1]; a[1] := a[4]; a[4] := t;
  a[2] := a[3];
  print(a);
  writeln('det', det3(a):6, det3(b):6);
  s := 0;
  for x := 0 to 2 do
    for y := 0 to 2 do
      for z := 0 to 2 do
        k[x, y, z] := x * 9 + y * 3 + z;
  for x := 0 to 2 do s := s + k[x, x, x] + k[2 - x][x][1];
  writeln('cube', s:5, k[2, 1, 0]:4, k[1][2][2]:4);
  for i := 0 to 12 do
  begin
    tri[i, 0] := 1; tri[i, i] := 1;
    for j := 1 to i - 1 do tri[i, j] := tri[i - 1, j - 1] + tri[i - 1, j]
  end;
  for i := 8 to 12 do
  begin
    for j := 0 to i do write(tri[i, j]:4);
    writeln
  end
end.
