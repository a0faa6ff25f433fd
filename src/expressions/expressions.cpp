#include "expressions/expressions.h"

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/calls.h"
#include "expressions/sets.h"
#include "expressions/variables.h"
#include "listing/diagnostics.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "symbols/stdenv.h"

namespace {  // this compiler's own helpers

// A relation's operand goes on the stack: a value, or for an array or
// record its address.
void PUSHOPERAND() {
  if (GATTR.TYPTR == nullptr) return;
  if (GATTR.TYPTR->FORM <= POWER)
    LOAD();
  else
    LOADADDRESS();
}

// The comparison of LATTR with GATTR by LOP. The target compares less,
// less-or-equal and equal; the other three are their negations, except
// set inclusion, which has its own two codes.
void COMPARISON(const ATTR& LATTR, OPERATOR LOP) {
  const STRUCTPTR LSP = LATTR.TYPTR;
  const bool EQUALITY = LOP == EQOP || LOP == NEOP;
  switch (LSP->FORM) {
    case POINTER:
    case RECORDS:
      if (!EQUALITY) ERROR(131);
      break;
    case ARRAYS:
      if (!ISSTRING(LSP) && !EQUALITY) ERROR(131);
      break;
    case POWER:
      if (LOP == LTOP || LOP == GTOP) ERROR(132);
      break;
    default:
      break;
  }
  const bool SETS = LSP->FORM == POWER;
  int BASE = EQU;
  bool NEGATE = false;
  switch (LOP) {
    case EQOP: BASE = EQU; break;
    case NEOP: BASE = EQU; NEGATE = true; break;
    case LTOP: BASE = LES; break;
    case LEOP: BASE = SETS ? SUBSETBASE : LEQ; break;
    case GTOP: BASE = LEQ; NEGATE = true; break;
    case GEOP: BASE = SETS ? SUPERSETBASE : LES; NEGATE = !SETS; break;
    default: break;
  }
  CONDGEN(BASE, LATTR);
  if (NEGATE) BYTEGEN(NOT);
}

}  // namespace

// expression -> simpleexpression [ relop simpleexpression ]
void EXPRESSION(SETOFSYS FSYS) {
  SIMPLEEXPRESSION(FSYS + SETOFSYS{RELOP});
  if (SY != RELOP) return;
  PUSHOPERAND();
  const ATTR LATTR = GATTR;
  const OPERATOR LOP = OP;
  INSYMBOL();
  SIMPLEEXPRESSION(FSYS);
  PUSHOPERAND();
  if (LATTR.TYPTR != nullptr && GATTR.TYPTR != nullptr) {
    if (LOP == INOP) {
      if (GATTR.TYPTR->FORM != POWER)
        ERROR(130);
      else if (!COMPTYPES(LATTR.TYPTR, GATTR.TYPTR->STYPE))
        ERROR(129);
      else
        BYTEGEN(INN);
    } else if (COMPTYPES(LATTR.TYPTR, GATTR.TYPTR)) {
      COMPARISON(LATTR, LOP);
    } else {
      ERROR(129);
    }
  }
  GATTR.TYPTR = BOOLPTR;
  GATTR.KIND = EXPR;
}

// simpleexpression -> [ "+" | "-" ] term { addop term }
void SIMPLEEXPRESSION(SETOFSYS FSYS) {
  bool SIGNED = false;
  if (SY == ADDOP && (OP == PLUS || OP == MINUS)) {
    SIGNED = OP == MINUS;
    INSYMBOL();
  }
  TERM(FSYS + SETOFSYS{ADDOP});
  if (SIGNED) {
    LOAD();
    if (COMPTYPES(GATTR.TYPTR, INTPTR)) {
      BYTEGEN(NGI);
    } else {
      ERROR(134);
      GATTR.TYPTR = nullptr;
    }
  }
  while (SY == ADDOP) {
    LOAD();
    const ATTR LATTR = GATTR;
    const OPERATOR LOP = OP;
    INSYMBOL();
    TERM(FSYS + SETOFSYS{ADDOP});
    LOAD();
    if (LATTR.TYPTR != nullptr && GATTR.TYPTR != nullptr) {
      if (LOP == PLUS)
        OPGEN(LATTR, ADI, NOINSTRUCTION, UNI);
      else if (LOP == MINUS)
        OPGEN(LATTR, SBI, NOINSTRUCTION, DIF);
      else
        OPGEN(LATTR, NOINSTRUCTION, IOR, NOINSTRUCTION);
    } else {
      GATTR.TYPTR = nullptr;
    }
    GATTR.KIND = EXPR;
  }
}

