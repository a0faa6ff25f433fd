program report(output);
{ Writes a small table to a text file, closes it, then reads it back and
  counts its lines. }
type
  name = packed array[1..6] of char;
var
  f: text;
  i, lines: integer;
  title: name;
begin
  rewrite(f, 'report.txt');
  title := 'square';
  writeln(f, title, ' table');
  for i := 1 to 10 do
    writeln(f, i:3, i * i:6);
  close(f);
  if status <> 0 then writeln('could not write report.txt')
  else
  begin
    reset(f, 'report.txt');
    lines := 0;
    while not eof(f) do
    begin
      readln(f);
      lines := lines + 1
    end;
    close(f);
    writeln('report.txt holds ', lines:2, ' lines')
  end
end.
