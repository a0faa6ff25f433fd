{ A command interpreter over standard input: a command letter read as a char, then integers. }
program commands(input, output);
var
  cmd: char;
  n, i, x, acc, lineno: integer;
  args: array[1..16] of integer;
  stack: array[1..32] of integer;
  sp: integer;

procedure pushv(v: integer);
begin
  sp := sp + 1;
  stack[sp] := v
end;

function popv: integer;
begin
  if sp = 0 then popv := 0
  else begin popv := stack[sp]; sp := sp - 1 end
end;

begin
  lineno := 0; sp := 0;
  while not eof do
  begin
    lineno := lineno + 1;
    read(cmd);
    n := 0;
    if not eoln then
    begin
      read(n);
      for i := 1 to n do read(args[i])
    end;
    readln;
    write(lineno:2, ' ', cmd, ':');
    case cmd of
      '+': begin
             acc := 0;
             for i := 1 to n do acc := acc + args[i];
             writeln(acc:8)
           end;
      '*': begin
             acc := 1;
             for i := 1 to n do acc := acc * args[i];
             writeln(acc:8)
           end;
      'm': begin
             acc := args[1];
             for i := 2 to n do if args[i] < acc then acc := args[i];
             writeln(acc:8)
           end;
      'r': begin
             for i := n downto 1 do write(args[i]:5);
             writeln
           end;
      'p': begin
             for i := 1 to n do pushv(args[i]);
             writeln(' depth', sp:3)
           end;
      'a': begin
             x := popv;
             pushv(popv + x);
             writeln(' top', stack[sp]:7)
           end;
      's': begin
             x := popv;
             pushv(popv - x);
             writeln(' top', stack[sp]:7)
           end;
      'd': begin
             x := 0;
             while sp > 0 do begin write(popv:6); x := x + 1 end;
             writeln(' (', x:1, ')')
           end
    else writeln(' unknown command with', n:3, ' numbers')
    end
  end;
  writeln('done after', lineno:3, ' commands')
end.
