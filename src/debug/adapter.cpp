/*
 * Serves a debug client that speaks JSON requests, responses and events, and turns them into
 * operations on the debug session in A.S. ADAPTERHANDLE answers one message and ADAPTERRUN moves
 * the program on by one slice, so the caller has to alternate between them; both return the
 * messages to send, in order. The program starts once both launch and configurationDone have
 * succeeded, in either order. The flags LAUNCHED, RUNNING and TERMINATED decide which requests are
 * accepted. References to scopes and values are positions in A.HANDLES, and they last only until
 * the program moves or stops again.
 */
#include "debug/adapter.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "machine/state.h"

using JSON = nlohmann::json;

namespace {

// Instructions run between two looks at the requests, so that pause comes
// through while a program loops.
constexpr long long SLICE = 200'000;

// Responses, refusals and events all pass through here, so that they share one sequence. M is
// taken by value because it is stamped before it is written out.
std::string MESSAGE(ADAPTER& A, JSON M) {
  M["seq"] = A.SEQ++;
  return M.dump();
}

// REQUEST has to be an object here, since value() throws on any other kind of JSON; REFUSAL is the
// one that copes with the rest.
std::string RESPONSE(ADAPTER& A, const JSON& REQUEST, JSON BODY = JSON::object()) {
  return MESSAGE(A, {{"type", "response"},
                     {"request_seq", REQUEST.value("seq", 0)},
                     {"command", REQUEST.value("command", "")},
                     {"success", true},
                     {"body", std::move(BODY)}});
}

// REQUEST may be null, as it is for text that did not parse; the sequence number then becomes 0
// and the command empty. The reason is sent twice, as the short message and as the format of a
// structured error.
std::string REFUSAL(ADAPTER& A, const JSON& REQUEST, const std::string& WHY) {
  return MESSAGE(A, {{"type", "response"},
                     {"request_seq", REQUEST.is_object() ? REQUEST.value("seq", 0) : 0},
                     {"command", REQUEST.is_object() ? REQUEST.value("command", "") : ""},
                     {"success", false},
                     {"message", WHY},
                     {"body", {{"error", {{"id", 1}, {"format", WHY}}}}}});
}

std::string EVENT(ADAPTER& A, const std::string& NAME, JSON BODY = JSON::object()) {
  return MESSAGE(A, {{"type", "event"}, {"event", NAME}, {"body", std::move(BODY)}});
}

// Returns false and leaves TEXT alone when the file cannot be opened. An empty file gives true
// with an empty TEXT. Binary mode keeps line ends as they are in the file.
bool READWHOLE(const std::string& NAME, std::string& TEXT) {
  std::ifstream FROM(NAME, std::ios::binary);
  if (!FROM) return false;
  std::ostringstream S;
  S << FROM.rdbuf();
  TEXT = S.str();
  return true;
}

// The program's output since the last look, as an output event.
void TAKEOUTPUT(ADAPTER& A, std::vector<std::string>& OUT) {
  const std::string TEXT = A.PROGRAMOUTPUT.str();
  if (TEXT.empty()) return;
  // Emptied once copied, so that the next look does not send the same text again.
  A.PROGRAMOUTPUT.str("");
  OUT.push_back(EVENT(A, "output", {{"category", "stdout"}, {"output", TEXT}}));
}

// The session is closed before the output is taken, so that anything written while closing is
// still sent, and ahead of the exited event. Setting TERMINATED keeps a later disconnect or
// terminate from closing the session a second time.
void ENDED(ADAPTER& A, int STATUS, std::vector<std::string>& OUT) {
  CLOSEDEBUG(A.S);
  TAKEOUTPUT(A, OUT);
  OUT.push_back(EVENT(A, "exited", {{"exitCode", STATUS}}));
  OUT.push_back(EVENT(A, "terminated"));
  A.RUNNING = false;
  A.TERMINATED = true;
}

// Handles of the previous stop are dropped, because they name frames and addresses that may no
// longer exist. The pending output goes out before the stopped event, so the client shows what the
// program wrote before it shows where it stands.
void STOPPED(ADAPTER& A, const STOPINFO& STOP, std::vector<std::string>& OUT) {
  A.RUNNING = false;
  A.HANDLES.clear();
  TAKEOUTPUT(A, OUT);
  JSON BODY = {{"threadId", 1}, {"allThreadsStopped", true}};
  switch (STOP.REASON) {
    case STOPPEDBREAKPOINT:
      BODY["reason"] = "breakpoint";
      // The braces build a one-element JSON array, which is the form this member needs.
      BODY["hitBreakpointIds"] = {STOP.BREAKNUMBER};
      break;
    case STOPPEDWATCH:
      BODY["reason"] = "data breakpoint";
      // The stop carries only the watch's number, so its name is looked up here. If no watch has
      // that number, the event goes out without a description or ids.
      for (const WATCHPOINT& W : A.S.WATCHES)
        if (W.NUMBER == STOP.WATCHNUMBER) {
          BODY["description"] = W.NAME + " changed from " + STOP.OLDVALUE + " to " + STOP.NEWVALUE;
          BODY["hitBreakpointIds"] = {W.NUMBER};
        }
      break;
    case STOPPEDPAUSE: BODY["reason"] = "pause"; break;
    case STOPPEDENTRY: BODY["reason"] = "entry"; break;
    case STOPPEDERROR:
      BODY["reason"] = "exception";
      BODY["description"] = "run-time error: " + STOP.ERROR;
      BODY["text"] = STOP.ERROR;
      break;
    default: BODY["reason"] = "step"; break;
  }
  OUT.push_back(EVENT(A, "stopped", BODY));
}

// Goes on as MODE says: the run continues in slices (ADAPTERRUN).
void GO(ADAPTER& A, RESUMEMODE MODE) {
  // Nothing is executed here; the mode is only noted for ADAPTERRUN, which passes it to RESUME for
  // each slice.
  A.MODE = MODE;
  A.RUNNING = true;
  // A pause left over from an earlier run would otherwise stop this one before its first slice.
  A.PAUSEWANTED = false;
  A.HANDLES.clear();
}

// A reference is the position plus one: the first handle gets 1, and lookups subtract 1 again.
// Zero stays free because it tells the client that a value has nothing to expand.
int NEWHANDLE(ADAPTER& A, const ADAPTER::HANDLE& H) {
  A.HANDLES.push_back(H);
  return static_cast<int>(A.HANDLES.size());
}

// A value as the protocol shows it: records and arrays expandable, arrays
// by index so that long ones are paged.
JSON VARIABLE(ADAPTER& A, const std::string& NAME, PLACE WHERE) {
  JSON V = {{"name", NAME},
            {"value", VALUETEXT(A.S, WHERE)},
            {"type", TYPETEXT(A.S, WHERE.TYPE)},
            {"variablesReference", 0},
            {"memoryReference", "0x" + HEX4(WHERE.ADDRESS)}};
  // Types are numbered from 1, so type 1 is at index 0; WHERE.TYPE must lie between 1 and the size
  // of the table.
  const MAPTYPE& T = A.S.MAP.TYPES[static_cast<std::size_t>(WHERE.TYPE - 1)];
  // A record or array without parts keeps reference 0, so the client offers no expansion for it.
  if ((T.KIND == TRECORD || T.KIND == TARRAY) && PARTCOUNT(A.S, WHERE) > 0) {
    // For a handle that is a place only WHERE is read later; the two zeros for frame and scope are
    // fillers.
    V["variablesReference"] = NEWHANDLE(A, {0, 0, true, WHERE});
    if (T.KIND == TARRAY) V["indexedVariables"] = PARTCOUNT(A.S, WHERE);
    else V["namedVariables"] = PARTCOUNT(A.S, WHERE);
  }
  return V;
}

// Undoes the numbering of stackTrace, where ids are the index plus one. A missing id or one out of
// range means the first frame: with 3 frames, id 3 gives index 2 and id 4 gives index 0.
int FRAMEINDEX(const JSON& ARGS, std::size_t FRAMES) {
  const int ID = ARGS.value("frameId", 1);
  return ID >= 1 && static_cast<std::size_t>(ID) <= FRAMES ? ID - 1 : 0;
}

// The variables of a scope handle: the frame's own by kind, an enclosing
// routine's, or the globals.
std::vector<VISIBLE> SCOPEVARIABLES(const ADAPTER& A, const ADAPTER::HANDLE& H) {
  // H.WHICH is -1 for globals, 0 for locals, 1 for parameters, and 2 or more for an enclosing
  // routine. The frame list is built anew on each call, and the index is held to its last entry.
  const std::vector<FRAMEVIEW> LIST = FRAMES(A.S);
  const FRAMEVIEW& F = LIST[static_cast<std::size_t>(std::min<int>(H.FRAME, static_cast<int>(LIST.size()) - 1))];
  if (H.WHICH < 0) {
    FRAMEVIEW MAIN = F;
    // The last routine is only the fallback; the loop replaces it with the routine numbered 0,
    // which is the main program.
    MAIN.ROUTINE = static_cast<int>(A.S.MAP.ROUTINES.size()) - 1;
    for (std::size_t I = 0; I < A.S.MAP.ROUTINES.size(); ++I)
      if (A.S.MAP.ROUTINES[I].NUMBER == 0) MAIN.ROUTINE = static_cast<int>(I);
    // The globals live in the main program's frame, whose base is the display entry for level 1,
    // whatever frame was asked about.
    MAIN.BASE = F.DISPLAY[1];
    return FRAMEVARIABLES(A.S, MAIN, 0);
  }
  // WHICH 2 looks one level out and WHICH 3 two levels, while 0 and 1 stay in the frame itself.
  // Parameters are the variables of kind VVALUE or VVAR and locals are the others; an enclosing
  // routine shows both together.
  std::vector<VISIBLE> ALL = FRAMEVARIABLES(A.S, F, H.WHICH >= 2 ? H.WHICH - 1 : 0), PICKED;
  for (const VISIBLE& V : ALL)
    if (H.WHICH >= 2 || (H.WHICH == 1) == (V.KIND == VVALUE || V.KIND == VVAR)) PICKED.push_back(V);
  return PICKED;
}

// Each capability set to true needs its branch in ADAPTERHANDLE, and those set to false have none.
// The filter name "runtime" must match the text that setExceptionBreakpoints compares with.
JSON CAPABILITIES() {
  return {{"supportsConfigurationDoneRequest", true},
          {"supportsEvaluateForHovers", true},
          {"supportsTerminateRequest", true},
          {"supportsReadMemoryRequest", true},
          {"supportsSetVariable", false},
          {"supportsStepBack", true},
          {"supportsDataBreakpoints", true},
          {"supportsDisassembleRequest", false},
          {"exceptionBreakpointFilters", JSON::array({{{"filter", "runtime"}, {"label", "Run-time errors"}, {"default", true}}})}};
}

// Three bytes become four digits of six bits each. Bytes missing at the end count as zero and
// their digits are written as "=": the single byte 0x4D gives V = 0x4D0000, digits 19 and 16, and
// so "TQ==". N of 0 gives an empty text.
std::string BASE64(const std::uint8_t* P, std::size_t N) {
  static const char* const DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string TEXT;
  for (std::size_t I = 0; I < N; I += 3) {
    const unsigned V = P[I] << 16 | (I + 1 < N ? P[I + 1] << 8 : 0) | (I + 2 < N ? P[I + 2] : 0);
    TEXT += DIGITS[V >> 18 & 63];
    TEXT += DIGITS[V >> 12 & 63];
    TEXT += I + 1 < N ? DIGITS[V >> 6 & 63] : '=';
    TEXT += I + 2 < N ? DIGITS[V & 63] : '=';
  }
  return TEXT;
}

// LAUNCHED is set only after OPENDEBUG has succeeded, so every failure on the way sends a refusal
// and leaves the requests that need a launched program closed.
void LAUNCH(ADAPTER& A, const JSON& R, const JSON& ARGS, std::vector<std::string>& OUT) {
  if (A.LAUNCHED) return OUT.push_back(REFUSAL(A, R, "the program is launched already"));
  if (!ARGS.contains("program") || !ARGS["program"].is_string())
    return OUT.push_back(REFUSAL(A, R, "launch needs program, the object file"));
  const std::string NAME = ARGS["program"].get<std::string>();
  std::string OBJECT, MAPTEXT, SOURCE;
  if (!READWHOLE(NAME, OBJECT)) return OUT.push_back(REFUSAL(A, R, "cannot read " + NAME));
  if (!READWHOLE(MAPBESIDE(NAME), MAPTEXT))
    return OUT.push_back(REFUSAL(A, R, "no map " + MAPBESIDE(NAME) + " beside the object file (korvalen -g)"));
  // Both possible inputs are members of A and not locals, because the program goes on reading long
  // after this function has returned.
  std::istream* INPUT = &A.NOINPUT;
  if (ARGS.contains("input") && ARGS["input"].is_string()) {
    A.INPUTFILE.open(ARGS["input"].get<std::string>(), std::ios::binary);
    if (!A.INPUTFILE) return OUT.push_back(REFUSAL(A, R, "cannot read " + ARGS["input"].get<std::string>()));
    INPUT = &A.INPUTFILE;
  }
  A.STOPONENTRY = ARGS.value("stopOnEntry", false);
  // The source as the map names it, relative to the object file's folder.
  SOURCEMAP PEEK;
  // This early reading only serves to find the source. A malformed map is passed over here, and
  // OPENDEBUG, which gets the same text, gives its own reason in WHY when it fails.
  try {
    PEEK = READMAP(MAPTEXT);
  } catch (const MAPFORMATERROR&) {
  }
  namespace fs = std::filesystem;
  fs::path SOURCEFILE = PEEK.SOURCE;
  // A relative name that exists from the current folder is kept. Otherwise only its last part is
  // used, beside the object file: source "src/a.pas" with object "/tmp/a.obp" gives "/tmp/a.pas".
  if (!SOURCEFILE.is_absolute() && !fs::exists(SOURCEFILE)) SOURCEFILE = fs::path(NAME).parent_path() / SOURCEFILE.filename();
  std::error_code EC;
  A.SOURCEPATH = fs::absolute(SOURCEFILE, EC).lexically_normal().string();
  // The result is ignored on purpose of the flow: a source that cannot be read leaves SOURCE
  // empty, and the launch still goes on.
  READWHOLE(A.SOURCEPATH, SOURCE);
  RUNIO IO;
  IO.INPUT = INPUT;
  IO.OUT = &A.PROGRAMOUTPUT;
  IO.HOSTFILES = true;
  std::string WHY;
  if (!OPENDEBUG(A.S, OBJECT, MAPTEXT, NAME, SOURCE, IO, RUNOPTIONS(), WHY)) return OUT.push_back(REFUSAL(A, R, WHY));
  A.LAUNCHED = true;
  KEEPHISTORY();
  OUT.push_back(RESPONSE(A, R));
  // Ready for the configuration now that lines can be placed.
  OUT.push_back(EVENT(A, "initialized"));
}

// Called by whichever of launch and configurationDone comes second. With stopOnEntry the client
// gets a stopped event and no instruction is run; otherwise the run begins at the next ADAPTERRUN.
void START(ADAPTER& A, std::vector<std::string>& OUT) {
  if (A.STOPONENTRY) return STOPPED(A, STOPINFO{}, OUT);
  GO(A, RESUMECONTINUE);
}

}  // namespace

