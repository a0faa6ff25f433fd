program sets;
type small = set of 0..63;
var a, b: small; i: integer;
begin
  a := [0, 63, 7, 8]; b := [63, 1];
  for i := 0 to 63 do if i in a + b then write(i:3);
  writeln;
  if (a * b = [63]) and (b - a = [1]) and ([0] <= a) and not (a <= b) then writeln('ok')
  else writeln('wrong');
  i := 64; if i in a then writeln('in') else writeln('not in')
end.
