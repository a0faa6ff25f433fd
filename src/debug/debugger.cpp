/*
 * Runs a compiled program under control and reads its variables through the source map. OPENDEBUG
 * has to come first: it loads image and map and fills the statement tables that breakpoints and
 * steps look up. RESUME and REVERSE move the machine and record the stop in the session. To show a
 * variable, FRAMES rebuilds the call chain, LOCATE turns a designator into a PLACE (a type and an
 * address), and VALUETEXT reads the bytes there. Registers, memory and call records belong to the
 * machine, not the session, so frames and places describe the present moment and go stale once the
 * program moves.
 */
#include "debug/debugger.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "machine/files.h"
#include "machine/state.h"

namespace {

// The routine of MAP holding code address A: the last whose entry is not
// after it. Entries are in code order, and a routine's code ends where the
// next routine's nested routines begin, which the line records bound.
int ROUTINEINDEX(const SOURCEMAP& MAP, int A) {
  // Each entry not after A replaces the one before it, so the last stands: with entries at 0, 40
  // and 90, address 60 gives index 1. An address before the first entry gives -1, which
  // ROUTINENAME shows as "?".
  int FOUND = -1;
  for (std::size_t I = 0; I < MAP.ROUTINES.size(); ++I)
    if (MAP.ROUTINES[I].ADDRESS <= A) FOUND = static_cast<int>(I);
  return FOUND;
}

// The code a routine's body spans: from its entry to the next routine's
// code. Nested routines come before their parent's entry, so the span is
// the body's alone.
int ROUTINEEND(const DEBUGSESSION& S, int I) {
  const auto& R = S.MAP.ROUTINES;
  return static_cast<std::size_t>(I) + 1 < R.size() ? R[static_cast<std::size_t>(I) + 1].ADDRESS
                                                    : static_cast<int>(S.IMAGE.CODE.size());
}

// Types are numbered from 1, one more than their index in the vector. Number 0 or one past the end
// gives nullptr, which callers must test for.
const MAPTYPE* TYPEOF(const DEBUGSESSION& S, int TYPE) {
  return TYPE >= 1 && TYPE <= static_cast<int>(S.MAP.TYPES.size()) ? &S.MAP.TYPES[static_cast<std::size_t>(TYPE - 1)]
                                                                     : nullptr;
}

// The kind beneath subranges.
const MAPTYPE* BASEOF(const DEBUGSESSION& S, int TYPE) {
  const MAPTYPE* T = TYPEOF(S, TYPE);
  // GUARD ends the walk after 64 steps, so subranges that refer to each other in a circle cannot
  // hang the debugger.
  for (int GUARD = 0; T != nullptr && T->KIND == TSUBRANGE && GUARD < 64; ++GUARD) T = TYPEOF(S, T->BASE);
  return T;
}

// The ordinal range of an index or set base type.
void BOUNDS(const DEBUGSESSION& S, int TYPE, int& MIN, int& MAX) {
  // TYPEOF and not BASEOF, because a subrange's own limits are wanted here. Integers and unknown
  // types keep the full 16-bit range; an enumeration of three names gives 0..2.
  const MAPTYPE* T = TYPEOF(S, TYPE);
  MIN = -32768;
  MAX = 32767;
  if (T == nullptr) return;
  switch (T->KIND) {
    case TSUBRANGE: MIN = T->MIN; MAX = T->MAX; break;
    case TCHAR: MIN = 0; MAX = 255; break;
    case TBOOLEAN: MIN = 0; MAX = 1; break;
    case TENUM: MIN = 0; MAX = static_cast<int>(T->NAMES.size()) - 1; break;
    default: break;
  }
}

// MEMTOP is the first address past the end, so a value may reach up to it but not cover it.
bool INMEMORY(int A, int N) { return A >= 0 && N >= 0 && A + N <= MEMTOP; }

// An ordinal value of type TYPE written as Pascal writes a constant.
std::string ORDINALTEXT(const DEBUGSESSION& S, int TYPE, int V) {
  // Going through BASEOF prints a subrange of char as characters. Values that have no constant
  // stay visible as numbers: chr(7), boolean(2), ord 9.
  const MAPTYPE* T = BASEOF(S, TYPE);
  if (T != nullptr && T->KIND == TCHAR) {
    if (V >= 32 && V < 127) return V == '\'' ? "''''" : "'" + std::string(1, static_cast<char>(V)) + "'";
    return "chr(" + std::to_string(V) + ")";
  }
  if (T != nullptr && T->KIND == TBOOLEAN) return V == 0 ? "false" : V == 1 ? "true" : "boolean(" + std::to_string(V) + ")";
  if (T != nullptr && T->KIND == TENUM) {
    if (V >= 0 && V < static_cast<int>(T->NAMES.size())) return T->NAMES[static_cast<std::size_t>(V)];
    return "ord " + std::to_string(V);
  }
  return std::to_string(V);
}

// One-byte values are read unsigned, larger ones as a word. A place outside the memory reads as 0,
// so callers that must tell the difference check INMEMORY first, as VALUETEXT does.
int ORDINALAT(const DEBUGSESSION& S, PLACE WHERE) {
  const int SIZE = TYPESIZE(S, WHERE.TYPE);
  if (!INMEMORY(WHERE.ADDRESS, SIZE)) return 0;
  return SIZE == 1 ? MEM[static_cast<std::size_t>(WHERE.ADDRESS)] : WORDAT(MEM.data(), WHERE.ADDRESS);
}

std::string LOWER(std::string TEXT) {
  for (char& C : TEXT) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return TEXT;
}

// Names count 8 characters, as in the program.
std::string NAMEKEYOF(const std::string& TEXT) { return LOWER(TEXT.substr(0, 8)); }

}  // namespace

