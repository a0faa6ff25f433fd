// -Wuninitialized: which locals of the routine whose body is being compiled
// are assigned on every path to the place the compiler has reached. One
// pass: a bit per watched local, and a trail of the bits set since each
// fork, so that the paths of an if, a case or a loop are taken back and
// joined in time linear in the assignments they make.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "symbols/symbols.h"

// The locals watched: the whole variables of the routine itself of an
// ordinal or set type that no inner routine reaches. Records, arrays,
// pointers, parameters, globals and the variables of outer routines are
// not: their values may come in ways the body does not show.
void WATCHLOCALS(IDENTPTR SCOPE);

// A read of FCP's value at the scanner's identifier: the warning, once for
// each local, when some path to here assigns it nowhere.
void READLOCAL(IDENTPTR FCP);
// FCP is assigned here (":=", read, a var argument, a for statement).
void SETLOCAL(IDENTPTR FCP);
// halt or exit: the path ends, and reads after it are never reached.
void ENDFLOW();

// The next factor is a var argument: its variable is stored into, not read.
extern bool VARARGUMENT;

// Alternative paths from one place (the branches of an if or a case, a
// loop's body and its skipping): FORKFLOW where they part, ENDPATH at the
// end of each, JOINFLOW where they meet again; what every path that goes
// on assigns is assigned after the join.
struct FLOWJOIN {
  std::size_t MARK = 0;              // the trail's length at the fork
  bool DEADBEFORE = false;           // the fork itself is never reached
  int LIVE = 0;                      // the paths ended that go on
  std::vector<std::int32_t> KEPT;    // what each of those assigned
};
void FORKFLOW(FLOWJOIN& J);
void ENDPATH(FLOWJOIN& J);
void JOINFLOW(FLOWJOIN& J);
