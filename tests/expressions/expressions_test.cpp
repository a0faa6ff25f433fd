// Operators: precedence and associativity, the instruction chosen by operand
// class (integer, boolean, set, byte block), comparisons compiled as the
// negation of <=, < and =, and operands pushed only when an operator needs
// them. Every expression is assigned so that its value is stored.
#include <gtest/gtest.h>

#include <vector>

#include "support/expect.h"

namespace {

struct EXPRCASE {
  const char* DECLS;
  const char* STATEMENT;
  const char* CODE;
};

// j at 8, i at 10, b at 11
constexpr const char* SCALARS = "var i, j: integer; b: boolean;";
// i at 8, s2 at 16, s1 at 24, b at 25; sets are reached through their address
constexpr const char* SETS = "type st = set of 0..10; var i: integer; s1, s2: st; b: boolean;";

TEST(ExpressionTest, IntegerAndBooleanOperators) {
  const std::vector<EXPRCASE> CASES = {
      {SCALARS, "i := i + 2 * j", "60 0A 02 60 08 AA A2 80 0A"},
      // left to right: (i - j) - 1
      {SCALARS, "i := i - j - 1", "60 0A 60 08 AD 01 AD 80 0A"},
      // / is div
      {SCALARS, "i := i div j / 2 mod 3", "60 0A 60 08 A5 02 A5 03 A9 80 0A"},
      // the sign negates the whole first term
      {SCALARS, "i := -i * j", "60 0A 60 08 AA AB 80 0A"},
      {SCALARS, "i := -5", "05 AB 80 0A"},
      // no constant folding
      {SCALARS, "i := 2 + 3", "02 03 A2 80 0A"},
      // a leading + emits nothing, not even the load
      {SCALARS, "b := +b", "50 0B 70 0B"},
      {SCALARS, "b := i <> j", "60 0A 60 08 96 AC 70 0B"},
      {SCALARS, "b := i >= j", "60 0A 60 08 93 AC 70 0B"},
      {SCALARS, "b := not b or (i > 3)", "50 0B AC 60 0A 03 90 AC A8 70 0B"},
      {SCALARS, "b := (i < j) and b", "60 0A 60 08 93 50 0B A3 70 0B"},
      // p at 8, b at 9; nil is the constant 0
      {"type ptr = ^integer; var p: ptr; b: boolean;", "b := p = nil", "60 08 00 96 70 09"},
  };
  for (const EXPRCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

TEST(ExpressionTest, SetOperators) {
  const std::vector<EXPRCASE> CASES = {
      {SETS, "b := s1 <= s2", "10 18 9C 10 10 9C 94 70 19"},
      {SETS, "b := s1 >= s2", "10 18 9C 10 10 9C 97 70 19"},
      {SETS, "b := s1 <> s2", "10 18 9C 10 10 9C 99 AC 70 19"},
      // element first, set second; integer against a set of an integer subrange
      {SETS, "b := i in s1", "60 08 10 18 9C A6 70 19"},
      // (s1 + (s2 * s1)) - s2 into the address of s1
      {SETS, "s1 := s1 + s2 * s1 - s2", "10 18 10 18 9C 10 10 9C 10 18 9C A7 AF 10 10 9C A4 9F"},
  };
  for (const EXPRCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

// Arrays, records and strings are compared through their addresses, with the
// left operand's size.
TEST(ExpressionTest, BlockComparisons) {
  const std::vector<EXPRCASE> CASES = {
      // r2 at 10, r1 at 14, b at 15
      {"type r4 = record a, b: integer end; var r1, r2: r4; b: boolean;", "b := r1 = r2",
       "10 0E 10 0A 98 00 04 70 0F"},
      // b at 7; the literals are pushed inline
      {"var b: boolean;", "b := 'abc' < 'abd'", "BC 03 61 62 63 BC 03 61 62 64 95 00 03 70 07"},
  };
  for (const EXPRCASE& C : CASES) EXPECTCODE(C.DECLS, C.STATEMENT, C.CODE);
}

}  // namespace
