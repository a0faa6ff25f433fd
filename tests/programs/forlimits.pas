{ For loops up and down to the extremes of their types: 32767, -32768, chr(255), true, the last enumerator. }
program forlimits(output);
const negmax = -32767; step = -1;
type
  tone = (doh, ray, me, fah, soh, lah, te);
  tiny = 250..255;
var
  i, n, lo, hi, sum: integer;
  c: char;
  b: boolean;
  t: tone;
  k: tiny;
  outer: integer;

procedure inner;
begin
  n := 0;
  for outer := 1 to 3 do n := n + outer
end;

begin
  n := 0;
  for i := 32760 to 32767 do n := n + 1;
  writeln('up to maxint', n:4);
  lo := negmax + step;
  n := 0; sum := 0;
  for i := -32761 downto lo do
  begin
    n := n + 1;
    sum := sum + (i - lo)
  end;
  writeln('down to -32768', n:4, sum:6);
  n := 0;
  for i := 32767 to 32767 do n := n + 1;
  for i := lo to lo do n := n + 10;
  for i := 32767 downto 32766 do n := n + 100;
  for i := lo + 1 downto lo do n := n + 1000;
  writeln('single and double steps', n:6);
  n := 0;
  for i := 32767 to lo do n := n + 1;
  for i := lo downto 32767 do n := n + 1;
  for i := 1 to 0 do n := n + 1;
  writeln('empty loops', n:3);
  n := 0;
  for i := lo to lo + 9 do n := n + 1;
  for i := 32767 - 9 downto 32767 - 19 do n := n + 1;
  writeln('near the ends', n:4);
  n := 0;
  for c := chr(250) to chr(255) do n := n + ord(c) - 249;
  writeln('chars to 255', n:4);
  n := 0;
  for c := chr(5) downto chr(0) do n := n + 1;
  writeln('chars down to 0', n:3);
  n := 0;
  for b := false to true do n := n + 1;
  for b := true downto false do n := n + 10;
  writeln('booleans', n:4);
  n := 0;
  for t := doh to te do n := n * 2 + ord(t) mod 2;
  for t := te downto te do n := n + 1000;
  writeln('tones', n:6);
  n := 0;
  for k := 250 to 255 do n := n + k - 249;
  writeln('subrange', n:4);
  hi := 5; n := 0;
  for i := 1 to hi do
  begin
    hi := hi + 1;
    n := n + 1
  end;
  writeln('limit read once', n:3, hi:3);
  inner;
  writeln('outer control', n:3);
  sum := 0;
  for i := 1 to 30 do
    for n := i downto 1 do
      sum := sum + 1;
  writeln('triangle', sum:5)
end.
