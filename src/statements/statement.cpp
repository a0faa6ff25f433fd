#include "statements/statement.h"

#include "declarations/constants.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/calls.h"
#include "expressions/expressions.h"
#include "expressions/variables.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "objfile/instructions.h"
#include "objcode/debuginfo.h"
#include "objcode/objcode.h"
#include "statements/assigned.h"
#include "statements/casestat.h"
#include "statements/generators.h"
#include "symbols/stdenv.h"

namespace {  // this compiler's own helpers

// Whether the statement compiled last was a call of halt or exit: what
// follows it in its sequence is never reached.
bool FLOWENDED;

// -Wempty-body: the body of a KIND statement about to be compiled is the
// empty statement before a ";".
void EMPTYBODY(const char* KIND) {
  if (SY != SEMICOLON || !WARNS(WEMPTYBODY) || SYMSTART < 1) return;
  WARNING(WEMPTYBODY, LINECOUNT, PLACECOLUMN(SYMSTART),
          std::string("the body of '") + KIND + "' is empty: the ';' ends the statement");
}

// A function's name assigned in its body sets its result: no use of it.
[[gnu::cold]] void RESULTASSIGNED(IDENTPTR FCP) {
  if (FCP->KLASS == FUNC)
    FCP->USES = static_cast<std::uint8_t>((FCP->USES & ~REFERENCED) | (LASTUSES & REFERENCED) | RESULTSET);
}

// The variable FCP, unselected, is assigned the expression just compiled.
[[gnu::cold]] void WHOLEASSIGNED(IDENTPTR FCP) {
  if (FCP->KLASS != VARS) return;
  // -Wself-assign: the value is the target itself, unselected.
  if (GATTR.KIND == VARBL && LASTVARIABLE == FCP && !LASTSELECTED && WARNS(WSELFASSIGN))
    WARNING(WSELFASSIGN, TARGETLINE, TARGETCOLUMN(), "'" + SPELLINGOF(FCP) + "' is assigned to itself");
  // Set once the value is taken: "x := x + 1" has read x already.
  if (WARNS(WUNINITIALIZED)) SETLOCAL(FCP);
}

}  // namespace

// statement -> [ assignment | call | compound | if | case | repeat | while | for ]
void STATEMENT(SETOFSYS FSYS) {
  const NESTINGGUARD GUARD(FSYS - STATBEGSYS);
  if (GUARD.TOODEEP) return;
  if (SY != IDENT && !IN(SY, FSYS)) {
    ERROR(6);
    SKIP(FSYS);
  }
  if (SY != IDENT && !IN(SY, STATBEGSYS)) return;  // the empty statement
  const ARENAMARK MARK = MARKARENAS();
  MAPSTATEMENTSTART();
  PFCTTEST = false;
  bool ENDS = false;
  switch (SY) {
    case IDENT: {
      TARGETHERE();
      IDENTPTR LCP;
      SEARCHID(SETOFIDS{VARS, PROC, FUNC}, LCP);
      INSYMBOL();
      if (LCP->KLASS == PROC) {
        CALL(FSYS, LCP);
        ENDS = LCP->PFDECKIND == STANDARD && (LCP->KEY == HALTKEY || LCP->KEY == EXITKEY);
      } else {
        ASSIGNMENT(FSYS, LCP);
      }
      TARGETLINE = 0;  // its target named, or not, by now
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
  RELEASEARENAS(MARK);
  FLOWENDED = ENDS;
  if (ENDS && WARNS(WUNINITIALIZED)) ENDFLOW();
}

// sequence -> statement { ";" statement }, each statement followed by FSYS
void STATEMENTSEQUENCE(SETOFSYS FSYS) {
  // A statement-begin symbol right after a statement (a missing ";") goes on
  // with the sequence after the 6 that STATEMENT reported.
  bool MORE, WARNED = false;
  do {
    FLOWENDED = false;
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON});
    while (IN(SY, STATBEGSYS));
    const bool ENDED = FLOWENDED;
    MORE = SY == SEMICOLON;
    if (MORE) INSYMBOL();
    // -Wunreachable: once for the first statement after a halt or exit.
    if (ENDED && MORE && !WARNED && (SY == IDENT || IN(SY, STATBEGSYS)) && WARNS(WUNREACHABLE) &&
        SYMSTART >= 1) {
      WARNED = true;
      WARNING(WUNREACHABLE, LINECOUNT, PLACECOLUMN(SYMSTART), "this statement is never reached: halt or exit comes before it");
    }
  } while (MORE);
}

// compound -> BEGIN sequence END, BEGIN read past
void COMPOUNDSTATEMENT(SETOFSYS FSYS) {
  STATEMENTSEQUENCE(FSYS + SETOFSYS{ENDSY});
  INTEST(ENDSY, 13);
}

