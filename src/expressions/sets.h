// Set constructors.
#pragma once

#include "scanner/scanner.h"

// setconstructor -> "[" [ expression { "," expression } ] "]", at the "[".
// The constant elements are gathered into one set and pushed after the
// computed ones; a constructor of constants alone stays a constant.
void SETEXPRESSION(SETOFSYS FSYS);
