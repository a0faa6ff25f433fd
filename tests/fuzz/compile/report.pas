program report(output);
{ Writes a small table to a text file and closes it. }
type
  name = packed array[1..6] of char;
var
  f: text;
  i: integer;
  title: name;
begin
  rewrite(f, 'report.txt');
  title := 'square';
  writeln(f, title, ' table');
  for i := 1 to 10 do
    writeln(f, i:3, i * i:6);
  close(f);
  if status <> 0 then writeln('could not write report.txt')
end.
