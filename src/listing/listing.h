// The source line buffer and the paginated listing.
#pragma once

#include <array>
#include <cstring>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "symbols/symbols.h"

constexpr int MAXCHCNT = 120;  // characters kept per source line
constexpr int MAXPAGE = 56;    // counted listing lines after which a page starts

// An output file of the run, written through one buffer: text is appended in
// whole pieces and reaches the stream in large blocks, so no character costs
// a stream call. TEXT[0, USED) is pending; FLUSHTEXT hands it to the stream.
// Without a stream the text is kept, the buffer growing as it must.
struct TEXTOUT {
  std::ostream* STREAM = nullptr;
  std::unique_ptr<char[]> TEXT;
  std::size_t USED = 0, ROOM = 0;
};
// Pending text is handed on a megabyte at a time: each write to a file costs
// the file system a change of the file's times, whatever its size.
constexpr std::size_t TEXTBLOCK = 1 << 20;
void FLUSHTEXT(TEXTOUT& OUT);
// OUT empty and without a stream, for a new run; its buffer stays for the
// text to come, so that runs in one process do not make it anew each time.
inline void RESETTEXT(TEXTOUT& OUT) {
  OUT.STREAM = nullptr;
  OUT.USED = 0;
}
// The text not yet handed on.
inline std::string_view PENDINGTEXT(const TEXTOUT& OUT) { return {OUT.TEXT.get(), OUT.USED}; }
// Where N more bytes of text go; TAKETEXT then takes those written up to
// END. Pieces whose length is known only as they are made are written so.
char* GROWTEXT(TEXTOUT& OUT, std::size_t N);
inline char* SPACE(TEXTOUT& OUT, std::size_t N) {
  return OUT.ROOM - OUT.USED >= N ? OUT.TEXT.get() + OUT.USED : GROWTEXT(OUT, N);
}
inline void TAKETEXT(TEXTOUT& OUT, const char* END) {
  OUT.USED = static_cast<std::size_t>(END - OUT.TEXT.get());
  if (OUT.USED >= TEXTBLOCK) FLUSHTEXT(OUT);
}
inline void PUTTEXT(TEXTOUT& OUT, std::string_view TEXT) {
  char* AT = SPACE(OUT, TEXT.size());
  if (!TEXT.empty()) std::memcpy(AT, TEXT.data(), TEXT.size());
  TAKETEXT(OUT, AT + TEXT.size());
}
inline void PUTCHAR(TEXTOUT& OUT, char C) {
  char* AT = SPACE(OUT, 1);
  *AT = C;
  TAKETEXT(OUT, AT + 1);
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
// "NAME:LINE:COLUMN: error: text [N]", the column that of the first
// character of the symbol the error was noticed at; and a premature end.
extern TEXTOUT DIAGNOSTICS;
extern std::string DIAGNOSTICNAME;
extern bool DIAGNOSTICCOLOR;  // the lines coloured for a terminal

// Indexed 1..LINELENGTH; the 8 bytes after the last place let the scanner
// read any name's first 8 characters as one word.
constexpr int LINESLACK = 8;
extern std::array<unsigned char, MAXCHCNT + 1 + LINESLACK> LINE;
extern int LINELENGTH;
extern int CHCNT;   // index in LINE of the scanner's current character
extern int LINPOS;  // display column of that character; a tab counts 8
// Where the symbol being read, or the one last read, starts: its first
// character's index in LINE, or 0 when it began on an earlier line (a new
// line sets it so). An error noticed at that symbol is reported to editors
// at that character, or at the line's start.
extern int SYMSTART;
extern int LINECOUNT;
extern int LISTLINES;  // counted lines on the current listing page
extern int LISTPAGES;  // number the next page header shows
extern ALPHASTRING FILENAME;

// Thrown by BEGINLINE when the source ends while the compiler still needs
// characters; the messages are already written, the object file's failure
// record is left to the compilation entry.
struct PREMATUREEND {};

// The display column, from 1, of LINE[INDEX]: a tab moves to the next
// multiple of 8, a UTF-8 continuation byte takes no column.
int DISPLAYCOLUMN(int INDEX);
// The escapes a terminal colours with, as editors' own compilers use them:
// the place bold, "error" bold red, "warning" bold magenta, "note" bold cyan.
constexpr std::string_view COLOURBOLD = "\33[01m\33[K", COLOURRED = "\33[01;31m\33[K",
                           COLOURMAGENTA = "\33[01;35m\33[K", COLOURCYAN = "\33[01;36m\33[K",
                           COLOURPLAIN = "\33[m\33[K";
// One line "NAME:LINE:COLUMN: KIND: TEXT" to OUT and, when TAG is not
// empty, " [TAG]" (the error's number, a warning's -WNAME), coloured for a
// terminal with DIAGNOSTICCOLOR: the place bold, KIND and TAG in COLOUR.
void DIAGNOSTICLINE(TEXTOUT& OUT, int LINENO, int COLUMN, std::string_view KIND, std::string_view COLOUR,
                    std::string_view TEXT, std::string_view TAG);
// One diagnostic: a line of DIAGNOSTICS, "NAME:LINE:COLUMN: error: TEXT"
// and " [N]" when NMR is above 0, and an entry of DIAGNOSTICLIST, as far as
// each is there.
void DIAGNOSE(int LINENO, int COLUMN, std::string_view TEXT, int NMR);

void BEGINLINE();
void ENDLINE();
void ENDLINELIST();
