// The playground's entries into the compiler, the disassembler and the
// machine: plain C functions over byte buffers in the module's memory, each
// result left in a text slot for the script to read back. Each does what
// korvalen, korvalen-dump and korvalen-run do with files, on strings, and
// words its reports the same way, so the page's texts are the tools' texts.
#include <emscripten.h>

#include <filesystem>
#include <istream>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "driver/compiler.h"
#include "machine/machine.h"
#include "objfile/disasm.h"
#include "objfile/objreader.h"
#include "objfile/srcmap.h"

namespace {

// What the script reads back after a call, by number (the script knows the
// same numbers).
enum SLOT {
  OBJECTTEXT, LISTINGTEXT, CONSOLETEXT, MAPTEXT, DUMPTEXT, DUMPREASON, ERRORTEXT, DIAGNOSTICSTEXT, OBJECTNAMETEXT,
  PROFILETEXT, NRSLOTS
};
std::string SLOTS[NRSLOTS];
long long LASTSTEPS = 0;

// Reads a buffer the script filled, in place.
class BYTESOURCE : public std::streambuf {
 public:
  BYTESOURCE(const char* P, int N) {
    char* B = const_cast<char*>(P);
    setg(B, B, B + N);
  }
};

// Hands bytes of program output to the script; the worker posts them on.
EM_JS(void, KVOUTPUT, (const char* P, int N), { Module["onOutput"](P, N); });

// The program's output goes out as the machine writes it (a buffer at a
// time), so a long run shows its output while it runs and a stopped run
// keeps what had come out.
class SCRIPTSINK : public std::streambuf {
 protected:
  std::streamsize xsputn(const char* P, std::streamsize N) override {
    if (N > 0) KVOUTPUT(P, static_cast<int>(N));
    return N;
  }
  int_type overflow(int_type C) override {
    if (!traits_type::eq_int_type(C, traits_type::eof())) {
      const char CH = traits_type::to_char_type(C);
      KVOUTPUT(&CH, 1);
    }
    return traits_type::not_eof(C);
  }
};

// Each run starts in an empty folder of its own, so the files one program
// writes are not there for the next.
void FRESHFOLDER() {
  static const std::filesystem::path RUNFOLDER = "/run";
  std::error_code EC;
  std::filesystem::current_path("/", EC);
  std::filesystem::remove_all(RUNFOLDER, EC);
  std::filesystem::create_directories(RUNFOLDER, EC);
  std::filesystem::current_path(RUNFOLDER, EC);
}

// korvalen-run [--profile] NAME with the map MAPTEXT beside it (none when
// empty). The profile, which the machine writes after everything else,
// goes to its own slot, so the error slot holds what korvalen-run without
// --profile writes.
int RUNOBJECT(const std::string& OBJECT, const std::string& INPUTTEXT, const std::string& MAPTEXT,
              const std::string& NAME, long long STEPS, bool PROFILE) {
  FRESHFOLDER();
  BYTESOURCE INPUTBUF(INPUTTEXT.data(), static_cast<int>(INPUTTEXT.size()));
  std::istream INPUT(&INPUTBUF);
  SCRIPTSINK SINK;
  std::ostream OUT(&SINK);
  std::ostringstream ERR;
  RUNIO IO;
  IO.INPUT = &INPUT;
  IO.OUT = &OUT;
  IO.ERR = &ERR;
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = STEPS;
  OPTIONS.PROFILE = PROFILE;
  const RUNOUTCOME OUTCOME = LOADANDRUN(OBJECT, MAPTEXT.empty() ? nullptr : &MAPTEXT, NAME, IO, OPTIONS);
  LASTSTEPS = OUTCOME.REPORT.STEPS;
  std::string TEXT = std::move(ERR).str();
  std::size_t AT = std::string::npos;
  if (PROFILE) AT = TEXT.starts_with("profile: ") ? 0 : TEXT.rfind("\nprofile: ");
  if (AT != std::string::npos && AT > 0) AT += 1;
  SLOTS[PROFILETEXT] = AT == std::string::npos ? std::string() : TEXT.substr(AT);
  if (AT != std::string::npos) TEXT.resize(AT);
  SLOTS[ERRORTEXT] = std::move(TEXT);
  return OUTCOME.STATUS;
}

const char* SEVERITYNAME(SEVERITY KIND) {
  return KIND == SEVERITY::ERROR ? "error" : KIND == SEVERITY::WARNING ? "warning" : "note";
}

}  // namespace

