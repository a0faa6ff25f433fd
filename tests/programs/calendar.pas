{ Calendar arithmetic in 16 bits: leap years, weekdays by a congruence, month grids, day of the year. }
program calendar(output);
type
  dayname = packed array[1..3] of char;
var
  names: array[0..6] of dayname;
  mlen: array[1..12] of integer;
  y, m, d, k, first, n: integer;

function leap(year: integer): boolean;
begin
  leap := ((year mod 4 = 0) and (year mod 100 <> 0)) or (year mod 400 = 0)
end;

function monthdays(month, year: integer): integer;
begin
  if (month = 2) and leap(year) then monthdays := 29 else monthdays := mlen[month]
end;

function weekday(day, month, year: integer): integer;
var mm, yy, c, yc, h: integer;
begin
  mm := month; yy := year;
  if mm < 3 then begin mm := mm + 12; yy := yy - 1 end;
  c := yy div 100; yc := yy mod 100;
  h := (day + (13 * (mm + 1)) div 5 + yc + yc div 4 + c div 4 + 5 * c) mod 7;
  weekday := (h + 6) mod 7
end;

function dayofyear(day, month, year: integer): integer;
var i, s: integer;
begin
  s := day;
  for i := 1 to month - 1 do s := s + monthdays(i, year);
  dayofyear := s
end;

procedure grid(month, year: integer);
var i, col, last: integer;
begin
  writeln('    ', month:2, '/', year:4);
  for i := 0 to 6 do write(names[i]:4);
  writeln;
  col := weekday(1, month, year);
  for i := 1 to col do write(' ':4);
  last := monthdays(month, year);
  for i := 1 to last do
  begin
    write(i:4);
    col := col + 1;
    if col = 7 then begin writeln; col := 0 end
  end;
  if col <> 0 then writeln
end;

begin
  names[0] := 'Sun'; names[1] := 'Mon'; names[2] := 'Tue'; names[3] := 'Wed';
  names[4] := 'Thu'; names[5] := 'Fri'; names[6] := 'Sat';
  for m := 1 to 12 do mlen[m] := 31;
  mlen[2] := 28; mlen[4] := 30; mlen[6] := 30; mlen[9] := 30; mlen[11] := 30;
  grid(2, 2024);
  grid(9, 1752);
  writeln(names[weekday(1, 1, 2000)], ' ', names[weekday(20, 7, 1969)], ' ',
          names[weekday(31, 12, 1999)], ' ', names[weekday(29, 2, 1600)]);
  n := 0;
  for y := 1900 to 2100 do if leap(y) then n := n + 1;
  writeln('leap years 1900-2100', n:4);
  n := 0;
  for y := 1901 to 2000 do
    for m := 1 to 12 do
      if weekday(13, m, y) = 5 then n := n + 1;
  writeln('Friday 13ths in the 20th century', n:4);
  writeln(dayofyear(31, 12, 2023):4, dayofyear(31, 12, 2024):4, dayofyear(1, 3, 2000):4,
          dayofyear(1, 3, 1900):4);
  k := 0;
  for y := 2000 to 2027 do
    if weekday(1, 1, y) = 0 then begin write(y:5); k := k + 1 end;
  writeln;
  writeln('years starting on Sunday', k:3)
end.