// term -> factor { mulop factor }
void TERM(SETOFSYS FSYS) {
  FACTOR(FSYS + SETOFSYS{MULOP});
  while (SY == MULOP) {
    LOAD();
    const ATTR LATTR = GATTR;
    const OPERATOR LOP = OP;
    INSYMBOL();
    FACTOR(FSYS + SETOFSYS{MULOP});
    LOAD();
    if (LATTR.TYPTR != nullptr && GATTR.TYPTR != nullptr) {
      switch (LOP) {
        case MUL: OPGEN(LATTR, MPI, NOINSTRUCTION, INT); break;
        case IDIV: OPGEN(LATTR, DVI, NOINSTRUCTION, NOINSTRUCTION); break;
        case IMOD: OPGEN(LATTR, MOD, NOINSTRUCTION, NOINSTRUCTION); break;
        default: OPGEN(LATTR, NOINSTRUCTION, AND, NOINSTRUCTION); break;
      }
    } else {
      GATTR.TYPTR = nullptr;
    }
  }
}

void OPGEN(const ATTR& LATTR, int OPI, int OPB, int OPS) {
  // The first row the operand types fit decides, even if the operator has
  // nothing for that kind.
  int INSTRUCTION;
  if (COMPTYPES(LATTR.TYPTR, INTPTR) && COMPTYPES(GATTR.TYPTR, INTPTR))
    INSTRUCTION = OPI;
  else if (COMPTYPES(LATTR.TYPTR, BOOLPTR) && COMPTYPES(GATTR.TYPTR, BOOLPTR))
    INSTRUCTION = OPB;
  else if (LATTR.TYPTR->FORM == POWER && COMPTYPES(LATTR.TYPTR, GATTR.TYPTR))
    INSTRUCTION = OPS;
  else
    INSTRUCTION = NOINSTRUCTION;
  if (INSTRUCTION == NOINSTRUCTION) {
    ERROR(134);
    GATTR.TYPTR = nullptr;
  } else {
    BYTEGEN(INSTRUCTION);
  }
  GATTR.KIND = EXPR;
}

namespace {  // this compiler's own helpers

// A string literal of several characters has an array type of its own.
void STRINGFACTOR() {
  GATTR.KIND = CST;
  GATTR.CVAL = VAL;
  if (LGTH == 1) {
    GATTR.TYPTR = CHARPTR;
    return;
  }
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = ARRAYS;
  LSP->STYPE = CHARPTR;
  LSP->INDEXTYPE = nullptr;
  LSP->SIZE = STRINGSIZE(VAL.VALP);
  GATTR.TYPTR = LSP;
}

void IDENTFACTOR(SETOFSYS FSYS) {
  IDENTPTR LCP;
  SEARCHID(SETOFIDS{KONST, VARS, FUNC}, LCP);
  INSYMBOL();
  if (LCP->KLASS == FUNC) {
    CALL(FSYS, LCP);
    GATTR.KIND = EXPR;
  } else if (LCP->KLASS == KONST) {
    GATTR.TYPTR = LCP->IDTYPE;
    GATTR.KIND = CST;
    GATTR.CVAL = LCP->VALUES;
  } else {
    SELECTOR(FSYS, LCP);
  }
}

}  // namespace

// factor -> constant | variable | call | NOT factor | "(" expression ")" | setconstructor
void FACTOR(SETOFSYS FSYS) {
  const NESTINGGUARD GUARD(FSYS - FACBEGSYS);
  if (GUARD.TOODEEP) {
    GATTR.TYPTR = nullptr;
    return;
  }
  if (!IN(SY, FACBEGSYS)) {
    ERROR(58);
    SKIP(FSYS + FACBEGSYS);
    GATTR.TYPTR = nullptr;
  }
  while (IN(SY, FACBEGSYS)) {
    switch (SY) {
      case IDENT:
        IDENTFACTOR(FSYS);
        break;
      case INTCONST:
        GATTR.TYPTR = INTPTR;
        GATTR.KIND = CST;
        GATTR.CVAL.IVAL = VAL.IVAL;
        INSYMBOL();
        break;
      case STRINGCONST:
        STRINGFACTOR();
        INSYMBOL();
        break;
      case NOTSY:
        INSYMBOL();
        FACTOR(FSYS);
        LOAD();
        BYTEGEN(NOT);
        if (GATTR.TYPTR != nullptr && !COMPTYPES(GATTR.TYPTR, BOOLPTR)) {
          ERROR(135);
          GATTR.TYPTR = nullptr;
        }
        break;
      case LPARENT:
        INSYMBOL();
        EXPRESSION(FSYS + SETOFSYS{RPARENT});
        INTEST(RPARENT, 4);
        break;
      case LBRACK:
        SETEXPRESSION(FSYS);
        break;
      default:  // REALCONST, which the scanner never delivers
        INSYMBOL();
        break;
    }
    // A missing operator: the next factor replaces this one.
    TEST2(FSYS, 6, FACBEGSYS);
  }
}
