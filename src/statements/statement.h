// Statements.
#pragma once

#include "scanner/scanner.h"

// statement -> (passed over until the statement compiler exists): the
// symbols of one statement, brackets begin/case ... end and repeat ... until
// taken whole, up to a symbol of FSYS that cannot begin a statement.
void STATEMENT(SETOFSYS FSYS);
