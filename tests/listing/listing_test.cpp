// The numbered listing with its pages, the line buffer, the run summary and
// the premature end of the source.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/compiler.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing_support.h"
#include "support/harness.h"

using namespace listingtest;

namespace {

std::string REPEAT(const std::string& S, int TIMES) {
  std::string R;
  for (int I = 0; I < TIMES; ++I) R += S;
  return R;
}

TEST(RunSummary, SuccessfulRun) {
  const COMPILATION R = COMPILETEXT("program p;\nbegin\nend.\n");
  EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(R.LISTING, HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "begin") +
                           SRC(3, "end.") + "\n" + SUCCESSLISTED);
  EXPECT_EQ(R.CONSOLE, "\n" + SUCCESSCONSOLE);
  EXPECT_TRUE(R.OBJECT.ends_with("\nP9\n") || R.OBJECT == "P9\n") << R.OBJECT;
}

// Scanner errors on a single-line program: the marker line, the messages and
// the error summary, in listing and on the console.
TEST(RunSummary, FaultyRunsThroughTheScanner) {
  const std::string TENDEFS = "a=40000;b=40000;c=40000;d=40000;e=40000;f=40000;g=40000;h=40000;i=40000;j=40000;";
  const std::string NINECARETS = BLANKS(24) + "^171" + REPEAT(BLANKS(4) + "^171", 8);
  struct CASE {
    const char* NAME;
    std::string LINE;
    std::string MARKER;
    std::vector<int> NUMBERS;  // message lines in order
    int COUNT;
  };
  const std::vector<CASE> CASES = {
      {"OneError", "program p; const c = 40000; begin end.", " **** " + BLANKS(26) + "^171", {171}, 1},
      // a tab is 8 columns wherever it stands
      {"TabBeforeLiteral", "program p; const c =\t40000; begin end.", " **** " + BLANKS(33) + "^171", {171}, 1},
      {"TwoTabs", "program p;\tconst c =\t40000; begin end.", " **** " + BLANKS(40) + "^171", {171}, 1},
      {"CaretPastColumn255", "program p; const c =" + REPEAT("\t", 40) + "40000; begin end.",
       " **** " + BLANKS(345) + "^171", {171}, 1},
      {"TwoErrors", "program p; const c = 40000; d = 99999; begin end.",
       " **** " + BLANKS(26) + "^171" + BLANKS(7) + "^171", {171, 171}, 2},
      {"TenErrors", "program p; const " + TENDEFS + " begin end.",
       " **** " + NINECARETS + BLANKS(4) + "^200", {171, 171, 171, 171, 171, 171, 171, 171, 171, 200}, 10},
      {"ElevenErrors", "program p; const " + TENDEFS + "k=40000; begin end.",
       " **** " + NINECARETS + BLANKS(12) + "^200", {171, 171, 171, 171, 171, 171, 171, 171, 171, 200}, 11},
  };
  INITIALIZE();
  const std::string TEXT171 = "Integer constant exceeds range (32767)";
  const std::string TEXT200 = TABLETEXT(200);
  for (const CASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    std::string LISTED, SHOWN;
    for (int N : C.NUMBERS) {
      LISTED += MSG(13, N, N == 171 ? TEXT171 : TEXT200);
      SHOWN += MSG(11, N, N == 171 ? TEXT171 : TEXT200);
    }
    const COMPILATION R = COMPILETEXT(C.LINE + "\n");
    EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
    EXPECT_EQ(R.LISTING, HEADER("test.pas", 1) + SRC(1, C.LINE) + C.MARKER + "\n" + LISTED + "\n" +
                             ERRORSUMMARY(C.COUNT));
    EXPECT_EQ(R.CONSOLE, "\n" + SRC(1, C.LINE) + C.MARKER + "\n" + SHOWN + "\n\n" + ERRORSUMMARY(C.COUNT));
    EXPECT_TRUE(R.OBJECT.ends_with("P1010000\n")) << R.OBJECT;
    EXPECT_EQ(R.OBJECT.find("P9"), std::string::npos);
    EXPECT_EQ(ERRTOT, C.COUNT);
  }
}

