{ Exit from the main program inside nested loops ends the run; the lines after it never print. }
program mainexit(output);
var a, b, c, found: integer;

function isqrt(v: integer): integer;
var r: integer;
begin
  r := 0;
  while (r + 1) * (r + 1) <= v do r := r + 1;
  isqrt := r
end;

begin
  found := 0;
  for a := 1 to 100 do
    for b := a to 100 do
    begin
      c := isqrt(a * a + b * b);
      if c * c = a * a + b * b then
      begin
        found := found + 1;
        writeln(found:3, ':', a:4, b:4, c:4, a + b + c:5);
        if found = 12 then
        begin
          writeln('enough triples');
          exit
        end
      end
    end;
  writeln('search finished without exit')
end.
