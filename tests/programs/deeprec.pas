{ Recursion about a thousand frames deep: plain, mutual through forward, nested, and with var parameters. }
program deeprec(output);
var
  total, deepest, i: integer;
  trail: array[1..1200] of char;

function sumdown(n: integer): integer;
begin
  if n = 0 then sumdown := 0
  else sumdown := (sumdown(n - 1) + n) mod 1000
end;

function iseven(n: integer): boolean; forward;

function isodd(n: integer): boolean;
begin
  if n = 0 then isodd := false else isodd := iseven(n - 1)
end;

function iseven;
begin
  if n = 0 then iseven := true else iseven := isodd(n - 1)
end;

procedure climb(level: integer; var count: integer);
begin
  count := count + 1;
  if level > deepest then deepest := level;
  trail[level] := chr(ord('a') + level mod 26);
  if level < 1000 then climb(level + 1, count)
end;

function digitsum(n: integer): integer;
var acc: integer;

  procedure walk(k: integer);
  begin
    if k > 0 then
    begin
      acc := acc + k mod 10;
      walk(k - 1)
    end
  end;

begin
  acc := 0;
  walk(n);
  digitsum := acc
end;

function countdown(n: integer; c: char): char;
begin
  if n = 0 then countdown := c
  else countdown := countdown(n - 1, chr(ord('A') + (ord(c) - ord('A') + 1) mod 26))
end;

begin
  writeln('sumdown(1000) mod 1000 =', sumdown(1000):5);
  writeln('sumdown(999) mod 1000 =', sumdown(999):5);
  if iseven(1000) then writeln('1000 is even');
  if isodd(999) then writeln('999 is odd');
  if iseven(777) then writeln('wrong') else writeln('777 is not even');
  total := 0; deepest := 0;
  climb(1, total);
  writeln('climbed', total:6, ' deepest', deepest:6);
  for i := 995 to 1000 do write(trail[i]);
  writeln;
  writeln('digit sum over 1..1000:', digitsum(1000):7);
  writeln('letter after 1000 steps: ', countdown(1000, 'A'))
end.
