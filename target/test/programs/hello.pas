program hello;
var i: integer;
begin
  writeln('hello, world');
  i := -32767;
  writeln(i - 1:7, 32767:3, 'x':3)
end.
