#include "statements/statement.h"

#include "declarations/block.h"
#include "declarations/constants.h"
#include "declarations/types.h"
#include "expressions/calls.h"
#include "expressions/expressions.h"
#include "expressions/variables.h"
#include "listing/diagnostics.h"
#include "objcode/instructions.h"
#include "objcode/objcode.h"
#include "statements/casestat.h"
#include "statements/generators.h"
#include "symbols/stdenv.h"

std::deque<CASEINFO> CASEARENA;

void STATEMENT(SETOFSYS FSYS) {
  const NESTINGGUARD GUARD(FSYS - STATBEGSYS);
  if (GUARD.TOODEEP) return;
  if (SY != IDENT && !IN(SY, FSYS)) {
    ERROR(6);
    SKIP(FSYS);
  }
  if (SY != IDENT && !IN(SY, STATBEGSYS)) return;  // the empty statement
  PFCTTEST = false;
  switch (SY) {
    case IDENT: {
      IDENTPTR LCP;
      SEARCHID(SETOFIDS{VARS, PROC, FUNC}, LCP);
      INSYMBOL();
      if (LCP->KLASS == PROC)
        CALL(FSYS, LCP);
      else
        ASSIGNMENT(FSYS, LCP);
      break;
    }
    case BEGINSY:
      INSYMBOL();
      COMPOUNDSTATEMENT(FSYS);
      break;
    case IFSY:
      INSYMBOL();
      IFSTATEMENT(FSYS);
      break;
    case CASESY:
      INSYMBOL();
      CASESTATEMENT(FSYS);
      break;
    case REPEATSY:
      INSYMBOL();
      REPEATSTATEMENT(FSYS);
      break;
    case WHILESY:
      INSYMBOL();
      WHILESTATEMENT(FSYS);
      break;
    default:  // FORSY
      INSYMBOL();
      FORSTATEMENT(FSYS);
      break;
  }
  if (!IN(SY, SETOFSYS{SEMICOLON, ENDSY, ELSESY, UNTILSY})) {
    ERROR(6);
    SKIP(FSYS);
  }
}

void STATEMENTSEQUENCE(SETOFSYS FSYS) {
  // A statement-begin symbol right after a statement (a missing ";") goes on
  // with the sequence after the 6 that STATEMENT reported.
  bool MORE;
  do {
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON});
    while (IN(SY, STATBEGSYS));
    MORE = SY == SEMICOLON;
    if (MORE) INSYMBOL();
  } while (MORE);
}

void COMPOUNDSTATEMENT(SETOFSYS FSYS) {
  STATEMENTSEQUENCE(FSYS + SETOFSYS{ENDSY});
  INTEST(ENDSY, 13);
}

namespace {

// The value for the target in LATTR is on the stack: the store, the block
// move, or the string copy that fits the two types.
void STOREVALUE(const ATTR& LATTR) {
  const STRUCTPTR LSP = LATTR.TYPTR, GSP = GATTR.TYPTR;
  if (LSP->FORM == FILES) {
    // Files have no value to copy: two addresses on the stack would be left.
    ERROR(129);
  } else if (COMPTYPES(LSP, GSP)) {
    if (LSP->FORM == ARRAYS || LSP->FORM == RECORDS)
      GENUJPENT(MOV, LSP->SIZE);
    else
      STORE(LATTR);
  } else if (ISSTRING(LSP) && ISSTRING(GSP)) {
    if (LSP->SIZE < GSP->SIZE) {
      GENUJPENT(MOV, LSP->SIZE);
    } else {
      GENUJPENT(MOVF, GSP->SIZE);
      ADDRGEN(LSP->SIZE - GSP->SIZE);
    }
  } else if (ISSTRING(LSP) && GSP == CHARPTR) {
    GENUJPENT(MOVF, 1);
    ADDRGEN(LSP->SIZE - 1);
  } else {
    ERROR(129);
  }
}

}  // namespace

void ASSIGNMENT(SETOFSYS FSYS, IDENTPTR FCP) {
  SELECTOR(FSYS + SETOFSYS{BECOMES}, FCP);
  if (SY != BECOMES) {
    ERROR(51);
    return;
  }
  // The target's address, when it needs one, lies below the value.
  if (GATTR.TYPTR != nullptr && (GATTR.ACCESS == INDRCT || GATTR.TYPTR->FORM > POWER)) LOADADDRESS();
  const ATTR LATTR = GATTR;
  INSYMBOL();
  EXPRESSION(FSYS);
  if (GATTR.TYPTR != nullptr) {
    if (GATTR.TYPTR->FORM <= POWER)
      LOAD();
    else
      LOADADDRESS();
  }
  if (LATTR.TYPTR != nullptr && GATTR.TYPTR != nullptr) STOREVALUE(LATTR);
}

