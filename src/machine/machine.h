// The desktop machine: loads an object image into its memory and runs it as
// the target would, with the standard files on the host's standard streams
// and the declared text files on host files. Everything a run needs is set
// up afresh by each RUNIMAGE, so runs in one process do not affect each other.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "objfile/instructions.h"
#include "objfile/objreader.h"
#include "objfile/srcmap.h"

// Exit statuses of korvalen-run.
constexpr int RUNENDED = 0;       // halt, or the end of the main program
constexpr int RUNREFUSED = 1;     // a malformed object file, or one of a failed compilation
constexpr int RUNUNREADABLE = 2;  // the object file cannot be read, or a wrong call
constexpr int RUNFAILED = 3;      // a run-time error, the step limit included

struct RUNOPTIONS {
  long long STEPS = 0;  // instructions allowed; 0 for no limit
  bool TRACE = false;   // one line per instruction to ERR
  bool PROFILE = false; // instruction counts to ERR after the run
  // A run-time error with a source line as "SOURCE:LINE: error: run-time
  // error: ...", the form editors read; COLOR colours it for a terminal.
  bool GNUFORM = false;
  bool COLOR = false;
  // The memory's size in bytes, 9216..65536 (a small target's); 0 for 64 KiB.
  // The stack starts at its top, and code must leave 8192 bytes of it free.
  int MEMORY = 0;
  // Runs the plain instruction loop instead of the fast form of the code:
  // the reference the fast form is held to. Tracing and profiling use it
  // always.
  bool PLAIN = false;
  // Counts every instruction run, for the report's STEPS and OPCODES; a
  // caller that reads neither may leave the fast form uncounted.
  bool COUNTS = true;
};

// The standard files of a run. input and keyboard read the descriptor INFD,
// or the stream INPUT when INFD is -1; output writes OUTFD, or OUT. The
// run-time error line, the trace and the profile go to ERR.
struct RUNIO {
  int INFD = -1;
  std::istream* INPUT = nullptr;
  int OUTFD = -1;
  std::ostream* OUT = nullptr;
  std::ostream* ERR = nullptr;
  // Declared text files open host files by the names the program gives;
  // without, every reset and rewrite fails (status), as for untrusted code.
  bool HOSTFILES = true;
  // The program's output and ERR show on one terminal: a run-time error
  // after output that did not end its line starts on a new one.
  bool SHAREDTERMINAL = false;
};

struct RUNREPORT {
  int STATUS = RUNENDED;
  std::string MESSAGE;  // the run-time error line written to ERR, without its line end
  // The lines after it: the callers of the routine at fault, innermost first.
  std::vector<std::string> CALLERS;
  long long STEPS = 0;  // instructions executed
  // What ran: instructions by their first byte, standard procedures by number.
  std::array<long long, 256> OPCODES{};
  std::array<long long, NRSTDPROCS> STDPROCS{};
  // A write to standard output failed (the run itself may have ended well).
  bool OUTPUTFAILED = false;
};

// Why IMAGE cannot be run, or empty when it can: the failed compilation's
// end record, no main program, code too large for the memory.
std::string LOADPROBLEM(const OBJIMAGE& IMAGE, int MEMORY = 0);

// Runs routine 0 of IMAGE, which LOADPROBLEM accepts. MAP, when given and
// written with this image, names source lines in errors and the profile.
RUNREPORT RUNIMAGE(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS);

// The standard files of a run on strings: input reads INPUT, output and the
// machine's lines are kept in OUTPUT and ERRORS; IO is wired to them.
struct STRINGIO {
  std::istringstream INPUT;
  std::ostringstream OUTPUT, ERRORS;
  RUNIO IO;
  explicit STRINGIO(const std::string& TEXT = "");
  STRINGIO(const STRINGIO&) = delete;
  STRINGIO& operator=(const STRINGIO&) = delete;
};

// korvalen-run's name for the map of an object file: prog.obp gives
// prog.map, any other name gets ".map" added.
std::string MAPBESIDE(const std::string& OBJECTNAME);

// How a load-and-run ended.
struct RUNOUTCOME {
  int STATUS = RUNENDED;
  // The last line korvalen-run writes to standard error, without its line
  // end: why the file was refused, the run-time error, or a failed standard
  // output; empty when there is none.
  std::string ERRORLINE;
  // Lines about a map passed over (another object's, or unreadable).
  std::vector<std::string> NOTES;
  RUNREPORT REPORT;  // what ran, when the program ran at all
};

// korvalen-run on texts: OBJECT, the text of the object file NAME, read,
// checked and run with the map of text MAP (nullptr for none) when it was
// written with it. The notes and the error line go to IO.ERR too, as
// korvalen-run writes them.
RUNOUTCOME LOADANDRUN(const std::string& OBJECT, const std::string* MAP, const std::string& NAME, const RUNIO& IO,
                      const RUNOPTIONS& OPTIONS);
