program mutual(output);
var i: integer;
function iseven(n: integer): boolean; forward;
function isodd(n: integer): boolean;
begin if n = 0 then isodd := false else isodd := iseven(n - 1) end;
function iseven;
begin if n = 0 then iseven := true else iseven := isodd(n - 1) end;
begin
  for i := 0 to 9 do if iseven(i) then write('e') else write('o');
  writeln;
  writeln('before halt');
  halt;
  writeln('after halt')
end.