// if -> IF expression THEN statement [ ELSE statement ]
void IFSTATEMENT(SETOFSYS FSYS) {
  EXPRESSION(FSYS + SETOFSYS{THENSY});
  FALSEJUMPGEN(0);
  const int ICIX1 = IC + ICN - 2;
  INTEST(THENSY, 52);
  STATEMENT(FSYS + SETOFSYS{ELSESY});
  if (SY == ELSESY) {
    const int ICIX2 = IC + ICN;
    GENUJPENT(UJP, 0);
    PLANTADDRESS(ICIX1, IC + ICN);
    INSYMBOL();
    STATEMENT(FSYS);
    PLANTADDRESS(ICIX2 + 1, IC + ICN);
  } else {
    PLANTADDRESS(ICIX1, IC + ICN);
  }
}

// while -> WHILE expression DO statement
void WHILESTATEMENT(SETOFSYS FSYS) {
  const int LADDR = IC + ICN;
  EXPRESSION(FSYS + SETOFSYS{DOSY});
  FALSEJUMPGEN(0);
  const int LCIX = IC + ICN - 2;
  INTEST(DOSY, 54);
  STATEMENT(FSYS);
  GENUJPENT(UJP, LADDR);
  PLANTADDRESS(LCIX, IC + ICN);
}

// repeat -> REPEAT sequence UNTIL expression
void REPEATSTATEMENT(SETOFSYS FSYS) {
  const int LADDR = IC + ICN;
  STATEMENTSEQUENCE(FSYS + SETOFSYS{UNTILSY});
  if (SY == UNTILSY) {
    INSYMBOL();
    EXPRESSION(FSYS);
    FALSEJUMPGEN(LADDR);
  } else {
    ERROR(53);
  }
}

namespace {

// A start value or limit of the for statement: ordinal and compatible with
// the control variable, or rejected. True when it was loaded.
bool FORBOUND(const ATTR& LATTR) {
  if (GATTR.TYPTR == nullptr) return false;
  if (GATTR.TYPTR->FORM > SUBRANGE) {
    ERROR(144);
    return false;
  }
  if (!COMPTYPES(LATTR.TYPTR, GATTR.TYPTR)) {
    ERROR(145);
    return false;
  }
  LOAD();
  return true;
}

}  // namespace

// for -> FOR identifier ":=" expression ( TO | DOWNTO ) expression DO statement
// The FOR instruction after the body steps, tests and assigns the control
// variable; the loop is entered by a jump to it.
void FORSTATEMENT(SETOFSYS FSYS) {
  ATTR LATTR;
  LATTR.TYPTR = nullptr;
  LATTR.KIND = VARBL;
  if (SY == IDENT) {
    IDENTPTR LCP;
    SEARCHID(SETOFIDS{VARS}, LCP);
    LATTR.TYPTR = LCP->IDTYPE;
    if (LCP->VKIND == ACTUAL) {
      LDAGEN(LEVEL - LCP->VLEV, LCP->VADDR);
    } else {
      ERROR(155);
      LATTR.TYPTR = nullptr;
    }
    if (LATTR.TYPTR != nullptr && LATTR.TYPTR->FORM > SUBRANGE) {
      ERROR(143);
      LATTR.TYPTR = nullptr;
    }
    INSYMBOL();
  } else {
    ERROR(2);
    SKIP(FSYS + SETOFSYS{BECOMES, DOSY, TOSY, DOWNTOSY});
  }
  if (SY == BECOMES) {
    INSYMBOL();
    EXPRESSION(FSYS + SETOFSYS{DOSY, TOSY, DOWNTOSY});
    FORBOUND(LATTR);
  } else {
    ERROR(51);
    SKIP(FSYS + SETOFSYS{DOSY, TOSY, DOWNTOSY});
  }
  bool ENTERED = false;  // the loop-entry jump exists
  int LADDR = 0;
  if (SY == TOSY || SY == DOWNTOSY) {
    const SYMBOL LSY = SY;
    INSYMBOL();
    EXPRESSION(FSYS + SETOFSYS{DOSY});
    if (FORBOUND(LATTR)) {
      // The mode: the control variable's size - 1, plus 4 downward; a
      // rejected control variable counts as one of 2 bytes.
      const int SIZE = LATTR.TYPTR != nullptr ? LATTR.TYPTR->SIZE : INTSIZE;
      BYTEGEN(LDCS + SIZE - 1 + (LSY == DOWNTOSY ? 4 : 0));
      LADDR = IC + ICN;
      GENUJPENT(UJP, 0);
      ENTERED = true;
    }
  } else {
    ERROR(55);
    SKIP(FSYS + SETOFSYS{DOSY});
  }
  INTEST(DOSY, 54);
  STATEMENT(FSYS);
  if (ENTERED) {
    PLANTADDRESS(LADDR + 1, IC + ICN);
    GENUJPENT(FOR, LADDR + 3);
  }
}

