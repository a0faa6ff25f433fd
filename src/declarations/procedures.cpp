#include "declarations/procedures.h"

#include <algorithm>
#include <vector>

#include "declarations/block.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"
#include "listing/warnings.h"
#include "statements/body.h"
#include "symbols/index.h"
#include "symbols/stdenv.h"

int NPROC;
bool ROUTINEOVERFLOW;

namespace {  // this compiler's own helpers

constexpr int MAXROUTINE = 255;  // routine numbers are one byte in calls and entry records

IDENTPTR NEWROUTINE(SYMBOL FSY, const ALPHA& NAME) {
  IDENTPTR LCP = NEWIDENTIFIER();
  LCP->NAME = NAME;
  SETCLASS(LCP, FSY == PROCSY ? PROC : FUNC);
  LCP->IDTYPE = nullptr;
  LCP->NEXT = nullptr;
  LCP->PFDECKIND = DECLARED;
  LCP->PFLEV = static_cast<std::uint8_t>(LEVEL);
  LCP->PFNAME = NPROC;
  LCP->EXTERNL = false;
  LCP->FORWDECL = false;
  NPROC += 1;
  if ((WARNINGSET != 0 || INDEX != nullptr) && NAME == ID) DECLAREDHERE(LCP);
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
  bool EXTERNAL = false;  // the routine ended with an extern directive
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
      EXTERNAL = PENDING == 0 && SY == EXTERNSY;
    }
    INSYMBOL();
  }
  // extern "=" integer: the routine's own directive runs on to its ";".
  if (EXTERNAL) SKIP(SETOFSYS{SEMICOLON});
  if (SY == SEMICOLON) INSYMBOL();
}

