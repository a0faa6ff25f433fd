// Going back: the machine taken back to an earlier instruction is in the
// state it was in then, its memory, registers and calls, the input read
// again from where it stood; and going forward again gives the same run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "debug/debug_support.h"
#include "machine/state.h"
#include "random/generator.h"
#include "support/running.h"

namespace {

struct MOMENT {
  long long STEPS;
  std::vector<std::uint8_t> MEMORY;
  int PC, SP, BASE, DEPTH;
};

MOMENT NOW() {
  return {RUNSTEPS(), std::vector<std::uint8_t>(MEM.begin(), MEM.begin() + MEMTOP), REG.PC, REG.SP, REG.BASE, CALLDEPTH};
}

void SAME(const MOMENT& A, const MOMENT& B, const std::string& WHAT) {
  EXPECT_EQ(A.STEPS, B.STEPS) << WHAT;
  EXPECT_TRUE(A.MEMORY == B.MEMORY) << WHAT;
  EXPECT_EQ(A.PC, B.PC) << WHAT;
  EXPECT_EQ(A.SP, B.SP) << WHAT;
  EXPECT_EQ(A.BASE, B.BASE) << WHAT;
  EXPECT_EQ(A.DEPTH, B.DEPTH) << WHAT;
}

// Every stop of a stepped run, then back to each in turn from the end.
void BACKANDFORTH(const std::string& SOURCE, const std::string& INPUT, const std::string& WHAT) {
  DEBUGGED D(SOURCE, INPUT);
  ASSERT_TRUE(D.OPENED) << D.WHY;
  KEEPHISTORY();
  std::vector<MOMENT> STOPS;
  for (STOPINFO S = RESUME(D.S, RESUMESTEP); S.REASON == STOPPEDSTEP; S = RESUME(D.S, RESUMESTEP)) STOPS.push_back(NOW());
  ASSERT_GT(STOPS.size(), 3u) << WHAT;
  const std::string OUTPUT = D.IO.OUTPUT.str();
  std::string WHY;
  ASSERT_TRUE(REWINDABLE(WHY)) << WHY;
  for (std::size_t K = STOPS.size(); K-- > 0;) {
    REWINDTO(STOPS[K].STEPS);
    SAME(NOW(), STOPS[K], WHAT + " back to stop " + std::to_string(K));
  }
  // Forward again from the first stop: the same stops, no output twice.
  D.S.ENDED = false;
  REWINDTO(STOPS[0].STEPS);
  for (std::size_t K = 1; K < STOPS.size(); ++K) {
    ASSERT_EQ(RESUME(D.S, RESUMESTEP).REASON, STOPPEDSTEP) << WHAT;
    SAME(NOW(), STOPS[K], WHAT + " forward to stop " + std::to_string(K));
  }
  EXPECT_EQ(RESUME(D.S, RESUMESTEP).REASON, STOPPEDEND);
  EXPECT_EQ(D.IO.OUTPUT.str(), OUTPUT) << WHAT;
}

TEST(Reverse, BackToEveryStopAndForwardAgain) {
  for (std::uint64_t SEED = 1; SEED <= 6; ++SEED) BACKANDFORTH(RANDOMPROGRAM(SEED), "", "seed " + std::to_string(SEED));
  // Input read again: each number comes back as it was read first.
  BACKANDFORTH("program sums(input, output);\nvar n, k, s: integer;\nbegin\n  s := 0;\n  for k := 1 to 5 do begin\n"
               "    read(n);\n    s := s + n;\n    writeln(s)\n  end\nend.\n",
               "3 1 4 1 5\n", "input");
}

// A long run keeps a bounded history and still goes back exactly.
TEST(Reverse, LongRunsThinTheirHistory) {
  DEBUGGED D("program long;\nvar i, s: integer;\nbegin\n  s := 0;\n  for i := 1 to 30000 do s := (s + i) mod 977;\n"
             "  writeln(s)\nend.\n");
  ASSERT_TRUE(D.OPENED);
  KEEPHISTORY();
  ASSERT_NE(BREAKLINE(D.S, 6), nullptr);
  ASSERT_EQ(RESUME(D.S, RESUMECONTINUE).REASON, STOPPEDBREAKPOINT);
  const MOMENT END = NOW();
  EXPECT_GT(END.STEPS, 200000);
  STOPINFO STOP;
  std::string WHY;
  ASSERT_TRUE(REVERSE(D.S, RESUMECONTINUE, STOP, WHY)) << WHY;
  EXPECT_EQ(STOP.REASON, STOPPEDENTRY);
  EXPECT_EQ(RUNSTEPS(), 0);
  ASSERT_EQ(RESUME(D.S, RESUMECONTINUE).REASON, STOPPEDBREAKPOINT);
  SAME(NOW(), END, "again at the breakpoint");
  // Back one statement: the for statement, s as the loop left it.
  ASSERT_TRUE(REVERSE(D.S, RESUMESTEP, STOP, WHY)) << WHY;
  EXPECT_EQ(LINEAT(D.S, REG.PC), 5);
}

// A file opened by name has been written already: no going back.
TEST(Reverse, RefusedOnceAFileIsOpenedByName) {
  const SCRATCHFOLDER FOLDER;
  DEBUGGED D("program f;\nvar t: text;\nbegin\n  rewrite(t, 'out.txt');\n  writeln(t, 1);\n  close(t)\nend.\n");
  ASSERT_TRUE(D.OPENED);
  KEEPHISTORY();
  ASSERT_EQ(RESUME(D.S, RESUMESTEP).REASON, STOPPEDSTEP);
  std::string WHY;
  EXPECT_TRUE(REWINDABLE(WHY));
  ASSERT_EQ(RESUME(D.S, RESUMESTEP).REASON, STOPPEDSTEP);
  STOPINFO STOP;
  EXPECT_FALSE(REVERSE(D.S, RESUMESTEP, STOP, WHY));
  EXPECT_EQ(WHY, "the program opened a file by name, or reads input that cannot be read again");
}

}  // namespace
