#include "declarations/variables.h"

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"

int FILENUMBER;

// vardecls -> identifier { "," identifier } ":" type ";" { identifier { "," identifier } ":" type ";" }
void VARDECLARATION(SETOFSYS FSYS) {
  do {
    IDENTPTR NXT = nullptr;  // this declaration's names, newest first
    bool MORE;
    do {
      if (SY == IDENT) {
        IDENTPTR LCP = NEWNAMED(VARS, NXT);
        LCP->VKIND = ACTUAL;
        LCP->VLEV = static_cast<std::uint8_t>(LEVEL);
        ENTERID(LCP);
        NXT = LCP;
        INSYMBOL();
      } else {
        ERROR(2);
      }
      TEST2(SETOFSYS{COMMA, COLON} + TYPEDELS + FSYS, 6, SETOFSYS{SEMICOLON});
      MORE = SY == COMMA;
      if (MORE) INSYMBOL();
    } while (MORE);
    INTEST(COLON, 5);
    STRUCTPTR LSP;
    int LSIZE;
    // An identifier may follow: the next declaration, its ";" missing (14).
    TYP(SETOFSYS{SEMICOLON, IDENT} + TYPEDELS + FSYS, LSP, LSIZE);
    // The last name gets the lowest address; a file takes a number instead.
    for (; NXT != nullptr; NXT = NXT->NEXT) {
      NXT->IDTYPE = LSP;
      if (LSP != nullptr && LSP->FORM == FILES) {
        NXT->VADDR = FILENUMBER;
        if (FILENUMBER > MAXFILES) ERROR(180);
        FILENUMBER += 1;
      } else {
        ADVANCELC(LSIZE);
        NXT->VADDR = LC;
      }
    }
    DECLARATIONEND(FSYS);
  } while (SY == IDENT || IN(SY, TYPEDELS));
  if (FWCOUNT > 0) ERROR(118);
  LISTUNRESOLVED("type-id ");
}
