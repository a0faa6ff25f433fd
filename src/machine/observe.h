// Looking inside a run: the trace of every instruction, the profile after
// the run, and where a run-time error happened, in source terms when a map
// was written with the image.
#pragma once

#include <string>
#include <vector>

#include "machine/machine.h"

void INITWATCH(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS);
// Before the instruction at AT runs: its trace line, its profile count.
void WATCHSTEP(int AT);
// " at line 12 of prog.pas (routine calc, code address 01F3)"; without a
// line for AT, only the part in parentheses.
std::string PLACE(int AT);
// The source line of the code at AT by the map, and the map's source name;
// 0 without a map or a line for it.
int SOURCELINEAT(int AT, std::string& SOURCE);
// The callers of the frame a run-time error stopped in, innermost first:
//   "  called from prog at line 20" (with a map; with GNUFORM
//   "prog.pas:20: note: called from prog"), or without a line for the call
//   "  called from routine 0 (prog) at code address 0031". A long chain
//   keeps its innermost and outermost CHAINENDS calls and counts the rest.
constexpr int CHAINENDS = 10;
std::vector<std::string> CALLCHAIN(bool GNUFORM);
// The trace lines still buffered, then (after the error line, if any) the
// profile, to ERR.
void ENDTRACE();
void WRITEPROFILE();
