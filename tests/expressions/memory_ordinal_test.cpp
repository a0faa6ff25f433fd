// new and release, and the ordinal functions ord, chr, odd, succ, pred:
// the code around the loaded argument and the argument checks.
// Expected bytes are worked out by hand from the instruction encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/routines_support.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using rtest::JOIN;

// rec has 10 bytes. q at 8, i at 10, c at 11, sub (a literal subrange, 2
// bytes) at 13, b at 14: frame 8. The statement is line 6.
const std::string DECLARATIONS =
    "program p;\n"
    "type rec = record a, b: integer; c: array[1..6] of char end;\n"
    "     ptr = ^rec;\n"
    "var q: ptr; i: integer; c: char; sub: 1..9; b: boolean;\n"
    "begin\n";

// STATEMENT is line 6; a ";" and "end." follow.
using STDCASE = STATEMENTCASE;

class MemoryAndOrdinal : public ::testing::TestWithParam<STDCASE> {};

TEST_P(MemoryAndOrdinal, CodeAndErrors) {
  const STDCASE& C = GetParam();
  EXPECTMAINCODE(DECLARATIONS + C.STATEMENT + ";\nend.\n", JOIN({"B5 00 08", C.CODE, "A1"}), C.ERRORS);
}

INSTANTIATE_TEST_SUITE_P(
    Standard, MemoryAndOrdinal,
    ::testing::Values(
        STDCASE{"New", "new(q)", "10 08 0A BD 07", {}},
        STDCASE{"Release", "release(q)", "60 08 BD 09", {}},
        STDCASE{"OrdOfChar", "i := ord(c)", "50 0B 80 0A", {}},
        STDCASE{"OrdOfPointer", "i := ord(q)", "60 08 80 0A", {}},
        STDCASE{"ChrOfExpression", "c := chr(i + 48)", "60 0A A0 00 30 A2 70 0B", {}},
        STDCASE{"ChrOfOrd", "c := chr(ord(c))", "50 0B 70 0B", {}},
        STDCASE{"Odd", "b := odd(i)", "60 0A BD 0C 70 0E", {}},
        STDCASE{"Succ", "c := succ(c)", "50 0B B9 70 0B", {}},
        STDCASE{"Pred", "i := pred(i)", "60 0A B8 80 0A", {}},
        // the allocation is still called, with size 0
        STDCASE{"NewOfNonPointer", "new(i)", "10 0A 00 BD 07", {{6, 7, 116}}},
        STDCASE{"ReleaseOfNonPointer", "release(i)", "", {{6, 11, 125}}},
        // odd keeps its call and its boolean result
        STDCASE{"OddOfChar", "b := odd(c)", "50 0B BD 0C 70 0E", {{6, 12, 125}}},
        STDCASE{"ChrOfIntegerSubrange", "c := chr(sub)", "60 0D 70 0B", {{6, 14, 125}}}),
    [](const ::testing::TestParamInfo<STDCASE>& I) { return std::string(I.param.NAME); });

// The pointer's target type was lost through an error: new allocates 0 bytes.
TEST(NewStatement, LostTargetTypeAllocatesNothing) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "type t = nosuch;\n"
      "var q: ^t;\n"
      "begin new(q) end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 16, 104}})) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 02 10 08 00 BD 07 A1");
}

}  // namespace
