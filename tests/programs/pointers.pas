{ Pointers: a doubly linked ring, a pointer stack, copies through p^ := q^, pointers to arrays and in arrays. }
program pointers(output);
type
  pnode = ^dnode;
  dnode = record
    v: integer;
    prev, next: pnode
  end;
  pblock = ^block;
  block = array[1..8] of char;
  pframe = ^frame;
  frame = record
    depth: integer;
    below: pframe
  end;
var
  ring, p, q: pnode;
  top, f: pframe;
  blocks: array[1..3] of pblock;
  i, n, sum: integer;

procedure insertafter(at: pnode; value: integer);
var x: pnode;
begin
  new(x);
  x^.v := value;
  x^.prev := at;
  x^.next := at^.next;
  at^.next^.prev := x;
  at^.next := x
end;

procedure unlink(x: pnode);
begin
  x^.prev^.next := x^.next;
  x^.next^.prev := x^.prev
end;

procedure walk(start: pnode; ahead: boolean);
var c: pnode;
begin
  c := start;
  repeat
    write(c^.v:4);
    if ahead then c := c^.next else c := c^.prev
  until c = start;
  writeln
end;

procedure push(d: integer);
var fr: pframe;
begin
  new(fr);
  fr^.depth := d;
  fr^.below := top;
  top := fr
end;

begin
  new(ring);
  ring^.v := 0; ring^.next := ring; ring^.prev := ring;
  for i := 1 to 6 do insertafter(ring^.prev, i * i);
  walk(ring, true);
  walk(ring, false);
  p := ring^.next^.next^.next;
  unlink(p);
  walk(ring, true);
  new(q);
  q^ := p^;
  writeln(q^.v:4, q^.next^.v:4);
  q := ring;
  n := 0;
  repeat n := n + 1; q := q^.next until q = ring;
  writeln('ring length', n:3);
  top := nil;
  for i := 1 to 5 do push(i * 10);
  sum := 0;
  while top <> nil do
  begin
    f := top;
    sum := sum * 2 + f^.depth;
    top := top^.below
  end;
  writeln('stack sum', sum:6);
  if top = nil then writeln('stack empty');
  for i := 1 to 3 do
  begin
    new(blocks[i]);
    blocks[i]^ := 'pointers';
    blocks[i]^[i] := chr(ord('0') + i)
  end;
  blocks[2]^[8] := '!';
  for i := 1 to 3 do write(blocks[i]^, ' ');
  writeln;
  blocks[3] := blocks[1];
  blocks[3]^[5] := '-';
  writeln(blocks[1]^, ' ', blocks[3]^);
  if blocks[1] = blocks[3] then writeln('same block');
  if blocks[1] <> blocks[2] then writeln('different blocks')
end.