// A subrange takes its base's size, so 1..10 of integer fills 2 bytes, and an enumeration fits one
// byte up to 256 names. Arrays and records bring their size from the map. Text counts 0, which is
// why WATCHPLACE refuses it; an unknown type counts as a word.
int TYPESIZE(const DEBUGSESSION& S, int TYPE) {
  const MAPTYPE* T = TYPEOF(S, TYPE);
  if (T == nullptr) return 2;
  switch (T->KIND) {
    case TINTEGER: case TPOINTER: return 2;
    case TCHAR: case TBOOLEAN: return 1;
    case TENUM: return T->NAMES.size() > 256 ? 2 : 1;
    case TSUBRANGE: return TYPESIZE(S, T->BASE);
    case TSET: return 8;
    case TARRAY: case TRECORD: return T->SIZE;
    case TTEXT: return 0;
  }
  return 2;
}

// Two kinds of address are in use: the PC counts from the start of memory, while the map, the
// breakpoints and the statement tables count from the start of the code, CODEBASE lower. Mixing
// them shifts every lookup.
int CODEADDRESSOF(int PC) { return PC - CODEBASE; }

int LINEAT(const DEBUGSESSION& S, int PC) { return LINEOF(S.MAP, CODEADDRESSOF(PC)); }

std::string ROUTINENAME(const DEBUGSESSION& S, int ROUTINE) {
  if (ROUTINE < 0 || ROUTINE >= static_cast<int>(S.MAP.ROUTINES.size())) return "?";
  const MAPROUTINE& R = S.MAP.ROUTINES[static_cast<std::size_t>(ROUTINE)];
  return R.NAME.empty() ? "routine " + std::to_string(R.NUMBER) : R.NAME;
}

// The checks all come before OPENRUN, so a refusal leaves WHY set and no new run opened. The
// session is cleared at the very start, which means that a failed open drops the breakpoints and
// watches it held.
bool OPENDEBUG(DEBUGSESSION& S, const std::string& OBJECT, const std::string& MAPTEXT, const std::string& NAME,
               const std::string& SOURCETEXT, const RUNIO& IO, const RUNOPTIONS& OPTIONS, std::string& WHY) {
  S = DEBUGSESSION();
  S.NAME = NAME;
  try {
    S.IMAGE = READOBJECT(OBJECT);
  } catch (const OBJFORMATERROR& E) {
    WHY = NAME + ": " + E.what();
    return false;
  }
  if (const std::string PROBLEM = LOADPROBLEM(S.IMAGE, OPTIONS.MEMORY); !PROBLEM.empty()) {
    WHY = NAME + ": " + PROBLEM;
    return false;
  }
  try {
    S.MAP = READMAP(MAPTEXT);
  } catch (const MAPFORMATERROR& E) {
    WHY = MAPBESIDE(NAME) + ": " + E.what();
    return false;
  }
  if (!MAPFITS(S.MAP, S.IMAGE)) {
    WHY = MAPBESIDE(NAME) + " was not written with " + NAME;
    return false;
  }
  // A map of version 1 has no statement records: each line's first code
  // stands for them.
  if (!S.MAP.STATEMENTS.empty())
    for (const MAPSTATEMENT& M : S.MAP.STATEMENTS) S.STATEMENTS.push_back(M.ADDRESS);
  else
    for (const MAPLINES& L : S.MAP.LINES) S.STATEMENTS.push_back(L.FROM);
  // One flag for each code address lets RESUME test for a statement by a single lookup at every
  // check. The extra entry gives the address just past the code a flag too.
  S.ISSTATEMENT.assign(S.IMAGE.CODE.size() + 1, 0);
  for (int A : S.STATEMENTS) S.ISSTATEMENT[static_cast<std::size_t>(A)] = 1;
  std::istringstream LINES(SOURCETEXT);
  for (std::string L; std::getline(LINES, L);) {
    if (!L.empty() && L.back() == '\r') L.pop_back();
    S.SOURCE.push_back(L);
  }
  S.IO = IO;
  OPENRUN(S.IMAGE, &S.MAP, IO, OPTIONS);
  return true;
}

// With ENDED set, a later RESUME returns the last stop and does not touch the closed run.
void CLOSEDEBUG(DEBUGSESSION& S) {
  CLOSERUN();
  S.ENDED = true;
}

