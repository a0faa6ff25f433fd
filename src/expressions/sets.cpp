#include "expressions/sets.h"

#include "statements/generators.h"

void SETEXPRESSION(SETOFSYS FSYS) {
  const SETOFSYS STOPS = SETOFSYS{SEMICOLON, ENDSY, ELSESY, UNTILSY, THENSY, DOSY} + (FSYS - SETOFSYS{RBRACK, COMMA});
  int DEPTH = 0;
  do {
    if (SY == LBRACK) DEPTH += 1;
    else if (SY == RBRACK) DEPTH -= 1;
    INSYMBOL();
  } while (DEPTH > 0 && !IN(SY, STOPS));
  GATTR.TYPTR = nullptr;
  GATTR.KIND = EXPR;
}