// Resuming requests only set flags here, so an answer comes back without waiting for the program
// to reach its next stop.
std::vector<std::string> ADAPTERHANDLE(ADAPTER& A, const std::string& TEXT) {
  std::vector<std::string> OUT;
  JSON R;
  try {
    R = JSON::parse(TEXT);
  } catch (const JSON::exception&) {
    OUT.push_back(REFUSAL(A, JSON(), "the message is not JSON"));
    return OUT;
  }
  if (!R.is_object() || R.value("type", "") != "request" || !R.contains("command") || !R["command"].is_string()) {
    OUT.push_back(REFUSAL(A, R.is_object() ? R : JSON(), "not a request"));
    return OUT;
  }
  const std::string COMMAND = R["command"];
  // Missing or odd arguments become an empty object, so that value() below can fall back to its
  // defaults instead of throwing.
  const JSON ARGS = R.contains("arguments") && R["arguments"].is_object() ? R["arguments"] : JSON::object();
  // Taken before the request is carried out. It is also true between launch and the start, when
  // the session is open but nothing has run yet.
  const bool STOPPEDNOW = A.LAUNCHED && !A.RUNNING && !A.TERMINATED;
  try {
    if (COMMAND == "initialize") {
      OUT.push_back(RESPONSE(A, R, CAPABILITIES()));
    } else if (COMMAND == "launch") {
      LAUNCH(A, R, ARGS, OUT);
      if (A.LAUNCHED && A.CONFIGURED) START(A, OUT);
    } else if (COMMAND == "configurationDone") {
      OUT.push_back(RESPONSE(A, R));
      A.CONFIGURED = true;
      if (A.LAUNCHED) START(A, OUT);
    } else if (COMMAND == "setBreakpoints") {
      if (!A.LAUNCHED) {
        OUT.push_back(REFUSAL(A, R, "launch comes first"));
        return OUT;
      }
      // The request carries the full list of breakpoints, so the old ones go first; otherwise a
      // removed breakpoint would stay active.
      DELETEBREAKS(A.S);
      JSON LIST = JSON::array();
      const JSON ASKED = ARGS.contains("breakpoints") && ARGS["breakpoints"].is_array() ? ARGS["breakpoints"] : JSON::array();
      for (const JSON& B : ASKED) {
        const int LINE = B.is_object() ? B.value("line", 0) : 0;
        // A missing line counts as 0 and is never looked up. The breakpoint may land on a later
        // line than the one asked for, which is why the answer reports P->LINE.
        const BREAKPOINT* P = LINE > 0 ? BREAKLINE(A.S, LINE) : nullptr;
        if (P == nullptr)
          LIST.push_back({{"verified", false}, {"line", LINE}, {"message", "no statement starts on this line or after it"}});
        else
          LIST.push_back({{"verified", true}, {"id", P->NUMBER}, {"line", P->LINE}});
      }
      OUT.push_back(RESPONSE(A, R, {{"breakpoints", LIST}}));
    } else if (COMMAND == "setExceptionBreakpoints") {
      // The filters replace the earlier choice. Without "runtime" among them a run-time error ends
      // the program instead of stopping it.
      A.ERRORSTOPS = false;
      if (ARGS.contains("filters") && ARGS["filters"].is_array())
        for (const JSON& F : ARGS["filters"]) A.ERRORSTOPS = A.ERRORSTOPS || F == "runtime";
      OUT.push_back(RESPONSE(A, R, {{"breakpoints", JSON::array()}}));
    } else if (COMMAND == "threads") {
      OUT.push_back(RESPONSE(A, R, {{"threads", JSON::array({{{"id", 1}, {"name", "program"}}})}}));
    } else if (COMMAND == "stackTrace") {
      if (!STOPPEDNOW) {
        OUT.push_back(REFUSAL(A, R, "the program is not stopped"));
        return OUT;
      }
      JSON LIST = JSON::array();
      const std::vector<FRAMEVIEW> FRAMELIST = FRAMES(A.S);
      const std::string SOURCENAME = std::filesystem::path(A.SOURCEPATH).filename().string();
      // Ids start at 1 to agree with FRAMEINDEX.
      for (std::size_t I = 0; I < FRAMELIST.size(); ++I)
        LIST.push_back({{"id", I + 1},
                        {"name", ROUTINENAME(A.S, FRAMELIST[I].ROUTINE)},
                        {"line", FRAMELIST[I].LINE},
                        {"column", 1},
                        {"instructionPointerReference", "0x" + HEX4(FRAMELIST[I].PC)},
                        {"source", {{"name", SOURCENAME}, {"path", A.SOURCEPATH}}}});
      OUT.push_back(RESPONSE(A, R, {{"stackFrames", LIST}, {"totalFrames", LIST.size()}}));
    } else if (COMMAND == "scopes") {
      if (!STOPPEDNOW) {
        OUT.push_back(REFUSAL(A, R, "the program is not stopped"));
        return OUT;
      }
      const std::vector<FRAMEVIEW> FRAMELIST = FRAMES(A.S);
      const int F = FRAMEINDEX(ARGS, FRAMELIST.size());
      const FRAMEVIEW& FRAME = FRAMELIST[static_cast<std::size_t>(F)];
      JSON LIST = JSON::array();
      // A negative routine has to be tested before it is used as an index; such a frame is treated
      // like the main program and shows only Globals.
      const bool MAIN = FRAME.ROUTINE < 0 || A.S.MAP.ROUTINES[static_cast<std::size_t>(FRAME.ROUTINE)].NUMBER == 0;
      if (!MAIN) {
        LIST.push_back({{"name", "Locals"}, {"presentationHint", "locals"}, {"expensive", false},
                        {"variablesReference", NEWHANDLE(A, {F, 0, false, {}})}});
        LIST.push_back({{"name", "Parameters"}, {"presentationHint", "arguments"}, {"expensive", false},
                        {"variablesReference", NEWHANDLE(A, {F, 1, false, {}})}});
        // Each enclosing routine's frame, out to the main program's.
        int R2 = FRAME.ROUTINE;
        // OUTER + 1 makes the first enclosing routine WHICH 2, from which SCOPEVARIABLES subtracts
        // one again. The walk ends before the main program, whose variables are the Globals scope.
        for (int OUTER = 1;; ++OUTER) {
          R2 = MAPPARENT(A.S.MAP, static_cast<std::size_t>(R2));
          if (R2 < 0 || A.S.MAP.ROUTINES[static_cast<std::size_t>(R2)].NUMBER == 0) break;
          LIST.push_back({{"name", ROUTINENAME(A.S, R2) + " (enclosing)"}, {"expensive", false},
                          {"variablesReference", NEWHANDLE(A, {F, OUTER + 1, false, {}})}});
        }
      }
      LIST.push_back({{"name", "Globals"}, {"expensive", false}, {"variablesReference", NEWHANDLE(A, {F, -1, false, {}})}});
      OUT.push_back(RESPONSE(A, R, {{"scopes", LIST}}));
    } else if (COMMAND == "variables") {
      const int REF = ARGS.value("variablesReference", 0);
      if (!STOPPEDNOW || REF < 1 || REF > static_cast<int>(A.HANDLES.size())) {
        OUT.push_back(REFUSAL(A, R, "no such variables reference"));
        return OUT;
      }
      // A copy, because VARIABLE appends to A.HANDLES while H is still in use, and a reference
      // into the list could be left dangling when it grows.
      const ADAPTER::HANDLE H = A.HANDLES[static_cast<std::size_t>(REF - 1)];
      JSON LIST = JSON::array();
      if (H.ISPLACE) {
        const int START = std::max(0, ARGS.value("start", 0));
        // A count that is missing, zero or negative becomes -1, so that PARTS is not given a page
        // length. Start 100 with count 50 asks for one page of a long array.
        const int COUNT = ARGS.value("count", 0) > 0 ? ARGS.value("count", 0) : -1;
        for (const PART& P : PARTS(A.S, H.WHERE, START, COUNT)) LIST.push_back(VARIABLE(A, P.NAME, P.WHERE));
      } else {
        for (const VISIBLE& V : SCOPEVARIABLES(A, H)) LIST.push_back(VARIABLE(A, V.NAME, V.WHERE));
      }
      OUT.push_back(RESPONSE(A, R, {{"variables", LIST}}));
    } else if (COMMAND == "evaluate") {
      if (!STOPPEDNOW) {
        OUT.push_back(REFUSAL(A, R, "the program is not stopped"));
        return OUT;
      }
      const std::vector<FRAMEVIEW> FRAMELIST = FRAMES(A.S);
      const FRAMEVIEW& FRAME = FRAMELIST[static_cast<std::size_t>(FRAMEINDEX(ARGS, FRAMELIST.size()))];
      PLACE WHERE;
      std::string WHY;
      const std::string EXPRESSION = ARGS.value("expression", "");
      if (!LOCATE(A.S, FRAME, EXPRESSION, WHERE, WHY)) {
        OUT.push_back(REFUSAL(A, R, WHY));
        return OUT;
      }
      // This may add a handle, which makes the result expandable. Existing handles are kept, so
      // references from scopes remain valid after an evaluate.
      const JSON V = VARIABLE(A, EXPRESSION, WHERE);
      OUT.push_back(RESPONSE(A, R, {{"result", V["value"]}, {"type", V["type"]}, {"variablesReference", V["variablesReference"]},
                                    {"memoryReference", V["memoryReference"]}}));
    } else if (COMMAND == "continue" || COMMAND == "next" || COMMAND == "stepIn" || COMMAND == "stepOut") {
      if (!STOPPEDNOW) {
        OUT.push_back(REFUSAL(A, R, "the program is not stopped"));
        return OUT;
      }
      // At depth 0 no call is active, so there is no return for RESUMEFINISH to wait for.
      if (COMMAND == "stepOut" && CALLDEPTH == 0) {
        OUT.push_back(REFUSAL(A, R, "the main program has no caller"));
        return OUT;
      }
      // The response is queued before the run resumes, so it reaches the client ahead of any event
      // the run causes.
      OUT.push_back(RESPONSE(A, R, COMMAND == "continue" ? JSON{{"allThreadsContinued", true}} : JSON::object()));
      GO(A, COMMAND == "continue" ? RESUMECONTINUE : COMMAND == "next" ? RESUMENEXT : COMMAND == "stepIn" ? RESUMESTEP : RESUMEFINISH);
    } else if (COMMAND == "dataBreakpointInfo") {
      // A variable of a scope or a part of a value (variablesReference and
      // name), or a designator in a frame (name alone): its dataId is its
      // address and type, good while the variable lives.
      if (!STOPPEDNOW) {
        OUT.push_back(REFUSAL(A, R, "the program is not stopped"));
        return OUT;
      }
      const std::string NAME = ARGS.value("name", "");
      const int REF = ARGS.value("variablesReference", 0);
      PLACE WHERE;
      bool FOUND = false;
      // This reason serves the lookup through a handle; LOCATE has WHY passed to it to give its
      // own.
      std::string WHY = "no variable named " + NAME + " here";
      if (REF >= 1 && REF <= static_cast<int>(A.HANDLES.size())) {
        const ADAPTER::HANDLE H = A.HANDLES[static_cast<std::size_t>(REF - 1)];
        if (H.ISPLACE) {
          for (const PART& P : PARTS(A.S, H.WHERE))
            if (P.NAME == NAME) WHERE = P.WHERE, FOUND = true;
        } else {
          for (const VISIBLE& V : SCOPEVARIABLES(A, H))
            if (V.NAME == NAME) WHERE = V.WHERE, FOUND = true;
        }
      } else {
        const std::vector<FRAMEVIEW> FRAMELIST = FRAMES(A.S);
        FOUND = LOCATE(A.S, FRAMELIST[static_cast<std::size_t>(FRAMEINDEX(ARGS, FRAMELIST.size()))], NAME, WHERE, WHY);
      }
      // The id has the form address:type:name, for example "512:3:X", and setDataBreakpoints takes
      // it apart again. A null dataId tells the client that nothing can be watched, as for a type
      // of size 0.
      if (FOUND && TYPESIZE(A.S, WHERE.TYPE) > 0)
        OUT.push_back(RESPONSE(A, R, {{"dataId", std::to_string(WHERE.ADDRESS) + ":" + std::to_string(WHERE.TYPE) + ":" + NAME},
                                      {"description", NAME},
                                      {"accessTypes", {"write"}},
                                      {"canPersist", false}}));
      else
        OUT.push_back(RESPONSE(A, R, {{"dataId", nullptr}, {"description", FOUND ? NAME + " has no value to watch" : WHY}}));
    } else if (COMMAND == "setDataBreakpoints") {
      // As with line breakpoints, the request brings the complete list and replaces what was
      // there.
      A.S.WATCHES.clear();
      JSON LIST = JSON::array();
      const JSON ASKED = ARGS.contains("breakpoints") && ARGS["breakpoints"].is_array() ? ARGS["breakpoints"] : JSON::array();
      for (const JSON& B : ASKED) {
        const std::string ID = B.is_object() ? B.value("dataId", "") : "";
        // Only the first two colons separate; whatever follows is the name. For "512:3:A[2]" ONE
        // is 3 and TWO is 5. Without a first colon the second search is skipped, since npos + 1
        // would wrap to 0 and search from the start.
        const std::size_t ONE = ID.find(':'), TWO = ONE == std::string::npos ? ONE : ID.find(':', ONE + 1);
        const WATCHPOINT* W = nullptr;
        if (A.LAUNCHED && TWO != std::string::npos) {
          try {
            // A PLACE takes the type first and the address second, the reverse of their order in
            // the id. stoi throws on text that is no number, which leaves W null and the entry
            // unverified.
            const PLACE WHERE{std::stoi(ID.substr(ONE + 1, TWO - ONE - 1)), std::stoi(ID.substr(0, ONE))};
            if (WHERE.TYPE >= 1 && WHERE.TYPE <= static_cast<int>(A.S.MAP.TYPES.size()))
              W = WATCHPLACE(A.S, ID.substr(TWO + 1), WHERE);
          } catch (const std::exception&) {
          }
        }
        if (W == nullptr)
          LIST.push_back({{"verified", false}, {"message", "not a data breakpoint of this program: " + ID}});
        else
          LIST.push_back({{"verified", true}, {"id", W->NUMBER}});
      }
      OUT.push_back(RESPONSE(A, R, {{"breakpoints", LIST}}));
    } else if (COMMAND == "stepBack" || COMMAND == "reverseContinue") {
      STOPINFO STOP;
      std::string WHY = "the program is not stopped";
      // REVERSE is reached only when the program is stopped; before that the preset reason stands,
      // and afterwards REVERSE may supply its own.
      if (!STOPPEDNOW || !REVERSE(A.S, COMMAND == "stepBack" ? RESUMESTEP : RESUMECONTINUE, STOP, WHY)) {
        OUT.push_back(REFUSAL(A, R, WHY));
        return OUT;
      }
      OUT.push_back(RESPONSE(A, R));
      // After going back, the same run-time error can be met again, and it should then stop the
      // program once more instead of ending it.
      A.FAULTSEEN = false;
      STOPPED(A, STOP, OUT);
    } else if (COMMAND == "pause") {
      OUT.push_back(RESPONSE(A, R));
      // Only a wish: ADAPTERRUN acts on it before its next slice. When nothing is running, the
      // response is all that happens.
      if (A.RUNNING) A.PAUSEWANTED = true;
    } else if (COMMAND == "readMemory") {
      // The whole memory of the machine, addressed as the program addresses it.
      const std::string REFERENCE = ARGS.value("memoryReference", "");
      long long ADDRESS = -1;
      try {
        // Base 0 accepts the "0x" form that the memory references are sent in. Text that is no
        // number, or an offset of the wrong JSON type, leaves ADDRESS at -1, which is refused
        // below.
        ADDRESS = std::stoll(REFERENCE, nullptr, 0) + ARGS.value("offset", 0);
      } catch (const std::exception&) {
      }
      const long long COUNT = std::max(0, ARGS.value("count", 0));
      if (ADDRESS < 0 || !A.LAUNCHED) {
        OUT.push_back(REFUSAL(A, R, "not a memory reference: " + REFERENCE));
        return OUT;
      }
      // The range is cut at MEMTOP and the rest is reported as unreadable. If MEMTOP were 1000,
      // address 990 with count 20 would give N = 10 and 10 unreadable bytes. An address beyond the
      // end gives N = 0 and no data.
      const long long END = std::min<long long>(ADDRESS + COUNT, MEMTOP);
      const long long N = std::max<long long>(0, END - ADDRESS);
      JSON BODY = {{"address", "0x" + HEX4(static_cast<int>(std::min<long long>(ADDRESS, 0xFFFF)))}, {"unreadableBytes", COUNT - N}};
      if (N > 0) BODY["data"] = BASE64(MEM.data() + ADDRESS, static_cast<std::size_t>(N));
      OUT.push_back(RESPONSE(A, R, BODY));
    } else if (COMMAND == "disconnect" || COMMAND == "terminate") {
      OUT.push_back(RESPONSE(A, R));
      // A program that ended by itself was already closed and announced by ENDED.
      if (!A.TERMINATED) {
        if (A.LAUNCHED) CLOSEDEBUG(A.S);
        TAKEOUTPUT(A, OUT);
        OUT.push_back(EVENT(A, "terminated"));
        A.TERMINATED = true;
      }
      A.RUNNING = false;
      // Only disconnect finishes the adapter; after terminate the client can still send requests.
      A.FINISHED = COMMAND == "disconnect";
    } else {
      OUT.push_back(REFUSAL(A, R, "unknown request " + COMMAND));
    }
  } catch (const JSON::exception& E) {
    // value() throws when a member has the wrong JSON type, for instance a text for stopOnEntry,
    // and the request is then refused.
    OUT.push_back(REFUSAL(A, R, std::string("malformed arguments: ") + E.what()));
  }
  return OUT;
}

