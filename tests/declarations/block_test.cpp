// Block structure and syntax-error recovery: the order of the declaration
// sections, the statement part and what follows it, and the four recovery
// routines every parsing routine relies on after an error.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "declarations/recovery.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "objfile/objreader.h"
#include "scanner/scanner.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using BYTES = std::vector<std::uint8_t>;

// Entry records worked out by hand: "P4", routine number 00, the 8 name
// characters, check = 255 - (sum mod 256).
//   "p       ": 0 + 112 + 7 * 32 = 336, 336 mod 256 = 80, check 175 = AF
//   8 blanks:  256, mod 256 = 0, check FF
//   "demo    ": 100 + 101 + 109 + 111 + 4 * 32 = 549, mod 256 = 37, check 218 = DA
const std::string ENTRYP = "P400p       AF\n";
const std::string ENTRYBLANK = "P400        FF\n";
const std::string ENTRYDEMO = "P400demo    DA\n";
// ENT 0000, RET: count 5, sum 5 + 181 + 161 = 347, mod 256 = 91, check 164 = A4.
const std::string EMPTYBODY = "P105B50000A1A4\n";
const BYTES EMPTYBODYCODE = {0xB5, 0x00, 0x00, 0xA1};
const std::string FAILED = "P1010000\n";

// One marker line of the listing with the source line it stands under and
// the numbers of the message lines that follow it.
struct LISTED {
  int LINE;
  std::string MARKER;
  std::vector<int> NUMBERS;
  bool operator==(const LISTED&) const = default;
};

std::ostream& operator<<(std::ostream& OS, const LISTED& E) {
  OS << "{line " << E.LINE << ", \"" << E.MARKER << "\", numbers";
  for (int N : E.NUMBERS) OS << ' ' << N;
  return OS << '}';
}

bool ISMESSAGELINE(const std::string& L) {
  return L.size() >= 19 && L.substr(0, 13) == std::string(13, ' ') && L.substr(16, 3) == " = ";
}

struct LISTINGVIEW {
  std::vector<LISTED> ERRORS;
  int LASTLINE = 0;  // number of the last source line listed
};

LISTINGVIEW VIEW(const std::string& LISTING) {
  LISTINGVIEW V;
  for (const std::string& L : LINESOF(LISTING)) {
    if (ISSOURCELINE(L)) {
      V.LASTLINE = std::stoi(L.substr(1, 4));
    } else if (L.rfind(" **** ", 0) == 0) {
      V.ERRORS.push_back({V.LASTLINE, L, {}});
    } else if (ISMESSAGELINE(L) && !V.ERRORS.empty()) {
      V.ERRORS.back().NUMBERS.push_back(std::stoi(L.substr(13, 3)));
    }
  }
  return V;
}

// The bytes of the K-th body in the file: from its entry address to the next
// entry's address, or to the end of the code.
BYTES BODYBYTES(const OBJIMAGE& IMAGE, std::size_t K) {
  const int FROM = IMAGE.ROUTINES[K].ADDRESS;
  const int TO = K + 1 < IMAGE.ROUTINES.size() ? IMAGE.ROUTINES[K + 1].ADDRESS
                                               : static_cast<int>(IMAGE.CODE.size());
  return BYTES(IMAGE.CODE.begin() + FROM, IMAGE.CODE.begin() + TO);
}

// ---------------------------------------------------------------------------
// Well-formed blocks: no error, one body, exact object file.

struct CLEANCASE {
  const char* WHAT;
  std::string SOURCE;
  std::string OBJECT;
};

TEST(BlockTest, WellFormedBlocksCompileOneEmptyBody) {
  const std::vector<CLEANCASE> CASES = {
      {"empty main program", "program p; begin end.\n", ENTRYP + EMPTYBODY + "P9\n"},
      {"no heading: blank name", "begin end.\n", ENTRYBLANK + EMPTYBODY + "P9\n"},
      {"name from the heading, lower case", "program Demo;\nbegin\nend.\n",
       ENTRYDEMO + EMPTYBODY + "P9\n"},
      // An empty last statement before END is allowed.
      {"semicolon before end", "program p; begin ; end.\n", ENTRYP + EMPTYBODY + "P9\n"},
      {"only empty statements", "program p;\nbegin ;\n;\nend.\n", ENTRYP + EMPTYBODY + "P9\n"},
      // Sections in their order need no second pass and report nothing.
      {"const then type", "program p;\nconst c = 1;\ntype t = integer;\nbegin end.\n",
       ENTRYP + EMPTYBODY + "P9\n"},
  };
  for (const CLEANCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(C.SOURCE);
    EXPECT_EQ(R.RESULT.STATUS, 0);
    EXPECT_EQ(R.OBJECT, C.OBJECT);
    EXPECT_TRUE(VIEW(R.LISTING).ERRORS.empty()) << R.LISTING;
    EXPECT_NE(R.LISTING.find(" Korvalen Compilation successful"), std::string::npos);
  }
}

