{ Character-array strings: n rounds of reversing a 40-character text,
  comparing it with the original, counting its vowels and rotating it. }
program strings(input, output);
type text40 = array[1..40] of char;
var s, t: text40;
    c: char;
    i, k, n, count: integer;
begin
  read(n);
  s := 'the quick brown fox jumps over the lazy';
  count := 0;
  for k := 1 to n do
  begin
    for i := 1 to 40 do t[i] := s[41 - i];
    if t < s then count := count + 1;
    if t = s then count := count + 5;
    for i := 1 to 40 do
    begin
      c := s[i];
      if (c = 'a') or (c = 'e') or (c = 'i') or (c = 'o') or (c = 'u') then count := count + 2
    end;
    c := s[1];
    for i := 1 to 39 do s[i] := s[i + 1];
    s[40] := c;
    count := count mod 10007
  end;
  writeln(count)
end.
