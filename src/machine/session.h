// A run that stops and resumes, for a debugger: the machine runs one
// instruction at a time on the plain loop (EXECUTESTEP) between checks of
// where it stands, so that korvalen-run's own loops carry no check at all.
// Between two resumptions the machine's memory, registers and call records
// are those of a run paused before the instruction at REG.PC; a run-time
// error leaves them as they were before the instruction at fault, its frame
// and every caller's still there.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "machine/machine.h"

enum STOPKIND {
  STOPBREAK,  // a breakpoint's address is next
  STOPSTEP,   // the caller's test said so
  STOPSLICE,  // the instructions allowed for this resumption have run
  STOPFAULT,  // a run-time error (the step limit included)
  STOPENDED   // halt, or the end of the main program
};

struct MACHINESTOP {
  STOPKIND KIND = STOPENDED;
  std::string WHAT;  // STOPFAULT: the error, as korvalen-run words it
  int ADDRESS = 0;   // the machine address of the instruction next (at fault)
};

// Loads IMAGE for a run that stops: the state RUNIMAGE starts from.
void OPENRUN(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS);
// Runs on until a stop. BREAKS, by code address (empty for none), marks
// the breakpoints; the instruction the run stands at runs first in any case,
// so a resumption leaves the breakpoint it stopped at. DONE is asked after
// each instruction (null: never). SLICE bounds the instructions of this
// resumption (0: no bound). After an error or the end the run stays stopped:
// a further resumption gives the same stop again.
MACHINESTOP RESUMERUN(const std::vector<std::uint8_t>& BREAKS, const std::function<bool()>& DONE, long long SLICE = 0);
// Instructions run so far.
long long RUNSTEPS();

// Going back. With a history kept (from the start of the run), the state
// is saved every so many instructions (more apart as the run grows, so
// that a long run keeps a bounded number); going back restores the latest
// saved state before the instruction wanted and runs on to it again, the
// input read again from where it was, the output not written twice.
void KEEPHISTORY();
// Whether the run can be taken back: a history is kept, standard input
// can be read again, no file was opened by name. WHY says why not.
bool REWINDABLE(std::string& WHY);
// The run taken back to just before its instruction number N (from 0, N
// at most RUNSTEPS()): stopped there as after any resumption.
void REWINDTO(long long N);
// The last instruction number before N at which TEST holds (asked between
// instructions, with the machine standing there), or -1. The machine is
// left anywhere before N: REWINDTO puts it where wanted.
long long FINDBEFORE(long long N, const std::function<bool()>& TEST);
// Ends the run: the files written out and closed; whether standard output
// took everything.
bool CLOSERUN();
