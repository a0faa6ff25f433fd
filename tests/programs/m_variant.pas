program variant(output);
type kind = (circle, rect, tri);
     shape = record
       id: integer;
       case k: kind of
         circle: (r: integer);
         rect: (w, h: integer);
         tri: (a, b, c: integer; name: char)
     end;
var s: array[1..3] of shape; i: integer; t: shape;
function area(x: shape): integer;
begin
  case x.k of
    circle: area := 3 * x.r * x.r;
    rect: area := x.w * x.h;
    tri: area := (x.a + x.b + x.c) div 2
  end
end;
begin
  s[1].id := 1; s[1].k := circle; s[1].r := 4;
  s[2].id := 2; s[2].k := rect; s[2].w := 6; s[2].h := 7;
  s[3].id := 3; s[3].k := tri; s[3].a := 3; s[3].b := 4; s[3].c := 5; s[3].name := 'T';
  for i := 1 to 3 do writeln(s[i].id:2, ord(s[i].k):2, area(s[i]):5);
  t := s[3]; t.a := 10;
  writeln(area(t):5, area(s[3]):5, t.name, s[3].name);
  s[2].w := 9; writeln(s[2].w:3, s[2].h:3)
end.