namespace {

// An address holds one breakpoint at most; asking again returns the first with its number.
// DELETEBREAK relies on it, since it clears the address's single flag. The pointer returned leads
// into S.BREAKS and is good only until breakpoints are added or deleted.
const BREAKPOINT* ADDBREAK(DEBUGSESSION& S, int ADDRESS) {
  for (const BREAKPOINT& B : S.BREAKS)
    if (B.ADDRESS == ADDRESS) return &B;
  S.BREAKS.push_back({S.NEXTBREAK++, ADDRESS, LINEOF(S.MAP, ADDRESS)});
  // BREAKAT is empty while there are no breakpoints and gets its full size with the first one.
  if (S.BREAKAT.empty()) S.BREAKAT.assign(S.IMAGE.CODE.size() + 1, 0);
  S.BREAKAT[static_cast<std::size_t>(ADDRESS)] = 1;
  return &S.BREAKS.back();
}

}  // namespace

const BREAKPOINT* BREAKLINE(DEBUGSESSION& S, int LINE) {
  // The statement starting on the line, or the first on a later line; of
  // several, the one at the lowest address (a loop's condition comes
  // before its body's return to it).
  int BEST = -1, BESTLINE = 0;
  for (int A : S.STATEMENTS) {
    const int L = LINEOF(S.MAP, A);
    if (L < LINE) continue;
    if (BEST < 0 || L < BESTLINE || (L == BESTLINE && A < BEST)) {
      BEST = A;
      BESTLINE = L;
    }
  }
  return BEST < 0 ? nullptr : ADDBREAK(S, BEST);
}

const BREAKPOINT* BREAKROUTINE(DEBUGSESSION& S, const std::string& NAME) {
  for (std::size_t I = 0; I < S.MAP.ROUTINES.size(); ++I) {
    // Only eight characters count, in either case, so "Counter12" finds counter1. Routines without
    // a name are passed over.
    if (NAMEKEYOF(S.MAP.ROUTINES[I].NAME) != NAMEKEYOF(NAME) || S.MAP.ROUTINES[I].NAME.empty()) continue;
    const int FROM = S.MAP.ROUTINES[I].ADDRESS, TO = ROUTINEEND(S, static_cast<int>(I));
    // The binary search needs S.STATEMENTS in ascending order of address. If no statement starts
    // within the routine's span, the breakpoint goes on its entry.
    const auto IT = std::lower_bound(S.STATEMENTS.begin(), S.STATEMENTS.end(), FROM);
    return ADDBREAK(S, IT != S.STATEMENTS.end() && *IT < TO ? *IT : FROM);
  }
  return nullptr;
}

// Takes a code address, not a PC, and it need not start a statement. The range check keeps the
// index into BREAKAT valid.
const BREAKPOINT* BREAKADDRESS(DEBUGSESSION& S, int ADDRESS) {
  if (ADDRESS < 0 || ADDRESS >= static_cast<int>(S.IMAGE.CODE.size())) return nullptr;
  return ADDBREAK(S, ADDRESS);
}

bool DELETEBREAK(DEBUGSESSION& S, int NUMBER) {
  const auto IT = std::find_if(S.BREAKS.begin(), S.BREAKS.end(), [&](const BREAKPOINT& B) { return B.NUMBER == NUMBER; });
  if (IT == S.BREAKS.end()) return false;
  // The flag goes first, because IT can no longer be used after the erase.
  S.BREAKAT[static_cast<std::size_t>(IT->ADDRESS)] = 0;
  S.BREAKS.erase(IT);
  if (S.BREAKS.empty()) S.BREAKAT.clear();
  return true;
}

void DELETEBREAKS(DEBUGSESSION& S) {
  S.BREAKS.clear();
  S.BREAKAT.clear();
}

