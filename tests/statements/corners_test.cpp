// Source values at the edges of what the target holds, in constants,
// statements, indices, subrange bounds and case labels: each must give the
// code and the errors the rules give, with no arithmetic that overflows on
// the way (the sanitizer build stops on any).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect.h"
#include "support/harness.h"

namespace {

struct CORNERCASE {
  const char* NAME;
  std::string DECLS;      // line 1, after "program p; "
  std::string STATEMENT;  // line 3
  std::string CODE;       // the statement's code
  std::vector<ERR> ERRORS;
};

// Line 1 starts with "program p; " (11 characters), so a declaration's
// column is 11 more than within DECLS.
constexpr int D = 11;

class Corners : public ::testing::TestWithParam<CORNERCASE> {};

TEST_P(Corners, CodeAndErrors) {
  const CORNERCASE& C = GetParam();
  EXPECTSTATEMENT(C.DECLS, C.STATEMENT, C.CODE, C.ERRORS);
}

// i is at 8 (STOW 0 8 is 80 08); LDCI is A0, LDCN B0, NGI AB.
INSTANTIATE_TEST_SUITE_P(
    Values, Corners,
    ::testing::Values(
        // $8000..$FFFF are the words of -32768..-1
        CORNERCASE{"HexWordLow", "var i: integer;", "i := $8000", "A0 80 00 80 08", {}},
        CORNERCASE{"HexWordHigh", "var i: integer;", "i := $FFFF", "A0 FF FF 80 08", {}},
        CORNERCASE{"HexLeadingZeros", "var i: integer;", "i := $0000FFFF", "A0 FF FF 80 08", {}},
        // past 16 bits: 188 after the literal, its low 16 bits go on
        CORNERCASE{"HexSeventeenBits", "var i: integer;", "i := $10000", "00 80 08", {{3, 12, 188}}},
        CORNERCASE{"HexAllOnes", "var i: integer;", "i := $FFFFFFFF", "A0 FF FF 80 08", {{3, 15, 188}}},
        CORNERCASE{"HexSignBit", "var i: integer;", "i := $80000000", "00 80 08", {{3, 15, 188}}},
        CORNERCASE{"NegatedHexInExpression", "var i: integer;", "i := -$8000", "A0 80 00 AB 80 08", {}},
        // signed constants: LDCN carries the magnitude
        CORNERCASE{"ConstMostNegative", "const c = -$8000; var i: integer;", "i := c", "B0 80 00 80 08", {}},
        CORNERCASE{"ConstNegatedWord", "const c = -$FFFF; var i: integer;", "i := c", "B0 FF FF 80 08", {}},
        CORNERCASE{"ConstNegatedSignBit", "const c = -$80000000; var i: integer;", "i := c", "00 80 08",
                   {{1, D + 21, 188}}},
        CORNERCASE{"ConstOfNegatedConst", "const c = -32767; d = -c; var i: integer;", "i := d",
                   "A0 7F FF 80 08", {}},
        CORNERCASE{"ConstMinusDecimal", "const c = -32767; var i: integer;", "i := c", "B0 7F FF 80 08", {}},
        // indices folded against bounds at the bottom of the range; a at 12
        // (LDA 10 0C), the offset folded, ADI A2, STIW 9E
        CORNERCASE{"IndexAtLowestBound", "const lo = -$8000; hi = -$7FFF; var i: integer; a: array [lo..hi] of integer;",
                   "a[lo] := 1", "10 0C 00 A2 01 9E", {}},
        CORNERCASE{"IndexAboveLowestBound", "const lo = -$8000; hi = -$7FFF; var i: integer; a: array [lo..hi] of integer;",
                   "a[hi] := 1", "10 0C 02 A2 01 9E", {}},
        // subrange bounds: v at 10
        CORNERCASE{"SubrangeWholeWord", "type s = -$8000..$7FFF; var i: integer; v: s;", "v := 0", "00 80 0A", {}},
        CORNERCASE{"SubrangeBoundPast16Bits", "type s = $FFFF..$10000; var i: integer;", "i := 0", "00 80 08",
                   {{1, D + 23, 188}, {1, D + 24, 102}}},
        // case labels: ENT takes 0..2, the selector load 3..4, the two
        // jumps 5..10, the element 11..16 and the table from 17 (0x11)
        CORNERCASE{"CaseLabelPast16Bits", "var i: integer;", "case i of $80000000: i := 0 end",
                   "60 08 B2 00 11 B2 00 1A 00 80 08 B2 00 08 B6 00 00 00 00 00 00 00 0B", {{3, 20, 188}}},
        CORNERCASE{"CaseLabelMostNegative", "var i: integer;", "case i of -$8000: i := 0 end",
                   "60 08 B2 00 11 B2 00 1A 00 80 08 B2 00 08 B6 80 00 80 00 00 00 00 0B", {}}),
    [](const ::testing::TestParamInfo<CORNERCASE>& I) { return std::string(I.param.NAME); });

}  // namespace
