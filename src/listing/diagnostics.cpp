/*
 * Records the errors of the current source line and holds the text for each error number. ERROR
 * adds to ERRLIST, up to ERRINX; ENDLINE in the listing prints those entries and sets ERRINX back
 * to 0, so the list describes one line at a time. The texts are checked at compile time and copied
 * by FILLERRORMESSAGES into CMPERROR, which has to be filled before the first error is printed.
 */
#include "listing/diagnostics.h"

#include <cstring>

#include "listing/listing.h"
#include "listing/warnings.h"

// Entry 0 is not used, so ERRINX is both the number of entries and the index of the last one.
std::array<ERRENTRY, MAXERLINES + 1> ERRLIST;
int ERRINX;
// Counts every error, including those that get no entry of their own.
std::int64_t ERRTOT;
bool ERRFLAG;
// Entry 0 stays blank; the listing uses it as the text of a number outside 1..MAXERMSG.
std::array<ALPHASTRING, MAXERMSG + 1> CMPERROR;
// Null when the caller wants no list.
std::vector<DIAGNOSTIC>* DIAGNOSTICLIST;

// Only records the error and returns, so the caller goes on compiling and must bring its own state
// back in order.
void ERROR(int FERRNR) {
  ERRFLAG = true;
  ERRTOT += 1;
  // The tenth and every later error of a line share the last entry.
  if (ERRINX >= MAXERLINES - 1) {
    // MAXERMSG is also the number of the message about too many errors. Errors 1 to 9 of a line
    // keep their own numbers in entries 1 to 9; the tenth writes 200 into entry 10.
    ERRLIST[MAXERLINES].NMR = MAXERMSG;
    ERRINX = MAXERLINES;
  } else {
    ERRINX += 1;
    ERRLIST[ERRINX].NMR = FERRNR;
  }
  // Written for the shared entry too, which therefore shows the place of the latest error.
  ERRLIST[ERRINX].POS = LINPOS;
  ERRLIST[ERRINX].FIRST = SYMSTART;
  // Entries are used again for later lines, and ENDLINE empties ERRORNOTES after printing, so an
  // old index must not stay behind. The reset comes before a note may be added below.
  ERRLIST[ERRINX].NOTE = 0;
  // A name read as a word symbol is named at the first error after it.
  if (MISWORDLINE != 0) {
    NOTETOERROR({MISWORDLINE, MISWORDCOLUMN, MISWORD, false});
    // Cleared so that only one error gets this note.
    MISWORDLINE = 0;
  }
}

void ERRORS(int FERRNR, std::int64_t COUNT) {
  // At most ten calls fill the line, whatever COUNT is. With an empty list and a COUNT of 1000,
  // ERROR runs ten times and the other 990 are added to ERRTOT in one step. A COUNT of zero or
  // less does nothing.
  for (; COUNT > 0 && ERRINX < MAXERLINES; --COUNT) ERROR(FERRNR);
  // A full line changes no more entries: the rest are only counted.
  if (COUNT > 0) {
    ERRTOT += COUNT;
    // Leaves the shared entry at the current place, as further calls of ERROR would.
    ERRLIST[MAXERLINES].POS = LINPOS;
    ERRLIST[MAXERLINES].FIRST = SYMSTART;
  }
}

