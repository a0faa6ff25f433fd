// Error recording, the marker line under a faulty source line, and the
// message table.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing_support.h"
#include "support/harness.h"

using namespace listingtest;

namespace {

// A run opened on a short text; errors are placed by setting LINPOS by hand,
// and only what ENDLINE adds to listing and console is looked at.
class ErrorReport : public ::testing::Test {
 protected:
  static constexpr const char* TEXT = "line one of the source\nsecond line\n";
  void SetUp() override {
    OPENTEXT(TEXT);
    LISTINGMARK = OPENEDLISTING().size();
    CONSOLEMARK = OPENEDCONSOLE().size();
  }
  void PUT(int POS, int NUMBER) {
    LINPOS = POS;
    ERROR(NUMBER);
  }
  std::string NEWLISTING() const { return OPENEDLISTING().substr(LISTINGMARK); }
  std::string NEWCONSOLE() const { return OPENEDCONSOLE().substr(CONSOLEMARK); }
  std::size_t LISTINGMARK = 0, CONSOLEMARK = 0;
};

TEST_F(ErrorReport, WorkedExampleOnLineSeven) {
  OPENTEXT("one\ntwo\nthree\nfour\nfive\nsix\n  x := y z;\neight\n");
  for (int I = 2; I <= 7; ++I) {
    ENDLINE();  // no errors yet: must write nothing anywhere
    BEGINLINE();
  }
  ASSERT_EQ(LINECOUNT, 7);
  const std::string LISTED = OPENEDLISTING();
  ASSERT_TRUE(LISTED.ends_with(SRC(6, "six") + "    7:   x := y z;\n")) << LISTED;
  EXPECT_EQ(OPENEDCONSOLE(), "");

  PUT(9, 104);
  PUT(9, 59);
  PUT(11, 14);
  ENDLINE();

  const std::string MARKER = " ****         ^104,59^14\n";
  EXPECT_EQ(OPENEDLISTING().substr(LISTED.size()),
            MARKER +
                "             104 = Identifier not declared                 \n"
                "              59 = Syntax: error in variable               \n"
                "              14 = Syntax: \";\" expected                    \n");
  EXPECT_EQ(OPENEDCONSOLE(),
            "\n    7:   x := y z;\n" + MARKER +
                "           104 = Identifier not declared                 \n"
                "            59 = Syntax: error in variable               \n"
                "            14 = Syntax: \";\" expected                    \n");
  EXPECT_EQ(ERRINX, 0);
  EXPECT_EQ(ERRTOT, 3);
  EXPECT_TRUE(ERRFLAG);
}

struct MARKERCASE {
  const char* NAME;
  std::vector<std::pair<int, int>> ERRORS;  // (column, number) in recording order
  std::string MARKER;                       // without the line end
};

TEST_F(ErrorReport, MarkerLineLayout) {
  const std::vector<MARKERCASE> CASES = {
      {"FirstColumn", {{1, 5}}, " **** ^5"},
      {"SameColumnSharesCaret", {{5, 12}, {5, 3}}, " ****     ^12,3"},
      {"SameNumberTwiceNotMerged", {{4, 14}, {4, 14}}, " ****    ^14,14"},
      {"ThreeAtOneColumn", {{3, 5}, {3, 6}, {3, 7}}, " ****   ^5,6,7"},
      {"EarlierColumnGetsComma", {{10, 104}, {5, 6}}, " ****          ^104,6"},
      {"UsedColumnsPushCaret", {{3, 104}, {4, 2}}, " ****   ^104^2"},
      {"NumberWidths", {{2, 9}, {6, 99}, {12, 100}}, " ****  ^9  ^99   ^100"},
      // the comma does not move the last caret column: 9 is still right of 8
      {"CommaKeepsLastCaret", {{8, 1}, {2, 4}, {9, 6}}, " ****        ^1,4^6"},
  };
  for (const MARKERCASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    SetUp();
    std::string MESSAGES13, MESSAGES11;
    for (auto [POS, NUMBER] : C.ERRORS) {
      PUT(POS, NUMBER);
      MESSAGES13 += MSG(13, NUMBER, TABLETEXT(NUMBER));
      MESSAGES11 += MSG(11, NUMBER, TABLETEXT(NUMBER));
    }
    ENDLINE();
    EXPECT_EQ(NEWLISTING(), C.MARKER + "\n" + MESSAGES13);
    EXPECT_EQ(NEWCONSOLE(), "\n" + SRC(1, "line one of the source") + C.MARKER + "\n" + MESSAGES11);
    EXPECT_EQ(ERRINX, 0);
  }
}

// Nine own numbers, then 200 in the tenth slot at the column of the latest error.
TEST_F(ErrorReport, TenAndElevenErrorsOnOneLine) {
  const std::vector<int> NUMBERS = {10, 11, 12, 13, 14, 16, 17, 18, 19, 20, 50};
  const std::string NINE = " **** " + BLANKS(9) + "^10" + BLANKS(7) + "^11" + BLANKS(7) + "^12" +
                           BLANKS(7) + "^13" + BLANKS(7) + "^14" + BLANKS(7) + "^16" + BLANKS(7) +
                           "^17" + BLANKS(7) + "^18" + BLANKS(7) + "^19";
  struct CASE {
    int COUNT;
    std::string MARKER;
  };
  const std::vector<CASE> CASES = {
      {10, NINE + BLANKS(7) + "^200"},   // tenth error at column 100
      {11, NINE + BLANKS(17) + "^200"},  // eleventh at column 110 wins the slot
  };
  for (const CASE& C : CASES) {
    SCOPED_TRACE(C.COUNT);
    SetUp();
    for (int K = 1; K <= C.COUNT; ++K) PUT(10 * K, NUMBERS[K - 1]);
    EXPECT_EQ(ERRINX, 10);
    EXPECT_EQ(ERRTOT, C.COUNT);
    EXPECT_EQ(ERRLIST[10].NMR, 200);
    EXPECT_EQ(ERRLIST[10].POS, 10 * C.COUNT);
    EXPECT_EQ(ERRLIST[9].NMR, 19);
    std::string MESSAGES;
    for (int K = 0; K < 9; ++K) MESSAGES += MSG(13, NUMBERS[K], TABLETEXT(NUMBERS[K]));
    MESSAGES += MSG(13, 200, TABLETEXT(200));
    ENDLINE();
    EXPECT_EQ(NEWLISTING(), C.MARKER + "\n" + MESSAGES);
    EXPECT_EQ(ERRTOT, C.COUNT);  // the report empties the list, not the run's count
  }
}

// Columns are kept whole, so a caret far right on a line of tabs stays put.
TEST_F(ErrorReport, ColumnBeyond255KeptWhole) {
  PUT(300, 6);
  EXPECT_EQ(ERRLIST[1].POS, 300);
  ENDLINE();
  EXPECT_EQ(NEWLISTING(), " **** " + BLANKS(299) + "^6\n" + MSG(13, 6, "Syntax: illegal symbol"));
}

// The marker and message lines count towards the page like source lines.
TEST_F(ErrorReport, ReportLinesCountTowardsThePage) {
  struct CASE {
    int LINESBEFORE;
    std::string EXPECTED;
  };
  const std::string MARKER = " ****  ^6\n";
  const std::string MESSAGE = MSG(13, 6, "Syntax: illegal symbol");
  const std::vector<CASE> CASES = {
      {56, HEADER("test.pas", 2) + MARKER + MESSAGE},  // the marker opens page 2
      {55, MARKER + HEADER("test.pas", 2) + MESSAGE},  // the message line does
      {54, MARKER + MESSAGE},
  };
  for (const CASE& C : CASES) {
    SCOPED_TRACE(C.LINESBEFORE);
    SetUp();
    LISTLINES = C.LINESBEFORE;
    PUT(2, 6);
    ENDLINE();
    EXPECT_EQ(NEWLISTING(), C.EXPECTED);
  }
  EXPECT_EQ(LISTLINES, 56);
  EXPECT_EQ(LISTPAGES, 2);
}

// The console echo shows the line as read; the listing shows a form feed as a blank.
TEST_F(ErrorReport, ConsoleEchoKeepsRawCharacters) {
  OPENTEXT("a\fb\tc\n");
  EXPECT_TRUE(OPENEDLISTING().ends_with(SRC(1, "a b\tc")));
  PUT(4, 6);
  ENDLINE();
  EXPECT_EQ(OPENEDCONSOLE(), "\n" + SRC(1, "a\fb\tc") + " ****    ^6\n" +
                                 MSG(11, 6, "Syntax: illegal symbol"));
}

class MessageTable : public ::testing::Test {
 protected:
  void SetUp() override { INITIALIZE(); }
};

TEST_F(MessageTable, TextsAsGiven) {
  const std::vector<std::pair<int, std::string>> TEXTS = {
      {2, "Syntax: identifier expected"},
      {4, "Syntax: \")\" expected"},
      {5, "Syntax: \":\" exepected"},
      {10, "Syntax: type specfication expected"},
      {14, "Syntax: \";\" expected"},
      {21, "Syntax: \"*\" expected"},
      {50, "Syntax: \"error in constant"},
      {51, "Syntax: \":=\" expected"},
      {59, "Syntax: error in variable"},
      {101, "Identifier declared twice"},
      {104, "Identifier not declared"},
      {119, "Forward declared : repetition par. list"},
      {120, "Function result: scalar,subrange,pointer"},
      {126, "Number of parameters disagrees with decl"},
      {132, "Inclusion not allowed in set comparisons"},
      {170, "String constant must not exceed one line"},
      {171, "Integer constant exceeds range (32767)"},
      {175, "Internal compiler error : standard funct"},
      {176, "Illegal character found"},
      {180, "Maximum number of files exceeded"},
      {181, "String constant must not be empty"},
      {182, "Size exceeds 32767 bytes"},
      {183, "Too many procedures/functions (max 255)"},
      {184, "Code exceeds 32767 bytes"},
      {185, "Nesting too deep"},
      {186, "File parameters not allowed"},
      {187, "Assignment to function outside its body"},
      {188, "Hex constant exceeds 16 bits ($FFFF)"},
  };
  for (const auto& [NUMBER, TEXT] : TEXTS) {
    EXPECT_EQ(TABLETEXT(NUMBER), FILL(TEXT, 40)) << "entry " << NUMBER;
  }
}

// Entries are blank-filled printable text; those not in the table stay blank.
TEST_F(MessageTable, EntriesAreFortyPrintableCharacters) {
  for (int N = 1; N <= MAXERMSG; ++N) {
    for (char C : CMPERROR[N]) {
      EXPECT_TRUE(C >= ' ' && C <= '~') << "entry " << N << " holds code " << int(C);
    }
  }
  for (int N : {24, 49, 57, 60, 100, 108, 189, 199}) {
    EXPECT_EQ(TABLETEXT(N), BLANKS(40)) << "entry " << N;
  }
}

TEST_F(MessageTable, ReportedNumbersWithoutGivenTextStillSaySomething) {
  for (int N : {1, 22, 23, 200}) {
    EXPECT_NE(TABLETEXT(N), BLANKS(40)) << "entry " << N;
  }
}

}  // namespace
