program logic(output);
var p, q, r: boolean; i, n: integer;
begin
  n := 0;
  for i := 0 to 7 do
  begin
    p := odd(i); q := odd(i div 2); r := odd(i div 4);
    if (p and q) or not r then write('T') else write('F');
    if not (p or q) and r then write('T') else write('F');
    if (p <> q) = r then write('T') else write('F');
    if p and not q or r and not p then n := n + 1;
    write(' ')
  end;
  writeln;
  writeln(n:3);
  if (3 < 5) and (5 <= 5) and (6 >= 6) and (7 > 2) and (4 <> 3) and not (2 = 3) then
    writeln('compare');
  if (5 < 3) or (3 > 3) or (2 >= 3) or (3 <= 2) then writeln('wrong') else writeln('false arm')
end.