namespace {  // this compiler's own helpers

// NMR is the index of the text in CMPERROR; the order of the rows does not matter.
struct MESSAGE {
  int NMR;
  const char* TEXT;
};

// The texts of the message table; a number without one shows blanks.
constexpr MESSAGE MESSAGES[] = {
      {1, "Simple type expected"},
      {2, "Syntax: identifier expected"},
      {3, "Syntax: Program expected"},
      {4, "Syntax: \")\" expected"},
      {5, "Syntax: \":\" exepected"},
      {6, "Syntax: illegal symbol"},
      {7, "Syntax: actual parameter list"},
      {8, "Syntax: OF expected"},
      {9, "Syntax: \"(\" expected"},
      {10, "Syntax: type specfication expected"},
      {11, "Syntax: \"[\" expected"},
      {12, "Syntax: \"]\" expected"},
      {13, "Syntax: END expected"},
      {14, "Syntax: \";\" expected"},
      {15, "Syntax: integer expected"},
      {16, "Syntax: \"-\" expected"},
      {17, "Syntax: BEGIN expected"},
      {18, "Syntax: error in declaration part"},
      {19, "Syntax: error in field list"},
      {20, "Syntax: \",\" expected"},
      {21, "Syntax: \"*\" expected"},
      {22, "File variable expected"},
      {23, "File name must be a string"},
      {50, "Syntax: \"error in constant"},
      {51, "Syntax: \":=\" expected"},
      {52, "Syntax: THEN expected"},
      {53, "Syntax: UNTIL expected"},
      {54, "Syntax: DO expected"},
      {55, "Syntax: TO/DOWNTO expected"},
      {56, "Syntax: IF expected"},
      {58, "Syntax: ill-formed expression"},
      {59, "Syntax: error in variable"},
      {101, "Identifier declared twice"},
      {102, "Low bound exceeds high-bound"},
      {103, "Identifier is not a type identifier"},
      {104, "Identifier not declared"},
      {105, "Sign not allowed"},
      {106, "Number expected"},
      {107, "Incompatible subrange types"},
      {110, "Tag type must be an ordinal type"},
      {111, "Incompatible with tag type"},
      {113, "Index type must be an ordinal type"},
      {115, "Base type must be scalar or subrange"},
      {116, "Error in type of procedure parameter"},
      {117, "Unsatisfied forward reference"},
      {118, "Forward reference type identifier"},
      {119, "Forward declared : repetition par. list"},
      {120, "Function result: scalar,subrange,pointer"},
      {122, "Forward declared: repetition result type"},
      {123, "Missing result type in function declar."},
      {125, "Error in type of standard function par."},
      {126, "Number of parameters disagrees with decl"},
      {129, "Incompatible operands"},
      {130, "Expression is not of SET type"},
      {131, "Test on equality allowed only"},
      {132, "Inclusion not allowed in set comparisons"},
      {134, "Illegal type of operands"},
      {135, "Boolean operands required"},
      {136, "Set element must be scalar or subrange"},
      {137, "Set element types not compatible"},
      {138, "Type must be array"},
      {139, "Index type is not compatible with decl."},
      {140, "Type must be record"},
      {141, "Type must be pointer"},
      {142, "Illegal parameter substitution"},
      {143, "Illegal type of loop control variable"},
      {144, "Illegal type of expression"},
      {145, "Type conflict"},
      {147, "Case label and case expression not comp."},
      {148, "Subrange bounds must be scalar"},
      {149, "Index type must not be an integer"},
      {150, "Assignment to standard function illegal"},
      {152, "No such field in this record"},
      {154, "Actual parameter must be a variable"},
      {155, "Control variable declared interm. level"},
      {156, "Value already as a label in CASE"},
      {157, "Too many cases in CASE statement"},
      {160, "Previous declaration was not forward"},
      {161, "Again forward declared"},
      {169, "SET element not in range 0 .. 63"},
      {170, "String constant must not exceed one line"},
      {171, "Integer constant exceeds range (32767)"},
      {172, "Too many nested scopes of identifiers"},
      {173, "Too many nested procedures/functions"},
      {174, "Index expression out of bounds"},
      {175, "Internal compiler error : standard funct"},
      {176, "Illegal character found"},
      {177, "Error in type"},
      {178, "Illegal reference to variable"},
      {179, "Internal error : wrong size variable"},
      {180, "Maximum number of files exceeded"},
      {181, "String constant must not be empty"},
      {182, "Size exceeds 32767 bytes"},
      {183, "Too many procedures/functions (max 255)"},
      {184, "Code exceeds 32767 bytes"},
      {185, "Nesting too deep"},
      {186, "File parameters not allowed"},
      {187, "Assignment to function outside its body"},
      {188, "Hex constant exceeds 16 bits ($FFFF)"},
      {200, "Too many errors on this line"},
};

// Runs in the compiler, where the length is counted by hand because std::strlen is not constexpr.
constexpr bool ALLFIT() {
  for (const MESSAGE& M : MESSAGES) {
    std::size_t N = 0;
    while (M.TEXT[N] != '\0') ++N;
    // A text of exactly ALPHALEN characters is accepted, since no terminator is stored. The number
    // limits keep the copy in FILLERRORMESSAGES inside the table and leave entry 0 blank.
    if (N > ALPHALEN || M.NMR < 1 || M.NMR > MAXERMSG) return false;
  }
  return true;
}
// A new message that is too long or numbered out of range stops the build here.
static_assert(ALLFIT(), "every message fits its 40-character entry");

}  // namespace

// Every entry is blanked first because the listing copies all ALPHALEN characters and looks for no
// terminator. "Identifier declared twice" takes 25 characters, so 15 blanks follow it; ENDLINE
// cuts them off for the one-line diagnostics.
void FILLERRORMESSAGES() {
  for (ALPHASTRING& ENTRY : CMPERROR) ENTRY.fill(' ');
  for (const MESSAGE& M : MESSAGES) std::memcpy(CMPERROR[M.NMR].data(), M.TEXT, std::strlen(M.TEXT));
}