// Pages hold five header lines and 54 counted lines; the summary lines count too.
TEST(ListingPages, HeadersBeforeEveryFiftyFourCountedLines) {
  struct CASE {
    int LINES;
    std::string NAME;
    std::vector<int> HEADERBEFORE;  // source lines that open a page
    int SUMMARYHEADER;              // 0 none, 1 before the empty line, 2 before the summary text
  };
  const std::vector<CASE> CASES = {
      {2, "test.pas", {1}, 0},
      {2, "a_very_long_source_file_name.pas", {1}, 0},
      {2, "t", {1}, 0},
      {53, "test.pas", {1}, 2},
      {54, "test.pas", {1}, 1},
      {55, "test.pas", {1, 55}, 0},
      {110, "test.pas", {1, 55, 109}, 0},
  };
  for (const CASE& C : CASES) {
    SCOPED_TRACE(std::to_string(C.LINES) + " lines, " + C.NAME);
    std::string SOURCE = "program p;\n";
    for (int I = 2; I < C.LINES; ++I) SOURCE += "{ filler }\n";
    SOURCE += "begin end.\n";

    std::string EXPECTED;
    int PAGE = 1;
    std::size_t NEXTHEADER = 0;
    for (int I = 1; I <= C.LINES; ++I) {
      if (NEXTHEADER < C.HEADERBEFORE.size() && C.HEADERBEFORE[NEXTHEADER] == I) {
        EXPECTED += HEADER(C.NAME, PAGE++);
        ++NEXTHEADER;
      }
      EXPECTED += SRC(I, I == 1 ? "program p;" : I == C.LINES ? "begin end." : "{ filler }");
    }
    if (C.SUMMARYHEADER == 1) EXPECTED += HEADER(C.NAME, PAGE);
    EXPECTED += "\n";
    if (C.SUMMARYHEADER == 2) EXPECTED += HEADER(C.NAME, PAGE);
    EXPECTED += SUCCESSLISTED;

    const COMPILATION R = COMPILETEXT(SOURCE, C.NAME);
    EXPECT_EQ(R.LISTING, EXPECTED);
    EXPECT_EQ(R.CONSOLE, "\n" + SUCCESSCONSOLE);
  }
}

// A form feed is listed as a blank and the next counted line opens a new page.
TEST(ListingPages, FormFeedStartsNewPage) {
  const COMPILATION INLINE3 = COMPILETEXT("program p;\n{ page \f break }\nbegin end.\n");
  EXPECT_EQ(INLINE3.LISTING, HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "{ page   break }") +
                                 HEADER("test.pas", 2) + SRC(3, "begin end.") + "\n" + SUCCESSLISTED);

  const COMPILATION ONLASTLINE = COMPILETEXT("program p;\nbegin\fend.\n");
  EXPECT_EQ(ONLASTLINE.LISTING, HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "begin end.") +
                                    HEADER("test.pas", 2) + "\n" + SUCCESSLISTED);
  EXPECT_EQ(ONLASTLINE.CONSOLE, "\n" + SUCCESSCONSOLE);
}

TEST(SourceLines, LongLinesAreCutAt120) {
  OPENTEXT(std::string(120, 'a') + "\n" + std::string(120, 'b') + "XYZ\nnext\n");
  EXPECT_EQ(LINELENGTH, 120);
  BEGINLINE();
  EXPECT_EQ(LINELENGTH, 120);
  EXPECT_EQ(LINE[120], 'b');
  BEGINLINE();  // the cut rest is skipped, not read as a line of its own
  EXPECT_EQ(LINECOUNT, 3);
  EXPECT_EQ(LINELENGTH, 4);
  EXPECT_EQ(LINE[1], 'n');
  EXPECT_EQ(OPENEDLISTING(), HEADER("test.pas", 1) + SRC(1, std::string(120, 'a')) +
                                 SRC(2, std::string(120, 'b')) + SRC(3, "next"));

  // The characters after the 120th are not compiled either: no error for "!!!".
  const std::string COMMENT = "{" + std::string(118, 'x') + "}";
  const COMPILATION R = COMPILETEXT("program p;\n" + COMMENT + "!!!\nbegin end.\n");
  EXPECT_EQ(R.LISTING, HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, COMMENT) +
                           SRC(3, "begin end.") + "\n" + SUCCESSLISTED);
  EXPECT_EQ(R.CONSOLE, "\n" + SUCCESSCONSOLE);
}

// LF and CR LF both end a line; the CR is neither kept nor listed (a kept CR
// would also be an illegal character for the scanner).
TEST(SourceLines, LineEndsLfAndCrLf) {
  OPENTEXT("ab\r\ncd\nef\r\n");
  EXPECT_EQ(LINELENGTH, 2);
  BEGINLINE();
  EXPECT_EQ(LINELENGTH, 2);
  BEGINLINE();
  EXPECT_EQ(LINELENGTH, 2);
  EXPECT_EQ(LINE[2], 'f');
  EXPECT_EQ(OPENEDLISTING(), HEADER("test.pas", 1) + SRC(1, "ab") + SRC(2, "cd") + SRC(3, "ef"));

  const COMPILATION R = COMPILETEXT("program p;\r\nbegin\r\nend.\r\n");
  EXPECT_EQ(R.LISTING, HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "begin") +
                           SRC(3, "end.") + "\n" + SUCCESSLISTED);
  EXPECT_EQ(R.CONSOLE, "\n" + SUCCESSCONSOLE);
}

TEST(SourceLines, NulByteListedAsItStands) {
  OPENTEXT(std::string("a\0b\nc\n", 6));
  EXPECT_EQ(LINELENGTH, 3);
  EXPECT_EQ(LINE[2], 0);
  EXPECT_EQ(OPENEDLISTING(), HEADER("test.pas", 1) + SRC(1, std::string("a\0b", 3)));
}

