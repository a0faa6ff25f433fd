// The instruction loop.
#pragma once

enum ENDING { ENDRETURN, ENDHALT };

// Runs from the registers in REG until the main program returns or halts; a
// run-time error throws MACHINEFAULT. WATCH runs the loop that also traces
// or profiles each instruction (observe.h).
ENDING EXECUTEPROGRAM(bool WATCH);
