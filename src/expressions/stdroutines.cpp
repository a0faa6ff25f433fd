// The standard procedures and functions: text I/O, heap memory, ordinals.
#include <algorithm>

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/calls.h"
#include "expressions/expressions.h"
#include "expressions/variables.h"
#include "listing/diagnostics.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "listing/warnings.h"
#include "statements/assigned.h"
#include "statements/body.h"
#include "statements/generators.h"
#include "symbols/stdenv.h"

namespace {  // this compiler's own helpers

constexpr int INPUTFILE = 1, OUTPUTFILE = 2;
constexpr int INTWIDTH = 6, CHARWIDTH = 1;  // default field widths

// The following standard procedures work on this file.
void SELECTFILE(int FILEADDR) {
  LDCIGEN(FILEADDR);
  BYTEGEN(SFIL);
}

// The optional "(" [ file ] of read, readln, write and writeln, with the file
// selected; true when the parenthesis was there.
bool OPENARGUMENTS(int DEFAULTFILE) {
  if (SY != LPARENT) {
    SELECTFILE(DEFAULTFILE);
    return false;
  }
  INSYMBOL();
  int FILEADDR;
  CHECKFILEADDRESS(FILEADDR);
  SELECTFILE(FILEADDR != 0 ? FILEADDR : DEFAULTFILE);
  return true;
}

}  // namespace

void CHECKFILEADDRESS(int& FILEADDR) {
  FILEADDR = 0;
  if (SY != IDENT) return;
  IDENTPTR LCP;
  SEARCHIDQUIET(SETOFIDS{VARS}, LCP);
  if (LCP != nullptr && LCP->IDTYPE != nullptr && LCP->IDTYPE->FORM == FILES) {
    FILEADDR = LCP->VADDR;
    INSYMBOL();
    if (SY == COMMA) INSYMBOL();
  }
}

namespace {  // this compiler's own helpers

// A character read into a 2-byte variable (a subrange with character
// bounds): read into a byte at the top of the frame, then stored whole, so
// that no byte of the variable keeps an older value. The variable's address
// is on the stack already.
void READWIDECHAR() {
  const ADDRRANGE LLC = LC;
  ADVANCELC(CHARSIZE);
  LCMAX = std::max(LCMAX, LC);
  LDAGEN(0, LC);
  CSPGEN(RDC);
  LDAGEN(0, LC);
  BYTEGEN(INDB);
  BYTEGEN(STIW);
  LC = LLC;
}

}  // namespace

// read -> READ [ "(" [ file [","] ] variable { "," variable } ")" ]
void READPROC(SETOFSYS FSYS, int LKEY) {
  if (OPENARGUMENTS(INPUTFILE)) {
    if (SY == IDENT) {
      bool MORE;
      do {
        TARGETHERE();
        VARIABLE(FSYS + SETOFSYS{COMMA, RPARENT});
        ASSIGNEDVARIABLE();
        if (!LASTSELECTED && WARNS(WUNINITIALIZED)) SETLOCAL(LASTVARIABLE);
        LOADADDRESS();
        const STRUCTPTR LSP = GATTR.TYPTR;
        if (LSP != nullptr && LSP->FORM <= SUBRANGE) {
          if (COMPTYPES(INTPTR, LSP))
            CSPGEN(RDI);
          else if (COMPTYPES(CHARPTR, LSP) && LSP->SIZE == INTSIZE)
            READWIDECHAR();
          else if (COMPTYPES(CHARPTR, LSP))
            CSPGEN(RDC);
          else
            ERROR(177);
        } else {
          ERROR(116);
        }
        MORE = SY == COMMA;
        if (MORE) INSYMBOL();
      } while (MORE);
    }
    INTEST(RPARENT, 4);
  }
  if (LKEY == READLNKEY) CSPGEN(RLN);
}

// write -> WRITE [ "(" [ file [","] ] item { "," item } ")" ], item -> expression [ ":" expression ]
// The width, given or by default, is pushed after the value; a string's
// length after the width.
void WRITEPROC(SETOFSYS FSYS, int LKEY) {
  if (OPENARGUMENTS(OUTPUTFILE)) {
    if (IN(SY, FACBEGSYS)) {
      bool MORE;
      do {
        EXPRESSION(FSYS + SETOFSYS{COMMA, COLON, RPARENT});
        const STRUCTPTR LSP = GATTR.TYPTR;
        if (LSP != nullptr) {
          if (LSP->FORM <= SUBRANGE)
            LOAD();
          else
            LOADADDRESS();
        }
        bool DEFAULT = true;
        if (SY == COLON) {
          INSYMBOL();
          EXPRESSION(FSYS + SETOFSYS{COMMA, RPARENT});
          if (GATTR.TYPTR == nullptr || !COMPTYPES(GATTR.TYPTR, INTPTR)) ERROR(116);
          LOAD();
          DEFAULT = false;
        }
        if (COMPTYPES(LSP, INTPTR)) {
          if (DEFAULT) LDCIGEN(INTWIDTH);
          CSPGEN(WRI);
        } else if (COMPTYPES(LSP, CHARPTR)) {
          if (DEFAULT) LDCIGEN(CHARWIDTH);
          CSPGEN(WRC);
        } else if (LSP->FORM == SCALAR) {
          ERROR(177);
        } else if (ISSTRING(LSP)) {
          const int LEN = LSP->SIZE;
          if (DEFAULT) LDCIGEN(LEN);
          LDCIGEN(LEN);
          CSPGEN(WRS);
        } else {
          ERROR(116);
        }
        MORE = SY == COMMA;
        if (MORE) INSYMBOL();
      } while (MORE);
    }
    INTEST(RPARENT, 4);
  }
  if (LKEY == WRITELNKEY) CSPGEN(WLN);
}

