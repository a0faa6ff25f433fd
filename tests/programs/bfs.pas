{ Breadth-first search over a graph held as an array of neighbour sets, with a record-based queue. }
program bfs(output);
const nodes = 20;
type
  nodeset = set of 0..63;
  queue = record
    items: array[0..15] of integer;
    head, tail, size: integer
  end;
var
  adj: array[0..19] of nodeset;
  dist, parent, comp: array[0..19] of integer;
  seen: nodeset;
  q: queue;
  i, j, ncomp, far: integer;

procedure link(a, b: integer);
begin
  adj[a] := adj[a] + [b];
  adj[b] := adj[b] + [a]
end;

procedure push(var qu: queue; v: integer);
begin
  qu.items[qu.tail] := v;
  qu.tail := (qu.tail + 1) mod 16;
  qu.size := qu.size + 1
end;

function pop(var qu: queue): integer;
begin
  pop := qu.items[qu.head];
  qu.head := (qu.head + 1) mod 16;
  qu.size := qu.size - 1
end;

procedure search(start, mark: integer);
var v, w: integer;
begin
  q.head := 0; q.tail := 0; q.size := 0;
  push(q, start);
  seen := seen + [start];
  dist[start] := 0; parent[start] := -1; comp[start] := mark;
  while q.size > 0 do
  begin
    v := pop(q);
    for w := 0 to nodes - 1 do
      if w in adj[v] then
        if not (w in seen) then
        begin
          seen := seen + [w];
          dist[w] := dist[v] + 1;
          parent[w] := v;
          comp[w] := mark;
          push(q, w)
        end
  end
end;

procedure path(v: integer);
begin
  if parent[v] >= 0 then path(parent[v]);
  write(v:3)
end;

begin
  for i := 0 to nodes - 1 do adj[i] := [];
  for i := 0 to 9 do link(i, (i + 1) mod 10);
  link(0, 5); link(2, 7);
  for i := 10 to 14 do link(i, i + 1);
  link(10, 15); link(12, 16);
  link(17, 18);
  seen := [];
  ncomp := 0;
  for i := 0 to nodes - 1 do
    if not (i in seen) then
    begin
      ncomp := ncomp + 1;
      search(i, ncomp)
    end;
  writeln('components', ncomp:3);
  for i := 0 to nodes - 1 do write(comp[i]:3);
  writeln;
  for i := 0 to nodes - 1 do write(dist[i]:3);
  writeln;
  far := 0;
  for i := 0 to 9 do if dist[i] > dist[far] then far := i;
  write('farthest from 0:'); path(far); writeln;
  write('path to 16:'); path(16); writeln;
  j := 0;
  for i := 0 to nodes - 1 do
    if adj[i] = [] then j := j + 1;
  writeln('isolated', j:3);
  if adj[0] * adj[5] = [4, 6] - [4, 6] then writeln('0 and 5 share no neighbour');
  if adj[1] * adj[3] = [2] then writeln('1 and 3 meet at 2')
end.
