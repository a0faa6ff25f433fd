// The predefined environment: standard types, standard names in scope 0, and
// the placeholders that stand in for undeclared names after error 104.
#pragma once

#include "symbols/symbols.h"

extern STRUCTPTR INTPTR, CHARPTR, BOOLPTR, NILPTR, FILEPTR;
extern IDENTPTR UTYPPTR, UCSPTR, UVARPTR, UFLDPTR, UPRCPTR, UFCTPTR;

constexpr int NRSTDNAMES = 21;
extern std::array<ALPHA, NRSTDNAMES> NA;

void ENTERSTDTYPES();
void STDNAMES();
void ENTERSTNAMES();
void ENTERUNDECL();
