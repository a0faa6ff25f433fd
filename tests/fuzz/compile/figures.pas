{ Records with variant parts, tagged and untagged, nested records, arrays of records and record moves. }
program figures(output);
type
  kind = (circle, rect, tri, dot);
  point = record x, y: integer end;
  shape = record
    at: point;
    name: char;
    case k: kind of
      circle: (radius: integer);
      rect: (w, h: integer; filled: boolean);
      tri: (a, b, c: integer)
  end;
  cellkind = (num, letters);
  cell = record
    case cellkind of
      num: (value: integer);
      letters: (first, second: char)
  end;
var
  shapes: array[1..6] of shape;
  one, other: shape;
  i, total: integer;
  cl: cell;

function area(var s: shape): integer;
begin
  case s.k of
    circle: area := s.radius * s.radius * 22 div 7;
    rect: area := s.w * s.h;
    tri: area := (s.a * s.b) div 2;
    dot: area := 0
  end
end;

function perimeter(s: shape): integer;
begin
  case s.k of
    circle: perimeter := 44 * s.radius div 7;
    rect: perimeter := 2 * (s.w + s.h);
    tri: perimeter := s.a + s.b + s.c;
    dot: perimeter := 0
  end
end;

procedure make(var s: shape; nm: char; px, py: integer; kk: kind; p1, p2, p3: integer);
begin
  s.name := nm; s.at.x := px; s.at.y := py;
  s.k := kk;
  case kk of
    circle: s.radius := p1;
    rect: begin s.w := p1; s.h := p2; s.filled := p3 > 0 end;
    tri: begin s.a := p1; s.b := p2; s.c := p3 end;
    dot: ;
  end
end;

procedure shift(var s: shape; dx, dy: integer);
begin
  s.at.x := s.at.x + dx;
  s.at.y := s.at.y + dy
end;

begin
  make(shapes[1], 'A', 0, 0, circle, 10, 0, 0);
  make(shapes[2], 'B', 5, -5, rect, 12, 7, 1);
  make(shapes[3], 'C', -3, 8, tri, 3, 4, 5);
  make(shapes[4], 'D', 1, 1, dot, 0, 0, 0);
  make(shapes[5], 'E', 2, 2, rect, 30, 30, 0);
  make(shapes[6], 'F', 9, 9, circle, 30, 0, 0);
  total := 0;
  for i := 1 to 6 do
  begin
    write(shapes[i].name, ' at', shapes[i].at.x:4, shapes[i].at.y:4);
    write(' area', area(shapes[i]):6, ' perimeter', perimeter(shapes[i]):5);
    if shapes[i].k = rect then
      if shapes[i].filled then write(' filled') else write(' hollow');
    writeln;
    total := total + area(shapes[i])
  end;
  writeln('total area', total:7);
  one := shapes[2];
  shift(one, 100, 200);
  other := one;
  other.name := 'G';
  other.h := 1;
  writeln(one.name, one.at.x:5, one.at.y:5, one.h:3, '  ', other.name, other.at.x:5, other.h:3);
  writeln('original', shapes[2].at.x:4, shapes[2].h:3);
  shapes[4] := shapes[3];
  shapes[4].at := one.at;
  writeln(shapes[4].name, shapes[4].at.x:5, shapes[4].c:3, perimeter(shapes[4]):4);
  cl.first := 'o'; cl.second := 'k';
  writeln(cl.first, cl.second);
  cl.value := 1234;
  writeln(cl.value:6)
end.
