// Random programs (random_program SEED prints one) compiled here and run on
// the machine, and built by Free Pascal and run natively: both must print
// the same. Seeds 1..N, N from KORVALEN_RANDOM_PROGRAMS (default 40), split
// into shards that ctest runs side by side. A program that does not compile,
// fails on the machine or prints something else is kept under the build
// folder's random-failures/, with both outputs, and its seed named.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "machine/machine.h"
#include "objfile/objreader.h"
#include "random/generator.h"
#include "support/files.h"
#include "support/harness.h"
#include "support/running.h"

namespace {

namespace fs = std::filesystem;

constexpr int SHARDS = 8;
constexpr long DEFAULTPROGRAMS = 40;
constexpr long long STEPLIMIT = 50'000'000;

long PROGRAMCOUNT() {
  const char* TEXT = std::getenv("KORVALEN_RANDOM_PROGRAMS");
  if (TEXT == nullptr || *TEXT == '\0') return DEFAULTPROGRAMS;
  char* END = nullptr;
  const long N = std::strtol(TEXT, &END, 10);
  return END != TEXT && *END == '\0' && N >= 0 ? N : DEFAULTPROGRAMS;
}

struct MACHINEOUTCOME {
  bool OK = false;
  std::string OUTPUT;
  std::string ERROR;  // why the run did not end well
};

// The one place that knows how an object file is run.
MACHINEOUTCOME RUNONMACHINE(const std::string& OBJECT) {
  MACHINEOUTCOME M;
  const OBJIMAGE IMAGE = READOBJECT(OBJECT);
  M.ERROR = LOADPROBLEM(IMAGE);
  if (!M.ERROR.empty()) return M;
  STRINGIO IO;
  IO.IO.HOSTFILES = false;
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = STEPLIMIT;
  const RUNREPORT REPORT = RUNIMAGE(IMAGE, nullptr, IO.IO, OPTIONS);
  M.OUTPUT = IO.OUTPUT.str();
  M.OK = REPORT.STATUS == RUNENDED && !REPORT.OUTPUTFAILED;
  if (!M.OK) M.ERROR = REPORT.MESSAGE.empty() ? IO.ERRORS.str() : REPORT.MESSAGE;
  return M;
}

// Keeps the program of SEED and what each side printed; returns the folder.
std::string KEEP(std::uint64_t SEED, const std::string& SOURCE, const std::string& OURS, const std::string& THEIRS) {
  const fs::path DIR = fs::path(KORVALEN_RANDOM_FAILURES) / ("seed" + std::to_string(SEED));
  fs::create_directories(DIR);
  WRITEFILE(DIR / "program.pas", SOURCE);
  WRITEFILE(DIR / "machine.out", OURS);
  WRITEFILE(DIR / "fpc.out", THEIRS);
  return DIR.string();
}

// The seed's program: an empty string when all went well, else what failed.
std::string CHECKSEED(std::uint64_t SEED, bool WITHFPC) {
  const std::string SOURCE = RANDOMPROGRAM(SEED);
  const COMPILATION R = COMPILETEXT(SOURCE, "random.pas");
  if (R.CONSOLE.find("Compilation successful") == std::string::npos)
    return "seed " + std::to_string(SEED) + " does not compile, kept in " + KEEP(SEED, SOURCE, R.LISTING, "") +
           "\n" + R.CONSOLE;
  const MACHINEOUTCOME M = RUNONMACHINE(R.OBJECT);
  if (!M.OK)
    return "seed " + std::to_string(SEED) + " fails on the machine (" + M.ERROR + "), kept in " +
           KEEP(SEED, SOURCE, M.OUTPUT, "");
  if (!WITHFPC) return "";
  std::string NATIVE;
  if (!RUNFPC(SOURCE, "", NATIVE))
    return "seed " + std::to_string(SEED) + " is refused or fails under Free Pascal, kept in " +
           KEEP(SEED, SOURCE, M.OUTPUT, NATIVE);
  if (M.OUTPUT != NATIVE)
    return "seed " + std::to_string(SEED) + " prints differently, kept in " + KEEP(SEED, SOURCE, M.OUTPUT, NATIVE);
  return "";
}

class RandomPrograms : public ::testing::TestWithParam<int> {};

TEST_P(RandomPrograms, PrintWhatFreePascalPrints) {
  const bool WITHFPC = FPCAVAILABLE();
  const long N = PROGRAMCOUNT();
  for (long SEED = 1 + GetParam(); SEED <= N; SEED += SHARDS) {
    const std::string FAULT = CHECKSEED(static_cast<std::uint64_t>(SEED), WITHFPC);
    if (!FAULT.empty()) ADD_FAILURE() << FAULT;
  }
  if (!WITHFPC) std::cout << "fpc is not installed: outputs compared with nothing\n";
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomPrograms, ::testing::Range(0, SHARDS));

// The generator is a function of its seed alone: a kept seed reproduces.
TEST(RandomProgramGenerator, SameSeedSameProgram) {
  EXPECT_EQ(RANDOMPROGRAM(7), RANDOMPROGRAM(7));
  EXPECT_NE(RANDOMPROGRAM(7), RANDOMPROGRAM(8));
}

// Every line fits the compiler's line buffer, so no program is cut.
TEST(RandomProgramGenerator, LinesFitTheLineBuffer) {
  for (std::uint64_t SEED = 1; SEED <= 200; ++SEED) {
    std::istringstream TEXT(RANDOMPROGRAM(SEED));
    std::string LINE;
    while (std::getline(TEXT, LINE)) ASSERT_LE(LINE.size(), 120u) << "seed " << SEED << ": " << LINE;
  }
}

}  // namespace
