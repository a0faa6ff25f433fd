// Errors in statements and expressions that change what is compiled after
// them: which error is reported at which position, and what code survives.
// The statement stands on line 3 (heading and declarations on line 1, begin
// on line 2, end. on line 4). A position is the column of the look-ahead
// character when the error was recorded, usually the one after the symbol
// just read.
#include <gtest/gtest.h>

#include <vector>

#include "support/expect.h"

namespace {

struct ERRCASE {
  const char* DECLS;
  const char* STATEMENT;
  std::vector<ERR> ERRS;
  const char* CODE;
};

// i at 8, j at 10, k at 12, b at 13
constexpr const char* SCALARS = "var i: integer; j: integer; k: integer; b: boolean;";
// i at 8, s2 at 16, s1 at 24, b at 25
constexpr const char* SETS = "type st = set of 0..10; var i: integer; s1, s2: st; b: boolean;";

TEST(RecoveryTest, ErrorsAndTheCodeThatFollows) {
  const std::vector<ERRCASE> CASES = {
      // = instead of :=: the access skips to the ; and the assignment is dropped
      {SCALARS, "i = 1;", {{3, 4, 59}, {3, 7, 51}}, ""},
      // a second identifier after a variable is skipped ...
      {SCALARS, "i := j k;", {{3, 9, 59}}, "60 0A 80 08"},
      // ... after a constant it is compiled as a factor and replaces it
      {SCALARS, "i := 1 k;", {{3, 9, 6}}, "60 0C 80 08"},
      // a missing semicolon: the while statement is still compiled
      {SCALARS, "i := 1 while b do i := 2", {{3, 13, 6}}, "01 80 08 50 0D B1 00 11 02 80 08 B2 00 06"},
      // no factor after the second -: both operators lose their type, no store
      {SCALARS, "i := i - -j;", {{3, 11, 58}}, "60 08 60 0A"},
      {SCALARS, "i := (i + j;", {{3, 13, 4}}, "60 08 60 0A A2 80 08"},
      {SCALARS, "repeat begin i := 1 until b", {{3, 26, 13}}, "01 80 08 50 0D B1 00 03"},
      {SCALARS, "if b begin i := 1 end", {{3, 11, 52}}, "50 0D B1 00 0B 01 80 08"},
      // found at the end on line 4; no backward jump
      {SCALARS, "repeat i := 1;", {{4, 4, 53}}, "01 80 08"},
      {SCALARS, "while b begin i := 1 end", {{3, 14, 54}}, "50 0D B1 00 0E 01 80 08 B2 00 03"},
      // a rejected limit part: no loop-entry jump and no FOR
      {SCALARS, "for i := 1 do k := 2", {{3, 14, 55}}, "10 08 01 02 80 0C"},
      {SCALARS, "for i := 1 to 'ab' do k := 2", {{3, 22, 144}}, "10 08 01 02 80 0C"},
      {SCALARS, "for i := 1 to 'z' do k := 2", {{3, 21, 145}}, "10 08 01 02 80 0C"},
      // a rejected start value is not loaded, the loop is still built
      {SCALARS, "for i := 'a' to 10 do k := 2", {{3, 16, 145}}, "10 08 0A 01 B2 00 0D 02 80 0C 91 00 0A"},
      // rejected control variables: the mode is that of a 2-byte variable;
      // the undeclared name stands for displacement 0 at level 0
      {SCALARS, "for z := 1 to 2 do k := 2", {{3, 6, 104}}, "11 00 01 02 01 B2 00 0E 02 80 0C 91 00 0B"},
      {SCALARS, "for 5 := 1 to 2 do k := 2", {{3, 6, 2}}, "01 02 01 B2 00 0C 02 80 0C 91 00 09"},
      {"type ptr = ^integer; var q: ptr; k: integer;", "for q := 1 to 2 do k := 2", {{3, 6, 143}},
       "10 08 01 02 01 B2 00 0E 02 80 0A 91 00 0B"},
      // a non-boolean condition still gets its false jump
      {SCALARS, "if 5 then i := 1", {{3, 10, 144}}, "05 B1 00 0A 01 80 08"},
      // incompatible assignment: the value stays, no store
      {SCALARS, "i := b;", {{3, 8, 129}}, "50 0D"},
      // files: g is file 4, f file 5; both addresses, no store
      {"var f, g: text;", "f := g;", {{3, 8, 129}}, "10 05 10 04"},
      // an incompatible comparison emits no comparison but is still boolean
      {SCALARS, "b := i = 'x';", {{3, 14, 129}}, "60 08 A0 00 78 70 0D"},
      // r2 at 10, r1 at 14, b at 15: the comparison is still emitted
      {"type r4 = record a, b: integer end; var r1, r2: r4; b: boolean;", "b := r1 < r2;", {{3, 14, 131}},
       "10 0E 10 0A 95 00 04 70 0F"},
      {SETS, "b := s1 < s2;", {{3, 14, 132}}, "10 18 9C 10 10 9C 96 70 19"},
      {SETS, "b := s1 > s2;", {{3, 14, 132}}, "10 18 9C 10 10 9C 93 AC 70 19"},
      // operator rows without an instruction: the result is untyped, no store
      {SCALARS, "b := true + false;", {{3, 19, 134}}, "01 00"},
      {SCALARS, "i := 1 or 2;", {{3, 13, 134}}, "01 02"},
      {SCALARS, "b := -b;", {{3, 9, 134}}, "50 0D"},
      {SCALARS, "b := not 5;", {{3, 12, 135}}, "05 AC"},
      // indexing a non-array: its address, the index, nothing stored
      {SCALARS, "i[1] := 5;", {{3, 3, 138}}, "10 08 05"},
      // a[...] at 28: without a compatible index type no bound is subtracted,
      // 'x' (120) times 2
      {"var i: integer; a: array[1..10] of integer;", "i := a['x'];", {{3, 12, 139}},
       "10 1C A0 00 F0 A2 9B 80 08"},
      // s1 at 16, a at 36: a set index is loaded and scaled anyway
      {"type st = set of 0..10; var i: integer; s1: st; a: array[1..10] of integer;", "i := a[s1];",
       {{3, 11, 113}, {3, 11, 139}}, "10 24 10 10 9C 02 AA A2 9B 80 08"},
      {SCALARS, "i := i.f;", {{3, 8, 140}}, ""},
      // a failed dereference leaves the operand as it was
      {SCALARS, "i := i^;", {{3, 8, 141}}, "60 08 80 08"},
      // r at 9: its address was pushed before the field was looked up
      {"type r3 = record a: integer; b: char end; var r: r3; ch: char;", "ch := r.z;", {{3, 10, 152}},
       "10 09"},
      // a at 11, ch at 12: the offset is still formed, (0 - 1) * 1
      {"var a: array[1..5] of char; ch: char;", "ch := a[0];", {{3, 11, 174}}, "10 0B B0 00 01 A2 9A 70 0C"},
      // a 2-byte array is direct at 8; (30000 + 30000) * 1 does not fit 16 signed bits
      {"var a: array[-30000..-29999] of char; ch: char;", "ch := a[30000];", {{3, 15, 174}},
       "10 08 A0 EA 60 A2 9A 70 09"},
      // a constant as target: wrong class, then undeclared; the value is still loaded
      {"const c = 1; var i: integer;", "c := 2;", {{3, 2, 103}, {3, 2, 104}}, "02"},
  };
  for (const ERRCASE& C : CASES) {
    SCOPED_TRACE(C.STATEMENT);
    const COMPILED R = COMPILEMAIN(PROGRAM(C.DECLS, C.STATEMENT));
    EXPECT_EQ(LISTEDMARKERS(R.OUTPUT.LISTING), EXPECTEDMARKERS(C.ERRS)) << R.OUTPUT.LISTING;
    EXPECTSAMECODE(R.CODE, C.CODE);
    EXPECT_EQ(R.IMAGE.END, ENDFAILURE);
  }
}

}  // namespace
