#include "expressions/expressions.h"

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/calls.h"
#include "expressions/sets.h"
#include "expressions/variables.h"
#include "listing/diagnostics.h"
#include "listing/warnings.h"
#include "statements/assigned.h"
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

namespace {  // this compiler's own helpers

// -Wtautological: the values an operand may have, known by its subrange
// type (a variable) or as a constant; a set constant's elements.
struct OPERANDRANGE {
  bool KNOWN = false, CONSTANT = false, SETCONSTANT = false;
  std::int32_t MIN = 0, MAX = 0;
  INTSET ELEMENTS = 0;
  STRUCTPTR TYPE = nullptr;
};

OPERANDRANGE RANGEOF() {
  OPERANDRANGE R;
  const STRUCTPTR LSP = GATTR.TYPTR;
  R.TYPE = LSP;
  if (LSP == nullptr) return R;
  if (GATTR.KIND == CST && LSP->FORM <= SUBRANGE) {
    R.KNOWN = R.CONSTANT = true;
    R.MIN = R.MAX = GATTR.CVAL.IVAL;
  } else if (GATTR.KIND == CST && LSP->FORM == POWER && GATTR.CVAL.VALP != nullptr) {
    R.SETCONSTANT = true;
    R.ELEMENTS = GATTR.CVAL.VALP->PVAL;
  } else if (GATTR.KIND == VARBL && LSP->FORM == SUBRANGE) {
    R.KNOWN = true;
    GETBOUNDS(LSP, R.MIN, R.MAX);
  }
  return R;
}

std::string RANGETEXT(const OPERANDRANGE& R) {
  if (R.CONSTANT) return VALUETEXT(R.TYPE, R.MIN);
  return VALUETEXT(R.TYPE, R.MIN) + ".." + VALUETEXT(R.TYPE, R.MAX);
}

// Whether "L LOP R" holds for every pair of the operands' values
// (ALWAYS) or for none (NEVER).
void DECIDE(const OPERANDRANGE& L, OPERATOR LOP, const OPERANDRANGE& R, bool& ALWAYS, bool& NEVER) {
  switch (LOP) {
    case LTOP: ALWAYS = L.MAX < R.MIN; NEVER = L.MIN >= R.MAX; break;
    case LEOP: ALWAYS = L.MAX <= R.MIN; NEVER = L.MIN > R.MAX; break;
    case GTOP: ALWAYS = L.MIN > R.MAX; NEVER = L.MAX <= R.MIN; break;
    case GEOP: ALWAYS = L.MIN >= R.MAX; NEVER = L.MAX < R.MIN; break;
    case EQOP: ALWAYS = false; NEVER = L.MAX < R.MIN || R.MAX < L.MIN; break;
    default: ALWAYS = L.MAX < R.MIN || R.MAX < L.MIN; NEVER = false; break;  // NEOP
  }
}

const char* OPERATORTEXT(OPERATOR LOP) {
  switch (LOP) {
    case LTOP: return "<";
    case LEOP: return "<=";
    case GTOP: return ">";
    case GEOP: return ">=";
    case EQOP: return "=";
    default: return "<>";
  }
}

// The operator with its operands swapped: "20 > b" is "b < 20".
OPERATOR SWAPPED(OPERATOR LOP) {
  switch (LOP) {
    case LTOP: return GTOP;
    case LEOP: return GEOP;
    case GTOP: return LTOP;
    case GEOP: return LEOP;
    default: return LOP;
  }
}

// A comparison or "in", its operator at LINE[INDEX] of line LINENO, whose
// result the operand types fix; a comparison of two constants is meant as
// it is written.
void CHECKTAUTOLOGY(OPERANDRANGE L, OPERATOR LOP, OPERANDRANGE R, int LINENO, int INDEX) {
  // The line the operator stood on is gone once the right operand ended
  // on a later one: no place to give.
  if (LINENO != LINECOUNT) return;
  const int COLUMN = PLACECOLUMN(INDEX);
  if (LOP == INOP) {
    if (!L.KNOWN || L.CONSTANT || !R.SETCONSTANT) return;
    // The values of L's range a set can hold (0..SETMAX) that are in R.
    bool ANY = false, ALL = true;
    for (std::int32_t V = L.MIN; V <= L.MAX && (ALL || !ANY); ++V) {
      const bool MEMBER = V >= 0 && V <= SETMAX && ((R.ELEMENTS >> V) & 1) != 0;
      ANY = ANY || MEMBER;
      ALL = ALL && MEMBER;
    }
    if (!ANY)
      WARNING(WTAUTOLOGICAL, LINENO, COLUMN, "'in' is always false: no element of the set lies in " + RANGETEXT(L));
    else if (ALL)
      WARNING(WTAUTOLOGICAL, LINENO, COLUMN, "'in' is always true: every value of " + RANGETEXT(L) + " is in the set");
    return;
  }
  if (!L.KNOWN || !R.KNOWN || (L.CONSTANT && R.CONSTANT)) return;
  if (L.CONSTANT) {
    std::swap(L, R);
    LOP = SWAPPED(LOP);
  }
  bool ALWAYS, NEVER;
  DECIDE(L, LOP, R, ALWAYS, NEVER);
  if (!ALWAYS && !NEVER) return;
  std::string TEXT = ALWAYS ? "the comparison is always true: every value of " : "the comparison is always false: no value of ";
  TEXT += RANGETEXT(L) + " is " + OPERATORTEXT(LOP) + " ";
  if (!R.CONSTANT) TEXT += ALWAYS ? "every value of " : "any value of ";
  WARNING(WTAUTOLOGICAL, LINENO, COLUMN, TEXT + RANGETEXT(R));
}

}  // namespace

