{ Enumerations with succ, pred and ord: loops, comparisons, arrays indexed by them, var parameters. }
program months(output);
type
  month = (jan, feb, mar, apr, may, jun, jul, aug, sep, oct, nov, dec);
  season = (winter, spring, summer, autumn);
var
  m, start: month;
  days: array[month] of integer;
  count: array[season] of integer;
  names: array[season] of packed array[1..6] of char;
  s: season;
  total, i: integer;
  b: boolean;

function seasonof(x: month): season;
begin
  if (x = dec) or (x <= feb) then seasonof := winter
  else if x <= may then seasonof := spring
  else if x <= aug then seasonof := summer
  else seasonof := autumn
end;

procedure advance(var x: month; steps: integer);
var k: integer;
begin
  for k := 1 to steps do
    if x = dec then x := jan else x := succ(x)
end;

procedure back(var x: month);
begin
  if x = jan then x := dec else x := pred(x)
end;

begin
  for m := jan to dec do days[m] := 31;
  days[feb] := 28;
  days[apr] := 30; days[jun] := 30; days[sep] := 30; days[nov] := 30;
  names[winter] := 'winter'; names[spring] := 'spring';
  names[summer] := 'summer'; names[autumn] := 'autumn';
  for s := winter to autumn do count[s] := 0;
  total := 0;
  for m := jan to dec do
  begin
    total := total + days[m];
    count[seasonof(m)] := count[seasonof(m)] + days[m]
  end;
  writeln('year', total:5);
  for s := autumn downto winter do writeln(names[s], count[s]:5, ord(s):3);
  m := oct;
  advance(m, 5);
  writeln('oct + 5 =', ord(m):3);
  back(m); back(m); back(m);
  writeln('three back', ord(m):3);
  start := succ(succ(jan));
  i := 0;
  m := start;
  repeat
    advance(m, 3);
    i := i + 1
  until m = start;
  writeln('quarters round the year', i:3);
  if (pred(jun) = may) and (succ(nov) = dec) and (ord(jul) = 6) then writeln('neighbours agree');
  if mar < oct then writeln('mar before oct');
  if not (aug <= jul) then writeln('aug after jul');
  b := succ(false);
  if b then writeln('succ(false) is true');
  if pred(true) = false then writeln('pred(true) is false');
  i := 0;
  for m := dec downto jan do
    if days[m] = 30 then i := i * 10 + ord(m);
  writeln('thirty-day months', i:6)
end.
