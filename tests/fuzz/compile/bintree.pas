{ Binary search tree with new: recursive insert through var pointers, traversals, height, search. }
program bintree(output);
type
  tree = ^cell;
  cell = record
    key: integer;
    hits: integer;
    left, right: tree
  end;
var
  root: tree;
  i, k, depth: integer;

procedure insert(var t: tree; x: integer);
begin
  if t = nil then
  begin
    new(t);
    t^.key := x; t^.hits := 1;
    t^.left := nil; t^.right := nil
  end
  else if x < t^.key then insert(t^.left, x)
  else if x > t^.key then insert(t^.right, x)
  else t^.hits := t^.hits + 1
end;

procedure inorder(t: tree);
begin
  if t <> nil then
  begin
    inorder(t^.left);
    write(t^.key:4);
    if t^.hits > 1 then write('x', t^.hits:1);
    inorder(t^.right)
  end
end;

procedure preorder(t: tree);
begin
  if t <> nil then
  begin
    write(t^.key:4);
    preorder(t^.left);
    preorder(t^.right)
  end
end;

function height(t: tree): integer;
var l, r: integer;
begin
  if t = nil then height := 0
  else
  begin
    l := height(t^.left); r := height(t^.right);
    if l > r then height := l + 1 else height := r + 1
  end
end;

function leaves(t: tree): integer;
begin
  if t = nil then leaves := 0
  else if (t^.left = nil) and (t^.right = nil) then leaves := 1
  else leaves := leaves(t^.left) + leaves(t^.right)
end;

function find(t: tree; x: integer; var steps: integer): boolean;
var done: boolean;
begin
  steps := 0; done := false; find := false;
  while not done do
    if t = nil then done := true
    else
    begin
      steps := steps + 1;
      if x = t^.key then begin find := true; done := true end
      else if x < t^.key then t := t^.left
      else t := t^.right
    end
end;

begin
  root := nil;
  k := 11;
  for i := 1 to 25 do
  begin
    insert(root, k);
    k := (k * 7 + 3) mod 101
  end;
  insert(root, 58); insert(root, 0); insert(root, 100); insert(root, 58);
  write('in:  '); inorder(root); writeln;
  write('pre: '); preorder(root); writeln;
  writeln('height', height(root):3, '  leaves', leaves(root):3);
  for i := 0 to 10 do
  begin
    k := i * 10;
    if find(root, k, depth) then writeln(k:4, ' found after', depth:3)
    else writeln(k:4, ' missing after', depth:3)
  end;
  root := nil;
  for i := 1 to 9 do insert(root, i);
  writeln('chain height', height(root):3, '  leaves', leaves(root):3)
end.
