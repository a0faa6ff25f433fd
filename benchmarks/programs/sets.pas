{ Sets of 0..63: n rounds of building two sets element by element, then
  their intersection and difference tested element by element. }
program sets(input, output);
type small = set of 0..63;
var a, b, c, d: small;
    i, k, m, n, count: integer;
begin
  read(n);
  count := 0;
  for k := 1 to n do
  begin
    m := k mod 15;
    a := []; b := [];
    for i := 0 to 63 do
    begin
      if (i + m) mod 3 = 0 then a := a + [i];
      if (i + m) mod 5 < 2 then b := b + [i]
    end;
    c := a * b;
    d := a - b;
    for i := 0 to 63 do
      if i in c then count := count + 1
      else if i in d then count := count + 2;
    count := count mod 10007
  end;
  writeln(count)
end.
