program enums(output);
type color = (red, green, blue, yellow, black);
var c, d: color; cnt: array[color] of integer; s: set of color;
function name(k: color): char;
begin
  case k of
    red: name := 'r';
    green: name := 'g';
    blue: name := 'b';
    yellow: name := 'y';
    black: name := 'k'
  end
end;
begin
  for c := red to black do cnt[c] := ord(c) * 10;
  c := succ(red); d := pred(black);
  writeln(ord(c):3, ord(d):3, name(succ(c)), name(pred(d)));
  s := [red, blue, yellow, black];
  for c := black downto red do
  begin
    write(name(c));
    if c in s then write('+') else write('-')
  end;
  writeln;
  c := green; d := c;
  while d < black do d := succ(d);
  writeln(cnt[blue] + cnt[d]:4, ord(d) - ord(c):3);
  if (red < blue) and (succ(green) = blue) then writeln('order')
end.
