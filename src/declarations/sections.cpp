#include "declarations/sections.h"

#include "declarations/block.h"

// A routine is passed over whole: its heading, and unless it is forward or
// extern its block, up to the "end" of its body and the ";" after it. Routines
// nested in it each add a body (or a directive) to pass before its own.
void PROCDECLARATION(SETOFSYS FSYS, SYMBOL) {
  int PENDING = 1;  // bodies and directives still to pass
  int DEPTH = 0;    // open begin, case and record brackets
  bool INBODY = false;
  for (;;) {
    bool ENDED = false;
    if (DEPTH == 0 && (SY == PROCSY || SY == FUNCSY)) {
      PENDING += 1;
    } else if (DEPTH == 0 && (SY == FORWARDSY || SY == EXTERNSY)) {
      ENDED = true;
    } else if (SY == BEGINSY || SY == CASESY || SY == RECORDSY) {
      if (DEPTH == 0 && SY == BEGINSY) INBODY = true;
      DEPTH += 1;
    } else if (SY == ENDSY && DEPTH > 0) {
      DEPTH -= 1;
      ENDED = DEPTH == 0 && INBODY;
    }
    INSYMBOL();
    if (ENDED) {
      INBODY = false;
      if (--PENDING == 0) {
        while (SY != SEMICOLON && !IN(SY, FSYS)) INSYMBOL();
        if (SY == SEMICOLON) INSYMBOL();
        return;
      }
    }
  }
}
