{ Word frequencies of standard input in a table kept sorted by binary search over char-array keys. }
program wordfreq(input, output);
const width = 10; most = 60;
type
  key = packed array[1..10] of char;
  slot = record w: key; n: integer end;
var
  table: array[1..60] of slot;
  used, i, j, len, total, lo, hi, mid, best: integer;
  cur, blank: key;
  c: char;
  found, clipped: boolean;

procedure enter(var k: key);
var m: integer;
begin
  total := total + 1;
  lo := 1; hi := used; found := false;
  while (lo <= hi) and not found do
  begin
    mid := (lo + hi) div 2;
    if table[mid].w = k then found := true
    else if table[mid].w < k then lo := mid + 1
    else hi := mid - 1
  end;
  if found then table[mid].n := table[mid].n + 1
  else if used < most then
  begin
    for m := used downto lo do table[m + 1] := table[m];
    table[lo].w := k;
    table[lo].n := 1;
    used := used + 1
  end
end;

procedure finish;
begin
  if len > 0 then
  begin
    enter(cur);
    cur := blank;
    len := 0
  end
end;

begin
  for i := 1 to width do blank[i] := ' ';
  cur := blank; len := 0; used := 0; total := 0; clipped := false;
  while not eof do
  begin
    while not eoln do
    begin
      read(c);
      if (c >= 'A') and (c <= 'Z') then c := chr(ord(c) + 32);
      if (c >= 'a') and (c <= 'z') then
      begin
        if len < width then begin len := len + 1; cur[len] := c end
        else clipped := true
      end
      else finish
    end;
    finish;
    readln
  end;
  writeln('words', total:4, ', distinct', used:4);
  if clipped then writeln('long words were cut to', width:3);
  for i := 1 to used do
  begin
    write(table[i].w, table[i].n:3);
    if i mod 4 = 0 then writeln else write('  ')
  end;
  writeln;
  for j := 1 to 3 do
  begin
    best := used;
    for i := used - 1 downto 1 do
      if table[i].n > table[best].n then best := i
      else if (table[i].n = table[best].n) and (table[i].w <= table[best].w) then best := i;
    writeln(j:1, '. ', table[best].w, table[best].n:4);
    table[best].n := -table[best].n
  end;
  j := 0;
  for i := 1 to used - 1 do
    if not (table[i].w < table[i + 1].w) then j := j + 1;
  if j = 0 then writeln('table is in order')
end.
