{ A sorted singly linked list built with new: insert, delete, reverse, split and splice. }
program linklist(output);
type
  link = ^node;
  node = record
    value: integer;
    mark: char;
    next: link
  end;
var
  head, odds, p: link;
  i, v: integer;

procedure insert(var list: link; x: integer; m: char);
var q, prev, cur: link;
begin
  new(q);
  q^.value := x; q^.mark := m;
  prev := nil; cur := list;
  while cur <> nil do
    if cur^.value < x then begin prev := cur; cur := cur^.next end
    else cur := nil;
  if prev = nil then begin q^.next := list; list := q end
  else begin q^.next := prev^.next; prev^.next := q end
end;

function remove(var list: link; x: integer): boolean;
var prev, cur: link; done: boolean;
begin
  remove := false;
  prev := nil; cur := list; done := false;
  while not done do
    if cur = nil then done := true
    else if cur^.value = x then
    begin
      if prev = nil then list := cur^.next else prev^.next := cur^.next;
      remove := true;
      done := true
    end
    else begin prev := cur; cur := cur^.next end
end;

procedure print(list: link);
var n: integer;
begin
  n := 0;
  while list <> nil do
  begin
    write(list^.value:5, list^.mark);
    n := n + 1;
    list := list^.next
  end;
  writeln('  (', n:2, ')')
end;

procedure reverse(var list: link);
var done, rest: link;
begin
  done := nil;
  while list <> nil do
  begin
    rest := list^.next;
    list^.next := done;
    done := list;
    list := rest
  end;
  list := done
end;

begin
  head := nil;
  v := 7;
  for i := 1 to 12 do
  begin
    v := (v * 13 + 5) mod 97;
    insert(head, v - 40, chr(ord('a') + i - 1))
  end;
  print(head);
  if remove(head, head^.value) then writeln('removed first');
  if remove(head, 1000) then writeln('wrong') else writeln('1000 absent');
  p := head;
  while p^.next <> nil do p := p^.next;
  if remove(head, p^.value) then writeln('removed last');
  print(head);
  reverse(head);
  print(head);
  odds := nil;
  p := head;
  while p <> nil do
  begin
    if odd(p^.value) then insert(odds, p^.value, p^.mark);
    p := p^.next
  end;
  print(odds);
  p := odds;
  while p <> nil do
  begin
    if remove(head, p^.value) then write('-');
    p := p^.next
  end;
  writeln;
  print(head);
  p := odds;
  while p^.next <> nil do p := p^.next;
  p^.next := head;
  print(odds);
  head := nil;
  print(head)
end.
