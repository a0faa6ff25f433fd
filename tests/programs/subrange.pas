{ Subrange types of integers, chars and enumerations as variables, indices, loop controls and parameters. }
program subrange(output);
type
  digit = 0..9;
  offset = -5..5;
  letter = 'a'..'z';
  colour = (black, brown, red, orange, yellow, green, blue, violet, grey, white);
  bright = red..blue;
  percent = 0..100;
var
  d: digit;
  o: offset;
  l: letter;
  b: bright;
  shift: array[offset] of integer;
  tally: array[letter] of digit;
  weight: array[bright] of percent;
  p: percent;
  i, sum: integer;
  word: packed array[1..11] of char;

function code(c: colour): digit;
begin
  code := ord(c)
end;

function clamp(v: integer): percent;
begin
  if v < 0 then clamp := 0
  else if v > 100 then clamp := 100
  else clamp := v
end;

begin
  for o := -5 to 5 do shift[o] := o * o * o;
  sum := 0;
  for o := 5 downto -5 do sum := sum + shift[o] * (o + 6);
  writeln('weighted cubes', sum:7);
  for l := 'a' to 'z' do tally[l] := 0;
  word := 'mississippi';
  for i := 1 to 11 do
  begin
    l := word[i];
    tally[l] := tally[l] + 1
  end;
  for l := 'a' to 'z' do
    if tally[l] <> 0 then write(l, tally[l]:2, ' ');
  writeln;
  for b := red to blue do weight[b] := clamp((ord(b) - 3) * 40);
  for b := blue downto red do write(weight[b]:4);
  writeln;
  sum := 0;
  for d := 0 to 9 do sum := sum * 2 + d mod 2;
  writeln('digits as bits', sum:6);
  for b := red to blue do write(code(b):2);
  writeln(code(white):2, code(black):2);
  p := 99;
  p := p + 1;
  i := p;
  d := i div 20;
  writeln(p:4, d:2);
  o := -5;
  while o < 4 do o := o + 3;
  writeln('stepped to', o:3)
end.
