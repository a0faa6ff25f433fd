// The command-line debugger (korvalen-run --debug): one command a line,
// read from COMMANDS, answers written to OUT, the program's own output in
// between as it comes.
//
//   break LINE | break ROUTINE   a breakpoint at the first statement there
//   delete [N]                   one breakpoint, or every one
//   run, continue                run on to a stop
//   step, next                   to a statement on another line, into calls or over them
//   finish                       out of the routine, to just after its call
//   print DESIGNATOR             NAME = VALUE
//   info locals, info breakpoints
//   backtrace                    the chain of calls with lines
//   list                         the source around the current line
//   watch DESIGNATOR             stop when its value changes
//   help, quit
#pragma once

#include <istream>
#include <ostream>

#include "debug/debugger.h"

// Runs commands until quit or the end of COMMANDS; PROMPT writes "(kdb) "
// before each read. The status: the program's (0 ended, 3 a run-time error)
// once it has stopped for good, else 0.
int COMMANDLOOP(DEBUGSESSION& S, std::istream& COMMANDS, std::ostream& OUT, bool PROMPT);
