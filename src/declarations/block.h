// Blocks, the begin-symbol sets and the recovery routines every parsing
// routine uses after a syntax error.
#pragma once

#include <vector>

#include "scanner/scanner.h"
#include "symbols/symbols.h"

extern SETOFSYS CONSTBEGSYS, SIMPTYPEBEGSYS, TYPEBEGSYS, TYPEDELS, BLOCKBEGSYS, SELECTSYS,
    FACBEGSYS, STATBEGSYS;

extern ADDRRANGE LC;  // location counter of the data area being laid out
extern bool DECLPART;

// The parser's own recursion is bounded so that deeply nested source cannot
// exhaust the stack: a construct nested deeper than MAXNESTING is reported
// (185) and skipped to FSTOP, a follow set without the symbols that would
// begin the construct again, so the rest of the nesting is passed over.
// Routine headings nest through BLOCK and count apart (PROCNESTING), so the
// statements of the innermost allowed routine still have the whole bound.
constexpr int MAXNESTING = 200;
extern int NESTING, PROCNESTING;
extern bool LCOVERFLOW;  // the data area being laid out has passed MAXADDR

struct NESTINGGUARD {
  bool TOODEEP;
  int& COUNT;
  explicit NESTINGGUARD(SETOFSYS FSTOP, int& FCOUNT = NESTING);
  ~NESTINGGUARD();
  NESTINGGUARD(const NESTINGGUARD&) = delete;
  NESTINGGUARD& operator=(const NESTINGGUARD&) = delete;
};

// The routines whose blocks are being compiled, outermost first: the frames
// that are open wherever the code now being compiled runs.
extern std::vector<IDENTPTR> OPENROUTINES;

// Adds SIZE bytes to the data area; past MAXADDR it is reported once and capped.
void ADVANCELC(int SIZE);

// Reads symbols until one of FSYS.
void SKIP(SETOFSYS FSYS);
// Unless SY is in FSYS: error ERRORNR and a skip to FSYS.
void TEST1(SETOFSYS FSYS, int ERRORNR);
// Unless SY is in FSYS: error ERRORNR and a skip to FSYS or S2.
void TEST2(SETOFSYS FSYS, int ERRORNR, SETOFSYS S2);
// Reads past SYM, or reports ERRORNR and reads nothing.
void INTEST(SYMBOL SYM, int ERRORNR);

// The "=" of a constant or type declaration; missing, 16 and go on.
void EQUALSIGN();
// The ";" after a declaration, then a name or a follower; missing, 14.
void DECLARATIONEND(SETOFSYS FSYS);

// One block: declarations, then the statement part, for the routine FPROCP.
// FSY must follow the block; it is checked, not consumed.
void BLOCK(SETOFSYS FSYS, SYMBOL FSY, IDENTPTR FPROCP);
