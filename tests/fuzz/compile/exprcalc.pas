{ Recursive-descent evaluator of integer expressions, one per input line, with error reports. }
program exprcalc(input, output);
const maxlen = 80;
var
  buf: array[1..81] of char;
  len, pos, lineno: integer;
  failed: boolean;
  why: char;
  ch: char;

function expression: integer; forward;

procedure skipblanks;
begin
  while (pos <= len) and (buf[pos] = ' ') do pos := pos + 1
end;

function peek: char;
begin
  skipblanks;
  if pos > len then peek := '$' else peek := buf[pos]
end;

procedure fail(reason: char);
begin
  if not failed then begin failed := true; why := reason end
end;

function factor: integer;
var v: integer; c: char;
begin
  v := 0;
  c := peek;
  if c = '(' then
  begin
    pos := pos + 1;
    v := expression;
    if peek = ')' then pos := pos + 1 else fail(')')
  end
  else if c = '-' then
  begin
    pos := pos + 1;
    v := -factor
  end
  else if (c >= '0') and (c <= '9') then
    while (pos <= len) and (buf[pos] >= '0') and (buf[pos] <= '9') do
    begin
      v := v * 10 + (ord(buf[pos]) - ord('0'));
      pos := pos + 1
    end
  else fail('f');
  factor := v
end;

function term: integer;
var v, r: integer; op: char;
begin
  v := factor;
  op := peek;
  while (op = '*') or (op = '/') or (op = '%') do
  begin
    pos := pos + 1;
    r := factor;
    if op = '*' then v := v * r
    else if r = 0 then fail('0')
    else if op = '/' then v := v div r
    else v := v mod r;
    op := peek
  end;
  term := v
end;

function expression;
var v: integer; op: char;
begin
  v := term;
  op := peek;
  while (op = '+') or (op = '-') do
  begin
    pos := pos + 1;
    if op = '+' then v := v + term else v := v - term;
    op := peek
  end;
  expression := v
end;

procedure evaluate;
var v: integer;
begin
  pos := 1;
  failed := false;
  v := expression;
  if peek <> '$' then fail('x');
  write(lineno:3, ': ');
  if failed then
    case why of
      ')': writeln('missing )');
      'f': writeln('operand expected at', pos:3);
      '0': writeln('division by zero');
      'x': writeln('unexpected ', buf[pos], ' at', pos:3)
    end
  else writeln(v:7)
end;

begin
  lineno := 0;
  while not eof do
  begin
    len := 0;
    while not eoln do
    begin
      read(ch);
      if len < maxlen then
      begin len := len + 1; buf[len] := ch end
    end;
    readln;
    lineno := lineno + 1;
    evaluate
  end;
  writeln('lines', lineno:4)
end.
