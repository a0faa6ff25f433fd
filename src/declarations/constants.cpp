#include "declarations/constants.h"

#include "declarations/block.h"
#include "listing/diagnostics.h"
#include "symbols/stdenv.h"

void CONSTANT(SETOFSYS FSYS, STRUCTPTR& FSP, VALU& FVALU) {
  STRUCTPTR LSP = nullptr;
  FVALU.IVAL = 0;
  TEST2(CONSTBEGSYS, 50, FSYS);
  if (IN(SY, CONSTBEGSYS)) {
    if (SY == STRINGCONST) {
      if (LGTH == 1) {
        LSP = CHARPTR;
      } else {
        // Every longer literal gets a character-array type of its own length.
        LSP = NEWSTRUCTURE();
        LSP->FORM = ARRAYS;
        LSP->STYPE = CHARPTR;
        LSP->INDEXTYPE = nullptr;
        LSP->SIZE = LGTH;
      }
      FVALU = VAL;
      INSYMBOL();
    } else {
      enum { NONE, POS, NEG } SIGN = NONE;
      if (SY == ADDOP && (OP == PLUS || OP == MINUS)) {
        SIGN = OP == PLUS ? POS : NEG;
        INSYMBOL();
      }
      if (SY == IDENT) {
        IDENTPTR LCP;
        SEARCHID(SETOFIDS{KONST}, LCP);
        LSP = LCP->IDTYPE;
        FVALU = LCP->VALUES;
        if (SIGN != NONE) {
          if (LSP == INTPTR) {
            if (SIGN == NEG) FVALU.IVAL = -FVALU.IVAL;
          } else {
            ERROR(105);
          }
        }
        INSYMBOL();
      } else if (SY == INTCONST) {
        FVALU.IVAL = SIGN == NEG ? -VAL.IVAL : VAL.IVAL;
        LSP = INTPTR;
        INSYMBOL();
      } else {
        ERROR(106);
        SKIP(FSYS);
      }
    }
    TEST1(FSYS, 6);
  }
  FSP = LSP;
}

// constdecls -> identifier "=" constant ";" { identifier "=" constant ";" }
void CONSTDECLARATION(SETOFSYS FSYS) {
  TEST2(SETOFSYS{IDENT}, 2, FSYS);
  while (SY == IDENT) {
    IDENTPTR LCP = NEWNAMED(KONST, nullptr);
    INSYMBOL();
    EQUALSIGN();
    STRUCTPTR LSP;
    VALU LVALU;
    CONSTANT(SETOFSYS{SEMICOLON} + FSYS, LSP, LVALU);
    // Entered only now: inside its own definition the name means what it
    // meant outside.
    ENTERID(LCP);
    LCP->IDTYPE = LSP;
    LCP->VALUES = LVALU;
    DECLARATIONEND(FSYS);
  }
}
