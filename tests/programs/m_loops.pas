program loops(output);
var i, s: integer; c: char;
begin
  s := 0; i := 1;
  while i <= 100 do begin s := s + i; i := i * 2 end;
  writeln(s:5, i:5);
  repeat i := i - 37 until i < 0;
  writeln(i:5);
  while i > 0 do i := 0;
  for i := 10 downto 7 do write(i:3);
  writeln;
  for i := 5 to 4 do write('never');
  for i := 3 downto 4 do write('never');
  for c := 'a' to 'f' do write(c);
  for c := 'Z' downto 'V' do write(c);
  for c := 'q' to 'q' do write(c);
  writeln;
  s := 0;
  for i := -3 to 3 do s := s * 2 + i;
  writeln(s:6);
  s := 0;
  for i := 1 to 4 do
    for c := 'a' to 'c' do
      s := s + i * (ord(c) - 96);
  writeln(s:6)
end.