// ---------------------------------------------------------------------------
// Blocks with errors. Each case gives the marker lines the listing must hold
// (caret for position P in column 6 + P), how many bodies reach the object
// file, and the last source line that was read at all.

struct ERRORCASE {
  const char* WHAT;
  std::string SOURCE;
  std::vector<LISTED> ERRORS;
  std::size_t BODIES;
  int LASTLINE;
  bool EMPTYBODIES;  // every body is exactly ENT 0000, RET
};

TEST(BlockTest, RecoveryInTheBlock) {
  const std::vector<ERRORCASE> CASES = {
      // The CONST section out of order ends the first pass at "const"
      // (look-ahead at position 6); the second pass compiles it.
      {"var then const",
       "program p;\nvar x: integer;\nconst c = 1;\nbegin end.\n",
       {{3, " ****      ^18", {18}}}, 1, 4, false},
      {"two var sections",
       "program p;\nvar x: integer;\nvar y: integer;\nbegin end.\n",
       {{3, " ****    ^18", {18}}}, 1, 4, false},
      // The stray symbols include ".", ";", END and a number: none of them
      // may stop the skip, or a second 18 would follow.
      {"stray identifier and symbols",
       "program p;\nx . ; end 1\nconst c = 1;\nbegin end.\n",
       {{2, " ****  ^18", {18}}}, 1, 4, true},
      {"stray semicolon", "program p;\n; const c = 1;\nbegin end.\n",
       {{2, " ****  ^18", {18}}}, 1, 3, true},
      // Statements without BEGIN: 18 and 17 at the IF, the statements are
      // still compiled as the body.
      {"if without begin", "program p;\nif true then ;\nend.\n",
       {{2, " ****   ^18,17", {18, 17}}}, 1, 3, false},
      {"while without begin after const",
       "program p;\nconst c = 1;\nwhile false do ;\nend.\n",
       {{3, " ****      ^18,17", {18, 17}}}, 1, 4, false},
      // After the body: a section keyword or BEGIN ends the block at once and
      // the run stops there; nothing after that symbol's line is read.
      {"var after the final end",
       "program p;\nbegin end\nvar x: integer;\nbegin end.\n",
       {{3, " ****    ^6", {6}}}, 1, 3, true},
      {"junk skipped up to begin",
       "program p;\nbegin end\nx := 1;\nbegin end.\n",
       {{3, " ****  ^6", {6}}}, 1, 4, true},
      {"junk skipped up to the period", "program p;\nbegin end\nx y .\n",
       {{3, " ****  ^6", {6}}}, 1, 3, true},
      // A statement-begin symbol other than BEGIN: a further body.
      {"repeat after the final end",
       "program p;\nbegin end\nrepeat until true\nend.\n",
       {{3, " ****       ^6", {6}}}, 2, 4, false},
      // END missing before a section keyword: 13 from the body, then 6 from
      // the block at the same symbol; the block returns at VAR.
      {"missing end before var",
       "program p;\nbegin\nvar x: integer;\nbegin end.\n",
       {{3, " ****    ^13,6", {13, 6}}}, 1, 3, true},
  };
  for (const ERRORCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(C.SOURCE);
    EXPECT_EQ(R.RESULT.STATUS, 0);
    const LISTINGVIEW V = VIEW(R.LISTING);
    EXPECT_EQ(V.ERRORS, C.ERRORS) << R.LISTING;
    EXPECT_EQ(V.LASTLINE, C.LASTLINE) << R.LISTING;
    std::size_t COUNT = 0;
    for (const LISTED& E : C.ERRORS) COUNT += E.NUMBERS.size();
    EXPECT_NE(R.LISTING.find(SUMMARYLINE(static_cast<int>(COUNT))), std::string::npos)
        << R.LISTING;

    const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
    EXPECT_EQ(IMAGE.END, ENDFAILURE);
    ASSERT_EQ(IMAGE.ROUTINES.size(), C.BODIES) << R.OBJECT;
    for (std::size_t K = 0; K < IMAGE.ROUTINES.size(); ++K) {
      SCOPED_TRACE("body " + std::to_string(K + 1));
      EXPECT_EQ(IMAGE.ROUTINES[K].NUMBER, 0);
      EXPECT_EQ(IMAGE.ROUTINES[K].NAME, "p       ");
      const BYTES CODE = BODYBYTES(IMAGE, K);
      if (C.EMPTYBODIES) {
        EXPECT_EQ(CODE, EMPTYBODYCODE);
      } else {
        ASSERT_GE(CODE.size(), 4u);
        EXPECT_EQ(CODE.front(), 0xB5);  // ENT
        EXPECT_EQ(CODE.back(), 0xA1);   // RET
      }
    }
  }
}

