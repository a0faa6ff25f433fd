// What a map of version 2 adds for a debugger: the types of the program's
// variables, each routine's parameters and locals, and where each statement
// starts. Gathered while the program is compiled (only with a map) and
// written by MAPEND.
#pragma once

#include <ostream>

#include "objcode/objcode.h"
#include "symbols/symbols.h"

// Forgets what an earlier compilation gathered.
void DEBUGINFOBEGIN();
// At the entry of FPROCP's body: its parameters, result and locals, which
// the innermost scope holds now.
void MAPFRAME(IDENTPTR FPROCP);
// A statement starts at the code address about to be generated: noted
// with a map only, one test of MAPFILE without.
void NOTESTATEMENTSTART();
inline void MAPSTATEMENTSTART() {
  if (MAPFILE != nullptr) NOTESTATEMENTSTART();
}
// The gathered records, before the map's end.
void WRITEDEBUGINFO(std::ostream& OUT);
