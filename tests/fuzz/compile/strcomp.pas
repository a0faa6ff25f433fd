{ Char arrays and string constants compared with every relation, sorted, and assigned from shorter ones. }
program strcomp(output);
const
  greeting = 'hello';
  empty5 = '     ';
  pi = '3.14159';
type
  word5 = packed array[1..5] of char;
  line = packed array[1..12] of char;
var
  words: array[1..8] of word5;
  a, b, t: word5;
  l: line;
  i, j, lt, le, eq: integer;
  going: boolean;

procedure relate(x, y: word5);
begin
  write(x, ' ', y, ' ');
  if x = y then write(' =');
  if x <> y then write(' <>');
  if x < y then write(' <');
  if x <= y then write(' <=');
  if x > y then write(' >');
  if x >= y then write(' >=');
  writeln
end;

begin
  words[1] := 'pearl'; words[2] := 'apple'; words[3] := 'peach';
  words[4] := 'Zebra'; words[5] := 'apply'; words[6] := greeting;
  words[7] := 'apple'; words[8] := empty5;
  relate(words[2], words[5]);
  relate(words[5], words[2]);
  relate(words[2], words[7]);
  relate(words[4], words[2]);
  relate(words[8], words[4]);
  for i := 2 to 8 do
  begin
    t := words[i];
    j := i - 1;
    going := true;
    while going do
      if j < 1 then going := false
      else if t < words[j] then j := j - 1
      else going := false;
    for lt := i downto j + 2 do words[lt] := words[lt - 1];
    words[j + 1] := t
  end;
  for i := 1 to 8 do write('[', words[i], ']');
  writeln;
  lt := 0; le := 0; eq := 0;
  for i := 1 to 8 do
    for j := 1 to 8 do
    begin
      if words[i] < words[j] then lt := lt + 1;
      if words[i] <= words[j] then le := le + 1;
      if words[i] = words[j] then eq := eq + 1
    end;
  writeln('less', lt:4, ' less or equal', le:4, ' equal', eq:4);
  a := greeting;
  if a = 'hello' then writeln('constant matches');
  if 'abcde' < 'abcdf' then writeln('literals compare');
  if a >= 'help!' then writeln('wrong') else writeln('hello < help!');
  l := 'ab';
  write(l[1], l[2], ' ');
  l := pi;
  for i := 1 to 7 do write(l[i]);
  write(' ');
  l := 'z';
  writeln(l[1]);
  b := a;
  b[5] := 'p';
  writeln(a, b:7, '|', b:3, '|', greeting:8, '|', 'x':4, '|')
end.
