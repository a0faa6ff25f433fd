#include "declarations/block.h"

#include "declarations/constants.h"
#include "declarations/procedures.h"
#include "declarations/types.h"
#include "declarations/variables.h"
#include "listing/diagnostics.h"
#include "statements/body.h"

SETOFSYS CONSTBEGSYS, SIMPTYPEBEGSYS, TYPEBEGSYS, TYPEDELS, BLOCKBEGSYS, SELECTSYS, FACBEGSYS, STATBEGSYS;
ADDRRANGE LC;
bool DECLPART;
int NESTING, PROCNESTING;
bool LCOVERFLOW;
std::vector<IDENTPTR> OPENROUTINES;

NESTINGGUARD::NESTINGGUARD(SETOFSYS FSTOP, int& FCOUNT) : TOODEEP(++FCOUNT > MAXNESTING), COUNT(FCOUNT) {
  if (TOODEEP) {
    ERROR(185);
    SKIP(FSTOP);
  }
}

NESTINGGUARD::~NESTINGGUARD() { --COUNT; }

void ADVANCELC(int SIZE) {
  LC += SIZE;
  if (LC > MAXADDR) {
    if (!LCOVERFLOW) ERROR(182);
    LCOVERFLOW = true;
    LC = MAXADDR;
  }
}

void SKIP(SETOFSYS FSYS) {
  while (!IN(SY, FSYS)) INSYMBOL();
}

void TEST1(SETOFSYS FSYS, int ERRORNR) {
  if (!IN(SY, FSYS)) {
    ERROR(ERRORNR);
    SKIP(FSYS);
  }
}

void TEST2(SETOFSYS FSYS, int ERRORNR, SETOFSYS S2) {
  if (!IN(SY, FSYS)) {
    ERROR(ERRORNR);
    SKIP(FSYS + S2);
  }
}

void INTEST(SYMBOL SYM, int ERRORNR) {
  if (SY == SYM)
    INSYMBOL();
  else
    ERROR(ERRORNR);
}

void EQUALSIGN() {
  if (SY == RELOP && OP == EQOP)
    INSYMBOL();
  else
    ERROR(16);
}

void DECLARATIONEND(SETOFSYS FSYS) {
  if (SY == SEMICOLON) {
    INSYMBOL();
    TEST1(SETOFSYS{IDENT} + FSYS, 6);
  } else {
    ERROR(14);
  }
}

// block -> { [ CONST constdecls ] [ TYPE typedecls ] [ VAR vardecls ]
//            { (PROCEDURE | FUNCTION) routine } } BEGIN body { body }
// A section out of order ends one pass of the loop with 18; the next pass
// compiles it. A body followed by a statement rather than FSY is compiled as
// a further body of the same routine.
void BLOCK(SETOFSYS FSYS, SYMBOL FSY, IDENTPTR FPROCP) {
  OPENROUTINES.push_back(FPROCP);
  std::vector<IDENTPTR> FORWARDS;  // routines declared forward in this block
  do {
    if (SY == CONSTSY) {
      INSYMBOL();
      CONSTDECLARATION(FSYS);
    }
    if (SY == TYPESY) {
      INSYMBOL();
      TYPEDECLARATION(FSYS);
    }
    if (SY == VARSY) {
      INSYMBOL();
      VARDECLARATION(FSYS);
    }
    while (SY == FUNCSY || SY == PROCSY) {
      const SYMBOL LSY = SY;
      INSYMBOL();
      const IDENTPTR LCP = PROCDECLARATION(FSYS, LSY);
      if (LCP->FORWDECL) FORWARDS.push_back(LCP);
    }
    if (SY != BEGINSY) {
      ERROR(18);
      SKIP(FSYS);
    }
  } while (!IN(SY, STATBEGSYS));
  INTEST(BEGINSY, 17);
  do {
    BODY(FSYS, FPROCP);
    TEST2(SETOFSYS{FSY}, 6, FSYS);
  } while (!(SY == FSY || IN(SY, BLOCKBEGSYS)));
  // A forward routine never completed has no code: calling it cannot work.
  for (IDENTPTR LCP : FORWARDS)
    if (LCP->FORWDECL && LCP->CALLED) ERROR(117);
  OPENROUTINES.pop_back();
}