// Has to be called repeatedly while A.RUNNING is set, with waiting messages handled in between.
// When the program is not running it returns nothing and changes nothing.
std::vector<std::string> ADAPTERRUN(ADAPTER& A) {
  std::vector<std::string> OUT;
  if (!A.RUNNING) return OUT;
  // A requested pause is reported here, between slices, and not by RESUME, so the STOPPEDPAUSE
  // tested further down can only mean that a slice is used up.
  if (A.PAUSEWANTED) {
    PAUSED(A.S);
    STOPINFO P;
    P.REASON = STOPPEDPAUSE;
    STOPPED(A, P, OUT);
    return OUT;
  }
  // RUNNING and MODE survive the end of a slice, so the next call carries on the same step or run:
  // a run of 500,000 instructions takes three calls.
  const STOPINFO STOP = RESUME(A.S, A.MODE, SLICE);
  if (STOP.REASON == STOPPEDPAUSE) {
    // A slice ended: the run goes on, with the output so far shown.
    TAKEOUTPUT(A, OUT);
    return OUT;
  }
  if (STOP.REASON == STOPPEDEND) {
    ENDED(A, STOP.STATUS, OUT);
  } else if (STOP.REASON == STOPPEDERROR) {
    TAKEOUTPUT(A, OUT);
    // The first frame is where the error happened; its line is left out of the message when it is
    // not above 0.
    const FRAMEVIEW F = FRAMES(A.S).front();
    const std::string LINE = "run-time error: " + STOP.ERROR + (F.LINE > 0 ? " at line " + std::to_string(F.LINE) : "");
    OUT.push_back(EVENT(A, "output", {{"category", "stderr"}, {"output", LINE + "\n"}}));
    // The first error stops the program so that it can be inspected. If it is resumed and fails
    // again, FAULTSEEN is set and the program ends with RUNFAILED; without the flag it would stop
    // at the error each time.
    if (A.ERRORSTOPS && !A.FAULTSEEN) {
      A.FAULTSEEN = true;
      STOPPED(A, STOP, OUT);
    } else {
      ENDED(A, RUNFAILED, OUT);
    }
  } else {
    STOPPED(A, STOP, OUT);
  }
  return OUT;
}