// RESUMERUN executes until a flagged breakpoint, a true answer from DONE, a fault, the end or the
// end of the slice; the rest translates that into a STOPINFO. Breakpoints count in every mode, so
// a step or finish can end early on one.
STOPINFO RESUME(DEBUGSESSION& S, RESUMEMODE MODE, long long SLICE) {
  if (S.ENDED) return S.LAST;
  S.STARTED = true;
  // After a mere slice the same step is still under way, so its starting depth and line are kept.
  // A next begun at depth 0 and cut off inside a call at depth 1 still waits for depth 0; taking
  // the depth afresh would stop it in the callee.
  if (!S.SLICED) {
    S.STEPDEPTH = CALLDEPTH;
    S.STEPLINE = LINEAT(S, REG.PC);
  }
  const int DEPTH = S.STEPDEPTH, STARTLINE = S.STEPLINE;
  STOPINFO INFO;
  const auto ATSTATEMENT = [&] {
    const int A = REG.PC - CODEBASE;
    return A >= 0 && A < static_cast<int>(S.ISSTATEMENT.size()) && S.ISSTATEMENT[static_cast<std::size_t>(A)] != 0;
  };
  // Compares each watch's kept bytes with the memory and reports the first that differs. Another
  // changed by the same instruction keeps its old bytes and is found at the next check.
  const auto WATCHED = [&] {
    for (WATCHPOINT& W : S.WATCHES) {
      if (std::equal(W.BYTES.begin(), W.BYTES.end(), MEM.begin() + W.WHERE.ADDRESS)) continue;
      INFO.WATCHNUMBER = W.NUMBER;
      // The old text from the bytes kept: put them back for a moment.
      std::vector<std::uint8_t> NOW(MEM.begin() + W.WHERE.ADDRESS, MEM.begin() + W.WHERE.ADDRESS + static_cast<long>(W.BYTES.size()));
      // VALUETEXT reads only from MEM, hence the swap; the new bytes must be back before the
      // program goes on.
      std::copy(W.BYTES.begin(), W.BYTES.end(), MEM.begin() + W.WHERE.ADDRESS);
      INFO.OLDVALUE = VALUETEXT(S, W.WHERE);
      std::copy(NOW.begin(), NOW.end(), MEM.begin() + W.WHERE.ADDRESS);
      INFO.NEWVALUE = VALUETEXT(S, W.WHERE);
      // Without taking over the new bytes, one change would stop the program again at every later
      // check.
      W.BYTES = NOW;
      return true;
    }
    return false;
  };
  bool BYWATCH = false;
  const std::function<bool()> DONE = [&] {
    // Watches are tested before the mode, so a change that coincides with the end of a step is
    // reported as a watch.
    if (!S.WATCHES.empty() && WATCHED()) return BYWATCH = true;
    switch (MODE) {
      case RESUMECONTINUE: return false;
      case RESUMEINSTRUCTION: return true;
      // A step ends at a statement on another line, or in another frame:
      // the first statement of a routine called, or right after the
      // return from this one.
      case RESUMESTEP:
        return CALLDEPTH < DEPTH || (ATSTATEMENT() && (CALLDEPTH > DEPTH || LINEAT(S, REG.PC) != STARTLINE));
      // Deeper frames are ignored, so a recursive call runs through even when it reaches other
      // lines of the same routine.
      case RESUMENEXT: return CALLDEPTH < DEPTH || (CALLDEPTH == DEPTH && ATSTATEMENT() && LINEAT(S, REG.PC) != STARTLINE);
      case RESUMEFINISH: return CALLDEPTH < DEPTH;
    }
    return false;
  };
  // A plain continue without watches has nothing to test, and passing no function spares the calls
  // to DONE.
  const MACHINESTOP STOP = RESUMERUN(S.BREAKAT, MODE == RESUMECONTINUE && S.WATCHES.empty() ? nullptr : DONE, SLICE);
  FLUSHSTANDARDOUTPUT();
  S.SLICED = STOP.KIND == STOPSLICE;
  switch (STOP.KIND) {
    case STOPBREAK: {
      INFO.REASON = STOPPEDBREAKPOINT;
      // The machine reports a memory address, breakpoints hold code addresses, hence the
      // subtraction.
      for (const BREAKPOINT& B : S.BREAKS)
        if (B.ADDRESS == STOP.ADDRESS - CODEBASE) INFO.BREAKNUMBER = B.NUMBER;
      break;
    }
    case STOPSTEP: INFO.REASON = BYWATCH ? STOPPEDWATCH : STOPPEDSTEP; break;
    case STOPSLICE: INFO.REASON = STOPPEDPAUSE; break;
    case STOPFAULT:
      // The session counts as ended, yet registers and call records can still be read: REPORTSTOP
      // shows where the fault happened.
      INFO.REASON = STOPPEDERROR;
      INFO.ERROR = STOP.WHAT;
      INFO.STATUS = RUNFAILED;
      S.ENDED = true;
      break;
    case STOPENDED:
      INFO.REASON = STOPPEDEND;
      INFO.STATUS = RUNENDED;
      S.ENDED = true;
      break;
  }
  // Kept for a RESUME after the end and for the status COMMANDLOOP returns.
  S.LAST = INFO;
  return INFO;
}

