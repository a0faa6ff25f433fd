#include "statements/statement.h"

#include "declarations/block.h"
#include "statements/generators.h"

void STATEMENT(SETOFSYS FSYS) {
  PFCTTEST = false;
  const SETOFSYS STOPS = FSYS - STATBEGSYS;
  int DEPTH = 0;
  while (DEPTH > 0 || !(IN(SY, STOPS) || SY == UNTILSY)) {
    if (SY == BEGINSY || SY == CASESY || SY == REPEATSY) DEPTH += 1;
    else if ((SY == ENDSY || SY == UNTILSY) && DEPTH > 0) DEPTH -= 1;
    INSYMBOL();
  }
}
