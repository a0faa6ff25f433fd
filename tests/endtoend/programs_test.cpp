// Every whole program of the corpus, compiled here and run on the machine
// with its input, prints its expected output byte for byte; for the programs
// under tests/programs, Free Pascal's build of the same source prints it too,
// so the expectation is not this system's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "endtoend/corpus.h"
#include "support/running.h"

namespace {

std::string NAMEOF(const ::testing::TestParamInfo<PROGRAMCASE>& I) { return TESTNAME(I.param.NAME); }

void EXPECTRUN(const PROGRAMCASE& P) {
  ASSERT_TRUE(P.HASEXPECTED) << "no " << P.NAME << ".out beside " << P.NAME << ".pas";
  // Programs that open files by name do so in a folder of their own.
  const SCRATCHFOLDER FOLDER;
  const PROGRAMRUN R = RUNSOURCE(P.SOURCE, P.INPUT, P.NAME + ".pas");
  ASSERT_NE(R.REPORT.STATUS, RUNREFUSED) << "compilation failed:\n" << R.COMPILED.LISTING;
  EXPECT_EQ(R.REPORT.STATUS, P.STATUS) << R.ERRORS;
  if (P.STATUS == RUNENDED) {
    EXPECT_EQ(R.ERRORS, "");
  }
  EXPECT_EQ(R.OUTPUT, P.EXPECTED);
}

class FileProgram : public ::testing::TestWithParam<PROGRAMCASE> {};

TEST_P(FileProgram, PrintsItsExpectedOutput) { EXPECTRUN(GetParam()); }

TEST_P(FileProgram, FreePascalPrintsTheSame) {
  if (!FPCAVAILABLE()) GTEST_SKIP() << "fpc is not installed";
  const PROGRAMCASE& P = GetParam();
  ASSERT_TRUE(P.HASEXPECTED) << "no " << P.NAME << ".out";
  std::string NATIVE;
  ASSERT_TRUE(RUNFPC(P.SOURCE, P.INPUT, NATIVE)) << "Free Pascal build or run failed:\n" << NATIVE;
  EXPECT_EQ(NATIVE, P.EXPECTED);
}

INSTANTIATE_TEST_SUITE_P(Programs, FileProgram, ::testing::ValuesIn(FILEPROGRAMS()), NAMEOF);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(FileProgram);

class HandProgram : public ::testing::TestWithParam<PROGRAMCASE> {};

TEST_P(HandProgram, PrintsWhatWasWorkedOut) { EXPECTRUN(GetParam()); }

INSTANTIATE_TEST_SUITE_P(ByHand, HandProgram, ::testing::ValuesIn(HANDPROGRAMS()), NAMEOF);

// Every example a newcomer tries is run with its expected output: beside it
// from Free Pascal, or worked out by hand.
TEST(Examples, EveryOneIsRun) {
  std::vector<std::string> RUN;
  for (const PROGRAMCASE& P : FILEPROGRAMS()) RUN.push_back(P.NAME);
  for (const PROGRAMCASE& P : HANDPROGRAMS()) RUN.push_back(P.NAME);
  int EXAMPLES = 0;
  for (const auto& ENTRY : std::filesystem::directory_iterator(KORVALEN_EXAMPLES)) {
    if (ENTRY.path().extension() != ".pas") continue;
    EXAMPLES += 1;
    const std::string NAME = "example_" + ENTRY.path().stem().string();
    EXPECT_NE(std::find(RUN.begin(), RUN.end(), NAME), RUN.end()) << NAME;
  }
  EXPECT_GT(EXAMPLES, 0);
}

}  // namespace