// expression -> simpleexpression [ relop simpleexpression ]
void EXPRESSION(SETOFSYS FSYS) {
  SIMPLEEXPRESSION(FSYS + SETOFSYS{RELOP});
  if (SY != RELOP) return;
  // -Wtautological: the left operand's values and the operator's place.
  const bool TAUTOLOGY = WARNS(WTAUTOLOGICAL) && SYMSTART >= 1;
  OPERANDRANGE LRANGE;
  int OPLINE = 0, OPCOL = 0;
  const std::int64_t ERRORSBEFORE = ERRTOT;  // an operand in error (a set element dropped) decides nothing
  if (TAUTOLOGY) {
    LRANGE = RANGEOF();
    OPLINE = LINECOUNT;
    OPCOL = SYMSTART;  // an index into the line; its column only for a warning
  }
  PUSHOPERAND();
  const ATTR LATTR = GATTR;
  const OPERATOR LOP = OP;
  INSYMBOL();
  SIMPLEEXPRESSION(FSYS);
  const OPERANDRANGE RRANGE = TAUTOLOGY && ERRTOT == ERRORSBEFORE ? RANGEOF() : OPERANDRANGE{};
  PUSHOPERAND();
  if (LATTR.TYPTR != nullptr && GATTR.TYPTR != nullptr) {
    if (LOP == INOP) {
      if (GATTR.TYPTR->FORM != POWER) {
        ERROR(130);
      } else if (!COMPTYPES(LATTR.TYPTR, GATTR.TYPTR->STYPE)) {
        ERROR(129);
      } else {
        BYTEGEN(INN);
        if (TAUTOLOGY) CHECKTAUTOLOGY(LRANGE, LOP, RRANGE, OPLINE, OPCOL);
      }
    } else if (COMPTYPES(LATTR.TYPTR, GATTR.TYPTR)) {
      COMPARISON(LATTR, LOP);
      if (TAUTOLOGY) CHECKTAUTOLOGY(LRANGE, LOP, RRANGE, OPLINE, OPCOL);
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
  // -Wuninitialized: a variable's value is taken here, unless it is a var
  // argument, which is stored into.
  if (WARNS(WUNINITIALIZED)) {
    if (LCP->KLASS == VARS && !VARARGUMENT) READLOCAL(LCP);
    VARARGUMENT = false;
  }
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
