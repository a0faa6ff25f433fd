{ Routines nested to the deepest allowed level; the innermost reaches every frame out to the main program. }
program deepnest(output);
var total, visits: integer;

procedure tally(v: integer);
begin
  visits := visits + 1;
  total := total + v
end;

procedure p1(a1: integer);
var v1: integer;

  procedure p2(a2: integer);
  var v2: integer;

    procedure p3(a3: integer);
    var v3: integer;

      procedure p4(a4: integer);
      var v4: integer;

        procedure p5(a5: integer);
        var v5: integer;

          procedure p6(a6: integer);
          var v6: integer;

            procedure p7(a7: integer);
            var v7: integer;

              procedure p8(a8: integer);
              var v8: integer;

                procedure p9(a9: integer);
                var v9: integer;

                  procedure p10(a10: integer);
                  var v10, i: integer;

                    procedure p11(a11: integer);
                    var v11: integer;

                    begin
                      v11 := a11 * 11;
                      v11 := v11 + v1 + v2 + v3 + v4 + v5 + v6 + v7 + v8 + v9 + v10;
                      tally(v11);
                      v1 := v1 + 1;
                      a1 := a1 + 1;
                      write(v11:6);
                      if a11 > 0 then p11(a11 - 1)
                    end;

                  begin
                    v10 := a10 * 10;
                    for i := 1 to 3 do p11(i);
                    writeln;
                    tally(v10)
                  end;

                begin
                  v9 := a9 * 9 mod 10;
                  p10(v9 + 1);
                  tally(v9)
                end;

              begin
                v8 := a8 * 8 mod 10;
                p9(v8 + 1);
                tally(v8)
              end;

            begin
              v7 := a7 * 7 mod 10;
              p8(v7 + 1);
              tally(v7)
            end;

          begin
            v6 := a6 * 6 mod 10;
            p7(v6 + 1);
            tally(v6)
          end;

        begin
          v5 := a5 * 5 mod 10;
          p6(v5 + 1);
          tally(v5)
        end;

      begin
        v4 := a4 * 4 mod 10;
        p5(v4 + 1);
        tally(v4)
      end;

    begin
      v3 := a3 * 3 mod 10;
      p4(v3 + 1);
      tally(v3)
    end;

  begin
    v2 := a2 * 2 mod 10;
    p3(v2 + 1);
    tally(v2)
  end;

begin
  v1 := a1 * 1 mod 10;
  p2(v1 + 1);
  writeln('level 2 after', v1:6, a1:6)
end;

begin
  total := 0; visits := 0;
  p1(1);
  p1(3);
  writeln('visits', visits:6, ' total', total:7)
end.
