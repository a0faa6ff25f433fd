// Warnings: what compiles but may not mean what its writer meant. They go
// to their own stream as "NAME:LINE:COLUMN: warning: text [-WNAME]", each
// note that belongs to one right after it, and never change the object
// file, the listing or the console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <set>
#include <utility>
#include <vector>

#include "listing/diagnostics.h"
#include "listing/listing.h"

// The warnings, one bit each in a WARNINGSET.
enum WARNINGKIND : std::uint8_t {
  WLONGLINE, WPOINTERBINDING, WNAMELENGTH,
  WUNUSED, WUNUSEDBUTSET, WRETURN, WUNREACHABLE, WEMPTYBODY,
  WSELFASSIGN, WFORASSIGN, WCASERANGE, WUNINITIALIZED, WTAUTOLOGICAL, WLIMITS,
  WARNINGCOUNT
};
using WARNINGBITS = std::uint32_t;
constexpr WARNINGBITS WARNINGBIT(WARNINGKIND K) { return WARNINGBITS{1} << K; }
// On unless turned off: each changes a program's meaning without a word.
constexpr WARNINGBITS DEFAULTWARNINGS = WARNINGBIT(WLONGLINE) | WARNINGBIT(WPOINTERBINDING) | WARNINGBIT(WNAMELENGTH);
// -Wall: every one.
constexpr WARNINGBITS ALLWARNINGS = (WARNINGBITS{1} << WARNINGCOUNT) - 1;

// The name after -W of each warning, by kind ("long-line").
extern const char* const WARNINGNAMES[WARNINGCOUNT];
// The kind named NAME, or WARNINGCOUNT for none.
WARNINGKIND WARNINGNAMED(std::string_view NAME);

// The warnings of the run, set once before it starts; a warning's checks
// are reached only through WARNS, so a run without them does no more work
// than a test of one word.
extern WARNINGBITS WARNINGSET;
inline bool WARNS(WARNINGKIND K) { return (WARNINGSET >> K) & 1; }
// The warnings that follow how each name is used (found, read, assigned):
// without one of them, SEARCHID, SELECTOR and the assignments keep no count.
constexpr WARNINGBITS USEWARNINGS = WARNINGBIT(WUNUSED) | WARNINGBIT(WUNUSEDBUTSET) | WARNINGBIT(WRETURN) |
                                    WARNINGBIT(WFORASSIGN) | WARNINGBIT(WSELFASSIGN) | WARNINGBIT(WUNINITIALIZED);
inline bool WATCHESUSES() { return (WARNINGSET & USEWARNINGS) != 0; }

// Where the warnings go: a text of their own or, when they share the
// stream of the error lines, that one (so that a note follows its error).
extern TEXTOUT WARNINGTEXT;
extern TEXTOUT* WARNOUT;
extern std::vector<DIAGNOSTIC>* WARNINGLIST;  // with a list: every warning and note as values
extern std::int64_t WARNINGTOTAL;             // warnings given in the run

// Warning K at LINENO and display column COLUMN; NOTE, a note belonging to
// the warning or error given last, at its own place.
void WARNING(WARNINGKIND K, int LINENO, int COLUMN, std::string_view TEXT);
void NOTE(int LINENO, int COLUMN, std::string_view TEXT);
// A note to an error, on OUT: the error's stream.
void NOTEON(TEXTOUT& OUT, int LINENO, int COLUMN, std::string_view TEXT);

// The display column of the current line's character at INDEX, worked out
// once per line for a line of plain characters (no tab, no UTF-8 byte).
int PLACECOLUMN(int INDEX);

// A name as written, lower case: the characters from LINE[FIRST] on.
std::string SPELLINGAT(int FIRST, int LENGTH);
// A value of the ordinal type LSP in the program's words: a character
// quoted, an enumeration's constant by name, else the number.
std::string VALUETEXT(STRUCTPTR LSP, std::int32_t VALUE);
// A held name without its blanks.
std::string_view NAMETEXT(const ALPHA& NAME);

// Pending notes to the errors of the current line: ERRLIST[K].NOTE - 1
// indexes them, and ENDLINE writes each after its error's line.
struct ERRORNOTE {
  int LINE = 0, COLUMN = 0;
  std::string TEXT;
  bool SUGGESTION = false;  // a "did you mean" (with the error lines only); else the name-length note
};
extern std::vector<ERRORNOTE> ERRORNOTES;
// Attaches a note to the error recorded last.
void NOTETOERROR(ERRORNOTE NOTE);

// -Wlong-line: what BEGINLINE read past column 120 of the current line, kept
// while the warning is on, and checked at the line's end against the state
// the scanner ends the kept text in (COMMENTOPEN: 0, '{' or '(').
extern std::string LONGTAIL;
extern bool LONGLINE;
extern char COMMENTOPEN;
void CHECKLONGLINE();

// -Wname-length: a name past 8 characters whose first 8 are a word symbol,
// waiting for the first error after it, the one it causes: its place and
// the note's text.
extern int MISWORDLINE, MISWORDCOLUMN;
extern std::string MISWORD;
// Called by the scanner for the symbol just read, a name of IDLENGTH > 8
// characters from LINE[SYMSTART] read as a word symbol.
[[gnu::cold]] void READASWORD();

// The spellings of the names declared with more than 8 characters (LONGNAME).
extern std::unordered_map<const IDENTIFIER*, std::string> LONGSPELLINGS;
// A name as its declaration wrote it, lower case.
std::string SPELLINGOF(const IDENTIFIER* FCP);
// Notes the place and spelling of FCP, declared by the scanner's identifier.
void DECLAREDHERE(IDENTPTR FCP);
// -Wname-length: the scanner's identifier found FOUND; warns once for each
// spelling of a name that differs from its declaration's.
void CHECKSPELLING(const IDENTIFIER* FOUND);
// -Wunused, -Wunused-but-set: the names declared in the scope tree ROOT,
// once its block is compiled, in the order they were declared.
void REPORTUNUSED(IDENTPTR ROOT);

// -Wlimits: the largest frame of the program so far (its globals are one),
// noted by FRAMELIMIT after each body: bytes and routine.
extern int LARGESTFRAME;
extern const IDENTIFIER* LARGESTFRAMEOF;  // nullptr: the program's globals
// A frame larger than this is a warning: a quarter of the 16 KiB memory of
// the 6502 port, whose stack holds every open frame.
constexpr int FRAMEWARNING = 4096;
// After the body of FPROCP, whose frame takes FRAME bytes (the program's:
// its globals), at LEVEL.
void FRAMELIMIT(const IDENTIFIER* FPROCP, int FRAME);
// At the program's end: one warning with the figures when the code, the
// routines or the largest frame take more than 90 % of what the target holds.
void PROGRAMLIMITS(int CODEBYTES, int ROUTINES, int MAXCODEBYTES, int MAXROUTINES, int MAXDATABYTES);

// The variable a statement stores into, for -Wself-assign and -Wfor-assign:
// its line (0 for none) and index in the line; its column is worked out
// only when a warning names it, or when the line is left while the
// statement goes on (KEEPTARGET, from BEGINLINE).
extern int TARGETLINE, TARGETINDEX, TARGETCOL;
int TARGETCOLUMN();
inline void KEEPTARGET() {
  if (TARGETLINE == LINECOUNT && TARGETCOL == 0) TARGETCOLUMN();
}

void RESETWARNINGS();
