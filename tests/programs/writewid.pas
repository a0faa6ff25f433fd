{ Field widths on integers, chars, string literals and char arrays, fixed and computed. }
program writewid(output);
const title = 'Report';
type name = packed array[1..7] of char;
var
  i, w, v: integer;
  c: char;
  n: name;
  names: array[1..4] of name;
  scores: array[1..4] of integer;

procedure bar(len: integer; fill: char);
var k: integer;
begin
  for k := 1 to len do write(fill);
end;

begin
  writeln(title:10, '|', title:6, '|', title:3, '|', title:1, '|');
  writeln('ab':1, 'cd':2, 'ef':3, 'gh':4, '|');
  for w := 1 to 6 do write('x':w);
  writeln('|');
  for w := 1 to 8 do write(12345:w, '|');
  writeln;
  for w := 1 to 7 do write(0 - 42:w, '|');
  writeln;
  v := -32767; v := v - 1;
  writeln(v:3, '|', v:6, '|', v:9, '|', 32767:2, '|', 0:1, '|', 0:4, '|');
  c := '*';
  writeln(c:1, c:2, c:3, c:4, '|');
  names[1] := 'Ada    '; names[2] := 'Blaise '; names[3] := 'Niklaus'; names[4] := 'Edsger ';
  scores[1] := 97; scores[2] := -3; scores[3] := 1000; scores[4] := 51;
  for i := 1 to 4 do
  begin
    n := names[i];
    write(i:2, '.', n:9, scores[i]:7, ' ');
    bar(scores[i] div 100 + 2, chr(ord('a') + i - 1));
    writeln
  end;
  for i := 1 to 4 do write(names[i]:i + 7);
  writeln;
  w := 3;
  writeln(w * w:w, w:w * 2, 'end':w + w, '!':w - 2)
end.
