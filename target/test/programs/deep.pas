program deep;
function down(n: integer): integer;
begin if n = 0 then down := 0 else down := down(n - 1) + 1 end;
begin writeln(down(200)) end.
