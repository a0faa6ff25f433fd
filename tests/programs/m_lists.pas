program lists(output);
type link = ^node;
     node = record val: integer; next: link end;
var head, p, q: link; i, sum: integer;
procedure push(var h: link; v: integer);
var n: link;
begin new(n); n^.val := v; n^.next := h; h := n end;
function count(l: link): integer;
var k: integer;
begin
  k := 0;
  while l <> nil do begin k := k + 1; l := l^.next end;
  count := k
end;
begin
  head := nil;
  writeln(count(head):3);
  for i := 1 to 6 do push(head, i * i);
  p := head; sum := 0;
  while p <> nil do begin write(p^.val:4); sum := sum + p^.val; p := p^.next end;
  writeln;
  writeln(sum:5, count(head):3);
  p := head; head := nil;
  while p <> nil do begin q := p^.next; p^.next := head; head := p; p := q end;
  p := head;
  while p <> nil do begin write(p^.val:4); p := p^.next end;
  writeln;
  head^.next^.val := 99;
  writeln(head^.next^.val:4, head^.val:4);
  if head^.next^.next <> head then writeln('distinct')
end.