// Goes back by step count: FINDBEFORE looks for an earlier moment that meets the test, and
// REWINDTO returns the machine to it. If rewinding is not possible, WHY tells the reason and
// nothing is changed.
bool REVERSE(DEBUGSESSION& S, RESUMEMODE MODE, STOPINFO& STOP, std::string& WHY) {
  if (!REWINDABLE(WHY)) return false;
  const long long NOW = RUNSTEPS();
  // Taken before the search, because the test compares them with the live registers.
  const int DEPTH = CALLDEPTH, LINE = LINEAT(S, REG.PC);
  const auto ATSTATEMENT = [&] {
    const int A = REG.PC - CODEBASE;
    return A >= 0 && A < static_cast<int>(S.ISSTATEMENT.size()) && S.ISSTATEMENT[static_cast<std::size_t>(A)] != 0;
  };
  const auto ATBREAK = [&] {
    const int A = REG.PC - CODEBASE;
    return A >= 0 && A < static_cast<int>(S.BREAKAT.size()) && S.BREAKAT[static_cast<std::size_t>(A)] != 0;
  };
  // Going back with continue looks for a breakpoint; any other mode looks for a statement on
  // another line of this frame, or one in a caller, and passes over deeper calls.
  const long long AT = MODE == RESUMECONTINUE
                           ? FINDBEFORE(NOW, ATBREAK)
                           : FINDBEFORE(NOW, [&] {
                               return CALLDEPTH <= DEPTH && ATSTATEMENT() && (CALLDEPTH < DEPTH || LINEAT(S, REG.PC) != LINE);
                             });
  // A negative result means no such moment was found; the program then goes back to step 0 and the
  // stop is reported as the entry.
  REWINDTO(std::max(0LL, AT));
  STOP = STOPINFO();
  STOP.REASON = AT < 0 ? STOPPEDENTRY : MODE == RESUMECONTINUE ? STOPPEDBREAKPOINT : STOPPEDSTEP;
  for (const BREAKPOINT& B : S.BREAKS)
    if (STOP.REASON == STOPPEDBREAKPOINT && B.ADDRESS == REG.PC - CODEBASE) STOP.BREAKNUMBER = B.NUMBER;
  // The watches see the values of the moment gone back to.
  for (WATCHPOINT& W : S.WATCHES)
    std::copy(MEM.begin() + W.WHERE.ADDRESS, MEM.begin() + W.WHERE.ADDRESS + static_cast<long>(W.BYTES.size()), W.BYTES.begin());
  // A program that had ended or failed can run again from here. Clearing SLICED makes the next
  // step take its starting depth and line from the new position.
  S.ENDED = false;
  S.SLICED = false;
  S.LAST = STOP;
  return true;
}

// Lists the frames from the innermost outwards, the main program last, so a call depth of 2 gives
// three. F is carried from round to round, each one undoing a single call.
std::vector<FRAMEVIEW> FRAMES(const DEBUGSESSION& S) {
  std::vector<FRAMEVIEW> LIST;
  FRAMEVIEW F;
  F.PC = REG.PC;
  F.BASE = REG.BASE;
  F.LEVEL = REG.LEVEL;
  F.DISPLAY = LEVELBASE;
  for (int K = CALLDEPTH;; --K) {
    F.ROUTINE = ROUTINEINDEX(S.MAP, CODEADDRESSOF(F.PC));
    F.LINE = LINEAT(S, F.PC);
    LIST.push_back(F);
    if (K == 0) break;
    // The caller's frame: its registers from the call record, its display
    // with the entry the callee's frame replaced put back.
    const CALLRECORD& C = CALLS[static_cast<std::size_t>(K - 1)];
    // F.LEVEL must still be the callee's here, so the display is restored before the level is
    // replaced below.
    F.DISPLAY[static_cast<std::size_t>(F.LEVEL)] = C.SAVED;
    // The return address may already belong to the next line; the call instruction gives the line
    // the call was made from.
    F.PC = RETURNADDRESS(C) - 2;  // the call instruction, CUP or CUPS
    F.BASE = C.BASE;
    F.LEVEL = C.LEVEL;
  }
  return LIST;
}

// OUTER counts outwards through the nesting of routines in the source, not through their callers.
// The frame's own variables lie at its BASE, those of an enclosing routine at the display entry
// for its level. Going past the outermost routine gives an empty list.
std::vector<VISIBLE> FRAMEVARIABLES(const DEBUGSESSION& S, const FRAMEVIEW& FRAME, int OUTER) {
  std::vector<VISIBLE> LIST;
  int R = FRAME.ROUTINE;
  for (int K = 0; K < OUTER && R >= 0; ++K) R = MAPPARENT(S.MAP, static_cast<std::size_t>(R));
  if (R < 0) return LIST;
  const MAPROUTINE& ROUTINE = S.MAP.ROUTINES[static_cast<std::size_t>(R)];
  if (ROUTINE.LEVEL < 1 || ROUTINE.LEVEL >= DISPLAYSIZE) return LIST;
  const int BASE = OUTER == 0 ? FRAME.BASE : FRAME.DISPLAY[static_cast<std::size_t>(ROUTINE.LEVEL)];
  for (const MAPVAR& V : S.MAP.VARS) {
    if (V.ROUTINE != ROUTINE.NUMBER) continue;
    // Variables lie below the base: with base 1000 and displacement 4 the address is 996.
    PLACE WHERE{V.TYPE, BASE - V.DISPLACEMENT};
    // A var parameter's slot holds the variable's address.
    if (V.KIND == VVAR) WHERE.ADDRESS = INMEMORY(WHERE.ADDRESS, 2) ? ADDRESSAT(MEM.data(), WHERE.ADDRESS) : 0;
    LIST.push_back({V.NAME, V.KIND, R, WHERE});
  }
  return LIST;
}

namespace {

// The designator's reader: NAME { [ index {, index} ] | . NAME | ^ }.
struct DESIGNATOR {
  const DEBUGSESSION& S;
  const FRAMEVIEW& FRAME;
  const std::string& TEXT;
  // The next character to read; whatever lies before it has been accepted.
  std::size_t AT = 0;
  std::string WHY;

