program states(input, output);
{ A state machine driven by a case statement: counts the words and numbers
  of one input line. }
type
  state = (between, inword, innumber);
var
  s: state;
  c: char;
  words, numbers: integer;
begin
  s := between;
  words := 0;
  numbers := 0;
  while not eoln do
  begin
    read(c);
    case s of
      between:
        if (c >= '0') and (c <= '9') then
        begin
          s := innumber;
          numbers := numbers + 1
        end
        else if c <> ' ' then
        begin
          s := inword;
          words := words + 1
        end;
      inword, innumber:
        if c = ' ' then s := between;
    otherwise
      halt
    end
  end;
  writeln('words ', words:3, ' numbers ', numbers:3)
end.
