#include "declarations/constants.h"

#include "declarations/recovery.h"
#include "listing/diagnostics.h"
#include "symbols/stdenv.h"

namespace {

// The negative of a source value, wrapping at the 32-bit edge instead of
// overflowing: values past 16 bits are cut when they are emitted anyway.
std::int32_t NEGATED(std::int32_t VALUE) { return static_cast<std::int32_t>(-static_cast<std::int64_t>(VALUE)); }

}  // namespace

// constant -> [ "+" | "-" ] ( identifier | integer ) | string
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
            if (SIGN == NEG) FVALU.IVAL = NEGATED(FVALU.IVAL);
          } else {
            ERROR(105);
          }
        }
        INSYMBOL();
      } else if (SY == INTCONST) {
        FVALU.IVAL = SIGN == NEG ? NEGATED(VAL.IVAL) : VAL.IVAL;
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
    // An identifier may follow: the next declaration, its ";" missing (14).
    CONSTANT(SETOFSYS{SEMICOLON, IDENT} + FSYS, LSP, LVALU);
    // Entered only now: inside its own definition the name means what it
    // meant outside.
    ENTERID(LCP);
    LCP->IDTYPE = LSP;
    LCP->VALUES = LVALU;
    DECLARATIONEND(FSYS);
  }
}
