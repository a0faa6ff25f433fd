// The debugger: one program run that stops and resumes (machine/session.h),
// seen in source terms through its map: breakpoints on lines and routines,
// stepping by statement, the chain of calls, and variables by name with
// their values written as Pascal writes them. In-process and plain: one
// DEBUGSESSION per run, as many runs one after another as wanted (the
// machine is one per process: one session at a time). Both the
// command-line debugger (commands.h) and the adapter (korvalen-dap) drive it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/session.h"
#include "machine/state.h"
#include "objfile/objreader.h"
#include "objfile/srcmap.h"

struct BREAKPOINT {
  int NUMBER;
  int ADDRESS;  // code address: a statement start
  int LINE;     // the line of that statement
};

// A variable or a part of one: its type in the map and its machine address.
struct PLACE {
  int TYPE = 0;
  int ADDRESS = 0;
};

struct WATCHPOINT {
  int NUMBER;
  std::string NAME;
  PLACE WHERE;
  std::vector<std::uint8_t> BYTES;  // the value last seen
};

// One frame of the chain of calls, innermost first.
struct FRAMEVIEW {
  int ROUTINE = -1;  // index into MAP.ROUTINES, -1 without one
  int PC = 0;        // machine address: the next instruction, or a caller's call
  int BASE = 0;
  int LEVEL = 1;
  std::array<int, DISPLAYSIZE> DISPLAY{};  // frame bases by static level, as this frame sees them
  int LINE = 0;
};

enum RESUMEMODE { RESUMECONTINUE, RESUMESTEP, RESUMENEXT, RESUMEFINISH, RESUMEINSTRUCTION };

enum STOPREASON { STOPPEDENTRY, STOPPEDBREAKPOINT, STOPPEDSTEP, STOPPEDWATCH, STOPPEDPAUSE, STOPPEDERROR, STOPPEDEND };

struct STOPINFO {
  STOPREASON REASON = STOPPEDENTRY;
  int BREAKNUMBER = 0;   // STOPPEDBREAKPOINT
  int WATCHNUMBER = 0;   // STOPPEDWATCH: which, and its values before and now
  std::string OLDVALUE, NEWVALUE;
  std::string ERROR;     // STOPPEDERROR: the run-time error's words
  int STATUS = RUNENDED; // STOPPEDEND (and STOPPEDERROR: RUNFAILED)
};

struct DEBUGSESSION {
  OBJIMAGE IMAGE;
  SOURCEMAP MAP;
  std::string NAME;                  // of the object file
  std::vector<std::string> SOURCE;   // the source's lines, when it was found
  std::vector<int> STATEMENTS;       // code addresses where statements start
  std::vector<std::uint8_t> ISSTATEMENT;  // by code address
  std::vector<BREAKPOINT> BREAKS;
  std::vector<std::uint8_t> BREAKAT;      // by code address; empty with no breakpoint
  std::vector<WATCHPOINT> WATCHES;
  int NEXTBREAK = 1;
  int NEXTWATCH = 1;
  bool STARTED = false;  // the program has run an instruction
  bool ENDED = false;    // it has ended or failed: it stays stopped
  STOPINFO LAST;
  RUNIO IO;
  // A resumption cut by its slice goes on from where the step began.
  bool SLICED = false;
  int STEPDEPTH = 0, STEPLINE = 0;
};

// Reads the object file (text OBJECT, named NAME) and its map and loads the
// program, stopped before its first instruction. The map must have been
// written with the object file; SOURCETEXT, when not empty, is the source
// for list. False with the reason in WHY.
bool OPENDEBUG(DEBUGSESSION& S, const std::string& OBJECT, const std::string& MAPTEXT, const std::string& NAME,
               const std::string& SOURCETEXT, const RUNIO& IO, const RUNOPTIONS& OPTIONS, std::string& WHY);
// Ends the run: the program's files written out and closed.
void CLOSEDEBUG(DEBUGSESSION& S);

