// Variable access: an identifier and its selectors.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// variable -> identifier { selector }, where only a variable may stand.
void VARIABLE(SETOFSYS FSYS);
// selector -> "[" expression { "," expression } "]" | "." identifier | "^"
// FCP is the identifier already read past; GATTR describes the variable.
void SELECTOR(SETOFSYS FSYS, IDENTPTR FCP);

// What the last SELECTOR compiled, for the warnings: the variable, whether
// its value had been taken before (USEDREAD, or 0), and whether selectors
// followed it, one of them a "^".
extern IDENTPTR LASTVARIABLE;
extern std::uint8_t LASTVARREAD;
extern bool LASTSELECTED, LASTDEREF;
// Notes the place of the variable an assignment or read is about to store
// into, when a warning may name it (TARGETLINE, TARGETCOLUMN).
void TARGETHERE();
// The variable of the last SELECTOR is stored into, not read: it is set,
// and its value taken only if it was before.
void ASSIGNEDVARIABLE();
// The for statements whose bodies are being compiled: control variable and line.
extern std::vector<std::pair<IDENTPTR, int>> FORLOOPS;