// The parameters of one group, newest first in GROUP: their slots, the first
// name lowest. A group without a type still has its 2-byte slots addressed.
void LAYGROUP(IDENTPTR GROUP, int COUNT, STRUCTPTR LSP, IDKIND LKIND) {
  const int LEN = SLOTSIZE(LKIND, LSP);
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

int SLOTSIZE(IDKIND KIND, STRUCTPTR TYPE) {
  return KIND == ACTUAL && TYPE != nullptr && TYPE->FORM < ARRAYS && TYPE->SIZE != 1 ? TYPE->SIZE : PTRSIZE;
}

namespace {  // this compiler's own helpers

// group -> [ VAR ] identifier { "," identifier } ":" typeid
// The group's names are entered and laid out; returns them in declaration
// order when the group has a type, else nil (their slots still counted).
IDENTPTR PARAMETERGROUP(SETOFSYS FSYS) {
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
      LCP->USES |= PARAMETER;
      LCP->VKIND = LKIND;
      LCP->VLEV = static_cast<std::uint8_t>(LEVEL);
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
  if (SY != COLON) {
    ERROR(5);
    LAYGROUP(GROUP, COUNT, nullptr, FORMAL);
    return nullptr;
  }
  INSYMBOL();
  bool TYPED = false;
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
  if (!TYPED) {
    LAYGROUP(GROUP, COUNT, nullptr, FORMAL);
    return nullptr;
  }
  return REVERSELIST(GROUP, &IDENTIFIER::NEXT);
}

// Copy areas for structured value parameters, from the last to the first.
void LAYCOPYAREAS(IDENTPTR FPAR) {
  std::vector<IDENTPTR> PARAMS;
  for (IDENTPTR LCP = FPAR; LCP != nullptr; LCP = LCP->NEXT) PARAMS.push_back(LCP);
  for (auto LCP = PARAMS.rbegin(); LCP != PARAMS.rend(); ++LCP)
    if ((*LCP)->VKIND == ACTUAL && (*LCP)->IDTYPE != nullptr && (*LCP)->IDTYPE->FORM >= ARRAYS) {
      ADVANCELC((*LCP)->IDTYPE->SIZE);
      (*LCP)->VADDR = LC;
    }
}

}  // namespace

// parameters -> "(" group { ";" group } ")"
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
    // Each typed group goes behind the earlier ones, in declaration order.
    const IDENTPTR FIRST = PARAMETERGROUP(FSYS);
    if (FIRST != nullptr) {
      if (LAST == nullptr) FPAR = FIRST; else LAST->NEXT = FIRST;
      for (LAST = FIRST; LAST->NEXT != nullptr; LAST = LAST->NEXT) {}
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
  LAYCOPYAREAS(FPAR);
}

namespace {  // this compiler's own helpers

// What a routine declaration changes of the declaring block's state, and
// gives back at its end: the data area and the level and scope in force.
struct SCOPESTATE {
  ADDRRANGE LC;
  bool LCOVERFLOW;
  LEVRANGE LEVEL;
  DISPRANGE TOP, SAVETOP;
};

SCOPESTATE SAVEDSCOPE() { return {LC, LCOVERFLOW, LEVEL, TOP, SAVETOP}; }

void RESTORESCOPE(const SCOPESTATE& S) {
  LC = S.LC;
  LCOVERFLOW = S.LCOVERFLOW;
  LEVEL = S.LEVEL;
  TOP = S.TOP;
  SAVETOP = S.SAVETOP;
}

// The routine a heading names: the forward one of the same kind that it
// completes (FORW), or a new one, entered in the scope.
IDENTPTR HEADINGROUTINE(SYMBOL FSY, bool& FORW) {
  FORW = false;
  if (SY != IDENT) {
    // A nameless heading still gets a routine of its own for its block.
    ERROR(2);
    return NEWROUTINE(FSY, BLANKALPHA);
  }
  IDENTPTR LCP;
  SEARCHSECTION(DISPLAY[TOP], LCP);
  if (LCP != nullptr) {
    // Only a routine has FORWDECL: the class is asked first.
    FORW = ((LCP->KLASS == PROC && FSY == PROCSY) || (LCP->KLASS == FUNC && FSY == FUNCSY)) && LCP->FORWDECL;
    if (!FORW) ERROR(160);
  }
  if (FORW) {
    if (INDEX != nullptr) INDEXUSEOF(LCP);
    // The new block's variables follow the parameters laid out before.
    for (IDENTPTR LCP2 = LCP->NEXT; LCP2 != nullptr; LCP2 = LCP2->NEXT)
      if (LCP2->IDTYPE != nullptr) LC = std::max(LC, LCP2->VADDR);
  } else {
    LCP = NEWROUTINE(FSY, ID);
    ENTERID(LCP);
  }
  INSYMBOL();
  return LCP;
}

// One level deeper and a scope of its own for the routine's parameters and
// block; a completed forward routine reopens the scope of its parameters.
void OPENROUTINESCOPE(IDENTPTR LCP, bool FORW) {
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
}

// directive -> FORWARD ";"
void FORWARDDIRECTIVE(SETOFSYS FSYS, IDENTPTR LCP, bool FORW) {
  if (FORW)
    ERROR(161);
  else
    LCP->FORWDECL = true;
  INSYMBOL();
  INTEST(SEMICOLON, 14);
  TEST1(FSYS, 6);
}

// The routine's block and its ";"; a section after that ";" makes a further
// block of the same routine.
void ROUTINEBLOCKS(SETOFSYS FSYS, IDENTPTR LCP) {
  LCP->FORWDECL = false;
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

}  // namespace

// routine -> heading ";" ( FORWARD ";" | EXTERN "=" integer ";" | block ";" )
// heading -> ( PROCEDURE identifier [ parameters ]
//            | FUNCTION identifier [ parameters ] ":" typeid )
IDENTPTR PROCDECLARATION(SETOFSYS FSYS, SYMBOL FSY) {
  // Past the nesting bound the whole declaration is passed over, nothing
  // skipped by the guard itself.
  const NESTINGGUARD GUARD(SETOFSYS{SY}, PROCNESTING);
  if (GUARD.TOODEEP) {
    SKIPROUTINE();
    return FSY == PROCSY ? UPRCPTR : UFCTPTR;
  }
  const SCOPESTATE OUTER = SAVEDSCOPE();
  LC = LCAFTERMARKSTACK;
  LCOVERFLOW = false;
  bool FORW;
  const IDENTPTR LCP = HEADINGROUTINE(FSY, FORW);
  if (INDEX != nullptr) INDEXOPENROUTINE(LCP);
  OPENROUTINESCOPE(LCP, FORW);
  IDENTPTR LPAR;
  PARAMETERLIST(FSYS, FSY == PROCSY ? SETOFSYS{SEMICOLON} : SETOFSYS{SEMICOLON, COLON}, LPAR, FORW);
  if (!FORW) LCP->NEXT = LPAR;
  if (FSY == FUNCSY) RESULTTYPE(FSYS, LCP, FORW);
  if (!FORW && TOP != OUTER.TOP) LCP->PARAMSCOPE = DISPLAY[TOP];
  INTEST(SEMICOLON, 14);

  if (!FORW && SY != EXTERNSY && LCP->PFNAME > MAXROUTINE && !ROUTINEOVERFLOW) {
    ROUTINEOVERFLOW = true;
    ERROR(183);
  }
  const bool HASBODY = SY != FORWARDSY && SY != EXTERNSY;
  if (SY == FORWARDSY)
    FORWARDDIRECTIVE(FSYS, LCP, FORW);
  else if (SY == EXTERNSY)
    EXTERNDIRECTIVE(FSYS, LCP, FORW);
  else
    ROUTINEBLOCKS(FSYS, LCP);
  // Once the body is compiled, what its scope declared has had all its uses.
  if (HASBODY && TOP != OUTER.TOP) {
    REPORTUNUSED(DISPLAY[TOP]);
    if (LCP->KLASS == FUNC && (LCP->USES & RESULTSET) == 0 && LCP->DECLLINE > 0 && WARNS(WRETURN))
      WARNING(WRETURN, LCP->DECLLINE, LCP->DECLCOL, "the result of function '" + SPELLINGOF(LCP) + "' is never assigned");
  }
  if (INDEX != nullptr) INDEXCLOSEROUTINE();
  RESTORESCOPE(OUTER);
  return LCP;
}