// A breakpoint at the first statement that starts on LINE or after it
// (within the routine holding the line); nullptr when none does.
const BREAKPOINT* BREAKLINE(DEBUGSESSION& S, int LINE);
// A breakpoint at the first statement of the routine named NAME.
const BREAKPOINT* BREAKROUTINE(DEBUGSESSION& S, const std::string& NAME);
// A breakpoint at code address ADDRESS (an instruction's start).
const BREAKPOINT* BREAKADDRESS(DEBUGSESSION& S, int ADDRESS);
bool DELETEBREAK(DEBUGSESSION& S, int NUMBER);
void DELETEBREAKS(DEBUGSESSION& S);

// Runs on as MODE says, until a stop; SLICE (0: none) bounds the
// instructions, ending in STOPPEDPAUSE when they have run. The next RESUME
// goes on with the same step, unless PAUSED ends it where the program stands.
STOPINFO RESUME(DEBUGSESSION& S, RESUMEMODE MODE, long long SLICE = 0);
// A resumption cut short by its slice is paused for good: the next starts
// afresh, its step from the line and frame the program stands in.
inline void PAUSED(DEBUGSESSION& S) { S.SLICED = false; }

// Going back (with a history kept: KEEPHISTORY after OPENDEBUG), the
// reverse of next: RESUMESTEP to the last statement start before this stop
// on another line of this frame (calls passed over), or in a caller (from
// a routine's first statement, its call); RESUMECONTINUE to the last
// breakpoint passed, or to the start (STOPPEDENTRY). False with the reason
// in WHY when the run cannot be taken back.
bool REVERSE(DEBUGSESSION& S, RESUMEMODE MODE, STOPINFO& STOP, std::string& WHY);

// The chain of calls, innermost first.
std::vector<FRAMEVIEW> FRAMES(const DEBUGSESSION& S);
std::string ROUTINENAME(const DEBUGSESSION& S, int ROUTINE);
// The code address of machine address PC, and the source line there (0: none).
int CODEADDRESSOF(int PC);
int LINEAT(const DEBUGSESSION& S, int PC);

// A visible variable: its name, kind and where it lies in FRAME.
struct VISIBLE {
  std::string NAME;
  MAPVARKIND KIND;
  int ROUTINE;  // whose it is (index into MAP.ROUTINES)
  PLACE WHERE;
};
// The variables of FRAME's routine (parameters, result, locals in the
// map's order); of the routine OUTER levels out (1: the one it is declared
// in, ...); the globals.
std::vector<VISIBLE> FRAMEVARIABLES(const DEBUGSESSION& S, const FRAMEVIEW& FRAME, int OUTER = 0);

// A designator (NAME, a[i].f, p^.next^.v; indexes names or constants) in
// FRAME: its place, or false with the reason in WHY.
bool LOCATE(const DEBUGSESSION& S, const FRAMEVIEW& FRAME, const std::string& TEXT, PLACE& WHERE, std::string& WHY);
// The value at WHERE as Pascal writes it: 12, 'x', red, true, [1, 3],
// 'text' for an array of char, (f = 1, g = 'x') for a record, nil or ^01F0
// for a pointer; arrays past LONGARRAY elements are cut with a count.
constexpr int LONGARRAY = 10;
std::string VALUETEXT(const DEBUGSESSION& S, PLACE WHERE);
// The type as a declaration would write it: integer, 1..10, array [1..3] of char.
std::string TYPETEXT(const DEBUGSESSION& S, int TYPE);
// The parts of a record or an array (from element FIRST, COUNT of them;
// COUNT -1 for all), with their names ("f", "[3]").
struct PART {
  std::string NAME;
  PLACE WHERE;
};
std::vector<PART> PARTS(const DEBUGSESSION& S, PLACE WHERE, int FIRST = 0, int COUNT = -1);
int PARTCOUNT(const DEBUGSESSION& S, PLACE WHERE);
int TYPESIZE(const DEBUGSESSION& S, int TYPE);

// A watch on a designator: RESUME stops when its bytes change.
const WATCHPOINT* ADDWATCH(DEBUGSESSION& S, const FRAMEVIEW& FRAME, const std::string& TEXT, std::string& WHY);
// The same on a place found already, named NAME; nullptr for one without a value.
const WATCHPOINT* WATCHPLACE(DEBUGSESSION& S, const std::string& NAME, PLACE WHERE);
