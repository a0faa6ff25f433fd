// Set constructors.
#pragma once

#include "scanner/scanner.h"

// setconstructor -> "[" [ element { "," element } ] "]". Until set
// constructors are compiled the text is passed over and the set is untyped.
void SETEXPRESSION(SETOFSYS FSYS);
