// The instruction loops.
#pragma once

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
// budget, the output and every error as EXECUTEPROGRAM(false) gives them.
ENDING EXECUTEFAST();
