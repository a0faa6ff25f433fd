program heap;
type link = ^node; node = record v: integer; next: link end;
var first, p, mark: link; i, s: integer;
begin
  first := nil;
  for i := 1 to 5 do begin new(p); p^.v := i; p^.next := first; first := p end;
  new(mark);
  for i := 1 to 100 do begin new(p); p^.v := i end;
  release(mark);
  new(p); p^.v := 99;
  s := 0; p := first;
  while p <> nil do begin s := s + p^.v; p := p^.next end;
  writeln(s)
end.
