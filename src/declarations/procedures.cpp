#include "declarations/procedures.h"

#include <algorithm>
#include <vector>

#include "declarations/block.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"
#include "statements/body.h"
#include "symbols/stdenv.h"

int NPROC;
bool ROUTINEOVERFLOW;

namespace {

constexpr int MAXROUTINE = 255;  // routine numbers are one byte in calls and entry records

IDENTPTR NEWROUTINE(SYMBOL FSY, const ALPHA& NAME) {
  IDENTPTR LCP = NEWIDENTIFIER();
  LCP->NAME = NAME;
  LCP->KLASS = FSY == PROCSY ? PROC : FUNC;
  LCP->IDTYPE = nullptr;
  LCP->NEXT = nullptr;
  LCP->PFDECKIND = DECLARED;
  LCP->PFLEV = LEVEL;
  LCP->PFNAME = NPROC;
  LCP->EXTERNL = false;
  LCP->FORWDECL = false;
  NPROC += 1;
  return LCP;
}

// Passes over one routine declaration nested too deep to compile, with the
// routines nested in it, through the ";" after its body: a routine heading
// opens a body still to come (none after forward or extern), and a body
// closes with the end that matches its begin.
void SKIPROUTINE() {
  long long PENDING = 1;  // routines whose bodies are still ahead
  long long DEPTH = 0;    // begin and case open in a body
  long long RECORDS = 0;  // records open in a declaration
  while (PENDING > 0) {
    if (DEPTH > 0) {
      if (SY == BEGINSY || SY == CASESY) DEPTH += 1;
      else if (SY == ENDSY && --DEPTH == 0) PENDING -= 1;
    } else if (SY == BEGINSY) {
      DEPTH = 1;
    } else if (SY == RECORDSY) {
      RECORDS += 1;
    } else if (SY == ENDSY && RECORDS > 0) {
      RECORDS -= 1;
    } else if (RECORDS == 0 && (SY == PROCSY || SY == FUNCSY)) {
      PENDING += 1;
    } else if (RECORDS == 0 && (SY == FORWARDSY || SY == EXTERNSY)) {
      PENDING -= 1;
    }
    INSYMBOL();
  }
  if (SY == SEMICOLON) INSYMBOL();
}

// The parameters of one group, newest first in GROUP: their slots, the first
// name lowest. A group without a type still has its 2-byte slots addressed.
void LAYGROUP(IDENTPTR GROUP, int COUNT, STRUCTPTR LSP, IDKIND LKIND) {
  const int LEN =
      LKIND == ACTUAL && LSP != nullptr && LSP->FORM < ARRAYS && LSP->SIZE != 1 ? LSP->SIZE : PTRSIZE;
  ADVANCELC(COUNT * LEN);
  int ADDR = LC;
  for (IDENTPTR LCP = GROUP; LCP != nullptr; LCP = LCP->NEXT) {
    LCP->IDTYPE = LSP;
    LCP->VADDR = ADDR;
    ADDR -= LEN;
  }
}

// The result type of a function.
void RESULTTYPE(SETOFSYS FSYS, IDENTPTR LCP, bool FORW) {
  if (SY != COLON) {
    if (!FORW) ERROR(123);
    return;
  }
  INSYMBOL();
  if (SY != IDENT) {
    ERROR(2);
    SKIP(FSYS + SETOFSYS{SEMICOLON});
    return;
  }
  if (FORW) ERROR(122);
  IDENTPTR LCP1;
  SEARCHID(SETOFIDS{TYPES}, LCP1);
  LCP->IDTYPE = LCP1->IDTYPE;
  if (LCP->IDTYPE != nullptr && LCP->IDTYPE->FORM >= POWER) {
    ERROR(120);
    LCP->IDTYPE = nullptr;
  }
  INSYMBOL();
}

// directive -> EXTERN "=" integer: the routine is called by that number.
void EXTERNDIRECTIVE(SETOFSYS FSYS, IDENTPTR LCP, bool FORW) {
  if (FORW) ERROR(161);
  INSYMBOL();
  LCP->EXTERNL = true;
  LCP->FORWDECL = false;
  if (SY == RELOP && OP == EQOP) {
    INSYMBOL();
    if (SY == INTCONST)
      LCP->PFNAME = VAL.IVAL;
    else
      ERROR(106);
  } else {
    ERROR(51);
  }
  do INSYMBOL();
  while (SY != SEMICOLON);
  INSYMBOL();
  TEST1(FSYS, 6);
}

}  // namespace