// The further body after an IF: flushed first body, a second entry record
// with the same number and name, and its own ENT at the next address.
TEST(BlockTest, StatementAfterFinalEndGivesFurtherBody) {
  const COMPILATION R = COMPILETEXT("program p;\nbegin end\nif true then ;\nend.\n");
  EXPECT_EQ(VIEW(R.LISTING).ERRORS, (std::vector<LISTED>{{3, " ****   ^6", {6}}}));
  const std::vector<std::string> LINES = LINESOF(R.OBJECT);
  ASSERT_GE(LINES.size(), 5u) << R.OBJECT;
  EXPECT_EQ(LINES[0] + "\n", ENTRYP);
  EXPECT_EQ(LINES[1] + "\n", EMPTYBODY);
  EXPECT_EQ(LINES[2] + "\n", ENTRYP);
  EXPECT_EQ(LINES.back() + "\n", FAILED);

  const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
  ASSERT_EQ(IMAGE.ROUTINES.size(), 2u);
  EXPECT_EQ(IMAGE.ROUTINES[0].ADDRESS, 0);
  EXPECT_EQ(IMAGE.ROUTINES[1].ADDRESS, 4);
  EXPECT_EQ(ROUTINECODE(IMAGE, 0), EMPTYBODYCODE);
  const BYTES SECOND = BODYBYTES(IMAGE, 1);
  ASSERT_GE(SECOND.size(), 4u);
  EXPECT_EQ(BYTES(SECOND.begin(), SECOND.begin() + 3), (BYTES{0xB5, 0x00, 0x00}));
  EXPECT_EQ(SECOND.back(), 0xA1);
}

// ---------------------------------------------------------------------------
// Source ending while symbols are being skipped: the run stops with the
// failure record; code still in the buffer is never written, and there is
// no summary.

struct PREMATURECASE {
  const char* WHAT;
  std::string SOURCE;
  std::string OBJECT;
};

TEST(BlockTest, SourceEndingInsideASkipStopsTheRun) {
  const std::vector<PREMATURECASE> CASES = {
      // Declaration-level skip after 18: no body was started.
      {"skip after 18", "program p;\nfoo bar baz\n", FAILED},
      // Skip after 6 behind the body: its entry record is out, its code is not.
      {"skip after 6", "program p;\nbegin end\nx y z\n", ENTRYP + FAILED},
      // "." is no statement end, so the statement runs off the source before
      // END could be checked.
      {"period instead of end", "program p;\nbegin .\n", ENTRYP + FAILED},
  };
  for (const PREMATURECASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(C.SOURCE);
    EXPECT_EQ(R.RESULT.STATUS, 0);
    EXPECT_EQ(R.OBJECT, C.OBJECT);
    EXPECT_NE(R.CONSOLE.find("Premature END of source file"), std::string::npos);
    EXPECT_NE(R.LISTING.find("Premature END of source file"), std::string::npos);
    EXPECT_EQ(R.LISTING.find("Korvalen Compilation"), std::string::npos);
  }
}

// The errors of the line the skip started on are listed before the run stops.
TEST(BlockTest, ErrorBeforePrematureEndIsListed) {
  const COMPILATION R = COMPILETEXT("program p;\nfoo bar baz\n");
  EXPECT_EQ(VIEW(R.LISTING).ERRORS, (std::vector<LISTED>{{2, " ****    ^18", {18}}}));
}