  void BLANKS() {
    while (AT < TEXT.size() && std::isspace(static_cast<unsigned char>(TEXT[AT]))) ++AT;
  }
  // Keeps the first reason given and returns false, so a reader can fail in one return statement.
  bool FAIL(const std::string& W) {
    if (WHY.empty()) WHY = W;
    return false;
  }
  bool NAME(std::string& N) {
    BLANKS();
    const std::size_t START = AT;
    if (AT < TEXT.size() && std::isalpha(static_cast<unsigned char>(TEXT[AT])))
      while (AT < TEXT.size() && std::isalnum(static_cast<unsigned char>(TEXT[AT]))) ++AT;
    N = TEXT.substr(START, AT - START);
    return !N.empty();
  }
  // A variable visible in the frame, innermost scope first.
  bool VARIABLE(const std::string& N, PLACE& WHERE) {
    // An empty list from FRAMEVARIABLES could also mean a scope without variables, so the parents
    // are walked here to learn when the scopes run out.
    for (int OUTER = 0;; ++OUTER) {
      int R = FRAME.ROUTINE;
      for (int K = 0; K < OUTER && R >= 0; ++K) R = MAPPARENT(S.MAP, static_cast<std::size_t>(R));
      if (R < 0) return false;
      for (const VISIBLE& V : FRAMEVARIABLES(S, FRAME, OUTER))
        if (NAMEKEYOF(V.NAME) == NAMEKEYOF(N)) {
          WHERE = V.WHERE;
          return true;
        }
    }
  }
  // An index: a number, a character constant, an enumeration constant or
  // an ordinal variable's value.
  bool INDEX(int& V) {
    BLANKS();
    if (AT < TEXT.size() && (std::isdigit(static_cast<unsigned char>(TEXT[AT])) || TEXT[AT] == '-')) {
      const std::size_t START = AT++;
      while (AT < TEXT.size() && std::isdigit(static_cast<unsigned char>(TEXT[AT]))) ++AT;
      const std::string DIGITS = TEXT.substr(START, AT - START);
      // Seven characters at most, sign included, keep std::stoi in range.
      if (DIGITS == "-" || DIGITS.size() > 7) return FAIL("'" + DIGITS + "' is not an index");
      V = std::stoi(DIGITS);
      return true;
    }
    if (AT + 2 < TEXT.size() && TEXT[AT] == '\'' && TEXT[AT + 2] == '\'') {
      V = static_cast<unsigned char>(TEXT[AT + 1]);
      AT += 3;
      return true;
    }
    std::string N;
    if (!NAME(N)) return FAIL("an index must be a name or a constant");
    for (const MAPTYPE& T : S.MAP.TYPES)
      if (T.KIND == TENUM)
        for (std::size_t K = 0; K < T.NAMES.size(); ++K)
          if (NAMEKEYOF(T.NAMES[K]) == NAMEKEYOF(N)) {
            V = static_cast<int>(K);
            return true;
          }
    if (LOWER(N) == "false" || LOWER(N) == "true") {
      V = LOWER(N) == "true";
      return true;
    }
    PLACE WHERE;
    if (!VARIABLE(N, WHERE)) return FAIL("no variable named " + N + " here");
    const MAPTYPE* T = BASEOF(S, WHERE.TYPE);
    if (T == nullptr || T->KIND == TARRAY || T->KIND == TRECORD || T->KIND == TSET || T->KIND == TTEXT ||
        T->KIND == TPOINTER)
      return FAIL(N + " is not of an ordinal type");
    V = ORDINALAT(S, WHERE);
    return true;
  }
  // WHERE moves on with each selector. Take a at 500, an array [1..10] of records of 4 bytes with
  // field v at offset 2: a[3] gives 500 + (3 - 1) * 4 = 508, and a[3].v gives 510. On failure
  // WHERE may be left at a part along the way, so it counts only when the result is true.
  bool READ(PLACE& WHERE) {
    std::string N;
    if (!NAME(N)) return FAIL("a name was expected");
    if (!VARIABLE(N, WHERE)) return FAIL("no variable named " + N + " here");
    for (;;) {
      BLANKS();
      if (AT >= TEXT.size()) return true;
      const MAPTYPE* T = TYPEOF(S, WHERE.TYPE);
      const char C = TEXT[AT++];
      if (C == '[') {
        // a[2, 3] reads as a[2][3]: each index goes one array deeper, so the type is fetched
        // afresh. The ++AT in the condition steps over the comma.
        do {
          T = TYPEOF(S, WHERE.TYPE);
          if (T == nullptr || T->KIND != TARRAY) return FAIL("only an array takes an index");
          int V;
          if (!INDEX(V)) return false;
          int MIN, MAX;
          BOUNDS(S, T->BASE, MIN, MAX);
          // Checked before the address is formed, so an index out of range cannot show a
          // neighbouring variable as an element.
          if (V < MIN || V > MAX)
            return FAIL("index " + ORDINALTEXT(S, T->BASE, V) + " outside " + ORDINALTEXT(S, T->BASE, MIN) + ".." +
                        ORDINALTEXT(S, T->BASE, MAX));
          WHERE = {T->ELEMENT, WHERE.ADDRESS + (V - MIN) * TYPESIZE(S, T->ELEMENT)};
          BLANKS();
        } while (AT < TEXT.size() && TEXT[AT] == ',' && ++AT);
        if (AT >= TEXT.size() || TEXT[AT++] != ']') return FAIL("']' expected");
      } else if (C == '.') {
        if (T == nullptr || T->KIND != TRECORD) return FAIL("only a record has fields");
        if (!NAME(N)) return FAIL("a field name was expected");
        const auto F = std::find_if(T->FIELDS.begin(), T->FIELDS.end(),
                                    [&](const MAPFIELD& F) { return NAMEKEYOF(F.NAME) == NAMEKEYOF(N); });
        if (F == T->FIELDS.end()) return FAIL("no field named " + N);
        WHERE = {F->TYPE, WHERE.ADDRESS + F->OFFSET};
      } else if (C == '^') {
        if (T == nullptr || T->KIND != TPOINTER) return FAIL("only a pointer takes ^");
        const int A = INMEMORY(WHERE.ADDRESS, 2) ? ADDRESSAT(MEM.data(), WHERE.ADDRESS) : 0;
        // No pointer target lies below CODEBASE, so smaller values, 0 among them, are reported as
        // nil.
        if (A < CODEBASE) return FAIL("nil pointer dereference");
        // At least one byte is asked for, so that a target whose type has size 0 is checked as
        // well.
        if (!READABLE(A, std::max(1, TYPESIZE(S, T->BASE)), HEAPTOP, REG.SP))
          return FAIL("dereference of address " + HEX4(A) + " outside the allocated memory");
        WHERE = {T->BASE, A};
      } else {
        return FAIL("'" + std::string(1, C) + "' cannot follow a variable");
      }
    }
  }
};

// A byte that cannot be printed closes the string, appears as its number and opens it again: a, b,
// line feed, c gives 'ab'#10'c'. A quote is doubled.
std::string QUOTED(const std::uint8_t* P, int N) {
  std::string TEXT = "'";
  for (int I = 0; I < N; ++I) {
    if (P[I] == '\'') TEXT += "''";
    else if (P[I] >= 32 && P[I] < 127) TEXT += static_cast<char>(P[I]);
    else TEXT += "'#" + std::to_string(P[I]) + "'";
  }
  return TEXT + "'";
}

}  // namespace

