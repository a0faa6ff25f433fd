// The corpus as a whole runs every instruction the compiler can emit and
// every standard procedure at least once, so none of the machine's cases goes
// untested by a whole program.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "endtoend/corpus.h"
#include "objfile/instructions.h"
#include "support/running.h"

namespace {

TEST(Coverage, CorpusRunsEveryInstructionAndStandardProcedure) {
  std::array<long long, 256> OPCODES{};
  std::array<long long, NRSTDPROCS> STDPROCS{};
  std::vector<PROGRAMCASE> CORPUS = FILEPROGRAMS();
  for (const PROGRAMCASE& P : HANDPROGRAMS()) CORPUS.push_back(P);
  for (const PROGRAMCASE& P : CORPUS) {
    const SCRATCHFOLDER FOLDER;
    const PROGRAMRUN R = RUNSOURCE(P.SOURCE, P.INPUT, P.NAME + ".pas");
    for (int I = 0; I < 256; ++I) OPCODES[I] += R.REPORT.OPCODES[I];
    for (int I = 0; I < NRSTDPROCS; ++I) STDPROCS[I] += R.REPORT.STDPROCS[I];
  }

  std::string MISSING;
  for (int I = 0; I < NRINSTRUCTIONS; ++I) {
    const INSTRUCTION& INS = INSTRUCTIONS[I];
    // A packed group counts once for all its level differences (LDCS: constants).
    long long COUNT = 0;
    for (int LOW = 0; LOW < (INS.PACKED ? 16 : 1); ++LOW) COUNT += OPCODES[INS.OP + LOW];
    if (COUNT == 0) MISSING += std::string(" ") + INS.MNEMONIC;
  }
  for (int I = 0; I < NRSTDPROCS; ++I)
    if (STDPROCS[I] == 0) MISSING += std::string(" CSP ") + STDPROCNAMES[I];
  EXPECT_EQ(MISSING, "") << "never executed by the " << CORPUS.size() << " programs";
}

}  // namespace
