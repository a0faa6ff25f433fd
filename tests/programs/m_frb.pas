program frb(output);
var i: integer; c: char;
function upper(ch: char): char;
begin
  if (ch >= 'a') and (ch <= 'z') then upper := chr(ord(ch) - 32) else upper := ch
end;
function isvowel(ch: char): boolean;
begin isvowel := (ch = 'a') or (ch = 'e') or (ch = 'i') or (ch = 'o') or (ch = 'u') end;
function nextch(ch: char; k: integer): char;
begin nextch := chr(ord(ch) + k) end;
begin
  for c := 'a' to 'l' do
    if isvowel(c) then write(upper(c)) else write(c);
  writeln;
  writeln(upper(nextch('a', 2)), nextch(upper('x'), 1), ord(upper('q')):4);
  i := 0;
  for c := 'a' to 'z' do
    if not isvowel(c) and (upper(c) <> c) then i := i + 1;
  writeln(i:4)
end.
