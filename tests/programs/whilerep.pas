{ While and repeat loops: Collatz chains, subtractive gcd, Newton square roots, digit reversal. }
program whilerep(output);
var
  n, x, steps, peak, best, bestn, a, b, r, guess, prev, rev: integer;
  done: boolean;

begin
  best := 0; bestn := 0;
  n := 1;
  while n < 100 do
  begin
    x := n; steps := 0; peak := x;
    while x <> 1 do
    begin
      if odd(x) then x := 3 * x + 1 else x := x div 2;
      if x > peak then peak := x;
      steps := steps + 1
    end;
    if steps > best then begin best := steps; bestn := n end;
    if n mod 27 = 0 then writeln('collatz', n:4, steps:5, peak:6);
    n := n + 1
  end;
  writeln('longest below 100:', bestn:4, best:5);
  a := 1071; b := 462;
  repeat
    if a > b then a := a - b
    else if b > a then b := b - a
  until a = b;
  writeln('gcd by subtraction', a:5);
  n := 2;
  repeat
    guess := n; prev := 0;
    while guess <> prev do
    begin
      prev := guess;
      guess := (guess + n div guess) div 2;
      if guess > prev then guess := prev
    end;
    write(n:6, guess:4);
    n := n * 3
  until n > 7000;
  writeln;
  n := 23451;
  rev := 0;
  repeat
    rev := rev * 10 + n mod 10;
    n := n div 10
  until n = 0;
  writeln('reversed', rev:7);
  a := 0; b := 0; done := false;
  repeat
    a := a + 1;
    r := a;
    while r > 0 do
    begin
      b := b + r mod 2;
      r := r div 2
    end;
    done := (b >= 100) or (a >= 1000)
  until done;
  writeln('bits reach 100 at', a:5, b:5);
  x := 0;
  while x < 0 do x := x - 1;
  repeat x := x + 1 until true;
  writeln('one pass', x:2)
end.
