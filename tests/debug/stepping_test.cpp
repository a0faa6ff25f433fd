// Stepping agrees with the trace of the same run: after k instructions
// the trace's line k+1 is the instruction a stop stands at, and it is the
// first instruction of a statement (or, for a step out of a routine, the
// one after the return).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "debug/debug_support.h"
#include "support/running.h"

namespace {

std::string PROGRAMTEXT(const std::string& NAME) {
  std::ifstream FROM(std::string(KORVALEN_PROGRAMS) + "/" + NAME);
  std::stringstream TEXT;
  TEXT << FROM.rdbuf();
  return TEXT.str();
}

// The code addresses and mnemonics the trace shows, one per instruction.
struct TRACED {
  std::vector<int> ADDRESSES;
  std::vector<std::string> MNEMONICS;
};

TRACED TRACEOF(const std::string& SOURCE, const std::string& INPUT) {
  RUNOPTIONS OPTIONS = TESTOPTIONS();
  OPTIONS.TRACE = true;
  const PROGRAMRUN R = RUNSOURCE(SOURCE, INPUT, "t.pas", OPTIONS);
  TRACED T;
  std::istringstream LINES(R.ERRORS);
  for (std::string L; std::getline(LINES, L);) {
    if (L.size() < 20 || L.find("  top ") == std::string::npos) continue;
    T.ADDRESSES.push_back(std::stoi(L.substr(0, 4), nullptr, 16));
    std::istringstream WORDS(L.substr(18));
    std::string M;
    WORDS >> M;
    T.MNEMONICS.push_back(M);
  }
  return T;
}

TEST(Stepping, StopsAreStatementStartsTheTracePasses) {
  const struct {
    const char* PROGRAM;
    const char* INPUT;
  } CASES[] = {{"m_recur.pas", ""}, {"m_nest.pas", ""}, {"funcs.pas", ""}, {"bubble.pas", ""}};
  for (const auto& C : CASES) {
    const std::string SOURCE = PROGRAMTEXT(C.PROGRAM);
    ASSERT_FALSE(SOURCE.empty()) << C.PROGRAM;
    const TRACED T = TRACEOF(SOURCE, C.INPUT);
    ASSERT_FALSE(T.ADDRESSES.empty()) << C.PROGRAM;
    for (const RESUMEMODE MODE : {RESUMESTEP, RESUMENEXT}) {
      DEBUGGED D(SOURCE, C.INPUT);
      ASSERT_TRUE(D.OPENED) << D.WHY;
      int STOPS = 0, RETURNS = 0;
      for (STOPINFO STOP = RESUME(D.S, MODE); STOP.REASON == STOPPEDSTEP; STOP = RESUME(D.S, MODE)) {
        const long long K = RUNSTEPS();
        ASSERT_LT(K, static_cast<long long>(T.ADDRESSES.size())) << C.PROGRAM;
        const int AT = CODEADDRESSOF(FRAMES(D.S).front().PC);
        ASSERT_EQ(T.ADDRESSES[static_cast<std::size_t>(K)], AT) << C.PROGRAM << " stop " << STOPS;
        const bool STATEMENT = std::binary_search(D.S.STATEMENTS.begin(), D.S.STATEMENTS.end(), AT);
        const bool AFTERRETURN = K > 0 && T.MNEMONICS[static_cast<std::size_t>(K - 1)] == "RET";
        EXPECT_TRUE(STATEMENT || AFTERRETURN) << C.PROGRAM << " stops at " << AT << " after " << K;
        STOPS += 1;
        RETURNS += !STATEMENT;
      }
      EXPECT_EQ(D.S.LAST.REASON, STOPPEDEND) << C.PROGRAM;
      EXPECT_GT(STOPS, 3) << C.PROGRAM;
      // The whole run, stepped, is the run the trace shows.
      EXPECT_EQ(RUNSTEPS(), static_cast<long long>(T.ADDRESSES.size())) << C.PROGRAM;
    }
  }
}

// next never stops deeper than it started; step goes into every call.
// (The machine is one per process: one session after the other.)
int DEEPESTSTOP(const std::string& SOURCE, RESUMEMODE MODE) {
  DEBUGGED D(SOURCE);
  EXPECT_TRUE(D.OPENED);
  int DEEPEST = 0;
  for (STOPINFO STOP = RESUME(D.S, MODE); STOP.REASON == STOPPEDSTEP; STOP = RESUME(D.S, MODE))
    DEEPEST = std::max(DEEPEST, static_cast<int>(FRAMES(D.S).size()));
  return DEEPEST;
}

TEST(Stepping, NextStaysInItsFrameStepEntersCalls) {
  const std::string SOURCE = PROGRAMTEXT("m_recur.pas");
  EXPECT_EQ(DEEPESTSTOP(SOURCE, RESUMENEXT), 1);
  EXPECT_GT(DEEPESTSTOP(SOURCE, RESUMESTEP), 2);
}

}  // namespace
