// The declaration sections of a block. Until each section's compiler exists
// its text is passed over, so that a program with declarations still reaches
// its statement part.
#pragma once

#include "scanner/scanner.h"

void CONSTDECLARATION(SETOFSYS FSYS);
void TYPEDECLARATION(SETOFSYS FSYS);
void VARDECLARATION(SETOFSYS FSYS);
// FSY: PROCSY or FUNCSY, the symbol that began the heading.
void PROCDECLARATION(SETOFSYS FSYS, SYMBOL FSY);
