// Type denoters, type declarations, and the type tests shared by the
// statement and expression compilers.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// The location counter of the data area being laid out, and whether that
// area has passed MAXADDR (reported once).
extern ADDRRANGE LC;
extern bool LCOVERFLOW;

// This compiler's own helpers for sizes. A size past MAXADDR has no address:
// it is reported (182) once per type or area, REPORTED remembering it, and
// capped.
int CAPPEDSIZE(long long SIZE, bool& REPORTED);
// Adds SIZE bytes to the data area.
void ADVANCELC(int SIZE);

// Pointer types waiting for a type declared later in the section, newest
// first: NAME the awaited type, IDTYPE the pointer structure (nil once the
// type has been declared). FWINDEX finds the entries of a name at once, so a
// long section costs no list walk per declaration; FWCOUNT counts those
// still waiting.
extern IDENTPTR FWPTR;
extern std::map<ALPHA, std::vector<IDENTPTR>> FWINDEX;
extern int FWCOUNT;

// -Wpointer-binding: while a type section is compiled, the pointers bound
// to a type of an outer block, by its name: the place of the "^" and the
// type, for a later declaration of the name in the section to be checked.
struct OUTERPOINTER {
  int LINE, COLUMN;
  IDENTPTR BOUND;
};
extern bool INTYPESECTION;
extern std::map<ALPHA, std::vector<OUTERPOINTER>> OUTERBOUND;

// type -> simpletype | "^" identifier | [ PACKED ] ( array | record | set )
// FSIZE: the type's size, 1 when it is missing.
void TYP(SETOFSYS FSYS, STRUCTPTR& FSP, int& FSIZE);
// simpletype -> identifier | "(" identifier { "," identifier } ")" | constant ".." constant
void SIMPLETYPE(SETOFSYS FSYS, STRUCTPTR& FSP, int& FSIZE);
// typedecls -> identifier "=" type ";" { identifier "=" type ";" }
void TYPEDECLARATION(SETOFSYS FSYS);
// This compiler's own helper: reports the pointers still waiting, one line per name after PREFIX, and
// empties the forward pointer list.
void LISTUNRESOLVED(const char* PREFIX);

// Compatible types: the same type, either one lost to an error, or related
// through subranges, pointers, sets and arrays of equal size.
bool COMPTYPES(STRUCTPTR FSP1, STRUCTPTR FSP2);
// The verdicts COMPTYPES has reached for pairs of pointer types, and the
// pairs of the walk in progress.
extern std::map<std::pair<STRUCTPTR, STRUCTPTR>, bool> COMPVERDICTS;
extern std::vector<std::pair<STRUCTPTR, STRUCTPTR>> COMPPATH;
// A character array: a string constant's type or a variable that can hold one.
bool ISSTRING(STRUCTPTR FSP);