namespace {

// Inserts a label into the list, kept in decreasing order; an equal one
// is reported and the new one goes before it.
void INSERTLABEL(CASEINFO*& FSTPTR, long long LVAL, int LCIX1, int& DUPLICATES) {
  CASEINFO** LINK = &FSTPTR;
  while (*LINK != nullptr && (*LINK)->CSLAB > LVAL) LINK = &(*LINK)->CASENEXT;
  if (*LINK != nullptr && (*LINK)->CSLAB == LVAL) {
    ERROR(156);
    DUPLICATES += 1;
  }
  CASEINFO* LPT = &CASEARENA.emplace_back();
  LPT->CSLAB = LVAL;
  LPT->CSSTART = LCIX1;
  LPT->CASENEXT = *LINK;
  *LINK = LPT;
}

// The jump table of XJP for the labels, smallest first. Without one (no label
// accepted, or a table the code space cannot hold), 157; but once the code has
// passed the code space (184), only a span too wide for any code space is.
bool CASETABLEGEN(CASEINFO* FSTPTR, int DUPLICATES, int& LCIX1) {
  if (FSTPTR == nullptr) {
    ERROR(157);
    return false;
  }
  const long long LMAX = FSTPTR->CSLAB;
  CASEINFO* LIST = nullptr;
  while (FSTPTR != nullptr) {
    CASEINFO* NXT = FSTPTR->CASENEXT;
    FSTPTR->CASENEXT = LIST;
    LIST = FSTPTR;
    FSTPTR = NXT;
  }
  long long LMIN = LIST->CSLAB;
  // Opcode, bounds, otherwise slot, then an entry per value and duplicate.
  const long long BYTES = 7 + 2 * (LMAX - LMIN + 1 + DUPLICATES);
  if (IC + ICN + BYTES > MAXADDR + 1LL) {
    if (!CODEOVERFLOW || BYTES > MAXADDR + 1LL) ERROR(157);
    return false;
  }
  BYTEGEN(XJP);
  ADDRGEN(static_cast<int>(LMIN & 0xFFFF));  // negative bounds in two's complement
  ADDRGEN(static_cast<int>(LMAX & 0xFFFF));
  LCIX1 = IC + ICN;
  ADDRGEN(0);
  for (CASEINFO* LPT = LIST; LPT != nullptr; LPT = LPT->CASENEXT) {
    for (; LPT->CSLAB > LMIN; ++LMIN) ADDRGEN(0);
    ADDRGEN(LPT->CSSTART);
    LMIN += 1;
  }
  return true;
}

}  // namespace

// case -> CASE expression OF element { ";" element } [ ";" ] [ ELSE statement ] END
// element -> constant { "," constant } ":" statement
// The selector jumps over the elements to the table after them; each element
// leaves by a jump to the jump to the end.
void CASESTATEMENT(SETOFSYS FSYS) {
  EXPRESSION(FSYS + SETOFSYS{COMMA, COLON, OFSY});
  LOAD();
  const int LCIX = IC + ICN;
  GENUJPENT(UJP, 0);
  GENUJPENT(UJP, 0);
  STRUCTPTR LSP = GATTR.TYPTR;
  if (LSP != nullptr && LSP->FORM > SUBRANGE) {
    ERROR(144);
    LSP = nullptr;
  }
  INTEST(OFSY, 8);
  CASEINFO* FSTPTR = nullptr;
  int DUPLICATES = 0;
  bool MORE;
  do {
    bool LABELLED = false;  // some label of this element was accepted
    const int LCIX1 = IC + ICN;
    bool MORELABELS;
    do {
      STRUCTPTR LSP1;
      VALU LVAL;
      CONSTANT(FSYS + SETOFSYS{COMMA, COLON}, LSP1, LVAL);
      if (LSP1 != nullptr) {
        if (!COMPTYPES(LSP, LSP1)) {
          ERROR(147);
        } else if (LSP1->FORM <= SUBRANGE) {
          // Only an ordinal label has a value to put in the table.
          INSERTLABEL(FSTPTR, LVAL.IVAL, LCIX1, DUPLICATES);
          LABELLED = true;
        }
      }
      MORELABELS = SY == COMMA;
      if (MORELABELS) INSYMBOL();
    } while (MORELABELS);
    INTEST(COLON, 5);
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON, ELSESY});
    while (IN(SY, STATBEGSYS));
    if (LABELLED) GENUJPENT(UJP, LCIX + 3);
    MORE = SY == SEMICOLON;
    if (MORE) {
      INSYMBOL();
      MORE = SY != ENDSY && SY != ELSESY;
    }
  } while (MORE);
  PLANTADDRESS(LCIX + 1, IC + ICN);
  int LCIX1 = 0;
  const bool TABLE = CASETABLEGEN(FSTPTR, DUPLICATES, LCIX1);
  if (SY == ELSESY) {
    INSYMBOL();
    if (TABLE) PLANTADDRESS(LCIX1, IC + ICN);
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON});
    while (IN(SY, STATBEGSYS));
    GENUJPENT(UJP, LCIX + 3);
  }
  PLANTADDRESS(LCIX + 4, IC + ICN);
  INTEST(ENDSY, 13);
}
