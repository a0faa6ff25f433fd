// Assignments by target kind: direct scalars, sets and other indirect
// targets, block copies for records and equal arrays, and the string forms
// (MOV when the target is not longer, MOVF with a fill count otherwise, and a
// single character into a string). Also the compound statement, which emits
// nothing of its own.
#include <gtest/gtest.h>

#include <vector>

#include "support/expect.h"

namespace {

struct ASSIGNCASE {
  const char* DECLS;
  const char* STATEMENT;
  const char* CODE;
};

TEST(AssignmentTest, CodeByTarget) {
  const std::vector<ASSIGNCASE> CASES = {
      // k at 8, a subrange of integer: accepted, no range check
      {"type small = 1..10; var k: small;", "k := 3 * 4", "03 04 AA 80 08"},
      // p at 8
      {"type ptr = ^integer; var p: ptr;", "p := nil", "00 80 08"},
      // s2 at 14, s1 at 22: the target's address, the set value, STIP
      {"type st = set of 0..10; var s1, s2: st;", "s1 := s2", "10 16 10 0E 9C 9F"},
      // r2 at 10, r1 at 14
      {"type r4 = record a, b: integer end; var r1, r2: r4;", "r1 := r2", "10 0E 10 0A B7 00 04"},
      // u5 at 11, t5 at 16: strings of one length are compatible, plain MOV
      {"var t5, u5: array[1..5] of char;", "t5 := u5", "10 10 10 0B B7 00 05"},
      {"var t5, u5: array[1..5] of char;", "t5 := 'hello'", "10 10 BC 05 68 65 6C 6C 6F B7 00 05"},
  };
  for (const ASSIGNCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

TEST(AssignmentTest, StringsOfDifferentLengths) {
  const std::vector<ASSIGNCASE> CASES = {
      // s10 at 16: copy 3, fill 7
      {"var s10: array[1..10] of char;", "s10 := 'abc'", "10 10 BC 03 61 62 63 C4 00 03 00 07"},
      // a one-character literal is a char value, not an address
      {"var s10: array[1..10] of char;", "s10 := 'x'", "10 10 A0 00 78 C4 00 01 00 09"},
      // s1 at 7 is a direct 1-byte array; its address is taken for the copy
      {"var s1: array[1..1] of char; ch: char;", "s1 := ch", "10 07 50 08 C4 00 01 00 00"},
      // s3 at 9, s10 at 19: only the target's length is copied ...
      {"var s3: array[1..3] of char; s10: array[1..10] of char;", "s3 := s10", "10 09 10 13 B7 00 03"},
      // ... or the shorter source is copied and the rest filled
      {"var s3: array[1..3] of char; s10: array[1..10] of char;", "s10 := s3", "10 13 10 09 C4 00 03 00 07"},
  };
  for (const ASSIGNCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

TEST(AssignmentTest, CompoundStatementsEmitNothingOfTheirOwn) {
  // i at 8
  const char* DECLS = "var i: integer;";
  EXPECTCODE(DECLS, "begin end", "");
  EXPECTCODE(DECLS, "begin ; end", "");
  EXPECTCODE(DECLS, "begin i := 1; begin end; ; i := 2 end", "01 80 08 02 80 08");
}

}  // namespace
