// Variable access: an identifier and its selectors.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// variable -> identifier { selector }, where only a variable may stand.
void VARIABLE(SETOFSYS FSYS);
// selector -> "[" expression { "," expression } "]" | "." identifier | "^"
// FCP is the identifier already read past; GATTR describes the variable.
void SELECTOR(SETOFSYS FSYS, IDENTPTR FCP);