bool LOCATE(const DEBUGSESSION& S, const FRAMEVIEW& FRAME, const std::string& TEXT, PLACE& WHERE, std::string& WHY) {
  DESIGNATOR D{S, FRAME, TEXT, 0, {}};
  if (S.MAP.VERSION < 2) {
    WHY = "the map names no variables: compile with a newer korvalen -g";
    return false;
  }
  if (!D.READ(WHERE)) {
    WHY = D.WHY;
    return false;
  }
  return true;
}

// Bounds are inclusive, so -2..2 counts 5. Anything but a record or an array has no parts.
int PARTCOUNT(const DEBUGSESSION& S, PLACE WHERE) {
  const MAPTYPE* T = TYPEOF(S, WHERE.TYPE);
  if (T == nullptr) return 0;
  if (T->KIND == TRECORD) return static_cast<int>(T->FIELDS.size());
  if (T->KIND != TARRAY) return 0;
  int MIN, MAX;
  BOUNDS(S, T->BASE, MIN, MAX);
  return std::max(0, MAX - MIN + 1);
}

// FIRST is a position from 0, not an index value: for an array [5..9], FIRST 1 and COUNT 2 give
// [6] and [7]. A negative COUNT takes all from FIRST on.
std::vector<PART> PARTS(const DEBUGSESSION& S, PLACE WHERE, int FIRST, int COUNT) {
  std::vector<PART> LIST;
  const MAPTYPE* T = TYPEOF(S, WHERE.TYPE);
  const int TOTAL = PARTCOUNT(S, WHERE);
  const int LAST = COUNT < 0 ? TOTAL : std::min(TOTAL, FIRST + COUNT);
  if (T == nullptr) return LIST;
  if (T->KIND == TRECORD) {
    for (int I = FIRST; I < LAST; ++I) {
      const MAPFIELD& F = T->FIELDS[static_cast<std::size_t>(I)];
      LIST.push_back({F.NAME, {F.TYPE, WHERE.ADDRESS + F.OFFSET}});
    }
  } else if (T->KIND == TARRAY) {
    int MIN, MAX;
    BOUNDS(S, T->BASE, MIN, MAX);
    const int SIZE = TYPESIZE(S, T->ELEMENT);
    for (int I = FIRST; I < LAST; ++I)
      LIST.push_back({"[" + ORDINALTEXT(S, T->BASE, MIN + I) + "]", {T->ELEMENT, WHERE.ADDRESS + I * SIZE}});
  }
  return LIST;
}

