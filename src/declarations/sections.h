// Routine declarations. Until their compiler exists a routine's text is
// passed over, so that the program around it still compiles.
#pragma once

#include "scanner/scanner.h"

// FSY: PROCSY or FUNCSY, the symbol that began the heading.
void PROCDECLARATION(SETOFSYS FSYS, SYMBOL FSY);
