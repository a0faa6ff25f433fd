program valcopy(output);
type vec = array[1..4] of integer;
     pt = record x, y: integer; tag: char end;
var v: vec; p: pt; i: integer;
procedure showv(w: vec);
var i: integer;
begin for i := 1 to 4 do write(w[i]:4); writeln end;
procedure changev(w: vec);
var i: integer;
begin for i := 1 to 4 do w[i] := -w[i]; showv(w) end;
procedure changep(q: pt; d: integer);
begin
  q.x := q.x + d; q.y := q.y - d; q.tag := 'Q';
  writeln(q.x:4, q.y:4, ' ', q.tag)
end;
procedure both(c: char; w: vec; q: pt);
begin
  w[2] := 0; q.tag := c;
  writeln(w[1] + w[2] + w[3]:4, ' ', q.tag, q.x:4)
end;
begin
  for i := 1 to 4 do v[i] := i * i;
  p.x := 5; p.y := 7; p.tag := 'P';
  changev(v); showv(v);
  changep(p, 10); writeln(p.x:4, p.y:4, ' ', p.tag);
  both('z', v, p); showv(v); writeln(p.tag)
end.
