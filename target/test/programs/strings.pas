program strings;
var a, b: array [1..8] of char;
begin
  a := 'apple'; b := 'apply';
  writeln(a, '|', b, '|');
  if a < b then writeln('less') else writeln('not less');
  b := 'apple';
  if a = b then writeln('equal') else writeln('differ');
  writeln('x':4, a:10)
end.
