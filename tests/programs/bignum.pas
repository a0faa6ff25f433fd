{ Long arithmetic in arrays of decimal digits: factorials, powers of two and Fibonacci numbers. }
program bignum(output);
const maxd = 120;
type number = record len: integer; d: array[1..120] of integer end;
var
  f, a, b, t: number;
  i, s: integer;

procedure setsmall(var x: number; v: integer);
begin
  x.len := 0;
  repeat
    x.len := x.len + 1;
    x.d[x.len] := v mod 10;
    v := v div 10
  until v = 0
end;

procedure times(var x: number; k: integer);
var i, carry, p: integer;
begin
  carry := 0;
  for i := 1 to x.len do
  begin
    p := x.d[i] * k + carry;
    x.d[i] := p mod 10;
    carry := p div 10
  end;
  while carry > 0 do
  begin
    x.len := x.len + 1;
    x.d[x.len] := carry mod 10;
    carry := carry div 10
  end
end;

procedure add(var x, y, z: number);
var i, carry, s, n: integer;
begin
  n := x.len;
  if y.len > n then n := y.len;
  carry := 0;
  for i := 1 to n do
  begin
    s := carry;
    if i <= x.len then s := s + x.d[i];
    if i <= y.len then s := s + y.d[i];
    z.d[i] := s mod 10;
    carry := s div 10
  end;
  z.len := n;
  if carry > 0 then begin z.len := n + 1; z.d[z.len] := carry end
end;

procedure print(var x: number);
var i: integer;
begin
  for i := x.len downto 1 do write(chr(ord('0') + x.d[i]));
  writeln(' (', x.len:1, ' digits)')
end;

function digitsum(var x: number): integer;
var i, s: integer;
begin
  s := 0;
  for i := 1 to x.len do s := s + x.d[i];
  digitsum := s
end;

begin
  setsmall(f, 1);
  for i := 2 to 30 do
  begin
    times(f, i);
    if i mod 10 = 0 then begin write(i:2, '! = '); print(f) end
  end;
  setsmall(f, 1);
  for i := 1 to 30 do times(f, 1000);
  writeln('1000^30 has', f.len:4, ' digits');
  setsmall(a, 1);
  for i := 1 to 100 do times(a, 2);
  write('2^100 = '); print(a);
  writeln('digit sum', digitsum(a):5);
  setsmall(a, 0); setsmall(b, 1);
  for i := 2 to 200 do
  begin
    add(a, b, t);
    a := b;
    b := t
  end;
  write('fib(200) = '); print(b);
  s := 0;
  setsmall(f, 32767);
  times(f, 32767 div 100);
  times(f, 327);
  print(f)
end.
