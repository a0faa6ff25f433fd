#include "declarations/fields.h"

#include "declarations/constants.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"

namespace {  // this compiler's own helpers

// Grows the record by SIZE bytes.
void ADVANCE(RECORDLAYOUT& FREC, int SIZE) {
  FREC.DISPL = CAPPEDSIZE(static_cast<long long>(FREC.DISPL) + SIZE, FREC.TOOLARGE);
}

// fixedpart -> group { ";" group }, group -> identifier { "," identifier } ":" type
// Returns the fields in declaration order, chained through NEXT.
IDENTPTR FIXEDPART(SETOFSYS FSYS, RECORDLAYOUT& FREC) {
  IDENTPTR LCP = nullptr;  // the fields so far, newest first
  while (SY == IDENT) {
    const IDENTPTR GROUPEND = LCP;
    bool MORE;
    do {
      if (SY == IDENT) {
        LCP = NEWNAMED(FIELD, LCP);
        ENTERID(LCP);
        INSYMBOL();
      } else {
        ERROR(2);
      }
      TEST2(SETOFSYS{COMMA, COLON}, 6, SETOFSYS{SEMICOLON, CASESY} + FSYS);
      MORE = SY == COMMA;
      if (MORE) INSYMBOL();
    } while (MORE);
    INTEST(COLON, 5);
    STRUCTPTR LSP;
    int LSIZE;
    TYP(SETOFSYS{SEMICOLON, CASESY} + FSYS, LSP, LSIZE);
    // The last name of a group gets the lowest offset.
    for (IDENTPTR NXT = LCP; NXT != GROUPEND; NXT = NXT->NEXT) {
      NXT->IDTYPE = LSP;
      NXT->VADDR = FREC.DISPL;
      ADVANCE(FREC, LSIZE);
    }
    if (SY == SEMICOLON) {
      INSYMBOL();
      TEST2(SETOFSYS{IDENT, SEMICOLON, CASESY}, 19, FSYS);
    }
  }
  return REVERSELIST(LCP, &IDENTIFIER::NEXT);
}

// The selector of a variant part: a tag field with its type, or a type alone.
// Returns the tag type (nil when there is none).
STRUCTPTR VARIANTSELECTOR(SETOFSYS FSYS, RECORDLAYOUT& FREC) {
  if (SY != IDENT) {
    ERROR(2);
    SKIP(SETOFSYS{LPARENT, OFSY} + FSYS);
    return nullptr;
  }
  IDENTPTR LCP;
  SEARCHIDQUIET(SETOFIDS{TYPES}, LCP);
  if (LCP != nullptr) {
    INSYMBOL();
    return LCP->IDTYPE;
  }
  const IDENTPTR TAG = NEWNAMED(FIELD, nullptr);
  TAG->VADDR = FREC.DISPL;
  ENTERID(TAG);
  INSYMBOL();
  INTEST(COLON, 5);
  if (SY != IDENT) {
    ERROR(2);
    SKIP(SETOFSYS{LPARENT, OFSY} + FSYS);
    return nullptr;
  }
  SEARCHID(SETOFIDS{TYPES}, LCP);
  INSYMBOL();
  const STRUCTPTR TAGTYPE = LCP->IDTYPE;
  if (TAGTYPE != nullptr) {
    ADVANCE(FREC, TAGTYPE->SIZE);
    if (TAGTYPE->FORM <= SUBRANGE) {
      TAG->IDTYPE = TAGTYPE;
    } else if (ISSTRING(TAGTYPE)) {
      ERROR(177);
      TAG->IDTYPE = TAGTYPE;
    } else {
      ERROR(110);
    }
  }
  return TAGTYPE;
}

// The variants lie over one another; the part is as long as the longest.
void VARIANTPART(SETOFSYS FSYS, RECORDLAYOUT& FREC) {
  INSYMBOL();
  // The tag type belongs to this variant part alone; a nested one has its own.
  const STRUCTPTR TAGTYPE = VARIANTSELECTOR(FSYS, FREC);
  INTEST(OFSY, 8);
  const int MINSIZE = FREC.DISPL;
  int MAXSIZE = FREC.DISPL;
  bool MORE;
  do {
    bool MORELABELS;
    do {
      STRUCTPTR LSP;
      VALU LVALU;
      CONSTANT(SETOFSYS{LPARENT, COMMA, COLON} + FSYS, LSP, LVALU);
      if (!COMPTYPES(TAGTYPE, LSP)) ERROR(111);
      MORELABELS = SY == COMMA;
      if (MORELABELS) INSYMBOL();
    } while (MORELABELS);
    INTEST(COLON, 5);
    INTEST(LPARENT, 9);
    FIELDLIST(SETOFSYS{RPARENT, SEMICOLON} + FSYS, FREC);
    if (FREC.DISPL > MAXSIZE) MAXSIZE = FREC.DISPL;
    if (SY == RPARENT) {
      INSYMBOL();
      TEST1(SETOFSYS{SEMICOLON} + FSYS, 6);
    } else {
      ERROR(4);
    }
    MORE = SY == SEMICOLON;
    if (MORE) {
      FREC.DISPL = MINSIZE;
      INSYMBOL();
    }
  } while (MORE);
  FREC.DISPL = MAXSIZE;
}

}  // namespace

// fieldlist -> [ fixedpart ] [ CASE [ identifier ":" ] typeid OF variant { ";" variant } ]
// variant -> constant { "," constant } ":" "(" fieldlist ")"
void FIELDLIST(SETOFSYS FSYS, RECORDLAYOUT& FREC) {
  const NESTINGGUARD GUARD(FSYS - SETOFSYS{IDENT, CASESY});
  if (GUARD.TOODEEP) return;
  TEST2(SETOFSYS{IDENT, CASESY}, 19, FSYS);
  FIXEDPART(FSYS, FREC);
  if (SY == CASESY) VARIANTPART(FSYS, FREC);
}
