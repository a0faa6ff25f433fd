#include "expressions/calls.h"

#include "statements/generators.h"

void CALL(SETOFSYS FSYS, IDENTPTR) {
  if (SY == LPARENT) {
    const SETOFSYS STOPS = SETOFSYS{SEMICOLON, ENDSY, ELSESY, UNTILSY} + (FSYS - SETOFSYS{RPARENT, COMMA});
    int DEPTH = 0;
    do {
      if (SY == LPARENT) DEPTH += 1;
      else if (SY == RPARENT) DEPTH -= 1;
      INSYMBOL();
    } while (DEPTH > 0 && !IN(SY, STOPS));
  }
  GATTR.TYPTR = nullptr;
  GATTR.KIND = EXPR;
}
