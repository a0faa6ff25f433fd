{ chr, ord and odd: Caesar shifts, rot13 twice, digit parsing, parity bits and a character checksum. }
program cipher(output);
const msg = 'Attack at Dawn, 0900 hours!';
type text27 = packed array[1..27] of char;
var
  plain, coded, back: text27;
  i, sum, parity, value, shift: integer;
  c: char;

function rotate(x: char; k: integer): char;
begin
  if (x >= 'a') and (x <= 'z') then rotate := chr((ord(x) - ord('a') + k) mod 26 + ord('a'))
  else if (x >= 'A') and (x <= 'Z') then rotate := chr((ord(x) - ord('A') + k) mod 26 + ord('A'))
  else if (x >= '0') and (x <= '9') then rotate := chr((ord(x) - ord('0') + k) mod 10 + ord('0'))
  else rotate := x
end;

function bitcount(v: integer): integer;
var n: integer;
begin
  n := 0;
  while v > 0 do
  begin
    if odd(v) then n := n + 1;
    v := v div 2
  end;
  bitcount := n
end;

begin
  plain := msg;
  for shift := 1 to 3 do
  begin
    for i := 1 to 27 do coded[i] := rotate(plain[i], shift * 7);
    writeln(coded)
  end;
  for i := 1 to 27 do coded[i] := rotate(plain[i], 13);
  for i := 1 to 27 do back[i] := rotate(coded[i], 13);
  writeln(coded);
  if back = plain then writeln('rot13 twice restores the text');
  sum := 0;
  for i := 1 to 27 do sum := (sum * 31 + ord(plain[i])) mod 997;
  writeln('checksum', sum:6);
  parity := 0;
  for i := 1 to 27 do
    if odd(bitcount(ord(plain[i]))) then parity := parity + 1;
  writeln('odd-parity characters', parity:4);
  value := 0;
  for i := 1 to 27 do
  begin
    c := plain[i];
    if (c >= '0') and (c <= '9') then value := value * 10 + ord(c) - ord('0')
  end;
  writeln('digits as a number', value:6);
  for i := 32 to 47 do write(chr(i));
  writeln;
  for c := 'a' to 'z' do if odd(ord(c)) then write(chr(ord(c) - 32));
  writeln;
  if (chr(ord('m')) = 'm') and (ord(chr(90)) = 90) and odd(ord('A')) and not odd(ord('B')) then
    writeln('round trips agree');
  writeln(ord(' '):4, ord('~'):4, ord(succ('a')):4, ord(pred('0')):4)
end.
