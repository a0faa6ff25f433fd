{ Case tables on chars, enumerations and booleans, with labels written out of order. }
program casechr(output);
type
  suit = (clubs, diamonds, hearts, spades);
  weekday = (mon, tue, wed, thu, fri, sat, sun);
var
  s: suit;
  d: weekday;
  c: char;
  i, vowels, consonants, marks: integer;
  flag: boolean;
  text: packed array[1..36] of char;

function colour(x: suit): char;
begin
  case x of
    spades, clubs: colour := 'B';
    hearts, diamonds: colour := 'R'
  end
end;

function roman(c: char): integer;
begin
  case c of
    'M': roman := 1000;
    'D': roman := 500;
    'C': roman := 100;
    'L': roman := 50;
    'X': roman := 10;
    'V': roman := 5;
    'I': roman := 1
  else roman := 0
  end
end;

begin
  for s := clubs to spades do write(colour(s));
  writeln;
  for d := mon to sun do
  begin
    case d of
      sat, sun: write('weekend ');
      wed: write('midweek ');
      fri: write('friday ')
    else write(ord(d):1, ' ')
    end
  end;
  writeln;
  text := 'Hello, World! Quiet? Yes; a MIX: XIV';
  vowels := 0; consonants := 0; marks := 0;
  for i := 1 to 36 do
  begin
    c := text[i];
    case c of
      'a', 'e', 'i', 'o', 'u', 'A', 'E', 'I', 'O', 'U': vowels := vowels + 1;
      '!', '?', ',', ';', ':': marks := marks + 1;
      ' ': ;
      'y', 'Y': begin consonants := consonants + 1; write('y') end
    else consonants := consonants + 1
    end
  end;
  writeln;
  writeln('vowels', vowels:3, ' consonants', consonants:3, ' marks', marks:3);
  i := 0;
  for c := 'A' to 'Z' do i := i + roman(c);
  writeln('sum of numeral letters', i:6);
  i := 0;
  for flag := false to true do
    case flag of
      true: i := i + 10;
      false: i := i + 1
    end;
  writeln('booleans', i:4);
  for i := 1 to 8 do
  begin
    c := text[i + 28];
    case c of
      'X', 'V', 'I', 'L': write('[', roman(c):2, ']');
      'M': write('{M}')
    else write('(', c, ')')
    end
  end;
  writeln
end.
