// Calls of procedures and functions.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// call -> identifier [ "(" arguments ")" ], FCP read past. Until calls are
// compiled the arguments are passed over and a function's value is untyped.
void CALL(SETOFSYS FSYS, IDENTPTR FCP);
