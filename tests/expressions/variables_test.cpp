// Variable access paths in the main program (level 1, level difference 0):
// direct scalars, indexing with constant and computed indices, record fields
// reached directly and through an address, pointer dereference. Each case is
// an assignment so that the access is loaded or stored; addresses follow the
// allocation rule (6 + size for the first variable, last name of a
// declaration lowest).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect.h"

namespace {

struct ACCESSCASE {
  const char* DECLS;
  const char* STATEMENT;
  const char* CODE;
};

TEST(VariableAccessTest, CodeShapes) {
  const std::vector<ACCESSCASE> CASES = {
      // x at 8: direct load and store, nothing emitted by the access itself
      {"var x: integer;", "x := x", "60 08 80 08"},
      // m at 40, 32 bytes; rows of 8: (2-1)*8, then (3-1)*2, one ADI each
      {"var i: integer; m: array[1..4] of array[1..4] of integer;", "i := m[2, 3]",
       "10 28 08 A2 04 A2 9B 80 08"},
      // c at 88, ch at 89: low bound 1 taken off by DEC1, char elements not multiplied
      {"var i: integer; c: array[1..80] of char; ch: char;", "ch := c[i]", "10 58 60 08 B8 A2 9A 70 59"},
      // a at 28: index times element size 2
      {"var i: integer; a: array[1..10] of integer;", "i := a[i]", "10 1C 60 08 B8 02 AA A2 9B 80 08"},
      // a constant index at the low bound still adds its offset 0
      {"var i: integer; a: array[1..10] of integer;", "i := a[1]", "10 1C 00 A2 9B 80 08"},
      // an indexed target: element address first, then the value, STIW
      {"var i: integer; a: array[1..10] of integer;", "a[i] := i", "10 1C 60 08 B8 02 AA A2 60 08 9E"},
      // low bound 0: nothing subtracted
      {"var i: integer; z: array[0..9] of integer;", "i := z[i]", "10 1C 60 08 02 AA A2 9B 80 08"},
      // low bound -1: INC1
      {"var i: integer; z: array[-1..8] of integer;", "i := z[i]", "10 1C 60 08 B9 02 AA A2 9B 80 08"},
      // a 2-byte record is direct at 8: its fields count down from there
      {"type two = record c1: char; c2: char end; var s: two; ch: char;", "ch := s.c2", "50 07 70 09"},
      {"type two = record c1: char; c2: char end; var s: two; ch: char;", "s.c1 := ch", "50 09 70 08"},
      // a 3-byte record is reached through its address: field offsets are added
      {"type r3 = record a: integer; b: char end; var r: r3; ch: char;", "ch := r.b",
       "10 09 B4 00 02 9A 70 0A"},
      {"type r3 = record a: integer; b: char end; var r: r3; ch: char;", "r.b := ch",
       "10 09 B4 00 02 50 0A 9D"},
      {"type r3 = record a: integer; b: char end; var r: r3; ch: char;", "r.a := 1", "10 09 01 9E"},
      // the pending field offset is folded into the address before indexing
      {"type ra = record n: integer; v: array[1..4] of char end; var w: ra; ch: char;", "ch := w.v[3]",
       "10 0C B4 00 02 02 A2 9A 70 0D"},
      // the pointer's value is the base address
      {"type r3 = record a: integer; b: char end; rp = ^r3; var q: rp; ch: char;", "ch := q^.b",
       "60 08 B4 00 02 9A 70 09"},
      {"type r3 = record a: integer; b: char end; rp = ^r3; var q: rp; ch: char;", "q^.a := 7", "60 08 07 9E"},
      // i at 308 does not fit a one-byte displacement: indirect through LDAW
      {"var big: array[1..300] of char; i: integer;", "i := i", "20 01 34 20 01 34 9B 9E"},
  };
  for (const ACCESSCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

// An index list and a chain of index selectors are the same access.
TEST(VariableAccessTest, IndexListEqualsChainedIndices) {
  const char* DECLS = "var i: integer; m: array[1..4] of array[1..4] of integer;";
  const std::string LIST = COMPILEMAIN(PROGRAM(DECLS, "i := m[2, 3]")).CODE;
  const std::string CHAIN = COMPILEMAIN(PROGRAM(DECLS, "i := m[2][3]")).CODE;
  EXPECT_FALSE(LIST.empty());
  EXPECT_EQ(LIST, CHAIN);
}

// Fourteen routines nested one in the next leave no scope for a record in
// the innermost one (172): its fields join the routine's own scope, among
// names of every class. A field selected there has its offset; a constant's
// name has none, whatever its value. r, 4 bytes, is at 10 on level 12; b,
// the last of its group, at offset 0, a at 2.
TEST(VariableAccessTest, SelectionInARecordWithoutAScopeOfItsOwn) {
  const struct {
    const char* SELECTED;
    const char* CODE;
  } CASES[] = {
      {"a", "10 0A B4 00 02 01 9E"},
      {"b", "10 0A 01 9E"},
      {"k", "10 0A 01 9E"},
  };
  for (const auto& C : CASES) {
    SCOPED_TRACE(C.SELECTED);
    std::string TEXT = "program p;\n";
    for (int I = 1; I <= 14; ++I) TEXT += "procedure p" + std::to_string(I) + ";\n";
    TEXT += "const k = 5;\nvar r: record a, b: integer end;\nbegin\n  r." + std::string(C.SELECTED) + " := 1\nend;\n";
    for (int I = 1; I <= 13; ++I) TEXT += "begin end;\n";
    TEXT += "begin end.\n";
    const COMPILATION R = COMPILETEXT(TEXT);
    std::vector<int> ERRORS;
    for (const DIAGNOSTIC& D : R.DIAGNOSTICS) ERRORS.push_back(D.NUMBER);
    EXPECT_EQ(ERRORS, (std::vector<int>{173, 173, 173, 172}));
    const std::vector<std::uint8_t> CODE = BYTESOF(R, 14);
    ASSERT_GE(CODE.size(), 4u);
    EXPECT_EQ(HEXOF(CODE, 3, CODE.size() - 1), C.CODE);
  }
}

}  // namespace
