{ Functions returning char, boolean and integer, nested as arguments of other calls. }
program funcs(output);
type name9 = packed array[1..9] of char;
var
  i, j, n: integer;
  c: char;
  word: name9;

function upcase1(x: char): char;
begin
  if (x >= 'a') and (x <= 'z') then upcase1 := chr(ord(x) - 32)
  else upcase1 := x
end;

function hexdigit(v: integer): char;
begin
  if v < 10 then hexdigit := chr(ord('0') + v)
  else hexdigit := chr(ord('A') + v - 10)
end;

function isprime(v: integer): boolean;
var d: integer; p: boolean;
begin
  p := v >= 2;
  d := 2;
  while p and (d * d <= v) do
  begin
    if v mod d = 0 then p := false;
    d := d + 1
  end;
  isprime := p
end;

function gcd(a, b: integer): integer;
begin
  if b = 0 then gcd := a else gcd := gcd(b, a mod b)
end;

function max2(a, b: integer): integer;
begin
  if a > b then max2 := a else max2 := b
end;

function square(a: integer): integer;
begin
  square := a * a
end;

function between(lo, x, hi: integer): boolean;
begin
  between := (lo <= x) and (x <= hi)
end;

function isvowel(x: char): boolean;
begin
  isvowel := (x = 'a') or (x = 'e') or (x = 'i') or (x = 'o') or (x = 'u')
end;

function firstvowel(var w: name9): char;
var k: integer; found: char;
begin
  found := '-';
  for k := 9 downto 1 do
    if isvowel(w[k]) then found := w[k];
  firstvowel := found
end;

procedure hex(v: integer);
begin
  write(hexdigit(v div 4096), hexdigit(v div 256 mod 16), hexdigit(v div 16 mod 16),
        hexdigit(v mod 16))
end;

begin
  word := 'functions';
  for i := 1 to 9 do write(upcase1(word[i]));
  writeln(' ', firstvowel(word), upcase1(firstvowel(word)));
  for i := 0 to 15 do write(hexdigit(i));
  writeln;
  hex(32767); write(' '); hex(4660); write(' '); hex(square(max2(7, gcd(84, 36))));
  writeln;
  n := 0;
  for i := 1 to 60 do if isprime(i) then n := n + 1;
  writeln('primes to 60', n:3);
  writeln(gcd(max2(square(6), 27), square(gcd(12, 18))):4);
  writeln(max2(max2(3, square(2)), max2(square(-3), 8)):4);
  if isprime(gcd(91, 63)) and not isprime(square(5)) then writeln('gcd(91,63) prime, 25 not');
  if between(1, square(3), 10) and not between(1, square(4), 10) then writeln('9 in, 16 out');
  c := upcase1(hexdigit(gcd(150, 55) + 6));
  writeln(c, ord(c):4);
  j := 0;
  for i := 1 to 20 do
    if between(5, i, 15) = isprime(i) then j := j + 1;
  writeln('agreements', j:3)
end.
