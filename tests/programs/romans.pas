{ Roman numerals both ways: input lines hold numbers or numerals, each converted and checked by a round trip. }
program romans(input, output);
const blanks = '                    ';
type numeral = packed array[1..20] of char;
var
  line, out: numeral;
  len, outlen, v, back, i: integer;
  c: char;
  alldigits, valid: boolean;
  values: array[1..13] of integer;
  glyphs: array[1..13] of packed array[1..2] of char;

function letter(x: char): integer;
begin
  case x of
    'I': letter := 1;
    'V': letter := 5;
    'X': letter := 10;
    'L': letter := 50;
    'C': letter := 100;
    'D': letter := 500;
    'M': letter := 1000
  else letter := 0
  end
end;

procedure toroman(n: integer; var r: numeral; var rl: integer);
var k: integer;
begin
  rl := 0;
  r := blanks;
  for k := 1 to 13 do
    while n >= values[k] do
    begin
      n := n - values[k];
      rl := rl + 1; r[rl] := glyphs[k][1];
      if glyphs[k][2] <> ' ' then begin rl := rl + 1; r[rl] := glyphs[k][2] end
    end
end;

function fromroman(var r: numeral; rl: integer; var ok: boolean): integer;
var k, total, cur, nxt: integer;
begin
  total := 0; ok := rl > 0;
  for k := 1 to rl do
  begin
    cur := letter(r[k]);
    if cur = 0 then ok := false;
    nxt := 0;
    if k < rl then nxt := letter(r[k + 1]);
    if cur < nxt then total := total - cur else total := total + cur
  end;
  fromroman := total
end;

procedure put(var r: numeral; rl: integer);
var k: integer;
begin
  for k := 1 to rl do write(r[k])
end;

begin
  values[1] := 1000; glyphs[1] := 'M '; values[2] := 900; glyphs[2] := 'CM';
  values[3] := 500; glyphs[3] := 'D '; values[4] := 400; glyphs[4] := 'CD';
  values[5] := 100; glyphs[5] := 'C '; values[6] := 90; glyphs[6] := 'XC';
  values[7] := 50; glyphs[7] := 'L '; values[8] := 40; glyphs[8] := 'XL';
  values[9] := 10; glyphs[9] := 'X '; values[10] := 9; glyphs[10] := 'IX';
  values[11] := 5; glyphs[11] := 'V '; values[12] := 4; glyphs[12] := 'IV';
  values[13] := 1; glyphs[13] := 'I ';
  while not eof do
  begin
    len := 0; alldigits := true;
    line := blanks;
    while not eoln do
    begin
      read(c);
      if len < 20 then begin len := len + 1; line[len] := c end;
      if (c < '0') or (c > '9') then alldigits := false
    end;
    readln;
    if alldigits and (len > 0) then
    begin
      v := 0;
      for i := 1 to len do v := v * 10 + ord(line[i]) - ord('0');
      toroman(v, out, outlen);
      back := fromroman(out, outlen, valid);
      write(v:5, ' = ');
      put(out, outlen);
      if back <> v then write('  round trip gives', back:5);
      writeln
    end
    else
    begin
      v := fromroman(line, len, valid);
      put(line, len);
      if valid then
      begin
        toroman(v, out, outlen);
        write(' = ', v:1);
        if (outlen <> len) or (out <> line) then
        begin
          write(', written best as ');
          put(out, outlen)
        end;
        writeln
      end
      else writeln(' is not a numeral')
    end
  end
end.
