program nest(output);
var g: integer;
procedure bump(k: integer);
begin g := g + k * 100 end;
procedure outer(a: integer);
var x: integer;
  procedure middle(b: integer);
  var y: integer;
    procedure inner(c: integer);
      procedure core;
      begin g := g + a + b + c; x := x + 1 end;
    begin
      core; y := y * 2;
      bump(1);
      writeln('inner ', g:5, x:4, y:4, c:4)
    end;
  begin
    y := b;
    inner(b + 1);
    inner(b + 2);
    writeln('middle ', y:4, a:4)
  end;
begin
  x := 0;
  middle(a * 10);
  middle(a * 20);
  writeln('outer ', x:4)
end;
begin
  g := 0;
  outer(1);
  outer(2);
  writeln('main ', g:5)
end.
