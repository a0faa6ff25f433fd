// Expressions: four levels of recursive descent, each leaving its result in GATTR.
#pragma once

#include "scanner/scanner.h"
#include "statements/generators.h"

// expression -> simpleexpression [ relop simpleexpression ]
void EXPRESSION(SETOFSYS FSYS);
// simpleexpression -> [ "+" | "-" ] term { addop term }
void SIMPLEEXPRESSION(SETOFSYS FSYS);
// term -> factor { mulop factor }
void TERM(SETOFSYS FSYS);
// factor -> constant | variable | call | NOT factor | "(" expression ")" | setconstructor
void FACTOR(SETOFSYS FSYS);

constexpr int NOINSTRUCTION = -1;  // the operator does not apply to that kind
// The instruction of a binary operator, chosen by the operand types: OPI for
// integers, OPB for booleans, OPS for sets.
void OPGEN(const ATTR& LATTR, int OPI, int OPB, int OPS);
