// test_gensrc: the generated sources are what the benchmarks take them for.
// Each kind has the lines asked for, none longer than the compiler keeps;
// the kinds meant to be valid compile without an error (and the full-size
// program nearly fills the code space, and Free Pascal accepts it); the
// errors kind has several diagnostics on every statement line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "gen/sources.h"
#include "objfile/objreader.h"
#include "support/files.h"
#include "support/harness.h"

namespace {

std::vector<std::string> LINESOF(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::istringstream FROM(TEXT);
  for (std::string L; std::getline(FROM, L);) LINES.push_back(L);
  return LINES;
}

// The listing's marker lines, one per source line with errors.
std::vector<std::string> MARKERS(const std::string& LISTING) {
  std::vector<std::string> M;
  for (const std::string& L : LINESOF(LISTING))
    if (L.rfind(" **** ", 0) == 0) M.push_back(L);
  return M;
}

bool SUCCEEDED(const COMPILATION& R) { return R.OBJECT.size() >= 4 && R.OBJECT.substr(R.OBJECT.size() - 4) == "\nP9\n"; }

TEST(GeneratedSources, HaveTheLinesAskedForWithinTheLineLimit) {
  for (SOURCEKIND KIND : ALLKINDS)
    for (long N : {MINLINES(KIND), 100L, 1234L, 5000L}) {
      const std::vector<std::string> LINES = LINESOF(GENSOURCE(KIND, N));
      EXPECT_EQ(static_cast<long>(LINES.size()), N) << KINDNAME(KIND);
      for (const std::string& L : LINES) ASSERT_LE(L.size(), 120u) << KINDNAME(KIND) << ": " << L;
    }
  EXPECT_EQ(static_cast<long>(LINESOF(GENSOURCE(SOURCEKIND::CODE, 1)).size()), MINLINES(SOURCEKIND::CODE));
}

TEST(GeneratedSources, AreTheSameOnEveryCall) {
  for (SOURCEKIND KIND : ALLKINDS) EXPECT_EQ(GENSOURCE(KIND, 3000), GENSOURCE(KIND, 3000));
  EXPECT_EQ(GENCASELABELS(5000), GENCASELABELS(5000));
  EXPECT_EQ(GENRANDOMCONSTANTS(5000), GENRANDOMCONSTANTS(5000));
}

TEST(GeneratedSources, ValidKindsCompileWithoutErrors) {
  for (SOURCEKIND KIND : {SOURCEKIND::CODE, SOURCEKIND::DECLARATIONS, SOURCEKIND::COMMENTS})
    for (long N : {MINLINES(KIND), 500L, 2000L}) {
      const COMPILATION R = COMPILETEXT(GENSOURCE(KIND, N));
      EXPECT_TRUE(SUCCEEDED(R)) << KINDNAME(KIND) << " " << N << "\n" << R.CONSOLE.substr(0, 2000);
    }
  EXPECT_TRUE(SUCCEEDED(COMPILETEXT(GENSOURCE(SOURCEKIND::DECLARATIONS, 30000))));
}

TEST(GeneratedSources, FullSizeProgramNearlyFillsTheCodeSpace) {
  const COMPILATION R = COMPILETEXT(GENFULLSIZE());
  ASSERT_TRUE(SUCCEEDED(R)) << R.CONSOLE.substr(0, 2000);
  const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
  EXPECT_GE(IMAGE.CODE.size(), 31000u);
  EXPECT_LE(IMAGE.CODE.size(), 32767u);
  EXPECT_GT(IMAGE.ROUTINES.size(), 40u);
}

TEST(GeneratedSources, CodeKindOverflowsTheCodeSpaceOnceAndGoesOn) {
  const COMPILATION R = COMPILETEXT(GENSOURCE(SOURCEKIND::CODE, 10000));
  EXPECT_FALSE(SUCCEEDED(R));
  const std::vector<std::string> M = MARKERS(R.LISTING);
  ASSERT_EQ(M.size(), 1u) << R.CONSOLE.substr(0, 2000);
  EXPECT_NE(M[0].find("^184"), std::string::npos) << M[0];
}

TEST(GeneratedSources, ErrorKindHasSeveralDiagnosticsOnEveryStatementLine) {
  const long N = 600;
  const COMPILATION R = COMPILETEXT(GENSOURCE(SOURCEKIND::ERRORS, N));
  const std::vector<std::string> M = MARKERS(R.LISTING);
  // All but the heading, the declarations, begin and end.
  EXPECT_EQ(static_cast<long>(M.size()), N - 7);
  for (const std::string& L : M) {
    int NUMBERS = 0;
    for (std::size_t I = 6; I < L.size(); ++I)
      if ((L[I] == '^' || L[I] == ',') && I + 1 < L.size() && std::isdigit(static_cast<unsigned char>(L[I + 1])))
        NUMBERS += 1;
    EXPECT_GE(NUMBERS, 2) << L;
  }
}

TEST(GeneratedSources, ShapesCompileAtSmallSizes) {
  EXPECT_TRUE(SUCCEEDED(COMPILETEXT(GENCASELABELS(1000))));
  EXPECT_TRUE(SUCCEEDED(COMPILETEXT(GENPOINTERCHAINS(100))));
  EXPECT_TRUE(SUCCEEDED(COMPILETEXT(GENRANDOMCONSTANTS(2000))));
  EXPECT_TRUE(SUCCEEDED(COMPILETEXT(GENDEEPFUNCTIONS(11, 4))));
  // One level deeper than the limit: that heading is reported, once.
  const COMPILATION DEEP = COMPILETEXT(GENDEEPFUNCTIONS(12, 4));
  const std::vector<std::string> M = MARKERS(DEEP.LISTING);
  ASSERT_EQ(M.size(), 1u);
  EXPECT_NE(M[0].find("^173"), std::string::npos) << M[0];
}

// Free Pascal accepts the full-size program in the mode of 16-bit integers.
TEST(GeneratedSources, FreePascalAcceptsTheFullSizeProgram) {
  if (std::system("command -v fpc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed";
  namespace fs = std::filesystem;
  std::string TEMPLATE = (fs::temp_directory_path() / "gensrc-fpc-XXXXXX").string();
  ASSERT_NE(mkdtemp(TEMPLATE.data()), nullptr);
  const fs::path DIR = TEMPLATE;
  WRITEFILE(DIR / "full.pas", GENFULLSIZE());
  const std::string CD = "cd '" + DIR.string() + "' && ";
  const bool OK = std::system((CD + "fpc -Mtp -s -FE. full.pas >fpc.log 2>&1").c_str()) == 0;
  const std::string LOG = READFILE(DIR / "fpc.log");
  fs::remove_all(DIR);
  EXPECT_TRUE(OK) << LOG;
}

}  // namespace
