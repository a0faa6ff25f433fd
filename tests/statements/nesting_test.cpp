// Source nested far deeper than any real program: the parser reports it
// (185) and goes on instead of exhausting the stack or looping.
#include <gtest/gtest.h>

#include <string>

#include "support/harness.h"

namespace {

std::string REPEATED(const std::string& TEXT, int N) {
  std::string OUT;
  for (int I = 0; I < N; ++I) {
    OUT += TEXT;
    if (I % 10 == 9) OUT += '\n';  // lines stay below the 120 characters kept
  }
  return OUT;
}

TEST(Nesting, DeepSourceIsReportedAndPassedOver) {
  constexpr int N = 50000;
  const struct {
    const char* NAME;
    std::string TEXT;
  } CASES[] = {
      {"parentheses", "program d; var x: integer;\nbegin x :=\n" + REPEATED("(", N) + "1\n" + REPEATED(")", N) + "\nend.\n"},
      {"not", "program d; var b: boolean;\nbegin b :=\n" + REPEATED("not ", N) + "true\nend.\n"},
      {"compound", "program d;\nbegin\n" + REPEATED("begin ", N) + "\n" + REPEATED("end ", N) + "\nend.\n"},
      {"if", "program d; var b: boolean;\nbegin\n" + REPEATED("if b then ", N) + "\nb := true\nend.\n"},
      {"repeat", "program d; var b: boolean;\nbegin\n" + REPEATED("repeat ", N) + "\n" + REPEATED("until b ", N) + "\nend.\n"},
      {"case", "program d; var i: integer;\nbegin\n" + REPEATED("case i of 1: ", N) + "\ni := 1\n" + REPEATED("end ", N) + "\nend.\n"},
  };
  for (const auto& C : CASES) {
    const COMPILATION R = COMPILETEXT(C.TEXT);
    EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED) << C.NAME;
    EXPECT_NE(R.LISTING.find("185 = Nesting too deep"), std::string::npos) << C.NAME;
    EXPECT_EQ(R.LISTING.find("Premature END"), std::string::npos) << C.NAME;
    EXPECT_EQ(R.OBJECT.substr(R.OBJECT.size() - 9), "P1010000\n") << C.NAME;
  }
}

// Routine headings nest through whole blocks: past the bound the rest of the
// headings are passed over once, and the bodies close what is still open.
TEST(Nesting, DeepRoutinesAreReportedOnce) {
  constexpr int N = 100000;
  for (const std::string HEADING : {"procedure p;\n", "function f: integer;\n"}) {
    std::string TEXT = "program d;\n";
    for (int I = 0; I < N; ++I) TEXT += HEADING;
    for (int I = 0; I < N; ++I) TEXT += "begin end;\n";
    TEXT += "begin end.\n";
    const COMPILATION R = COMPILETEXT(TEXT);
    EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED) << HEADING;
    std::size_t COUNT = 0;
    for (std::size_t AT = R.LISTING.find("185 = "); AT != std::string::npos; AT = R.LISTING.find("185 = ", AT + 1))
      COUNT += 1;
    EXPECT_EQ(COUNT, 1u) << HEADING;
    // Every line is listed, the last one included, and the run is summed up.
    EXPECT_NE(R.LISTING.find(" " + std::to_string(2 * N + 2) + ": begin end."), std::string::npos) << HEADING;
    EXPECT_NE(R.LISTING.find(" Korvalen Compilation : "), std::string::npos) << HEADING;
    EXPECT_EQ(R.OBJECT.substr(R.OBJECT.size() - 9), "P1010000\n") << HEADING;
  }
}

// An external routine past the bound is passed over with its directive, so
// its block's body follows without a stray-symbol error (18).
TEST(Nesting, DeepExternalRoutineIsPassedOverWhole) {
  std::string TEXT = "program d;\n";
  for (int I = 0; I < 200; ++I) TEXT += "procedure p;\n";
  TEXT += "procedure q; extern = 5;\n";
  for (int I = 0; I < 200; ++I) TEXT += "begin end;\n";
  TEXT += "begin end.\n";
  const COMPILATION R = COMPILETEXT(TEXT);
  EXPECT_NE(R.LISTING.find("185 = "), std::string::npos);
  EXPECT_EQ(R.LISTING.find(" 18 = "), std::string::npos) << R.LISTING.substr(R.LISTING.size() - 2000);
}

}  // namespace