namespace {  // this compiler's own helpers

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

// assignment -> variable ":=" expression, FCP read past
void ASSIGNMENT(SETOFSYS FSYS, IDENTPTR FCP) {
  const bool WATCHED = WATCHESUSES();
  if (WATCHED) RESULTASSIGNED(FCP);
  SELECTOR(FSYS + SETOFSYS{BECOMES}, FCP);
  ASSIGNEDVARIABLE();
  const bool WHOLE = WATCHED && !LASTSELECTED;
  if (SY != BECOMES) {
    ERROR(51);
    return;
  }
  // The target's address, when it needs one, lies below the value.
  if (GATTR.TYPTR != nullptr && (GATTR.ACCESS == INDRCT || GATTR.TYPTR->FORM > POWER)) LOADADDRESS();
  const ATTR LATTR = GATTR;
  INSYMBOL();
  EXPRESSION(FSYS);
  if (WHOLE) WHOLEASSIGNED(FCP);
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
  const int FALSEJUMP = FALSEJUMPGEN(0);
  INTEST(THENSY, 52);
  EMPTYBODY("then");
  // -Wuninitialized: two paths, the else one empty when there is no else.
  const bool FLOW = WARNS(WUNINITIALIZED);
  FLOWJOIN PATHS;
  if (FLOW) FORKFLOW(PATHS);
  STATEMENT(FSYS + SETOFSYS{ELSESY});
  if (FLOW) ENDPATH(PATHS);
  if (SY == ELSESY) {
    const int EXITJUMP = FORWARDGEN(UJP);
    PATCHHERE(FALSEJUMP);
    INSYMBOL();
    EMPTYBODY("else");
    STATEMENT(FSYS);
    PATCHHERE(EXITJUMP);
  } else {
    PATCHHERE(FALSEJUMP);
  }
  if (FLOW) {
    ENDPATH(PATHS);
    JOINFLOW(PATHS);
  }
}

// while -> WHILE expression DO statement
void WHILESTATEMENT(SETOFSYS FSYS) {
  const int TOP = HERE();
  EXPRESSION(FSYS + SETOFSYS{DOSY});
  const int EXITJUMP = FALSEJUMPGEN(0);
  INTEST(DOSY, 54);
  EMPTYBODY("while");
  // -Wuninitialized: the body may run no time at all.
  const bool FLOW = WARNS(WUNINITIALIZED);
  FLOWJOIN PATHS;
  if (FLOW) FORKFLOW(PATHS);
  STATEMENT(FSYS);
  if (FLOW) {
    ENDPATH(PATHS);
    ENDPATH(PATHS);
    JOINFLOW(PATHS);
  }
  GENUJPENT(UJP, TOP);
  PATCHHERE(EXITJUMP);
}

// repeat -> REPEAT sequence UNTIL expression
void REPEATSTATEMENT(SETOFSYS FSYS) {
  const int TOP = HERE();
  STATEMENTSEQUENCE(FSYS + SETOFSYS{UNTILSY});
  if (SY == UNTILSY) {
    INSYMBOL();
    EXPRESSION(FSYS);
    FALSEJUMPGEN(TOP);
  } else {
    ERROR(53);
  }
}

namespace {  // this compiler's own helpers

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
  IDENTPTR CONTROL = nullptr;  // the control variable, for the warnings
  const int FORLINE = LINECOUNT;
  if (SY == IDENT) {
    IDENTPTR LCP;
    SEARCHID(SETOFIDS{VARS}, LCP);
    // Set by the loop, and taken as read: a count of rounds need not be read.
    LCP->USES |= USEDSET | USEDREAD;
    CONTROL = LCP;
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
  int ENTRYJUMP = 0;  // the place of the loop-entry jump, when it exists
  int LOOPBODY = 0;
  if (SY == TOSY || SY == DOWNTOSY) {
    const SYMBOL LSY = SY;
    INSYMBOL();
    EXPRESSION(FSYS + SETOFSYS{DOSY});
    if (FORBOUND(LATTR)) {
      // The mode: the control variable's size - 1, plus 4 downward; a
      // rejected control variable counts as one of 2 bytes.
      const int SIZE = LATTR.TYPTR != nullptr ? LATTR.TYPTR->SIZE : INTSIZE;
      BYTEGEN(LDCS + SIZE - 1 + (LSY == DOWNTOSY ? 4 : 0));
      ENTRYJUMP = FORWARDGEN(UJP);
      LOOPBODY = HERE();
    }
  } else {
    ERROR(55);
    SKIP(FSYS + SETOFSYS{DOSY});
  }
  INTEST(DOSY, 54);
  EMPTYBODY("for");
  // -Wfor-assign: the control variable is marked while its body is compiled.
  const bool MARKED = CONTROL != nullptr && WARNS(WFORASSIGN);
  const std::uint8_t WASCONTROL = MARKED ? CONTROL->USES & FORCONTROL : 0;
  if (MARKED) {
    CONTROL->USES |= FORCONTROL;
    FORLOOPS.push_back({CONTROL, FORLINE});
  }
  // -Wuninitialized: the loop sets its control variable once the bounds
  // are taken; the body may run no time at all.
  const bool FLOW = WARNS(WUNINITIALIZED);
  FLOWJOIN PATHS;
  if (FLOW) {
    if (CONTROL != nullptr) {
      if (CONTROL->VLEV < LEVEL) CONTROL->OUTERUSE = true;
      SETLOCAL(CONTROL);
    }
    FORKFLOW(PATHS);
  }
  STATEMENT(FSYS);
  if (FLOW) {
    ENDPATH(PATHS);
    ENDPATH(PATHS);
    JOINFLOW(PATHS);
  }
  if (MARKED) {
    CONTROL->USES = static_cast<std::uint8_t>((CONTROL->USES & ~FORCONTROL) | WASCONTROL);
    FORLOOPS.pop_back();
  }
  if (ENTRYJUMP != 0) {
    PATCHHERE(ENTRYJUMP);
    GENUJPENT(FOR, LOOPBODY);
  }
}
