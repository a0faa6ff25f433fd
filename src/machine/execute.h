// The instruction loops.
#pragma once

#include "machine/files.h"
#include "machine/state.h"

enum ENDING { ENDRETURN, ENDHALT, ENDSTEP };

// The plain loop: runs from the registers in REG until the main program
// returns or halts, counting every instruction in OPCOUNTS and spending
// REG.BUDGET; a run-time error throws MACHINEFAULT. WATCH runs the loop that
// also traces or profiles each instruction (observe.h).
ENDING EXECUTEPROGRAM(bool WATCH);
// The plain loop's one instruction at REG.PC, registers stored back after
// it, nothing counted and no budget spent: ENDSTEP, or how the run ended.
ENDING EXECUTESTEP();
// The same run on the fast form of the code (fastform.cpp): the counts, the
// budget, the output and every error as EXECUTEPROGRAM(false) gives them;
// without COUNTS and without a step limit, nothing is counted.
ENDING EXECUTEFAST(bool COUNTS = true);

// RET from a call (the main program's return ends a loop instead): the
// caller's registers, marks and selected file come back, for both loops;
// each finds the address to go on at in the record first (RETURNADDRESS).
// REG is int in the plain loop, wider in the fast one, which also keeps the
// call depth and the pending marks in registers of its own.
template <class REG>
[[gnu::always_inline]] inline void RETURN(REG& SP, REG& B, REG& FLOOR, REG& LEVEL, int& DEPTH = CALLDEPTH,
                                          int& PENDING = MARKCOUNT, int& PENDINGBASE = MARKBASE) {
  const CALLRECORD& C = CALLS[static_cast<std::size_t>(--DEPTH)];
  SP = B;  // a function's result is the top item now
  LEVELBASE[static_cast<std::size_t>(LEVEL)] = C.SAVED;
  B = C.BASE;
  FLOOR = C.FLOOR;
  LEVEL = C.LEVEL;
  PENDING = PENDINGBASE;  // the callee's marks not taken are dropped
  PENDINGBASE = C.MARKBASE;
  if (SELECTEDIN > DEPTH) {  // the callee selected a file: the caller's comes back
    CURRENTFILE = C.SELECTION & 0xFF;
    SELECTEDIN = C.SELECTION >> 8;
  }
}
