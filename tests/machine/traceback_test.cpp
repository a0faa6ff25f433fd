// The callers listed after a run-time error's line: innermost first, each
// caller at the line of its call; without a map by routine and code
// address; a long chain cut in the middle. Expected lines are worked out
// from the programs' text and code by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/running.h"

namespace {

// f recurses from line 6 until n is 0, where line 5 divides by it.
const char* const DIVIDER =
    "program tb(output);\nvar x: integer;\nfunction f(n: integer): integer;\nbegin\n"
    "  if n = 0 then f := 10 div n\n  else f := f(n - 1) + 1\nend;\nbegin\n  x := 3;\n  writeln(f(x))\nend.\n";

std::vector<std::string> LINESOF(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::size_t START = 0;
  for (std::size_t END; (END = TEXT.find('\n', START)) != std::string::npos; START = END + 1)
    LINES.push_back(TEXT.substr(START, END - START));
  return LINES;
}

TEST(Traceback, CallersInnermostFirstAtTheLinesOfTheirCalls) {
  const struct {
    const char* WHAT;
    const char* SOURCE;
    std::vector<std::string> CALLERS;
  } CASES[] = {
      {"an error in the main program has no callers", "program m;\nvar z: integer;\nbegin\n  z := 1 div z\nend.\n", {}},
      {"three recursive calls and the main program's", DIVIDER,
       {"  called from f at line 6", "  called from f at line 6", "  called from f at line 6",
        "  called from tb at line 10"}},
      // q is called by p on line 7, p by the main program on line 10.
      {"nested routines",
       "program n;\nprocedure p;\n  procedure q;\n  var z: integer;\n  begin z := 0; writeln(1 div z) end;\nbegin\n"
       "  q\nend;\nbegin\n  p\nend.\n",
       {"  called from p at line 7", "  called from n at line 10"}},
  };
  for (const auto& C : CASES) {
    for (const bool PLAIN : {false, true}) {
      RUNOPTIONS OPTIONS = TESTOPTIONS();
      OPTIONS.PLAIN = PLAIN;
      const PROGRAMRUN R = RUNSOURCE(C.SOURCE, "", "t.pas", OPTIONS);
      ASSERT_EQ(R.REPORT.STATUS, RUNFAILED) << C.WHAT << R.REPORT.MESSAGE;
      EXPECT_EQ(R.REPORT.CALLERS, C.CALLERS) << C.WHAT;
      std::vector<std::string> LINES = LINESOF(R.ERRORS);
      ASSERT_FALSE(LINES.empty());
      EXPECT_EQ(LINES[0], R.REPORT.MESSAGE);
      LINES.erase(LINES.begin());
      EXPECT_EQ(LINES, C.CALLERS) << C.WHAT;
    }
  }
}

TEST(Traceback, WithoutAMapRoutinesAndCodeAddresses) {
  TEXTOPTIONS WITHMAP;
  WITHMAP.MAP = true;
  const COMPILATION C = COMPILESTRING(DIVIDER, "t.pas", WITHMAP);
  // f's code: ENT (3), the if (LODW, LDCS, EQU, FJP: 7), the then part
  // (LDCS, LODW, DVI, STOW, UJP: 9), then MSTF (2), LODW, LDCS, SBI (4):
  // the call of f starts at 0019.
  STRINGIO IO;
  const RUNOUTCOME BARE = LOADANDRUN(C.OBJECT, nullptr, "t.obp", IO.IO, TESTOPTIONS());
  ASSERT_EQ(BARE.STATUS, RUNFAILED);
  ASSERT_EQ(BARE.REPORT.CALLERS.size(), 4u);
  for (int K = 0; K < 3; ++K) EXPECT_EQ(BARE.REPORT.CALLERS[K], "  called from routine 1 (f) at code address 0019");
  EXPECT_EQ(BARE.REPORT.CALLERS[3].rfind("  called from routine 0 (tb) at code address 00", 0), 0u);
  // In the form editors read, notes at the callers' lines.
  RUNOPTIONS GNU = TESTOPTIONS();
  GNU.GNUFORM = true;
  STRINGIO MAPPED;
  const RUNOUTCOME NOTED = LOADANDRUN(C.OBJECT, &C.MAP, "t.obp", MAPPED.IO, GNU);
  EXPECT_EQ(MAPPED.ERRORS.str(),
            "t.pas:5: error: run-time error: division by zero\nt.pas:6: note: called from f\n"
            "t.pas:6: note: called from f\nt.pas:6: note: called from f\nt.pas:10: note: called from tb\n");
  EXPECT_EQ(NOTED.ERRORLINE, "t.pas:5: error: run-time error: division by zero");
}

// r(30) recurses down to r(0), which divides by zero: 30 calls of r by r
// and the main program's, 31 callers; the innermost and outermost 10 stay.
TEST(Traceback, LongChainsKeepBothEnds) {
  const PROGRAMRUN R = RUNSOURCE(
      "program d;\nprocedure r(k: integer);\nbegin\n  if k = 0 then writeln(1 div k)\n  else r(k - 1)\nend;\n"
      "begin\n  r(30)\nend.\n");
  std::vector<std::string> EXPECTED(20, "  called from r at line 5");
  EXPECTED.insert(EXPECTED.begin() + 10, "  ... 11 more calls ...");
  EXPECTED.back() = "  called from d at line 8";
  EXPECT_EQ(R.REPORT.CALLERS, EXPECTED);
}

}  // namespace
