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

#include "debug/debugger.h"
#include "driver/compiler.h"
#include "machine/machine.h"
#include "machine/state.h"
#include "objfile/disasm.h"
#include "objfile/instructions.h"
#include "objfile/objreader.h"
#include "objfile/srcmap.h"

namespace {

// What the script reads back after a call, by number (the script knows the
// same numbers).
enum SLOT {
  OBJECTTEXT, LISTINGTEXT, CONSOLETEXT, MAPTEXT, DUMPTEXT, DUMPREASON, ERRORTEXT, DIAGNOSTICSTEXT, OBJECTNAMETEXT,
  PROFILETEXT, DEBUGTEXT, NRSLOTS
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


// --- the debugger: one DEBUGSESSION at a time, its reports as JSON texts

DEBUGSESSION SESSION;
bool SESSIONOPEN = false;
// What the session's program reads and where it writes, kept for as long
// as the session lasts.
std::string SESSIONINPUT;
BYTESOURCE* SESSIONINPUTBUF = nullptr;
std::istream* SESSIONIN = nullptr;
SCRIPTSINK SESSIONSINK;
std::ostream SESSIONOUT(&SESSIONSINK);
std::ostringstream SESSIONERR;

// TEXT as a JSON string; bytes from 128 up pass as they are, so that the
// script reads them back one character per byte like every other slot.
void JSONSTRING(std::string& OUT, const std::string& TEXT) {
  static const char DIGITS[] = "0123456789abcdef";
  OUT += '"';
  for (const char C : TEXT) {
    const unsigned char U = static_cast<unsigned char>(C);
    if (C == '"' || C == '\\') {
      OUT += '\\';
      OUT += C;
    } else if (U < 0x20) {
      OUT += "\\u00";
      OUT += DIGITS[U >> 4];
      OUT += DIGITS[U & 15];
    } else {
      OUT += C;
    }
  }
  OUT += '"';
}

const char* KINDNAME(MAPVARKIND KIND) {
  return KIND == VVALUE ? "value" : KIND == VVAR ? "var" : KIND == VRESULT ? "result" : "local";
}

// One value: its name, its text as the desktop debugger writes it, its
// type, and for a record or an array its parts' count and its place, by
// which the script asks for the parts.
void VALUEJSON(std::string& OUT, const std::string& NAME, const char* KIND, PLACE WHERE) {
  OUT += "{\"name\":";
  JSONSTRING(OUT, NAME);
  if (KIND != nullptr) {
    OUT += ",\"kind\":\"";
    OUT += KIND;
    OUT += '"';
  }
  OUT += ",\"value\":";
  JSONSTRING(OUT, VALUETEXT(SESSION, WHERE));
  OUT += ",\"type\":";
  JSONSTRING(OUT, TYPETEXT(SESSION, WHERE.TYPE));
  int COUNT = 0;
  if (WHERE.TYPE >= 1 && WHERE.TYPE <= static_cast<int>(SESSION.MAP.TYPES.size())) {
    const MAPTYPEKIND T = SESSION.MAP.TYPES[static_cast<std::size_t>(WHERE.TYPE - 1)].KIND;
    if (T == TRECORD || T == TARRAY) COUNT = PARTCOUNT(SESSION, WHERE);
  }
  if (COUNT > 0)
    OUT += ",\"parts\":" + std::to_string(COUNT) + ",\"place\":[" + std::to_string(WHERE.TYPE) + ',' +
           std::to_string(WHERE.ADDRESS) + ']';
  OUT += '}';
}

void SCOPEJSON(std::string& OUT, const std::string& NAME, const std::vector<VISIBLE>& VARS) {
  if (OUT.back() == '}') OUT += ',';
  OUT += "{\"name\":";
  JSONSTRING(OUT, NAME);
  OUT += ",\"variables\":[";
  for (std::size_t I = 0; I < VARS.size(); ++I) {
    if (I > 0) OUT += ',';
    VALUEJSON(OUT, VARS[I].NAME, KINDNAME(VARS[I].KIND), VARS[I].WHERE);
  }
  OUT += "]}";
}

bool ISMAIN(int ROUTINE) {
  return ROUTINE < 0 || SESSION.MAP.ROUTINES[static_cast<std::size_t>(ROUTINE)].NUMBER == 0;
}

// The variables FRAME sees, as scopes: its routine's own (parameters, the
// result, locals), each enclosing routine's, and the globals.
void SCOPESJSON(std::string& OUT, const FRAMEVIEW& FRAME) {
  OUT += '[';
  if (!ISMAIN(FRAME.ROUTINE)) {
    SCOPEJSON(OUT, ROUTINENAME(SESSION, FRAME.ROUTINE), FRAMEVARIABLES(SESSION, FRAME, 0));
    int R = FRAME.ROUTINE;
    for (int OUTER = 1;; ++OUTER) {
      R = MAPPARENT(SESSION.MAP, static_cast<std::size_t>(R));
      if (ISMAIN(R)) break;
      SCOPEJSON(OUT, ROUTINENAME(SESSION, R) + " (enclosing)", FRAMEVARIABLES(SESSION, FRAME, OUTER));
    }
  }
  FRAMEVIEW MAIN = FRAME;
  MAIN.ROUTINE = static_cast<int>(SESSION.MAP.ROUTINES.size()) - 1;
  for (std::size_t I = 0; I < SESSION.MAP.ROUTINES.size(); ++I)
    if (SESSION.MAP.ROUTINES[I].NUMBER == 0) MAIN.ROUTINE = static_cast<int>(I);
  MAIN.BASE = FRAME.DISPLAY[1];
  SCOPEJSON(OUT, "Globals", FRAMEVARIABLES(SESSION, MAIN, 0));
  OUT += ']';
}

const char* REASONNAME(STOPREASON REASON) {
  switch (REASON) {
    case STOPPEDENTRY: return "entry";
    case STOPPEDBREAKPOINT: return "breakpoint";
    case STOPPEDSTEP: return "step";
    case STOPPEDWATCH: return "watch";
    case STOPPEDPAUSE: return "pause";
    case STOPPEDERROR: return "error";
    case STOPPEDEND: return "end";
  }
  return "step";
}

// Of a deep recursion the frames listed are the innermost ones; the count
// says how many there are.
constexpr std::size_t FRAMESLISTED = 200;

// A stop as JSON: why, the error's words, the program's status at its end,
// the instructions run, the current line, the chain of calls (innermost
// first) and the innermost frame's scopes.
std::string STOPJSON(const STOPINFO& STOP) {
  std::string OUT = "{\"reason\":\"";
  OUT += REASONNAME(STOP.REASON);
  OUT += "\",\"error\":";
  JSONSTRING(OUT, STOP.ERROR);
  OUT += ",\"status\":" + std::to_string(STOP.STATUS) + ",\"steps\":" + std::to_string(RUNSTEPS());
  if (STOP.REASON == STOPPEDEND) return OUT + '}';
  const std::vector<FRAMEVIEW> LIST = FRAMES(SESSION);
  OUT += ",\"line\":" + std::to_string(LIST.empty() ? 0 : LIST.front().LINE) + ",\"total\":" + std::to_string(LIST.size()) +
         ",\"frames\":[";
  for (std::size_t I = 0; I < LIST.size() && I < FRAMESLISTED; ++I) {
    if (I > 0) OUT += ',';
    OUT += "{\"name\":";
    JSONSTRING(OUT, ROUTINENAME(SESSION, LIST[I].ROUTINE));
    OUT += ",\"line\":" + std::to_string(LIST[I].LINE) + ",\"address\":\"" + HEX4(CODEADDRESSOF(LIST[I].PC)) + "\"}";
  }
  OUT += "],\"scopes\":";
  if (LIST.empty())
    OUT += "[]";
  else
    SCOPESJSON(OUT, LIST.front());
  return OUT + '}';
}

void CLOSESESSION() {
  if (!SESSIONOPEN) return;
  CLOSEDEBUG(SESSION);
  SESSION = DEBUGSESSION();
  SESSIONOPEN = false;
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

// The debugger. kv_debugopen: korvalen-run --debug NAME with the map MAP,
// the program reading INPUT and stopped before its first instruction; 0,
// or 1 with the reason in the error slot.
EMSCRIPTEN_KEEPALIVE int kv_debugopen(const char* OBJECT, int OBJECTLENGTH, const char* MAP, int MAPLENGTH, const char* NAME,
                                      int NAMELENGTH, const char* SOURCE, int SOURCELENGTH, const char* INPUT, int INPUTLENGTH,
                                      double STEPS) {
  CLOSESESSION();
  FRESHFOLDER();
  delete SESSIONIN;
  delete SESSIONINPUTBUF;
  SESSIONINPUT.assign(INPUT, static_cast<std::size_t>(INPUTLENGTH));
  SESSIONINPUTBUF = new BYTESOURCE(SESSIONINPUT.data(), static_cast<int>(SESSIONINPUT.size()));
  SESSIONIN = new std::istream(SESSIONINPUTBUF);
  SESSIONERR.str("");
  RUNIO IO;
  IO.INPUT = SESSIONIN;
  IO.OUT = &SESSIONOUT;
  IO.ERR = &SESSIONERR;
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = static_cast<long long>(STEPS);
  std::string WHY;
  if (!OPENDEBUG(SESSION, std::string(OBJECT, static_cast<std::size_t>(OBJECTLENGTH)),
                 std::string(MAP, static_cast<std::size_t>(MAPLENGTH)), std::string(NAME, static_cast<std::size_t>(NAMELENGTH)),
                 std::string(SOURCE, static_cast<std::size_t>(SOURCELENGTH)), IO, OPTIONS, WHY)) {
    SLOTS[ERRORTEXT] = WHY;
    return 1;
  }
  SESSIONOPEN = true;
  return 0;
}

// The breakpoints, all at once: LINES, line numbers separated by blanks,
// each put at the first statement on that line or after it. The debug slot
// gets [[LINE, AT], ...], AT the line the breakpoint stands on (0: none).
EMSCRIPTEN_KEEPALIVE void kv_debugbreaks(const char* LINES, int LENGTH) {
  std::string OUT = "[";
  if (SESSIONOPEN) {
    DELETEBREAKS(SESSION);
    std::istringstream WORDS(std::string(LINES, static_cast<std::size_t>(LENGTH)));
    for (int LINE; WORDS >> LINE;) {
      const BREAKPOINT* B = BREAKLINE(SESSION, LINE);
      if (OUT.size() > 1) OUT += ',';
      OUT += '[' + std::to_string(LINE) + ',' + std::to_string(B == nullptr ? 0 : B->LINE) + ']';
    }
  }
  SLOTS[DEBUGTEXT] = OUT + ']';
}

// Runs on as MODE says (0 continue, 1 step into, 2 step over, 3 step out)
// for at most SLICE instructions (0: no bound). The stop's reason by
// number (STOPREASON); for any but the end of a slice (STOPPEDPAUSE) the
// debug slot holds the stop as JSON. The output went to the script as it came.
EMSCRIPTEN_KEEPALIVE int kv_debugresume(int MODE, double SLICE) {
  if (!SESSIONOPEN) {
    SLOTS[DEBUGTEXT] = "{\"reason\":\"end\",\"error\":\"\",\"status\":0,\"steps\":0}";
    return STOPPEDEND;
  }
  static const RESUMEMODE MODES[] = {RESUMECONTINUE, RESUMESTEP, RESUMENEXT, RESUMEFINISH};
  const RESUMEMODE M = MODE >= 0 && MODE < 4 ? MODES[MODE] : RESUMECONTINUE;
  const STOPINFO STOP = M == RESUMEFINISH && CALLDEPTH == 0 ? RESUME(SESSION, RESUMECONTINUE, static_cast<long long>(SLICE))
                                                            : RESUME(SESSION, M, static_cast<long long>(SLICE));
  if (STOP.REASON == STOPPEDPAUSE) return STOP.REASON;
  SLOTS[DEBUGTEXT] = STOPJSON(STOP);
  if (STOP.REASON == STOPPEDEND) CLOSESESSION();
  return STOP.REASON;
}

// The stop as it stands (after slices cut short by a pause). The next
// resumption starts afresh from here, not as the rest of the one paused.
EMSCRIPTEN_KEEPALIVE void kv_debugpaused() {
  PAUSED(SESSION);
  STOPINFO STOP;
  STOP.REASON = STOPPEDPAUSE;
  SLOTS[DEBUGTEXT] = SESSIONOPEN ? STOPJSON(STOP) : std::string("{\"reason\":\"end\",\"error\":\"\",\"status\":0,\"steps\":0}");
}

// The scopes frame N (0 the innermost) sees, as JSON, into the debug slot.
EMSCRIPTEN_KEEPALIVE void kv_debugframe(int N) {
  std::string OUT;
  if (SESSIONOPEN) {
    const std::vector<FRAMEVIEW> LIST = FRAMES(SESSION);
    if (N >= 0 && static_cast<std::size_t>(N) < LIST.size()) SCOPESJSON(OUT, LIST[static_cast<std::size_t>(N)]);
  }
  SLOTS[DEBUGTEXT] = OUT.empty() ? "[]" : OUT;
}

// The parts of the record or array of type TYPE at ADDRESS (a place a stop
// reported), from part FIRST, COUNT of them, as JSON values.
EMSCRIPTEN_KEEPALIVE void kv_debugparts(int TYPE, int ADDRESS, int FIRST, int COUNT) {
  std::string OUT = "[";
  if (SESSIONOPEN && TYPE >= 1 && TYPE <= static_cast<int>(SESSION.MAP.TYPES.size()) && ADDRESS >= 0 &&
      ADDRESS < static_cast<int>(MEM.size())) {
    for (const PART& P : PARTS(SESSION, PLACE{TYPE, ADDRESS}, FIRST, COUNT)) {
      if (OUT.size() > 1) OUT += ',';
      VALUEJSON(OUT, P.NAME, nullptr, P.WHERE);
    }
  }
  SLOTS[DEBUGTEXT] = OUT + ']';
}

// Ends the session: the program's files written out and closed.
EMSCRIPTEN_KEEPALIVE void kv_debugclose() { CLOSESESSION(); }

}  // extern "C"