// reset -> RESET "(" file [","] string ")", and rewrite alike
void RESETREWRITEPROC(SETOFSYS FSYS, int LKEY) {
  int FILEADDR;
  CHECKFILEADDRESS(FILEADDR);
  if (FILEADDR == 0)
    ERROR(22);
  else
    SELECTFILE(FILEADDR);
  if (!IN(SY, FACBEGSYS)) {
    ERROR(4);
    INSYMBOL();
  } else {
    EXPRESSION(FSYS + SETOFSYS{RPARENT});
    if (ISSTRING(GATTR.TYPTR)) {
      const int LEN = GATTR.TYPTR->SIZE;
      LOADADDRESS();
      LDCIGEN(LEN);
    } else {
      ERROR(23);
    }
  }
  CSPGEN(LKEY == RESETKEY ? RST : RWR);
}

void CLOSEPROC() {
  int FILEADDR;
  CHECKFILEADDRESS(FILEADDR);
  if (FILEADDR == 0) {
    ERROR(22);
    FILEADDR = INPUTFILE;
  }
  SELECTFILE(FILEADDR);
  CSPGEN(CLO);
}

// eof -> EOF [ "(" file ")" ], and eoln and status alike
void EOFEOLNSTATUSFUNC(int LKEY) {
  int FILEADDR = INPUTFILE;
  if (SY == LPARENT) {
    INSYMBOL();
    CHECKFILEADDRESS(FILEADDR);
    if (FILEADDR == 0) {
      FILEADDR = INPUTFILE;
      ERROR(22);
    }
    INTEST(RPARENT, 4);
  }
  SELECTFILE(FILEADDR);
  if (LKEY == STATUSKEY) {
    GATTR.TYPTR = INTPTR;
    CSPGEN(STA);
  } else if (LKEY == EOLNKEY) {
    GATTR.TYPTR = BOOLPTR;
    CSPGEN(EOL);
  } else {
    GATTR.TYPTR = BOOLPTR;
    CSPGEN(EOFT);
  }
}

// new -> NEW "(" variable ")": the pointer's address and the size to allocate
void NEWSTATEMENT(SETOFSYS FSYS) {
  TARGETHERE();
  VARIABLE(FSYS + SETOFSYS{RPARENT});
  ASSIGNEDVARIABLE();
  LOADADDRESS();
  int SIZE = 0;
  if (GATTR.TYPTR != nullptr) {
    if (GATTR.TYPTR->FORM == POINTER) {
      if (GATTR.TYPTR->STYPE != nullptr) SIZE = GATTR.TYPTR->STYPE->SIZE;
    } else {
      ERROR(116);
    }
  }
  LDCIGEN(SIZE);
  CSPGEN(NEW);
}

// release -> RELEASE "(" variable ")"
void RELEASESTATEMENT(SETOFSYS FSYS) {
  VARIABLE(FSYS + SETOFSYS{RPARENT});
  if (GATTR.TYPTR == nullptr) return;
  if (GATTR.TYPTR->FORM == POINTER) {
    LOAD();
    CSPGEN(REL);
  } else {
    ERROR(125);
  }
}

// The ordinal functions find their argument loaded; ord and chr change only its type.
void ORDFUNC() {
  if (GATTR.TYPTR != nullptr && GATTR.TYPTR->FORM >= POWER) ERROR(125);
  GATTR.TYPTR = INTPTR;
}

void CHRFUNC() {
  if (GATTR.TYPTR != nullptr && GATTR.TYPTR != INTPTR) ERROR(125);
  GATTR.TYPTR = CHARPTR;
}

void ODDFUNC() {
  if (GATTR.TYPTR != nullptr && GATTR.TYPTR != INTPTR) ERROR(125);
  CSPGEN(ODD);
  GATTR.TYPTR = BOOLPTR;
}

void SUCCFUNC() {
  if (GATTR.TYPTR == nullptr) return;
  if (GATTR.TYPTR->FORM >= POWER)
    ERROR(125);
  else
    BYTEGEN(INC1);
}

void PREDFUNC() {
  if (GATTR.TYPTR == nullptr) return;
  if (GATTR.TYPTR->FORM >= POWER)
    ERROR(125);
  else
    BYTEGEN(DEC1);
}