TEST(SourceLines, EmptyLineEndsAfterColon) {
  OPENTEXT("\nx\n");
  EXPECT_EQ(LINELENGTH, 0);
  EXPECT_EQ(OPENEDLISTING(), HEADER("test.pas", 1) + "    1: \n");
}

TEST(PrematureEnd, BeginLineAtEndOfSource) {
  OPENTEXT("only\n");
  EXPECT_THROW(BEGINLINE(), PREMATUREEND);
  EXPECT_EQ(OPENEDLISTING(), HEADER("test.pas", 1) + SRC(1, "only") + "\n" + PREMATURE);
  EXPECT_EQ(OPENEDCONSOLE(), "\n" + PREMATURE);
  // The failure record is written by the compilation that catches this.
  EXPECT_EQ(OPENEDOBJECT(), "");
}

TEST(PrematureEnd, SourceEndsTooEarly) {
  const std::string MARKER = " **** " + BLANKS(15) + "^171\n";
  const std::string TEXT171 = "Integer constant exceeds range (32767)";
  std::string FIFTYTHREE = "program p; {\n";
  std::string FIFTYTHREELISTED = HEADER("test.pas", 1) + SRC(1, "program p; {");
  for (int I = 2; I <= 53; ++I) {
    FIFTYTHREE += "x\n";
    FIFTYTHREELISTED += SRC(I, "x");
  }
  struct CASE {
    const char* NAME;
    std::string SOURCE, LISTING, CONSOLE;
  };
  const std::vector<CASE> CASES = {
      {"InsideComment", "program p;\n{ open\n",
       HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "{ open") + "\n" + PREMATURE, "\n" + PREMATURE},
      {"NoFinalLineEnd", "program p;\n{ open",
       HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "{ open") + "\n" + PREMATURE, "\n" + PREMATURE},
      {"NoFinalPeriod", "program p;\nbegin end\n",
       HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "begin end") + "\n" + PREMATURE, "\n" + PREMATURE},
      // the last line's errors are reported at the line change, before the end is found
      {"ErrorsOfLastLineFirst", "program p;\nconst c = 40000; { open\n",
       HEADER("test.pas", 1) + SRC(1, "program p;") + SRC(2, "const c = 40000; { open") + MARKER +
           MSG(13, 171, TEXT171) + "\n" + PREMATURE,
       "\n" + SRC(2, "const c = 40000; { open") + MARKER + MSG(11, 171, TEXT171) + "\n" + PREMATURE},
      // both end lines are counted: the second one opens page 2
      {"EndLinesCounted", FIFTYTHREE, FIFTYTHREELISTED + "\n" + HEADER("test.pas", 2) + PREMATURE,
       "\n" + PREMATURE},
  };
  for (const CASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    const COMPILATION R = COMPILETEXT(C.SOURCE);
    EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
    EXPECT_EQ(R.LISTING, C.LISTING);
    EXPECT_EQ(R.CONSOLE, C.CONSOLE);
    EXPECT_TRUE(R.OBJECT.ends_with("P1010000\n")) << R.OBJECT;
    EXPECT_EQ(R.OBJECT.find("P9"), std::string::npos);
  }
}

// What is put comes out whole and in order, whatever the pieces' sizes and
// however often the pending text crosses the block size: pieces of every
// length up to past a block, numbers of every width, single characters.
// Without a stream the text is kept, past any block size.
TEST(OutputBuffer, PiecesArriveWholeAndInOrder) {
  std::string WANT;
  std::ostringstream SINK;
  TEXTOUT STREAMED, KEPT;
  STREAMED.STREAM = &SINK;
  const std::string BIG(TEXTBLOCK + 3, 'b');
  for (int ROUND = 0; ROUND < 3000; ++ROUND) {
    const std::string PIECE(static_cast<std::size_t>(ROUND % 997), static_cast<char>('a' + ROUND % 26));
    const std::string_view TEXT = ROUND % 1000 == 999 ? std::string_view(BIG) : std::string_view(PIECE);
    for (TEXTOUT* OUT : {&STREAMED, &KEPT}) {
      PUTTEXT(*OUT, TEXT);
      PUTNUMBER(*OUT, ROUND * 7919LL - 100000, 9);
      PUTCHAR(*OUT, '\n');
    }
    std::string NUMBER = std::to_string(ROUND * 7919LL - 100000);
    WANT += std::string(TEXT) + std::string(NUMBER.size() < 9 ? 9 - NUMBER.size() : 0, ' ') + NUMBER + "\n";
  }
  FLUSHTEXT(STREAMED);
  EXPECT_EQ(PENDINGTEXT(STREAMED).size(), 0u);
  EXPECT_TRUE(SINK.str() == WANT) << "the stream got " << SINK.str().size() << " bytes of " << WANT.size();
  EXPECT_TRUE(PENDINGTEXT(KEPT) == WANT) << "kept " << PENDINGTEXT(KEPT).size() << " bytes of " << WANT.size();
}

}  // namespace