// ---------------------------------------------------------------------------
// The recovery routines driven directly on a text.

class RecoveryTest : public ::testing::Test {
 protected:
  void START(const std::string& TEXT) {
    OPENTEXT(TEXT);
    INSYMBOL();
  }
  void EXPECTERRORS(const std::vector<ERRENTRY>& EXPECTED) {
    ASSERT_EQ(ERRINX, static_cast<int>(EXPECTED.size()));
    EXPECT_EQ(ERRTOT, static_cast<int>(EXPECTED.size()));
    for (std::size_t K = 0; K < EXPECTED.size(); ++K) {
      EXPECT_EQ(ERRLIST[K + 1].POS, EXPECTED[K].POS) << "entry " << K + 1;
      EXPECT_EQ(ERRLIST[K + 1].NMR, EXPECTED[K].NMR) << "entry " << K + 1;
    }
  }
  // The stop symbol must still be the current one: the next is what follows it.
  void EXPECTNEXT(SYMBOL NEXT) {
    INSYMBOL();
    EXPECT_EQ(SY, NEXT);
  }
};

TEST_F(RecoveryTest, SkipStopsOnFollowSymbolWithoutReporting) {
  START("a 1 ; , end . var x");
  SKIP(SETOFSYS{VARSY, BEGINSY});
  EXPECT_EQ(SY, VARSY);
  SKIP(SETOFSYS{VARSY});  // already there: reads nothing
  EXPECT_EQ(SY, VARSY);
  EXPECTERRORS({});
  EXPECTNEXT(IDENT);
}

TEST_F(RecoveryTest, Test1ReportsAndSkipsOnlyWhenOutsideTheSet) {
  START("; x");
  TEST1(SETOFSYS{SEMICOLON}, 14);
  EXPECT_EQ(SY, SEMICOLON);
  EXPECTERRORS({});

  START("x y ; z");
  TEST1(SETOFSYS{SEMICOLON}, 14);
  EXPECT_EQ(SY, SEMICOLON);
  EXPECTERRORS({{2, 14}});
  EXPECTNEXT(IDENT);
}

struct TEST2CASE {
  const char* TEXT;
  std::vector<ERRENTRY> ERRORS;
  SYMBOL STOP, NEXT;
};

// TEST2 with FSYS {PERIOD} and S2 {BEGIN}: only FSYS decides whether an error
// is reported; the skip stops on either set.
TEST_F(RecoveryTest, Test2TestsFsysButStopsOnTheUnion) {
  const std::vector<TEST2CASE> CASES = {
      {". x", {}, PERIOD, IDENT},
      {"begin x", {{6, 18}}, BEGINSY, IDENT},  // in S2 only: error, nothing skipped
      {"x y begin z", {{2, 18}}, BEGINSY, IDENT},
      {"x end ; . begin", {{2, 18}}, PERIOD, BEGINSY},
  };
  for (const TEST2CASE& C : CASES) {
    SCOPED_TRACE(C.TEXT);
    START(C.TEXT);
    TEST2(SETOFSYS{PERIOD}, 18, SETOFSYS{BEGINSY});
    EXPECT_EQ(SY, C.STOP);
    EXPECTERRORS(C.ERRORS);
    EXPECTNEXT(C.NEXT);
  }
}

TEST_F(RecoveryTest, IntestConsumesOnlyTheExpectedSymbol) {
  START("x end");
  INTEST(ENDSY, 13);  // wrong symbol: reported, left in place
  EXPECT_EQ(SY, IDENT);
  EXPECT_EQ(ID, (ALPHA{'x', ' ', ' ', ' ', ' ', ' ', ' ', ' '}));
  EXPECTERRORS({{2, 13}});
  INTEST(IDENT, 2);  // right symbol: read past, no further error
  EXPECT_EQ(SY, ENDSY);
  EXPECTERRORS({{2, 13}});
}

TEST_F(RecoveryTest, SkipRunningOffTheSourceEndsTheRun) {
  START("a b c\n");
  EXPECT_THROW(SKIP(SETOFSYS{PERIOD}), PREMATUREEND);
  EXPECT_NE(OPENEDCONSOLE().find("Premature END of source file"), std::string::npos);
}

}  // namespace
