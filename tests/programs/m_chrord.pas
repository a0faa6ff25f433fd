program chrord(output);
var i: integer; c: char;
begin
  for i := 65 to 75 do write(chr(i));
  writeln;
  for c := '0' to '9' do
    if odd(ord(c)) then write(ord(c) - ord('0'):2) else write(c:2);
  writeln;
  i := ord('z') - ord('a');
  writeln(i:4, ord(chr(i + 40)):4, chr(ord('A') + i));
  if odd(-3) and not odd(-4) and odd(32767) then writeln('odd')
end.
