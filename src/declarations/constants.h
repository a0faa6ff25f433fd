// Constants: one constant wherever the language allows one, and the
// constant section of a block.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// constant -> [ "+" | "-" ] ( identifier | integer ) | string
// FSP: its type (nil after an error); FVALU: its value.
void CONSTANT(SETOFSYS FSYS, STRUCTPTR& FSP, VALU& FVALU);
void CONSTDECLARATION(SETOFSYS FSYS);
