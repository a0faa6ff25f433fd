program cases;
var i: integer; c: char;
begin
  for i := -2 to 9 do
    case i of
      -2, 0: write('a');
      1: write('b');
      5, 6, 7: write('c');
      9: write('d')
    otherwise write('.')
    end;
  writeln;
  for c := 'a' to 'e' do case c of 'b': write('B'); 'd': write('D') end;
  writeln
end.
