{ Text statistics of standard input: lines, words, letters, digits, longest word and line, letter table. }
program textstat(input, output);
var
  freq: array['a'..'z'] of integer;
  c, low: char;
  lines, words, letters, digits, others, blanks: integer;
  wordlen, longest, linewords, busiest, busyline, empties: integer;
  inword: boolean;

function isletter(x: char): boolean;
begin
  isletter := ((x >= 'a') and (x <= 'z')) or ((x >= 'A') and (x <= 'Z'))
end;

function lower(x: char): char;
begin
  if (x >= 'A') and (x <= 'Z') then lower := chr(ord(x) + 32) else lower := x
end;

procedure endword;
begin
  if inword then
  begin
    words := words + 1;
    linewords := linewords + 1;
    if wordlen > longest then longest := wordlen;
    inword := false
  end
end;

begin
  for low := 'a' to 'z' do freq[low] := 0;
  lines := 0; words := 0; letters := 0; digits := 0; others := 0; blanks := 0;
  longest := 0; busiest := 0; busyline := 0; empties := 0;
  while not eof do
  begin
    lines := lines + 1;
    linewords := 0;
    inword := false;
    if eoln then empties := empties + 1;
    while not eoln do
    begin
      read(c);
      if isletter(c) or (c = '''') then
      begin
        if not inword then begin inword := true; wordlen := 0 end;
        wordlen := wordlen + 1;
        if c <> '''' then
        begin
          letters := letters + 1;
          low := lower(c);
          freq[low] := freq[low] + 1
        end
      end
      else
      begin
        endword;
        if (c >= '0') and (c <= '9') then digits := digits + 1
        else if c = ' ' then blanks := blanks + 1
        else others := others + 1
      end
    end;
    endword;
    readln;
    if linewords > busiest then begin busiest := linewords; busyline := lines end
  end;
  writeln('lines   ', lines:6);
  writeln('empty   ', empties:6);
  writeln('words   ', words:6);
  writeln('letters ', letters:6);
  writeln('digits  ', digits:6);
  writeln('blanks  ', blanks:6);
  writeln('others  ', others:6);
  writeln('longest ', longest:6);
  writeln('busiest line', busyline:3, ' with', busiest:3, ' words');
  for low := 'a' to 'z' do
    if freq[low] > 0 then write(low:2, freq[low]:3);
  writeln
end.
