// The source line buffer and the paginated listing.
#pragma once

#include <array>
#include <istream>
#include <ostream>

#include "symbols/symbols.h"

constexpr int MAXCHCNT = 120;  // characters kept per source line
constexpr int MAXPAGE = 56;    // counted listing lines after which a page starts

extern std::istream* INFILE;    // the source
extern std::ostream* LISTFILE;  // the listing
extern std::ostream* CONSOLE;

extern std::array<unsigned char, MAXCHCNT + 1> LINE;  // indexed 1..LINELENGTH
extern int LINELENGTH;
extern int CHCNT;   // index in LINE of the scanner's current character
extern int LINPOS;  // display column of that character; a tab counts 8
extern int LINECOUNT;
extern int LISTLINES;  // counted lines on the current listing page
extern int LISTPAGES;  // number the next page header shows
extern ALPHASTRING FILENAME;

// Thrown by BEGINLINE when the source ends while the compiler still needs
// characters; the messages are already written, the object file's failure
// record is left to the compilation entry.
struct PREMATUREEND {};

void BEGINLINE();
void ENDLINE();
void ENDLINELIST();
