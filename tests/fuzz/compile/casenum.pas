{ Case tables on integers: dense, with holes, negative labels, one label, else parts and misses. }
program casenum(output);
var i, j, hits: integer;

procedure dense(k: integer);
begin
  case k of
    0: write('zero');
    1: write('one');
    2: write('two');
    3: write('three');
    4: write('four');
    5: write('five')
  end
end;

function holes(k: integer): integer;
begin
  holes := 0;
  case k of
    20: holes := 200;
    1, 3: holes := 13;
    7: holes := 70;
    15, 16, 17: holes := 1517
      div 10
  end
end;

function signs(k: integer): char;
begin
  case k of
    -5, -3, -1: signs := 'o';
    -4, -2: signs := 'e';
    0: signs := 'z';
    2, 4: signs := 'E';
    1, 3, 5: signs := 'O'
  else signs := '?'
  end
end;

begin
  for i := -1 to 6 do
  begin
    write(i:3, ' ');
    dense(i);
    writeln
  end;
  for i := 0 to 21 do write(holes(i):6);
  writeln;
  for i := -7 to 7 do write(signs(i));
  writeln;
  hits := 0;
  for i := -3 to 3 do
    case i * i of
      9: hits := hits + 100
    end;
  writeln('single label hits', hits:5);
  for i := 1 to 3 do
    for j := 1 to 3 do
    begin
      case i of
        1: case j of
             1: write('aa');
             2: write('ab')
           else write('a?')
           end;
        3: write('c', chr(ord('0') + j))
      else
        begin
          write('b');
          write(j:1)
        end
      end;
      write(' ')
    end;
  writeln;
  i := 1000;
  case i of
    -1000: writeln('minus');
    1000: writeln('plus')
  end;
  case i div 100 - 20 of
    -10: writeln('negative ten')
  else writeln('not reached')
  end
end.
