// Case statements: the two jumps after the selector, each element's jump to
// the end jump, and the XJP table with min, max, the otherwise slot and one
// entry per value. The main program is the only routine, so its code starts
// at address 0: ENT at 0, the selector at 3, the table jump at 5, the end
// jump at 8, the first element at 11. Every address is worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect.h"
#include "support/harness.h"

namespace {

// i at 8, c at 9: frame 3. The case statement is line 4.
const std::string HEAD =
    "program p;\n"
    "var i: integer; c: char;\n"
    "begin\n";

// CODE is the whole main program.
using CASECASE = STATEMENTCASE;

class CaseStatement : public ::testing::TestWithParam<CASECASE> {};

TEST_P(CaseStatement, CodeAndErrors) {
  const CASECASE& C = GetParam();
  EXPECTMAINCODE(HEAD + C.STATEMENT + "\nend.\n", C.CODE, C.ERRORS);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, CaseStatement,
    ::testing::Values(
        // S1 at 11, S3 at 17, table at 23 (17 hex), end at 36 (24 hex)
        CASECASE{"GapInLabels", "case i of 1: i := 0; 3: i := 1 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 24 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 "
                 "B6 00 01 00 03 00 00 00 0B 00 00 00 11 A1",
                 {}},
        CASECASE{"CharLabelsSharedElement", "case c of 'a': i := 0; 'b', 'c': i := 1 end",
                 "B5 00 03 50 09 B2 00 17 B2 00 24 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 "
                 "B6 00 61 00 63 00 00 00 0B 00 11 00 11 A1",
                 {}},
        // written 3 before 1: the table is still in increasing order
        CASECASE{"DescendingElements", "case i of 3: i := 1; 1: i := 0 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 24 "
                 "01 80 08 B2 00 08 00 80 08 B2 00 08 "
                 "B6 00 01 00 03 00 00 00 11 00 00 00 0B A1",
                 {}},
        CASECASE{"DescendingLabelList", "case i of 3, 2, 1: i := 0 end",
                 "B5 00 03 60 08 B2 00 11 B2 00 1E "
                 "00 80 08 B2 00 08 "
                 "B6 00 01 00 03 00 00 00 0B 00 0B 00 0B A1",
                 {}},
        // the otherwise part starts right after the table, at 26 (1A hex)
        CASECASE{"ElsePart", "case i of 1: i := 0 else i := 2 end",
                 "B5 00 03 60 08 B2 00 11 B2 00 20 "
                 "00 80 08 B2 00 08 "
                 "B6 00 01 00 01 00 1A 00 0B "
                 "02 80 08 B2 00 08 A1",
                 {}},
        CASECASE{"OtherwisePart", "case i of 1: i := 0 otherwise i := 2 end",
                 "B5 00 03 60 08 B2 00 11 B2 00 20 "
                 "00 80 08 B2 00 08 "
                 "B6 00 01 00 01 00 1A 00 0B "
                 "02 80 08 B2 00 08 A1",
                 {}},
        // -1 is written FF FF and sorts below 1
        CASECASE{"NegativeLabel", "case i of -1: i := 0; 1: i := 1 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 24 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 "
                 "B6 FF FF 00 01 00 00 00 0B 00 00 00 11 A1",
                 {}},
        // the duplicate is still inserted: one entry more than max - min + 1
        CASECASE{"DuplicateLabel", "case i of 1: i := 0; 1: i := 1 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 22 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 "
                 "B6 00 01 00 01 00 00 00 0B 00 11 A1",
                 {{4, 24, 156}}},
        // the refused label's element gets no jump and runs into the next
        CASECASE{"LabelOfWrongType", "case i of 'a': i := 0; 2: i := 1 end",
                 "B5 00 03 60 08 B2 00 14 B2 00 1D "
                 "00 80 08 01 80 08 B2 00 08 "
                 "B6 00 02 00 02 00 00 00 0E A1",
                 {{4, 15, 147}}},
        // after the refused selector the string label is dropped quietly
        CASECASE{"SelectorNotOrdinal", "case [1] of 1: i := 0; 'ab': i := 1 end",
                 "B5 00 03 01 AE B2 00 14 B2 00 1D "
                 "00 80 08 B2 00 08 01 80 08 "
                 "B6 00 01 00 01 00 00 00 0B A1",
                 {{4, 12, 144}}},
        // no label accepted: no table, both jumps lead past the elements
        CASECASE{"NoLabelAccepted", "case i of 'a': i := 0 end",
                 "B5 00 03 60 08 B2 00 0E B2 00 0E 00 80 08 A1",
                 {{4, 15, 147}, {4, 26, 157}}},
        // spans that no code space holds are refused: the integer range, and
        // the widest span the literals allow (17 bits)
        CASECASE{"SpanTooLarge", "case i of -32767: i := 0; 32767: i := 1 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 17 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 A1",
                 {{4, 44, 157}}},
        CASECASE{"SpanOfHexWords", "case i of -$FFFF: i := 0; $FFFF: i := 1 end",
                 "B5 00 03 60 08 B2 00 17 B2 00 17 "
                 "00 80 08 B2 00 08 01 80 08 B2 00 08 A1",
                 {{4, 44, 157}}}),
    [](const ::testing::TestParamInfo<CASECASE>& I) { return std::string(I.param.NAME); });

// Once the code has passed the code space (184, once), a table that no
// longer fits is left out without a word; only a span too wide for any code
// space is still 157.
TEST(CaseAfterCodeOverflow, OnlyATooWideSpanIsReported) {
  // ENT is 3 bytes and each "i := 1000;" 5 (A0 03 E8 80 08): statement
  // 6553, the fourth of line 658, starts at 32768.
  std::string LINE;
  for (int K = 0; K < 10; ++K) LINE += "i := 1000; ";
  std::string STATEMENTS;
  for (int L = 0; L < 660; ++L) STATEMENTS += LINE + "\n";
  STATEMENTS += "case i of 1: i := 2; 1000: i := 3 end;\n";    // line 663
  STATEMENTS += "case i of -32767: i := 0; 32767: i := 1 end";  // line 664
  const COMPILATION R = COMPILETEXT(PROGRAM("var i: integer;", STATEMENTS));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{658, 44, 184}, {664, 44, 157}}));
  EXPECT_NE(R.LISTING.find(SUMMARYLINE(2)), std::string::npos);
}

}  // namespace
