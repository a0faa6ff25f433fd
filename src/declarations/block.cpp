#include "declarations/block.h"

#include <vector>

#include "declarations/constants.h"
#include "declarations/procedures.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "declarations/variables.h"
#include "listing/diagnostics.h"
#include "statements/body.h"

// block -> { [ CONST constdecls ] [ TYPE typedecls ] [ VAR vardecls ]
//            { (PROCEDURE | FUNCTION) routine } } BEGIN body { body }
// A section out of order ends one pass of the loop with 18; the next pass
// compiles it. A body followed by a statement rather than FSY is compiled as
// a further body of the same routine.
void BLOCK(SETOFSYS FSYS, SYMBOL FSY, IDENTPTR FPROCP) {
  const bool WASOPEN = FPROCP->OPEN;
  FPROCP->OPEN = true;
  std::vector<IDENTPTR> FORWARDS;  // routines declared forward in this block
  do {
    if (SY == CONSTSY) {
      INSYMBOL();
      CONSTDECLARATION(FSYS);
    }
    if (SY == TYPESY) {
      INSYMBOL();
      TYPEDECLARATION(FSYS);
    }
    if (SY == VARSY) {
      INSYMBOL();
      VARDECLARATION(FSYS);
    }
    while (SY == FUNCSY || SY == PROCSY) {
      const SYMBOL LSY = SY;
      INSYMBOL();
      const IDENTPTR LCP = PROCDECLARATION(FSYS, LSY);
      if (LCP->FORWDECL) FORWARDS.push_back(LCP);
    }
    if (SY != BEGINSY) {
      ERROR(18);
      SKIP(FSYS);
    }
  } while (!IN(SY, STATBEGSYS));
  INTEST(BEGINSY, 17);
  do {
    BODY(FSYS, FPROCP);
    TEST2(SETOFSYS{FSY}, 6, FSYS);
  } while (!(SY == FSY || IN(SY, BLOCKBEGSYS)));
  // A forward routine never completed has no code: calling it cannot work.
  for (IDENTPTR LCP : FORWARDS)
    if (LCP->FORWDECL && LCP->CALLED) ERROR(117);
  FPROCP->OPEN = WASOPEN;
}
