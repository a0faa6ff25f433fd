/*
 * Creates the records for the names a program may use without declaring them. ENTERSTDTYPES and
 * STDNAMES must both run before ENTERSTNAMES, which reads the type pointers and the name table NA.
 * ENTERSTNAMES passes its records to ENTERID, which files them in the innermost scope, so scope 0
 * must be the innermost at that time. ENTERUNDECL enters nothing in a scope: its records are held
 * by global pointers.
 */
#include "symbols/stdenv.h"

STRUCTPTR INTPTR, CHARPTR, BOOLPTR, NILPTR, FILEPTR;
IDENTPTR UTYPPTR, UCSPTR, UVARPTR, UFLDPTR, UPRCPTR, UFCTPTR;
std::array<ALPHA, NRSTDNAMES> NA;

namespace {  // this compiler's own helpers

STRUCTPTR STDTYPE(int SIZE, STRUCTFORM FORM) {
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->SIZE = SIZE;
  LSP->FORM = FORM;
  LSP->STYPE = nullptr;
  return LSP;
}

IDENTPTR STDID(const ALPHA& NAME, IDCLASS KLASS, STRUCTPTR IDTYPE) {
  IDENTPTR LCP = NEWIDENTIFIER();
  LCP->NAME = NAME;
  // SETCLASS resets the fields of the class, so a caller must set VALUES, VADDR or PFNAME after
  // this function returns.
  SETCLASS(LCP, KLASS);
  LCP->IDTYPE = IDTYPE;
  LCP->NEXT = nullptr;
  return LCP;
}

}  // namespace

void ENTERSTDTYPES() {
  INTPTR = STDTYPE(INTSIZE, SCALAR);
  CHARPTR = STDTYPE(CHARSIZE, SCALAR);
  BOOLPTR = STDTYPE(BOOLSIZE, SCALAR);
  NILPTR = STDTYPE(PTRSIZE, POINTER);
  FILEPTR = STDTYPE(0, FILES);
}

// Positions matter: ENTERSTNAMES derives class and KEY from the index, so moving a name changes
// its number.
void STDNAMES() {
  const char* const NAMES[NRSTDNAMES] = {"false", "true",    "read", "write", "new",  "release", "readln",
                                         "writeln", "reset", "rewrite", "exit", "halt", "close", "ord",
                                         "chr",   "odd",     "succ", "pred",  "eoln", "eof",     "status"};
  for (int I = 0; I < NRSTDNAMES; ++I) NA[I] = PADDED(NAMES[I]);
}

void ENTERSTNAMES() {
  ENTERID(STDID(PADDED("integer"), TYPES, INTPTR));
  ENTERID(STDID(PADDED("char"), TYPES, CHARPTR));
  ENTERID(STDID(PADDED("boolean"), TYPES, BOOLPTR));
  ENTERID(STDID(PADDED("text"), TYPES, FILEPTR));

  // false and true are chained like the constants of an enumeration.
  IDENTPTR LFALSE = STDID(NA[0], KONST, BOOLPTR);
  LFALSE->VALUES.IVAL = 0;
  ENTERID(LFALSE);
  IDENTPTR LTRUE = STDID(NA[1], KONST, BOOLPTR);
  LTRUE->VALUES.IVAL = 1;
  LTRUE->NEXT = LFALSE;
  ENTERID(LTRUE);
  IDENTPTR LNIL = STDID(PADDED("nil"), KONST, NILPTR);
  LNIL->VALUES.IVAL = 0;
  ENTERID(LNIL);

  // read .. close are procedures 1..11, ord .. status functions 1..8.
  for (int I = 2; I < NRSTDNAMES; ++I) {
    // KEY restarts for the functions: close at index 12 gets 11 and ord at index 13 gets 1, so KEY
    // identifies a routine only together with KLASS.
    const bool ISPROC = I <= 12;
    IDENTPTR LCP = STDID(NA[I], ISPROC ? PROC : FUNC, nullptr);
    LCP->PFDECKIND = STANDARD;
    LCP->KEY = static_cast<std::uint8_t>(ISPROC ? I - 1 : I - 12);
    ENTERID(LCP);
  }

  const char* const STDFILES[] = {"input", "output", "keyboard"};
  for (int I = 0; I < 3; ++I) {
    IDENTPTR LCP = STDID(PADDED(STDFILES[I]), VARS, FILEPTR);
    LCP->VKIND = ACTUAL;
    LCP->VLEV = 0;
    LCP->VADDR = I + 1;
    ENTERID(LCP);
  }
}

void ENTERUNDECL() {
  UTYPPTR = STDID(BLANKALPHA, TYPES, nullptr);
  UCSPTR = STDID(BLANKALPHA, KONST, nullptr);
  UCSPTR->VALUES.IVAL = 0;
  UVARPTR = STDID(BLANKALPHA, VARS, nullptr);
  UVARPTR->VKIND = ACTUAL;
  UVARPTR->VADDR = 0;
  UVARPTR->VLEV = 0;
  UFLDPTR = STDID(BLANKALPHA, FIELD, nullptr);
  UFLDPTR->VADDR = 0;
  // Walks the addresses of the two pointers, so that one body fills both and the comparison with
  // &UPRCPTR picks the class.
  for (IDENTPTR* PLACE : {&UPRCPTR, &UFCTPTR}) {
    *PLACE = STDID(BLANKALPHA, PLACE == &UPRCPTR ? PROC : FUNC, nullptr);
    (*PLACE)->PFDECKIND = DECLARED;
    (*PLACE)->PFLEV = 0;
    (*PLACE)->PFNAME = 0;
    (*PLACE)->FORWDECL = false;
    (*PLACE)->EXTERNL = false;
  }
}
