{ A linked list of 1000 nodes, built once, then n rounds of reversing it
  in place and summing its values from the head. }
program list(input, output);
type link = ^node;
     node = record v: integer; next: link end;
var head, p, q, r: link;
    i, k, n, sum: integer;
begin
  read(n);
  head := nil;
  for i := 1 to 1000 do begin new(p); p^.v := i mod 97; p^.next := head; head := p end;
  sum := 0;
  for k := 1 to n do
  begin
    p := head; q := nil;
    while p <> nil do begin r := p^.next; p^.next := q; q := p; p := r end;
    head := q;
    p := head; i := 0;
    while p <> nil do begin i := i + 1; sum := (sum + p^.v * (i mod 4)) mod 10007; p := p^.next end
  end;
  writeln(sum)
end.
