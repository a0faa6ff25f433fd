{ Integer div and mod with negative operands, floor division built on them, bases, 16-bit extremes. }
program divmod(output);
const negseven = -7; negmax = -32767;
var
  a, d, q, r, bad, minint, x: integer;

function floordiv(a, b: integer): integer;
var q: integer;
begin
  q := a div b;
  if (a mod b <> 0) and ((a < 0) <> (b < 0)) then q := q - 1;
  floordiv := q
end;

function floormod(a, b: integer): integer;
begin
  floormod := a - b * floordiv(a, b)
end;

procedure inbase(v, base: integer);
var digits: array[1..17] of char; n: integer; neg: boolean; dv: integer;
begin
  neg := v < 0;
  n := 0;
  repeat
    dv := v mod base;
    if dv < 0 then dv := -dv;
    n := n + 1;
    if dv < 10 then digits[n] := chr(ord('0') + dv) else digits[n] := chr(ord('a') + dv - 10);
    v := v div base
  until v = 0;
  if neg then write('-') else write(' ');
  while n > 0 do begin write(digits[n]); n := n - 1 end;
  write(' ')
end;

begin
  for a := -7 to 7 do
  begin
    write(a:3, ':');
    for d := -3 to 3 do
      if d <> 0 then write(a div d:3, a mod d:3);
    writeln
  end;
  bad := 0;
  for a := -50 to 50 do
    for d := -9 to 9 do
      if d <> 0 then
      begin
        q := a div d; r := a mod d;
        if q * d + r <> a then bad := bad + 1;
        if (r <> 0) and ((r < 0) <> (a < 0)) then bad := bad + 1;
        if floordiv(a, d) * d + floormod(a, d) <> a then bad := bad + 1
      end;
  writeln('identity failures', bad:3);
  writeln(floordiv(negseven, 2):4, floormod(negseven, 2):4, floordiv(7, -2):4, floormod(7, -2):4);
  minint := negmax - 1;
  writeln(minint div 256:7, minint mod 256:7, minint div 7:7, minint mod 7:7);
  writeln(minint div (-256):7, minint mod (-7):7, 32767 div (-1):7, 32767 mod 16:7);
  writeln(minint div minint:3, 32767 div minint:3, minint mod 32767:7, (minint + 1) div 32767:3);
  x := 181;
  writeln(x * x:7, -x * x:7, x * (-x) div x:7, 0 - 32767 - 1:7);
  inbase(255, 2); inbase(-255, 16); inbase(minint, 16); inbase(32767, 8); inbase(-100, 7);
  inbase(0, 3); inbase(minint, 2);
  writeln
end.
