program badread;
var i: integer;
begin read(i); writeln(i); read(i); writeln(i) end.