// Arrays and records call back here for each part. Pointers are shown as addresses and not
// followed, so a linked list that leads back to itself does not recurse.
std::string VALUETEXT(const DEBUGSESSION& S, PLACE WHERE) {
  const MAPTYPE* T = TYPEOF(S, WHERE.TYPE);
  const int SIZE = TYPESIZE(S, WHERE.TYPE);
  if (T == nullptr) return "?";
  if (!INMEMORY(WHERE.ADDRESS, SIZE)) return "<address " + std::to_string(WHERE.ADDRESS) + " outside the memory>";
  const std::uint8_t* P = MEM.data() + WHERE.ADDRESS;
  switch (T->KIND) {
    case TTEXT: return "<text file>";
    case TPOINTER: {
      const int A = ADDRESSAT(MEM.data(), WHERE.ADDRESS);
      return A == 0 ? "nil" : "^" + HEX4(A);
    }
    case TSET: {
      const std::uint64_t BITS = SETAT(MEM.data(), WHERE.ADDRESS);
      std::string TEXT = "[";
      // Element E is bit E: a set with bits 1 and 3 on prints elements 1 and 3. A text longer than
      // its opening bracket already has an element, so a comma is due.
      for (int E = 0; E <= SETMAXELEMENT; ++E)
        if ((BITS >> E & 1) != 0) TEXT += (TEXT.size() > 1 ? ", " : "") + ORDINALTEXT(S, T->BASE, E);
      return TEXT + "]";
    }
    case TARRAY: {
      const MAPTYPE* E = BASEOF(S, T->ELEMENT);
      const int COUNT = PARTCOUNT(S, WHERE);
      if (E != nullptr && E->KIND == TCHAR && TYPESIZE(S, T->ELEMENT) == 1) return QUOTED(P, COUNT);
      std::string TEXT = "(";
      // At most LONGARRAY elements are written out; the rest are only counted.
      for (const PART& PART : PARTS(S, WHERE, 0, LONGARRAY)) TEXT += (TEXT.size() > 1 ? ", " : "") + VALUETEXT(S, PART.WHERE);
      if (COUNT > LONGARRAY) TEXT += ", ... " + std::to_string(COUNT - LONGARRAY) + " more";
      return TEXT + ")";
    }
    case TRECORD: {
      std::string TEXT = "(";
      for (const PART& PART : PARTS(S, WHERE))
        TEXT += (TEXT.size() > 1 ? ", " : "") + PART.NAME + " = " + VALUETEXT(S, PART.WHERE);
      return TEXT + ")";
    }
    default: return ORDINALTEXT(S, WHERE.TYPE, ORDINALAT(S, WHERE));
  }
}

// Spells out nested types but writes a record as the bare word, so a record holding a pointer to
// its own type comes to an end.
std::string TYPETEXT(const DEBUGSESSION& S, int TYPE) {
  const MAPTYPE* T = TYPEOF(S, TYPE);
  if (T == nullptr) return "?";
  switch (T->KIND) {
    case TINTEGER: return "integer";
    case TCHAR: return "char";
    case TBOOLEAN: return "boolean";
    case TTEXT: return "text";
    case TENUM: {
      std::string TEXT = "(";
      for (const std::string& N : T->NAMES) TEXT += (TEXT.size() > 1 ? ", " : "") + N;
      return TEXT + ")";
    }
    case TSUBRANGE: return ORDINALTEXT(S, T->BASE, T->MIN) + ".." + ORDINALTEXT(S, T->BASE, T->MAX);
    case TARRAY: return "array [" + TYPETEXT(S, T->BASE) + "] of " + TYPETEXT(S, T->ELEMENT);
    case TRECORD: return "record";
    case TSET: return "set of " + TYPETEXT(S, T->BASE);
    case TPOINTER: {
      const MAPTYPE* TARGET = TYPEOF(S, T->BASE);
      return TARGET != nullptr && TARGET->KIND == TRECORD ? "^record" : "^" + TYPETEXT(S, T->BASE);
    }
  }
  return "?";
}

// The designator is resolved once, now: a watch on a[i] set while i is 3 stays on a[3] when i
// changes.
const WATCHPOINT* ADDWATCH(DEBUGSESSION& S, const FRAMEVIEW& FRAME, const std::string& TEXT, std::string& WHY) {
  PLACE WHERE;
  if (!LOCATE(S, FRAME, TEXT, WHERE, WHY)) return nullptr;
  const WATCHPOINT* W = WATCHPLACE(S, TEXT, WHERE);
  if (W == nullptr) WHY = TEXT + " has no value to watch";
  return W;
}

// Keeps a copy of the present bytes for RESUME to compare with. A place of size 0 is refused, as
// no bytes could ever differ. The pointer returned is good until another watch is added.
const WATCHPOINT* WATCHPLACE(DEBUGSESSION& S, const std::string& NAME, PLACE WHERE) {
  const int SIZE = TYPESIZE(S, WHERE.TYPE);
  if (SIZE <= 0 || !INMEMORY(WHERE.ADDRESS, SIZE)) return nullptr;
  S.WATCHES.push_back({S.NEXTWATCH++, NAME, WHERE,
                       std::vector<std::uint8_t>(MEM.begin() + WHERE.ADDRESS, MEM.begin() + WHERE.ADDRESS + SIZE)});
  return &S.WATCHES.back();
}
