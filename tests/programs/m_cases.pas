program cases(output);
var i: integer; c: char;
begin
  for i := 0 to 13 do
  begin
    case i of
      1: write('one ');
      2, 3: write('two-three ');
      9, 5, 7: write('odd ');
      10: begin write('ten'); write(' ') end;
      12: ;
    else write('x', i:1, ' ')
    end
  end;
  writeln;
  for c := 'a' to 'h' do
    case c of
      'a', 'e': write('V');
      'c': write('C');
      'h', 'g': write('G')
    end;
  writeln;
  for i := 1 to 3 do
    case i * 100 of
      100: write('hundred');
      300: write(' three hundred')
    end;
  writeln;
  for i := -3 to 1 do
    case i of
      -2: write('minus two ');
      -1, 1: write('one off ')
    else write('other ')
    end;
  writeln
end.
