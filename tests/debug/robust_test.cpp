// Every map the compiler writes reads back, and a session on any program
// can look at every variable at every stop: random valid programs stepped
// through, and the test programs with their text damaged (errors, cut
// short: all but a premature end), whose maps must still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "debug/debug_support.h"
#include "random/generator.h"
#include "support/harness.h"

namespace {

TEST(Robust, RandomProgramsSteppedThroughShowEveryVariable) {
  for (std::uint64_t SEED = 1; SEED <= 25; ++SEED) {
    const std::string SOURCE = RANDOMPROGRAM(SEED);
    DEBUGGED D(SOURCE);
    ASSERT_TRUE(D.OPENED) << SEED << ": " << D.WHY;
    int STOPS = 0;
    for (STOPINFO STOP = RESUME(D.S, RESUMESTEP); STOP.REASON == STOPPEDSTEP && STOPS < 400;
         STOP = RESUME(D.S, RESUMESTEP), ++STOPS) {
      for (const FRAMEVIEW& F : FRAMES(D.S)) {
        ASSERT_GE(F.ROUTINE, 0) << SEED;
        // Each variable of the frame and of the routines around it is
        // found again by its name where the frame lists it, unless an
        // inner one of the same name hides it.
        for (int OUTER = 0; OUTER < 16; ++OUTER) {
          const std::vector<VISIBLE> VARS = FRAMEVARIABLES(D.S, F, OUTER);
          for (const VISIBLE& V : VARS) {
            EXPECT_FALSE(VALUETEXT(D.S, V.WHERE).empty()) << SEED << " " << V.NAME;
            PLACE WHERE;
            std::string WHY;
            ASSERT_TRUE(LOCATE(D.S, F, V.NAME, WHERE, WHY)) << SEED << " " << V.NAME << ": " << WHY;
            if (OUTER == 0) {
              EXPECT_EQ(WHERE.ADDRESS, V.WHERE.ADDRESS) << SEED << " " << V.NAME;
            }
          }
        }
      }
    }
    EXPECT_GT(STOPS, 0) << SEED;
  }
}

TEST(Robust, MapsOfDamagedSourcesRead) {
  TEXTOPTIONS WITHMAP;
  WITHMAP.MAP = true;
  int READ = 0;
  for (const auto& ENTRY : std::filesystem::directory_iterator(KORVALEN_PROGRAMS)) {
    if (ENTRY.path().extension() != ".pas") continue;
    std::ifstream FROM(ENTRY.path());
    std::stringstream TEXT;
    TEXT << FROM.rdbuf();
    const std::string SOURCE = TEXT.str();
    // Cut short, a character dropped (every 97th), a word doubled.
    std::vector<std::string> DAMAGED = {SOURCE.substr(0, SOURCE.size() / 2), SOURCE.substr(0, SOURCE.size() * 5 / 6)};
    for (std::size_t AT = 11; AT < SOURCE.size(); AT += 97) DAMAGED.push_back(SOURCE.substr(0, AT) + SOURCE.substr(AT + 1));
    DAMAGED.push_back(std::string(SOURCE).insert(SOURCE.size() / 3, " begin "));
    for (const std::string& D : DAMAGED) {
      const COMPILATION C = COMPILESTRING(D, "t.pas", WITHMAP);
      if (C.RESULT.PREMATURE) continue;  // the map stops where the source did
      try {
        const SOURCEMAP MAP = READMAP(C.MAP);
        EXPECT_EQ(MAP.VERSION, 2);
        READ += 1;
      } catch (const MAPFORMATERROR& E) {
        ADD_FAILURE() << ENTRY.path() << ": " << E.what() << "\n" << C.MAP;
      }
    }
  }
  EXPECT_GT(READ, 100);
}

}  // namespace
