program bom(output);
begin writeln(1:3) end.
