program linked(output);
{ A linked list built with new, reversed in place, printed and released. }
type
  link = ^node;
  node = record
    value: integer;
    next: link
  end;
var
  head, p, q, r: link;
  i: integer;
begin
  head := nil;
  for i := 1 to 5 do
  begin
    new(p);
    p^.value := i * i;
    p^.next := head;
    head := p
  end;
  { reverse the list }
  q := nil;
  p := head;
  while p <> nil do
  begin
    r := p^.next;
    p^.next := q;
    q := p;
    p := r
  end;
  head := q;
  p := head;
  while p <> nil do
  begin
    write(p^.value:4);
    p := p^.next
  end;
  writeln;
  release(head)
end.
