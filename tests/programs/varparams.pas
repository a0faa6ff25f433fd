{ Var parameters of every kind: scalars, elements, fields, pointers, sets, arrays, passed on again. }
program varparams(output);
type
  pair = record left, right: integer; tag: char end;
  vec = array[1..5] of integer;
  bits = set of 0..15;
  ref = ^pair;
  mode = (off, low, high);
var
  i, j: integer;
  c, d: char;
  ok: boolean;
  p, q: pair;
  v, w: vec;
  s: bits;
  r: ref;
  m: mode;

procedure swapint(var x, y: integer);
var t: integer;
begin t := x; x := y; y := t end;

procedure swapchar(var x, y: char);
var t: char;
begin t := x; x := y; y := t end;

procedure order(var x, y: integer);
begin
  if x > y then swapint(x, y)
end;

procedure sortpair(var pr: pair);
begin
  order(pr.left, pr.right);
  pr.tag := 's'
end;

procedure toggle(var b: boolean; var count: integer);
begin
  b := not b;
  count := count + 1
end;

procedure reverse(var a: vec);
var k: integer;
begin
  for k := 1 to 2 do swapint(a[k], a[6 - k])
end;

procedure spoil(a: vec; pr: pair);
begin
  a[1] := -1; pr.left := -1; pr.tag := 'x';
  write(a[1]:3, pr.left:3, pr.tag)
end;

procedure addbit(var st: bits; k: integer);
begin
  st := st + [k]
end;

procedure step(var x: mode);
begin
  if x = high then x := off else x := succ(x)
end;

procedure deep(var n: integer; level: integer);
begin
  if level > 0 then deep(n, level - 1) else n := n * 3
end;

begin
  i := 5; j := -8;
  swapint(i, j);
  writeln(i:4, j:4);
  order(i, j);
  writeln(i:4, j:4);
  c := 'x'; d := 'y';
  swapchar(c, d);
  writeln(c, d);
  p.left := 30; p.right := 20; p.tag := 'u';
  sortpair(p);
  writeln(p.left:4, p.right:4, ' ', p.tag);
  ok := false; i := 0;
  for j := 1 to 5 do toggle(ok, i);
  if ok then writeln('on after', i:2) else writeln('off after', i:2);
  for j := 1 to 5 do v[j] := j * j;
  reverse(v);
  for j := 1 to 5 do write(v[j]:4);
  writeln;
  swapint(v[1], v[5]);
  w := v;
  spoil(w, p);
  writeln(w[1]:4, p.left:4, ' ', p.tag);
  s := [];
  for j := 0 to 15 do if j mod 3 = 0 then addbit(s, j);
  for j := 0 to 15 do if j in s then write(j:3);
  writeln;
  new(r);
  r^.left := 9; r^.right := 1; r^.tag := 'p';
  sortpair(r^);
  swapint(r^.left, i);
  writeln(r^.left:4, r^.right:4, i:4, ' ', r^.tag);
  m := low;
  for j := 1 to 4 do step(m);
  writeln('mode', ord(m):2);
  i := 7;
  deep(i, 10);
  deep(v[3], 3);
  writeln(i:5, v[3]:5)
end.
