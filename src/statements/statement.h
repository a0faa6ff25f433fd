// Statements.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// statement -> [ assignment | call | compound | if | case | repeat | while | for ]
void STATEMENT(SETOFSYS FSYS);
// sequence -> statement { ";" statement }, each statement followed by FSYS
// (which holds the sequence's closing symbol); this compiler's own routine
// for what compound, repeat and body share
void STATEMENTSEQUENCE(SETOFSYS FSYS);
// assignment -> variable ":=" expression, FCP read past
void ASSIGNMENT(SETOFSYS FSYS, IDENTPTR FCP);
// compound -> BEGIN sequence END, BEGIN read past
void COMPOUNDSTATEMENT(SETOFSYS FSYS);

// The conditional and loop statements, their word symbol read past.
void IFSTATEMENT(SETOFSYS FSYS);
void WHILESTATEMENT(SETOFSYS FSYS);
void REPEATSTATEMENT(SETOFSYS FSYS);
void FORSTATEMENT(SETOFSYS FSYS);
