{ Insertion sort of records by key, stable for equal keys; whole records move as blocks. }
program insort(output);
type
  tag = packed array[1..4] of char;
  entry = record
    key: integer;
    name: tag;
    rank: char
  end;
  table = array[1..12] of entry;
var
  items: table;
  n, i: integer;
  hold: entry;

procedure add(k: integer; nm: tag);
begin
  n := n + 1;
  items[n].key := k;
  items[n].name := nm;
  items[n].rank := chr(ord('a') + n - 1)
end;

procedure sortby(var t: table; count: integer);
var i, j: integer; x: entry; going: boolean;
begin
  for i := 2 to count do
  begin
    x := t[i];
    j := i - 1;
    going := true;
    while going do
      if j < 1 then going := false
      else if t[j].key > x.key then
      begin
        t[j + 1] := t[j];
        j := j - 1
      end
      else going := false;
    t[j + 1] := x
  end
end;

procedure list(var t: table; count: integer);
var i: integer;
begin
  for i := 1 to count do
    writeln(t[i].key:6, ' ', t[i].name, ' ', t[i].rank);
  writeln('----')
end;

begin
  n := 0;
  add(50, 'pear'); add(-3, 'fig '); add(50, 'plum'); add(7, 'kiwi');
  add(0, 'lime'); add(-3, 'date'); add(32767, 'max '); add(-32767, 'min ');
  add(7, 'sloe'); add(12, 'yuzu'); add(50, 'nut '); add(1, 'bean');
  list(items, n);
  sortby(items, n);
  list(items, n);
  hold := items[1];
  items[1] := items[n];
  items[n] := hold;
  writeln(items[1].name, items[n].name, hold.key:7);
  sortby(items, 3);
  list(items, 3)
end.
