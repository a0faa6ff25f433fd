// Variable declarations.
#pragma once

#include "scanner/scanner.h"

extern int FILENUMBER;  // the number the next file variable gets

// vardecls -> identifier { "," identifier } ":" type ";" { ... }
void VARDECLARATION(SETOFSYS FSYS);