extern "C" {

// The text in slot N and its length in bytes.
EMSCRIPTEN_KEEPALIVE const char* kv_text(int N) { return SLOTS[N].data(); }
EMSCRIPTEN_KEEPALIVE int kv_textlength(int N) { return static_cast<int>(SLOTS[N].size()); }

// korvalen -g --diagnostics=gnu NAME: the object file, listing, console and
// map of SOURCE, the name korvalen gives the object file, and every line
// --diagnostics=gnu writes, in its order: the errors (a premature end with
// number 0), the default warnings and the notes, one a line as SEVERITY,
// LINE, COLUMN, NUMBER, NAME (a warning's -WNAME) and TEXT separated by tabs.
// The console is the whole of what the executable writes to standard
// output: its banner, the compilation's report and, for a failure, the
// failure's line.
EMSCRIPTEN_KEEPALIVE int kv_compile(const char* NAME, int NAMELENGTH, const char* SOURCE, int SOURCELENGTH) {
  const std::string SOURCENAME(NAME, static_cast<std::size_t>(NAMELENGTH));
  std::istringstream FROM(std::string(SOURCE, static_cast<std::size_t>(SOURCELENGTH)));
  std::ostringstream OBJECT, LISTING, CONSOLE, MAP, GNULINES, DIAGNOSTICS;
  // Errors and warnings in one list keep the order of the lines they stand
  // for; the lines themselves are written as --diagnostics=gnu writes them,
  // so that the compiler gives every note it gives there.
  std::vector<DIAGNOSTIC> ALL;
  COMPILEOPTIONS WITH;
  WITH.MAP = &MAP;
  WITH.DIAGNOSTICS = &GNULINES;
  WITH.WARNINGS = &GNULINES;
  WITH.DIAGNOSTICLIST = &ALL;
  WITH.WARNINGLIST = &ALL;
  WRITEBANNER(CONSOLE);
  const COMPILERESULT RESULT = COMPILE(FROM, SOURCENAME, OBJECT, LISTING, CONSOLE, WITH);
  if (RESULT.STATUS != EXITCOMPILED) CONSOLE << RESULT.FAILURE << '\n';
  for (const DIAGNOSTIC& D : ALL)
    DIAGNOSTICS << SEVERITYNAME(D.KIND) << '\t' << D.LINE << '\t' << D.COLUMN << '\t' << D.NUMBER << '\t' << D.NAME << '\t'
                << D.TEXT << '\n';
  SLOTS[OBJECTTEXT] = std::move(OBJECT).str();
  SLOTS[LISTINGTEXT] = std::move(LISTING).str();
  SLOTS[CONSOLETEXT] = std::move(CONSOLE).str();
  SLOTS[MAPTEXT] = std::move(MAP).str();
  SLOTS[DIAGNOSTICSTEXT] = std::move(DIAGNOSTICS).str();
  SLOTS[OBJECTNAMETEXT] = OBJECTNAME(SOURCENAME);
  return RESULT.STATUS;
}

// korvalen-dump: the listing of an object file and, for a malformed one, the
// reason; 0 well formed, 1 malformed.
EMSCRIPTEN_KEEPALIVE int kv_dump(const char* OBJECT, int OBJECTLENGTH) {
  DUMPRESULT RESULT = DUMPOBJECT(std::string(OBJECT, static_cast<std::size_t>(OBJECTLENGTH)));
  SLOTS[DUMPTEXT] = std::move(RESULT.LISTING);
  SLOTS[DUMPREASON] = std::move(RESULT.REASON);
  return SLOTS[DUMPREASON].empty() ? 0 : 1;
}

// korvalen-run [--steps STEPS] [--profile] NAME with the map beside it
// (none when empty): korvalen-run's exit status; what it would write to
// standard error is left in its slot, the profile in its own, the output
// went to the script as it came.
EMSCRIPTEN_KEEPALIVE int kv_run(const char* OBJECT, int OBJECTLENGTH, const char* INPUT, int INPUTLENGTH, const char* MAP,
                                int MAPLENGTH, const char* NAME, int NAMELENGTH, double STEPS, int PROFILE) {
  return RUNOBJECT(std::string(OBJECT, static_cast<std::size_t>(OBJECTLENGTH)), std::string(INPUT, static_cast<std::size_t>(INPUTLENGTH)),
             std::string(MAP, static_cast<std::size_t>(MAPLENGTH)), std::string(NAME, static_cast<std::size_t>(NAMELENGTH)),
             static_cast<long long>(STEPS), PROFILE != 0);
}

// The instructions the last run executed.
EMSCRIPTEN_KEEPALIVE double kv_steps() { return static_cast<double>(LASTSTEPS); }

}  // extern "C"
