// The compiler's one entry: a whole compilation on streams.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "listing/diagnostics.h"
#include "listing/warnings.h"
#include "symbols/index.h"
#include "symbols/symbols.h"

// Exit statuses of a run.
constexpr int EXITCOMPILED = 0;  // compiled, with or without errors
constexpr int EXITNOFILE = 1;    // the source file does not exist
constexpr int EXITERRORS = 1;    // with --error-status: compiled with errors, or ended prematurely
constexpr int EXITIOFAILURE = 2; // a file could not be opened, read or written
constexpr int EXITWARNINGS = 1;  // with -Werror: a warning was given

struct COMPILERESULT {
  int STATUS;
  std::string FAILURE;  // with EXITIOFAILURE: "file: reason", one console line
  std::int64_t ERRORS = 0;  // errors counted, as the summary gives them
  bool PREMATURE = false;   // the source ended before the program did
  std::int64_t WARNINGS = 0;  // warnings given (notes not counted)
};

// The program record; routine number 0, never entered into a scope.
extern IDENTPTR PROGPTR;

void INITIALIZE();
void WRITEBANNER(std::ostream& CONSOLE);

// Output names beside the source: the base name is the file-name part cut at
// its first "." (a leading "." does not count); without one, the whole name.
std::string BASENAME(const std::string& SOURCENAME);
std::string OBJECTNAME(const std::string& SOURCENAME);
// The base of the output names korvalen -o NAME gives: NAME itself, less a
// ".obp" at its end ("build/prog" and "build/prog.obp" give "build/prog").
std::string OUTPUTBASE(const std::string& NAME);

// What a run may do beyond the object file, listing and console.
struct COMPILEOPTIONS {
  std::ostream* MAP = nullptr;  // the source map (korvalen -g); nothing else changes with it
  bool WATCHED = false;         // someone watches the console: each error block is flushed
  // Every error listed, also one line each "SOURCENAME:LINE:COLUMN: error: text [N]",
  // and a premature end; coloured for a terminal with COLOR.
  std::ostream* DIAGNOSTICS = nullptr;
  // The same diagnostics as values, appended to the list.
  std::vector<DIAGNOSTIC>* DIAGNOSTICLIST = nullptr;
  bool COLOR = false;
  bool QUIET = false;  // no summary on the console when there is no error
  // The warnings to give (WARNINGBIT of each), and where: one line each
  // "SOURCENAME:LINE:COLUMN: warning: text [-WNAME]", its notes after it;
  // the same stream as DIAGNOSTICS keeps them in order with the errors.
  // Nothing else a run writes changes with them.
  WARNINGBITS WARNINGSET = DEFAULTWARNINGS;
  std::ostream* WARNINGS = nullptr;
  std::vector<DIAGNOSTIC>* WARNINGLIST = nullptr;  // the same as values, with their severity
  // The base of the output names a failure report names, when it is not
  // the source's own (korvalen -o).
  std::string OUTPUTBASE;
  // What the run learns of the program's names, for tools; filled afresh.
  TOOLINDEX* INDEX = nullptr;
};

// Compiles SOURCE into OBJECT and LISTING, reporting on CONSOLE. SOURCENAME
// is shown in page headers and names the files in a failure report. A read
// failure of SOURCE may surface as std::system_error from its stream buffer.
COMPILERESULT COMPILE(std::istream& SOURCE, const std::string& SOURCENAME, std::ostream& OBJECT,
                  std::ostream& LISTING, std::ostream& CONSOLE, const COMPILEOPTIONS& OPTIONS = {});

// What a compilation on strings gives: every text korvalen writes, the
// diagnostics as values, and the name korvalen gives the object file.
struct COMPILATION {
  COMPILERESULT RESULT{EXITCOMPILED, ""};
  std::string OBJECT, LISTING, CONSOLE;
  std::string MAP;  // with a map asked for only
  std::vector<DIAGNOSTIC> DIAGNOSTICS;  // the errors
  std::string OBJECTNAME;
  // The warnings and their notes, in the order given: severity WARNING or
  // NOTE, never among the errors above.
  std::vector<DIAGNOSTIC> WARNINGS;
  TOOLINDEX INDEX;  // with an index asked for only
};

struct TEXTOPTIONS {
  bool MAP = false;    // write the source map too (korvalen -g)
  bool QUIET = false;  // korvalen -q: no summary when there is no error
  WARNINGBITS WARNINGSET = DEFAULTWARNINGS;
  bool INDEX = false;  // keep the index of names for tools
};

// The compiler's entry on strings: SOURCE compiled as the file NAME, with
// nothing to open or close. The console holds what COMPILE writes to it
// (the banner is the executable's own).
COMPILATION COMPILESTRING(const std::string& SOURCE, const std::string& NAME, const TEXTOPTIONS& OPTIONS = {});
