#include "statements/body.h"

#include "declarations/procedures.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/warnings.h"
#include "statements/assigned.h"
#include "objfile/instructions.h"
#include "objcode/debuginfo.h"
#include "objcode/objcode.h"
#include "statements/generators.h"
#include "statements/statement.h"

ADDRRANGE LCMAX;

namespace {  // this compiler's own helpers

// Copies each structured value parameter from the address the caller left
// in its slot into the routine's own storage for it.
void COPYVALUEPARAMETERS(IDENTPTR FPROCP) {
  int LLC1 = LCAFTERMARKSTACK;
  for (IDENTPTR LCP = FPROCP->NEXT; LCP != nullptr; LCP = LCP->NEXT) {
    if (LCP->KLASS != VARS) continue;
    // A parameter whose type was lost still has its slot in the layout.
    LLC1 += SLOTSIZE(LCP->VKIND, LCP->IDTYPE);
    const STRUCTPTR LSP = LCP->IDTYPE;
    if (LSP == nullptr || LSP->FORM <= POWER || LCP->VKIND != ACTUAL) continue;
    LDAGEN(0, LCP->VADDR);
    LOADWORDGEN(0, LLC1);
    GENUJPENT(MOV, LSP->SIZE);
  }
}

}  // namespace

// body -> statement { ";" statement } END, for the routine FPROCP.
void BODY(SETOFSYS FSYS, IDENTPTR FPROCP) {
  const int ENTNAME = FPROCP->PFNAME;
  WRITEOUT();
  ENTRYOUT(ENTNAME, FPROCP->NAME);
  MAPFRAME(FPROCP);
  const int FRAMESIZE = FORWARDGEN(ENT);
  COPYVALUEPARAMETERS(FPROCP);
  LCMAX = LC;
  if (WARNS(WUNINITIALIZED)) WATCHLOCALS(DISPLAY[TOP]);
  STATEMENTSEQUENCE(FSYS + SETOFSYS{ENDSY});
  INTEST(ENDSY, 13);
  BYTEGEN(RET);
  PLANTADDRESS(FRAMESIZE, LCMAX - LCAFTERMARKSTACK);
  if (WARNS(WLIMITS)) FRAMELIMIT(FPROCP, LCMAX);
}