void PARAMETERLIST(SETOFSYS FSYS, SETOFSYS FSY, IDENTPTR& FPAR, bool FORW) {
  FPAR = nullptr;
  TEST1(SETOFSYS{LPARENT} + FSY, 7);
  if (SY != LPARENT) return;
  if (FORW) ERROR(119);
  INSYMBOL();
  if (SY != IDENT && SY != VARSY) {
    ERROR(7);
    SKIP(FSYS + SETOFSYS{IDENT, RPARENT});
  }
  IDENTPTR LAST = nullptr;  // the list so far, in declaration order
  while (SY == IDENT || SY == VARSY) {
    IDKIND LKIND = ACTUAL;
    if (SY == VARSY) {
      LKIND = FORMAL;
      INSYMBOL();
    }
    IDENTPTR GROUP = nullptr;  // this group's names, newest first
    int COUNT = 0;
    bool MORE;
    do {
      if (SY == IDENT) {
        IDENTPTR LCP = NEWNAMED(VARS, GROUP);
        LCP->VKIND = LKIND;
        LCP->VLEV = LEVEL;
        ENTERID(LCP);
        GROUP = LCP;
        COUNT += 1;
        INSYMBOL();
      }
      if (!IN(SY, SETOFSYS{COMMA, COLON} + FSYS)) {
        ERROR(7);
        SKIP(SETOFSYS{RPARENT, COMMA, SEMICOLON} + FSYS);
      }
      MORE = SY == COMMA;
      if (MORE) INSYMBOL();
    } while (MORE);
    bool TYPED = false;
    if (SY == COLON) {
      INSYMBOL();
      if (SY == IDENT) {
        IDENTPTR LCP1;
        SEARCHID(SETOFIDS{TYPES}, LCP1);
        STRUCTPTR LSP = LCP1->IDTYPE;
        if (LSP != nullptr && LSP->FORM == FILES) {
          // File numbers are fixed at compile time; a slot cannot carry one.
          ERROR(186);
          LSP = nullptr;
        }
        LAYGROUP(GROUP, COUNT, LSP, LKIND);
        TYPED = true;
        INSYMBOL();
      } else {
        ERROR(2);
      }
      TEST1(SETOFSYS{RPARENT, SEMICOLON} + FSYS, 7);
    } else {
      ERROR(5);
    }
    if (TYPED) {
      // Append the group behind the earlier ones, in declaration order.
      IDENTPTR FIRST = nullptr;
      while (GROUP != nullptr) {
        const IDENTPTR NXT = GROUP->NEXT;
        GROUP->NEXT = FIRST;
        FIRST = GROUP;
        GROUP = NXT;
      }
      if (LAST == nullptr) FPAR = FIRST; else LAST->NEXT = FIRST;
      if (FIRST != nullptr) {
        LAST = FIRST;
        while (LAST->NEXT != nullptr) LAST = LAST->NEXT;
      }
    } else {
      LAYGROUP(GROUP, COUNT, nullptr, FORMAL);
    }
    if (SY == SEMICOLON) {
      INSYMBOL();
      if (SY != IDENT && SY != VARSY) {
        ERROR(7);
        SKIP(FSYS + SETOFSYS{IDENT, RPARENT});
      }
    }
  }
  if (SY == RPARENT) {
    INSYMBOL();
    TEST1(FSY + FSYS, 6);
  } else {
    ERROR(4);
  }
  // Copy areas for structured value parameters, from the last to the first.
  std::vector<IDENTPTR> PARAMS;
  for (IDENTPTR LCP = FPAR; LCP != nullptr; LCP = LCP->NEXT) PARAMS.push_back(LCP);
  for (auto LCP = PARAMS.rbegin(); LCP != PARAMS.rend(); ++LCP)
    if ((*LCP)->VKIND == ACTUAL && (*LCP)->IDTYPE != nullptr && (*LCP)->IDTYPE->FORM >= ARRAYS) {
      ADVANCELC((*LCP)->IDTYPE->SIZE);
      (*LCP)->VADDR = LC;
    }
}

