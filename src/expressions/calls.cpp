#include "expressions/calls.h"

#include <algorithm>

#include "declarations/procedures.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/expressions.h"
#include "listing/diagnostics.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "expressions/variables.h"
#include "listing/warnings.h"
#include "statements/assigned.h"
#include "statements/body.h"
#include "statements/generators.h"

namespace {  // this compiler's own helpers

// A value parameter of a structured type given an expression: the address
// of a temporary at the top of the caller's frame stands in for it.
void TEMPORARYARGUMENT() {
  LOAD();
  ADVANCELC(GATTR.TYPTR->SIZE);
  LCMAX = std::max(LCMAX, LC);
  LDAGEN(0, LC);
}

// One argument matched against the formal NXT; returns the bytes it pushed.
int ARGUMENT(IDENTPTR NXT) {
  const STRUCTPTR LSP = NXT->IDTYPE;
  int WIDTH = SLOTSIZE(NXT->VKIND, LSP);
  if (NXT->VKIND == ACTUAL) {
    if (LSP->FORM <= POWER)
      LOAD();
    else if (GATTR.KIND == EXPR)
      TEMPORARYARGUMENT();
    else
      LOADADDRESS();
  } else if (GATTR.KIND == VARBL) {
    LOADADDRESS();
  } else {
    ERROR(154);
    WIDTH = 0;
  }
  // A variable of another size would be read or written past its end (a
  // char for a subrange with character bounds, of 2 bytes).
  if (!COMPTYPES(LSP, GATTR.TYPTR) || (NXT->VKIND != ACTUAL && LSP->SIZE != GATTR.TYPTR->SIZE)) ERROR(142);
  return WIDTH;
}

}  // namespace

void CALLNONSTANDARD(SETOFSYS FSYS, IDENTPTR FCP) {
  int LOCPAR = 0;
  IDENTPTR NXT = FCP->NEXT;
  PFCTTEST = false;
  FCP->CALLED = true;
  if (!FCP->EXTERNL) {
    const int LD = LEVEL - FCP->PFLEV;
    if (FCP->KLASS == PROC) {
      BYTEGEN(MST + LD);
    } else {
      // A result type lost to an error counts as two bytes.
      BYTEGEN(MSTF + LD);
      BYTEGEN(FCP->IDTYPE != nullptr ? FCP->IDTYPE->SIZE : INTSIZE);
    }
  }
  bool MISMATCH = false;
  if (SY == LPARENT) {
    const ADDRRANGE LLC = LC;
    do {
      INSYMBOL();
      // -Wuninitialized: a variable passed for a var parameter is set by the call.
      const bool FLOW = WARNS(WUNINITIALIZED);
      if (FLOW) VARARGUMENT = NXT != nullptr && NXT->VKIND != ACTUAL;
      EXPRESSION(FSYS + SETOFSYS{COMMA, RPARENT});
      if (FLOW) {
        VARARGUMENT = false;
        if (NXT != nullptr && NXT->VKIND != ACTUAL && GATTR.KIND == VARBL && !LASTSELECTED) SETLOCAL(LASTVARIABLE);
      }
      if (NXT == nullptr) {
        MISMATCH = true;  // compiled, but not passed
      } else {
        if (GATTR.TYPTR != nullptr && NXT->IDTYPE != nullptr) LOCPAR += ARGUMENT(NXT);
        NXT = NXT->NEXT;
      }
    } while (SY == COMMA);
    LC = LLC;
    INTEST(RPARENT, 4);
  }
  if (MISMATCH || NXT != nullptr) ERROR(126);
  if (FCP->EXTERNL) {
    LDCIGEN(LOCPAR);
    BYTEGEN(CXP);
    ADDRGEN(FCP->PFNAME);
  } else {
    CALLUSERPROCGEN(LOCPAR, FCP->PFNAME);
  }
  if (FCP->IDTYPE != nullptr && FCP->IDTYPE->SIZE == 1) BYTEGEN(FRB);
  PFCTTEST = true;
  GATTR.TYPTR = FCP->IDTYPE;
}

// call -> identifier [ "(" arguments ")" ], FCP read past
void CALL(SETOFSYS FSYS, IDENTPTR FCP) {
  if (FCP->PFDECKIND != STANDARD) {
    CALLNONSTANDARD(FSYS, FCP);
    return;
  }
  const int LKEY = FCP->KEY;
  if (FCP->KLASS == PROC) {
    switch (LKEY) {
      case READKEY:
      case READLNKEY:
        READPROC(FSYS, LKEY);
        break;
      case WRITEKEY:
      case WRITELNKEY:
        WRITEPROC(FSYS, LKEY);
        break;
      case EXITKEY:
        BYTEGEN(RET);
        break;
      case HALTKEY:
        CSPGEN(HLT);
        break;
      default:
        INTEST(LPARENT, 9);
        if (LKEY == NEWKEY) NEWSTATEMENT(FSYS);
        else if (LKEY == RELEASEKEY) RELEASESTATEMENT(FSYS);
        else if (LKEY == CLOSEKEY) CLOSEPROC();
        else RESETREWRITEPROC(FSYS, LKEY);
        INTEST(RPARENT, 4);
        break;
    }
  } else if (LKEY <= PREDKEY) {
    // ord, chr, odd, succ and pred take one argument, loaded here.
    INTEST(LPARENT, 9);
    EXPRESSION(FSYS + SETOFSYS{RPARENT});
    LOAD();
    switch (LKEY) {
      case ORDKEY: ORDFUNC(); break;
      case CHRKEY: CHRFUNC(); break;
      case ODDKEY: ODDFUNC(); break;
      case SUCCKEY: SUCCFUNC(); break;
      default: PREDFUNC(); break;
    }
    INTEST(RPARENT, 4);
  } else {
    EOFEOLNSTATUSFUNC(LKEY);
  }
}
