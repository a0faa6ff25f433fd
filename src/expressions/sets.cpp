/*
 * Compiles a set constructor into one value described by GATTR. EXPRESSION handles each element in
 * turn: constants become bits of CSTPART, computed ones go to the stack as sets. At the end the
 * stack holds the whole set, or GATTR points to a new constant.
 */
#include "expressions/sets.h"

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/expressions.h"
#include "listing/diagnostics.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"

// setconstructor -> "[" [ expression { "," expression } ] "]", at the "[".
void SETEXPRESSION(SETOFSYS FSYS) {
  INSYMBOL();
  INTSET CSTPART = 0;
  bool VARPART = false;
  const STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = POWER;
  LSP->STYPE = nullptr;
  LSP->SIZE = SETSIZE;
  if (SY == RBRACK) {
    GATTR.TYPTR = LSP;
    GATTR.KIND = CST;
    INSYMBOL();
  } else {
    bool MORE;
    do {
      EXPRESSION(FSYS + SETOFSYS{COMMA, RBRACK});
      if (GATTR.TYPTR != nullptr) {
        if (GATTR.TYPTR->FORM > SUBRANGE) {
          ERROR(136);
          GATTR.TYPTR = nullptr;
        } else if (COMPTYPES(LSP->STYPE, GATTR.TYPTR)) {
          if (GATTR.KIND == CST) {
            const std::int32_t I = GATTR.CVAL.IVAL;
            // The range is checked before the shift, whose count must not be negative. For [1, 3]
            // CSTPART goes from 0 to 2 to 10.
            if (I < 0 || I > SETMAX)
              ERROR(169);
            else
              CSTPART |= INTSET{1} << I;
          } else {
            LOAD();
            BYTEGEN(SGS);
            // Only the first computed set has nothing to join. Later ones are merged at once, so
            // one set stays on the stack.
            if (VARPART)
              BYTEGEN(UNI);
            else
              VARPART = true;
          }
          LSP->STYPE = GATTR.TYPTR;
          GATTR.TYPTR = LSP;
        } else {
          ERROR(137);
        }
      }
      MORE = SY == COMMA;
      if (MORE) INSYMBOL();
    } while (MORE);
    INTEST(RBRACK, 12);
  }
  if (VARPART) {
    if (CSTPART != 0) {
      LOADSETCONSTANT(CSTPART);
      BYTEGEN(UNI);
    }
    GATTR.KIND = EXPR;
  } else {
    const CONSTPTR LVP = NEWCONSTANT();
    LVP->PVAL = CSTPART;
    GATTR.CVAL.VALP = LVP;
  }
}