IDENTPTR PROCDECLARATION(SETOFSYS FSYS, SYMBOL FSY) {
  // Past the nesting bound the whole declaration is passed over, nothing
  // skipped by the guard itself.
  const NESTINGGUARD GUARD(SETOFSYS{SY}, PROCNESTING);
  if (GUARD.TOODEEP) {
    SKIPROUTINE();
    return FSY == PROCSY ? UPRCPTR : UFCTPTR;
  }
  const ADDRRANGE LLC = LC;
  const bool LLCOVERFLOW = LCOVERFLOW;
  LC = LCAFTERMARKSTACK;
  LCOVERFLOW = false;
  bool FORW = false;
  IDENTPTR LCP = nullptr;
  if (SY == IDENT) {
    IDENTPTR LCP1;
    SEARCHSECTION(DISPLAY[TOP], LCP1);
    if (LCP1 != nullptr) {
      FORW = LCP1->FORWDECL && ((LCP1->KLASS == PROC && FSY == PROCSY) || (LCP1->KLASS == FUNC && FSY == FUNCSY));
      if (FORW)
        LCP = LCP1;
      else
        ERROR(160);
    }
    if (FORW) {
      // The new block's variables follow the parameters laid out before.
      for (IDENTPTR LCP2 = LCP->NEXT; LCP2 != nullptr; LCP2 = LCP2->NEXT)
        if (LCP2->IDTYPE != nullptr) LC = std::max(LC, LCP2->VADDR);
    } else {
      LCP = NEWROUTINE(FSY, ID);
      ENTERID(LCP);
    }
    INSYMBOL();
  } else {
    // A nameless heading still gets a routine of its own for its block.
    ERROR(2);
    LCP = NEWROUTINE(FSY, BLANKALPHA);
  }

  const LEVRANGE OLDLEVEL = LEVEL;
  const DISPRANGE OLDTOP = TOP, OLDSAVETOP = SAVETOP;
  if (LEVEL < MAXLEVEL)
    LEVEL += 1;
  else
    ERROR(173);
  if (TOP < DISPLIMIT) {
    TOP += 1;
    SAVETOP = TOP;
    DISPLAY[TOP] = FORW ? LCP->PARAMSCOPE : nullptr;
  } else {
    ERROR(172);
  }
  IDENTPTR LPAR;
  if (FSY == PROCSY) {
    PARAMETERLIST(FSYS, SETOFSYS{SEMICOLON}, LPAR, FORW);
    if (!FORW) LCP->NEXT = LPAR;
  } else {
    PARAMETERLIST(FSYS, SETOFSYS{SEMICOLON, COLON}, LPAR, FORW);
    if (!FORW) LCP->NEXT = LPAR;
    RESULTTYPE(FSYS, LCP, FORW);
  }
  if (!FORW && TOP != OLDTOP) LCP->PARAMSCOPE = DISPLAY[TOP];
  INTEST(SEMICOLON, 14);

  if (!FORW && SY != EXTERNSY && LCP->PFNAME > MAXROUTINE && !ROUTINEOVERFLOW) {
    ROUTINEOVERFLOW = true;
    ERROR(183);
  }
  if (SY == FORWARDSY) {
    if (FORW)
      ERROR(161);
    else
      LCP->FORWDECL = true;
    INSYMBOL();
    INTEST(SEMICOLON, 14);
    TEST1(FSYS, 6);
  } else if (SY == EXTERNSY) {
    EXTERNDIRECTIVE(FSYS, LCP, FORW);
  } else {
    LCP->FORWDECL = false;
    // A section after the block's ";" makes a further block of this routine.
    const SETOFSYS FOLLOWERS{BEGINSY, PROCSY, FUNCSY};
    do {
      BLOCK(FSYS, SEMICOLON, LCP);
      if (SY == SEMICOLON) {
        INSYMBOL();
        if (!IN(SY, FOLLOWERS)) {
          ERROR(6);
          SKIP(FSYS);
        }
      } else {
        ERROR(14);
      }
    } while (!IN(SY, FOLLOWERS));
  }
  LEVEL = OLDLEVEL;
  TOP = OLDTOP;
  SAVETOP = OLDSAVETOP;
  LC = LLC;
  LCOVERFLOW = LLCOVERFLOW;
  return LCP;
}
