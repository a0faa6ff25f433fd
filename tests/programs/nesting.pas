{ Routines nested six levels deep reading and writing variables of every enclosing level. }
program nesting(output);
var
  g: integer;
  log: packed array[1..40] of char;
  used: integer;

procedure note(c: char);
begin
  used := used + 1;
  log[used] := c
end;

procedure level2(p2: integer);
var v2: integer;

  procedure level3(p3: integer);
  var v3: integer;

    function level4(p4: integer): integer;
    var v4: integer;

      procedure level5(var r5: integer);
      var v5: integer;

        procedure level6(depth: integer);
        var v6: integer;
        begin
          v6 := p2 + p3 + p4 + v2 + v3 + v4 + v5 + g;
          note(chr(ord('a') + depth));
          if depth > 0 then level6(depth - 1)
          else
          begin
            r5 := r5 + v6;
            g := g + 1;
            v2 := v2 + 100;
            note('!')
          end
        end;

      begin
        v5 := 5;
        level6(3);
        v5 := v5 + r5
      end;

    begin
      v4 := 4;
      level5(v3);
      level5(v4);
      level4 := v4 * 2
    end;

  begin
    v3 := 3;
    v2 := v2 + level4(p3 * 10);
    writeln('level3 sees', v2:6, v3:6, g:4)
  end;

begin
  v2 := 2;
  level3(p2 + 1);
  level3(p2 + 2);
  writeln('level2 ends', v2:6)
end;

procedure counter(n: integer);
var calls: integer;

  procedure tick(k: integer);

    procedure tock;
    begin
      calls := calls + k
    end;

  begin
    if k > 0 then
    begin
      tock;
      tick(k - 1)
    end
  end;

begin
  calls := 0;
  tick(n);
  writeln('counter', n:3, calls:6)
end;

begin
  g := 0;
  for used := 1 to 40 do log[used] := '.';
  used := 0;
  level2(1);
  counter(10);
  counter(60);
  writeln('g', g:4);
  write('log ');
  writeln(log)
end.
