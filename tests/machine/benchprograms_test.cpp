// The benchmark programs (benchmarks/programs) at a small size: each prints
// what its Lua twin prints (the expected lines come from lua5.4 and agree
// with Free Pascal's build of the same source), and the fast form of the
// code runs each as the plain loop does: the same output, the same counts
// of every opcode, and a step limit stops both on the same instruction.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/running.h"

namespace {

struct BENCHCASE {
  const char* NAME;
  const char* EXPECTED;  // the Lua twin's line for the input "3"
};

const BENCHCASE CASES[] = {
    {"loop", "   315\n"},  {"fib", "   281\n"},     {"sieve", "  1899\n"}, {"sets", "   103\n"},
    {"list", "  1167\n"},  {"strings", "    61\n"}, {"bubble", "  7021\n"},
};

std::string SOURCEOF(const std::string& NAME) {
  std::ifstream FROM(std::string(KORVALEN_SOURCE_DIR) + "/benchmarks/programs/" + NAME + ".pas");
  std::ostringstream TEXT;
  TEXT << FROM.rdbuf();
  return TEXT.str();
}

RUNOPTIONS PLAINOPTIONS(RUNOPTIONS OPTIONS) {
  OPTIONS.PLAIN = true;
  return OPTIONS;
}

TEST(BenchmarkPrograms, PrintWhatTheirLuaTwinsPrint) {
  for (const BENCHCASE& C : CASES) {
    const std::string SOURCE = SOURCEOF(C.NAME);
    ASSERT_FALSE(SOURCE.empty()) << C.NAME;
    RUNOPTIONS UNLIMITED = TESTOPTIONS();
    UNLIMITED.STEPS = 0;  // the fast form's loop without a budget
    const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", UNLIMITED);
    const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", PLAINOPTIONS(TESTOPTIONS()));
    EXPECT_EQ(FAST.REPORT.STATUS, RUNENDED) << C.NAME << ": " << FAST.REPORT.MESSAGE;
    EXPECT_EQ(FAST.OUTPUT, C.EXPECTED) << C.NAME;
    EXPECT_EQ(PLAIN.OUTPUT, C.EXPECTED) << C.NAME;
    EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << C.NAME;
    EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << C.NAME;
    EXPECT_EQ(FAST.REPORT.STDPROCS, PLAIN.REPORT.STDPROCS) << C.NAME;
  }
}

// Limits that end inside a straight run, on its first instruction and on a
// transfer alike: the fast form hands over to the plain loop at the entry
// it cannot pay for.
TEST(BenchmarkPrograms, StepLimitStopsTheFastFormWhereItStopsThePlainLoop) {
  for (const BENCHCASE& C : CASES) {
    const std::string SOURCE = SOURCEOF(C.NAME);
    for (const long long LIMIT : {1LL, 2LL, 7LL, 100LL, 1001LL, 12345LL, 99999LL}) {
      RUNOPTIONS OPTIONS = TESTOPTIONS();
      OPTIONS.STEPS = LIMIT;
      const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", OPTIONS);
      const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", PLAINOPTIONS(OPTIONS));
      EXPECT_EQ(FAST.REPORT.STATUS, PLAIN.REPORT.STATUS) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.MESSAGE, PLAIN.REPORT.MESSAGE) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.OUTPUT, PLAIN.OUTPUT) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << C.NAME << " " << LIMIT;
    }
  }
}

}  // namespace
