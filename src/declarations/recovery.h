// The begin-symbol sets and the recovery routines every parsing routine uses
// after a syntax error, and the bound on the parser's own recursion.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

extern SETOFSYS CONSTBEGSYS, SIMPTYPEBEGSYS, TYPEBEGSYS, TYPEDELS, BLOCKBEGSYS, SELECTSYS,
    FACBEGSYS, STATBEGSYS;

// Reads symbols until one of FSYS.
void SKIP(SETOFSYS FSYS);
// Unless SY is in FSYS: error ERRORNR and a skip to FSYS.
void TEST1(SETOFSYS FSYS, int ERRORNR);
// Unless SY is in FSYS: error ERRORNR and a skip to FSYS or S2.
void TEST2(SETOFSYS FSYS, int ERRORNR, SETOFSYS S2);
// Reads past SYM, or reports ERRORNR and reads nothing.
void INTEST(SYMBOL SYM, int ERRORNR);

// This compiler's own helpers for declarations: the "=" of a constant or type
// declaration (missing: 16, and go on), and the ";" after a declaration, then
// a name or a follower (missing: 14).
void EQUALSIGN();
void DECLARATIONEND(SETOFSYS FSYS);

// This compiler's own bound on its recursion, so that deeply nested source
// cannot exhaust the stack: a construct nested deeper than MAXNESTING is
// reported (185) and skipped to FSTOP, a follow set without the symbols that
// would begin the construct again, so the rest of the nesting is passed over.
// Routine headings nest through whole blocks and count apart (PROCNESTING),
// so the statements of the innermost allowed routine still have the whole
// bound.
constexpr int MAXNESTING = 200;
extern int NESTING, PROCNESTING;

struct NESTINGGUARD {
  bool TOODEEP;
  int& COUNT;
  explicit NESTINGGUARD(SETOFSYS FSTOP, int& FCOUNT = NESTING);
  ~NESTINGGUARD();
  NESTINGGUARD(const NESTINGGUARD&) = delete;
  NESTINGGUARD& operator=(const NESTINGGUARD&) = delete;
};
