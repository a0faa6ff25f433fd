program hello(output);
{ The bundled example: a greeting and a count. }
const
  greeting = 'Hello, world';
var
  i: integer;
begin
  writeln(greeting);
  for i := 1 to 3 do
    writeln('count ', i:2)
end.
