// The source line buffer and the paginated listing.
#pragma once

#include <array>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

#include "symbols/symbols.h"

constexpr int MAXCHCNT = 120;  // characters kept per source line
constexpr int MAXPAGE = 56;    // counted listing lines after which a page starts

// An output file of the run, written through one buffer: text is appended in
// whole pieces and reaches the stream in large blocks, so no character costs
// a stream call. FLUSHTEXT hands what is pending to the stream.
struct TEXTOUT {
  std::ostream* STREAM = nullptr;
  std::string PENDING;
};
constexpr std::size_t TEXTBLOCK = 1 << 16;  // pending text handed on at once
void FLUSHTEXT(TEXTOUT& OUT);
inline void PUTTEXT(TEXTOUT& OUT, std::string_view TEXT) {
  OUT.PENDING.append(TEXT);
  if (OUT.PENDING.size() >= TEXTBLOCK) FLUSHTEXT(OUT);
}
inline void PUTCHAR(TEXTOUT& OUT, char C) {
  OUT.PENDING.push_back(C);
  if (OUT.PENDING.size() >= TEXTBLOCK) FLUSHTEXT(OUT);
}
// N right-aligned in at least WIDTH columns.
void PUTNUMBER(TEXTOUT& OUT, long long N, int WIDTH);

extern std::istream* INFILE;  // the source
// The source's text read ahead in large blocks: SOURCETEXT[SOURCEPOS..SOURCEEND).
extern std::array<char, 1 << 16> SOURCETEXT;
extern int SOURCEPOS, SOURCEEND;
extern TEXTOUT LISTFILE;      // the listing
extern TEXTOUT CONSOLE;
extern bool CONSOLEWATCHED;  // each error block goes out at once, else all at the end
// With a stream: every error the listing shows, also as one line
// "NAME:LINE:COLUMN: error N: text", the column that of the caret.
extern TEXTOUT DIAGNOSTICS;
extern std::string DIAGNOSTICNAME;

// Indexed 1..LINELENGTH; the 8 bytes after the last place let the scanner
// read any name's first 8 characters as one word.
constexpr int LINESLACK = 8;
extern std::array<unsigned char, MAXCHCNT + 1 + LINESLACK> LINE;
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
