/*
 * Compiles source text in process, opens a debugging session on the object and its map, and runs a
 * script through the command loop, the program's output joining the answers in one string.
 */
#include "debug/debug_support.h"

#include <sstream>

#include "debug/commands.h"
#include "support/harness.h"
#include "support/running.h"

DEBUGGED::DEBUGGED(const std::string& SOURCE, const std::string& INPUT, const std::string& NAME) : IO(INPUT) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.MAP = true;
  const COMPILATION C = COMPILESTRING(SOURCE, NAME, OPTIONS);
  OBJECT = C.OBJECT;
  MAP = C.MAP;
  RUNOPTIONS RUN = TESTOPTIONS();
  OPENED = OPENDEBUG(S, OBJECT, MAP, "t.obp", SOURCE, IO.IO, RUN, WHY);
}

DEBUGGED::~DEBUGGED() {
  // A session that failed to open has nothing to close.
  if (OPENED) CLOSEDEBUG(S);
}

std::string TRANSCRIPT(const std::string& SOURCE, const std::string& SCRIPT, int* STATUS, const std::string& INPUT) {
  DEBUGGED D(SOURCE, INPUT);
  if (!D.OPENED) return "not opened: " + D.WHY;
  std::istringstream COMMANDS(SCRIPT);
  const int S = COMMANDLOOP(D.S, COMMANDS, D.IO.OUTPUT, false);
  if (STATUS != nullptr) *STATUS = S;
  return D.IO.OUTPUT.str();
}
