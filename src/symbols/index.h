// What a compilation knows of the program's names, kept for tools (the
// language server) when asked for: every identifier occurrence with the
// declaration it resolves to, every declaration with its kind, type, place
// and routine, the routines with their headings and extents. The compiler
// only notes identifier records while it runs (each note behind one test of
// INDEX); the texts are made from them once the run is over, while its
// records still live. Nothing else a run writes changes with it.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "symbols/symbols.h"

// A place in the source: line from 1, display columns from 1 (tab stops
// of 8), FIRST and LAST both inside the name.
struct INDEXPLACE {
  int LINE = 0, FIRST = 0, LAST = 0;
};

enum class DECLKINDOF : std::uint8_t { TYPE, CONSTANT, VARIABLE, VALUEPARAMETER, VARPARAMETER, FIELD, PROCEDURE, FUNCTION, PROGRAM };

struct INDEXDECL {
  std::string NAME;       // as its declaration writes it, lower case
  DECLKINDOF KIND = DECLKINDOF::VARIABLE;
  bool STANDARD = false;  // a standard name: no place
  bool ENUMERATED = false;  // a constant of an enumeration
  INDEXPLACE PLACE;
  int ROUTINE = 0;        // the routine it is declared in (ROUTINES), 0 the program
  std::string TYPE;       // its type in the program's words, by name where it has one
  std::string STRUCTURE;  // a type: what it is; a constant: its value
  int SIZE = 0;           // bytes of a variable, field, parameter's slot or type
  int ADDRESS = 0;        // a variable's or parameter's displacement, a field's offset
  int LEVEL = 0;          // a variable's static level
  int RECORD = -1;        // its type's record (RECORDS numbering), when it is one
  int POINTED = -1;       // the record its pointer type points to
  int OWNER = -1;         // a field: the record it belongs to
  int ROUTINEOF = -1;     // a routine or the program: its ROUTINES entry
};

struct INDEXUSE {
  INDEXPLACE PLACE;
  int DECL = -1;  // DECLS index, -1 for a name not declared
};

// One stretch of source a routine's names are visible in: from its heading
// to the symbol after its block (exclusive).
struct INDEXEXTENT {
  int FROMLINE = 0, FROMCOLUMN = 0, TOLINE = 0, TOCOLUMN = 0;
};

struct INDEXROUTINE {
  int DECL = -1;       // its declaration
  int PARENT = -1;     // the routine it is declared in; -1 for the program
  std::string HEADING;  // "procedure p(var a: integer; b: char)"
  std::vector<std::string> PARAMETERS;  // "var a: integer", one each
  std::vector<INDEXEXTENT> EXTENTS;     // a forward routine has two
};

struct TOOLINDEX {
  std::vector<INDEXDECL> DECLS;
  std::vector<INDEXUSE> USES;  // in source order; a declaration is a use of itself
  std::vector<INDEXROUTINE> ROUTINES;
  int RECORDS = 0;             // record types numbered 0..RECORDS-1
};

// The index of the run, or nullptr for none (the compiler's entry sets it).
extern TOOLINDEX* INDEX;
// Whether a name a lookup finds is noted at all: for a warning or the index.
// One test of it is all a lookup costs without either.
extern bool NOTEFOUND;

// The compiler's notes, each called only while INDEX is set.
// FCP is declared (entered into a scope).
void INDEXDECLARE(IDENTPTR FCP);
// The scanner's identifier names FCP (nullptr: nothing).
void INDEXUSEOF(IDENTPTR FCP);
// The identifier just noted waits for the type WAITER stands for; INDEXBIND
// gives it the type's declaration once known.
void INDEXWAIT(IDENTPTR WAITER);
void INDEXBIND(IDENTPTR WAITER, IDENTPTR FCP);
// The block of routine FCP opens and closes; the program's is open from the
// start.
void INDEXOPENROUTINE(IDENTPTR FCP);
void INDEXCLOSEROUTINE();
// The program's name, at the scanner's identifier.
void INDEXPROGRAM(IDENTPTR FCP);
// Makes the texts of INDEX from the notes and the records they name, closing
// what the run left open at the source's end.
void FINISHINDEX();
// No index, and no notes: the start values of a run.
void RESETINDEX();
