#include "listing/listing.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "listing/diagnostics.h"
#include "listing/warnings.h"

std::istream* INFILE;
std::array<char, 1 << 16> SOURCETEXT;
int SOURCEPOS, SOURCEEND;
TEXTOUT LISTFILE;
TEXTOUT CONSOLE;
bool CONSOLEWATCHED;
TEXTOUT DIAGNOSTICS;
std::string DIAGNOSTICNAME;
bool DIAGNOSTICCOLOR;

std::array<unsigned char, MAXCHCNT + 1 + LINESLACK> LINE;
int LINELENGTH;
int CHCNT;
int LINPOS;
int SYMSTART;
int LINECOUNT;
int LISTLINES;
int LISTPAGES;
ALPHASTRING FILENAME;

namespace {  // this compiler's own helpers

void PREMATURE() {
  // Editors are shown the end of the last line, where more was expected.
  DIAGNOSE(LINECOUNT > 0 ? LINECOUNT : 1, DISPLAYCOLUMN(LINELENGTH + 1), "Premature END of source file", 0);
  PUTTEXT(CONSOLE, "\nPremature END of source file\n");
  ENDLINELIST();
  PUTCHAR(LISTFILE, '\n');
  ENDLINELIST();
  PUTTEXT(LISTFILE, "Premature END of source file\n");
  throw PREMATUREEND{};
}

}  // namespace

namespace {  // this compiler's own helpers

// "00" to "99", so that a number's digits take one division per pair.
constexpr std::array<char, 200> DIGITPAIRS = [] {
  std::array<char, 200> TABLE{};
  for (int N = 0; N < 100; ++N) {
    TABLE[2 * N] = static_cast<char>('0' + N / 10);
    TABLE[2 * N + 1] = static_cast<char>('0' + N % 10);
  }
  return TABLE;
}();

// N's digits, sign first, written to end just before END; returns their start.
inline char* NUMBERTEXT(char* END, long long N) {
  const bool NEGATIVE = N < 0;
  unsigned long long M = NEGATIVE ? 0 - static_cast<unsigned long long>(N) : static_cast<unsigned long long>(N);
  for (; M > 0xFFFFFFFFu; M /= 10) *--END = static_cast<char>('0' + M % 10);
  // Line and error numbers fit 32 bits, whose division is the cheaper one.
  auto SHORT = static_cast<std::uint32_t>(M);
  for (; SHORT >= 100; SHORT /= 100) {
    END -= 2;
    std::memcpy(END, &DIGITPAIRS[2 * (SHORT % 100)], 2);
  }
  if (SHORT >= 10) {
    END -= 2;
    std::memcpy(END, &DIGITPAIRS[2 * SHORT], 2);
  } else {
    *--END = static_cast<char>('0' + SHORT);
  }
  if (NEGATIVE) *--END = '-';
  return END;
}

// More than the sign and digits of any number take.
constexpr std::size_t NUMBERROOM = 24;

// N right-aligned in at least WIDTH columns, written from AT; returns its end.
char* NUMBERAT(char* AT, long long N, int WIDTH) {
  // Line and error numbers, nearly all the numbers a listing has: written
  // in place, without a copy of a length known only at run time.
  if (N >= 0 && N < 10000) {
    auto V = static_cast<unsigned>(N);
    const int DIGITCOUNT = V < 10 ? 1 : V < 100 ? 2 : V < 1000 ? 3 : 4;
    for (int K = DIGITCOUNT; K < WIDTH; ++K) *AT++ = ' ';
    char* const END = AT + DIGITCOUNT;
    char* TO = END;
    if (V >= 100) {
      TO -= 2;
      std::memcpy(TO, &DIGITPAIRS[2 * (V % 100)], 2);
      V /= 100;
    }
    if (V >= 10)
      std::memcpy(TO - 2, &DIGITPAIRS[2 * V], 2);
    else
      TO[-1] = static_cast<char>('0' + V);
    return END;
  }
  char DIGITS[NUMBERROOM];
  char* const END = DIGITS + sizeof DIGITS;
  const char* const FROM = NUMBERTEXT(END, N);
  for (auto LENGTH = END - FROM; LENGTH < WIDTH; ++LENGTH) *AT++ = ' ';
  return std::copy(FROM, static_cast<const char*>(END), AT);
}

// " NNNN: ", the head of a numbered source line, written from AT; returns
// its end.
char* LINEHEAD(char* AT, int NUMBER) {
  *AT++ = ' ';
  AT = NUMBERAT(AT, NUMBER, 4);
  *AT++ = ':';
  *AT++ = ' ';
  return AT;
}

// The marker line from AT, its end returned: a caret under each new column,
// a comma for an error at or before the previous caret, each followed by its
// number.
char* MARKERLINE(char* AT) {
  AT = std::copy_n(" **** ", 6, AT);
  int LASTPOS = 0, FREEPOS = 1;
  for (int K = 1; K <= ERRINX; ++K) {
    const int CURRPOS = ERRLIST[K].POS;
    if (CURRPOS > LASTPOS) {
      for (; FREEPOS < CURRPOS; ++FREEPOS) *AT++ = ' ';
      *AT++ = '^';
      LASTPOS = CURRPOS;
    } else {
      *AT++ = ',';
    }
    const char* const DIGITS = AT;
    AT = NUMBERAT(AT, ERRLIST[K].NMR, 0);
    FREEPOS += static_cast<int>(AT - DIGITS) + 1;
  }
  *AT++ = '\n';
  return AT;
}

// Room enough for a message line.
constexpr std::size_t MESSAGEROOM = 16 + NUMBERROOM + 3 + ALPHALEN + 1;

// The message line of error NMR from AT, its end returned: INDENT blanks,
// the number in three columns, and its text.
char* MESSAGELINE(char* AT, int NMR, int INDENT) {
  const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
  AT = std::fill_n(AT, INDENT, ' ');
  AT = NUMBERAT(AT, NMR, 3);
  AT = std::copy_n(" = ", 3, AT);
  AT = std::copy_n(TEXT.data(), ALPHALEN, AT);
  *AT++ = '\n';
  return AT;
}

}  // namespace

void PUTNUMBER(TEXTOUT& OUT, long long N, int WIDTH) {
  char* AT = SPACE(OUT, std::max(NUMBERROOM, static_cast<std::size_t>(std::max(WIDTH, 0))));
  TAKETEXT(OUT, NUMBERAT(AT, N, WIDTH));
}

char* GROWTEXT(TEXTOUT& OUT, std::size_t N) {
  // What is pending goes out first; the buffer grows only when that is not
  // enough, or when there is no stream and the text is kept.
  if (OUT.STREAM != nullptr && OUT.USED > 0) FLUSHTEXT(OUT);
  if (OUT.ROOM - OUT.USED < N) {
    const std::size_t ROOM = std::max({2 * OUT.ROOM, OUT.USED + N, TEXTBLOCK + TEXTBLOCK / 8});
    std::unique_ptr<char[]> TEXT(new char[ROOM]);  // left unfilled: only what is written is read
    if (OUT.USED > 0) std::memcpy(TEXT.get(), OUT.TEXT.get(), OUT.USED);
    OUT.TEXT = std::move(TEXT);
    OUT.ROOM = ROOM;
  }
  return OUT.TEXT.get() + OUT.USED;
}

void FLUSHTEXT(TEXTOUT& OUT) {
  if (OUT.STREAM == nullptr) return;  // text kept for the caller
  OUT.STREAM->write(OUT.TEXT.get(), static_cast<std::streamsize>(OUT.USED));
  OUT.USED = 0;
}

namespace {  // this compiler's own helpers

// True when source text is ahead, reading the next block if need be.
bool SOURCEAHEAD() {
  if (SOURCEPOS < SOURCEEND) return true;
  SOURCEPOS = 0;
  SOURCEEND = static_cast<int>(INFILE->rdbuf()->sgetn(SOURCETEXT.data(), SOURCETEXT.size()));
  return SOURCEEND > 0;
}

}  // namespace

int DISPLAYCOLUMN(int INDEX) {
  int COLUMN = 1;
  for (int I = 1; I < INDEX && I <= LINELENGTH; ++I) {
    if (LINE[I] == ATAB)
      COLUMN = (COLUMN - 1) / 8 * 8 + 9;
    else if ((LINE[I] & 0xC0) != 0x80)
      COLUMN += 1;
  }
  // Past the kept text every place is one column.
  if (INDEX > LINELENGTH + 1) COLUMN += INDEX - LINELENGTH - 1;
  return COLUMN;
}

void DIAGNOSTICLINE(TEXTOUT& OUT, int LINENO, int COLUMN, std::string_view KIND, std::string_view COLOUR,
                    std::string_view TEXT, std::string_view TAG) {
  if (DIAGNOSTICCOLOR) PUTTEXT(OUT, COLOURBOLD);
  PUTTEXT(OUT, DIAGNOSTICNAME);
  PUTCHAR(OUT, ':');
  PUTNUMBER(OUT, LINENO, 1);
  PUTCHAR(OUT, ':');
  PUTNUMBER(OUT, COLUMN, 1);
  PUTTEXT(OUT, ": ");
  if (DIAGNOSTICCOLOR) {
    PUTTEXT(OUT, COLOURPLAIN);
    PUTTEXT(OUT, COLOUR);
  }
  PUTTEXT(OUT, KIND);
  PUTCHAR(OUT, ':');
  if (DIAGNOSTICCOLOR) PUTTEXT(OUT, COLOURPLAIN);
  PUTCHAR(OUT, ' ');
  PUTTEXT(OUT, TEXT);
  if (!TAG.empty()) {
    PUTTEXT(OUT, " [");
    if (DIAGNOSTICCOLOR) PUTTEXT(OUT, COLOUR);
    PUTTEXT(OUT, TAG);
    if (DIAGNOSTICCOLOR) PUTTEXT(OUT, COLOURPLAIN);
    PUTCHAR(OUT, ']');
  }
  PUTCHAR(OUT, '\n');
}

void DIAGNOSE(int LINENO, int COLUMN, std::string_view TEXT, int NMR) {
  if (DIAGNOSTICLIST != nullptr) DIAGNOSTICLIST->push_back({NMR, LINENO, COLUMN, std::string(TEXT)});
  if (DIAGNOSTICS.STREAM == nullptr) return;
  char DIGITS[12];
  const int N = NMR > 0 ? std::snprintf(DIGITS, sizeof DIGITS, "%d", NMR) : 0;
  DIAGNOSTICLINE(DIAGNOSTICS, LINENO, COLUMN, "error", COLOURRED, TEXT, std::string_view(DIGITS, static_cast<std::size_t>(N)));
}

void BEGINLINE() {
  if (!SOURCEAHEAD()) PREMATURE();
  if (TARGETLINE != 0) KEEPTARGET();
  LINELENGTH = 0;
  LINECOUNT += 1;
  SYMSTART = 0;  // a symbol begun before this line is placed at its start
  ENDLINELIST();
  // Characters up to the line end, of which the first MAXCHCNT are kept; the
  // rest is read past without being held. A CR just before the LF is not
  // part of the line.
  long long RAWLENGTH = 0;
  bool LASTCR = false, ENDED = false;
  while (!ENDED && SOURCEAHEAD()) {
    const char* FROM = SOURCETEXT.data() + SOURCEPOS;
    const int AHEAD = SOURCEEND - SOURCEPOS;
    const char* LF = static_cast<const char*>(std::memchr(FROM, '\n', static_cast<std::size_t>(AHEAD)));
    const int LENGTH = LF != nullptr ? static_cast<int>(LF - FROM) : AHEAD;
    const int KEPT = std::min(LENGTH, MAXCHCNT - LINELENGTH);
    std::memcpy(LINE.data() + LINELENGTH + 1, FROM, static_cast<std::size_t>(KEPT));
    LINELENGTH += KEPT;
    RAWLENGTH += LENGTH;
    // What is read past is kept only for -Wlong-line to look at.
    if (LENGTH > KEPT && WARNS(WLONGLINE)) {
      LONGTAIL.append(FROM + KEPT, static_cast<std::size_t>(LENGTH - KEPT));
      LONGLINE = true;
    }
    if (LENGTH > 0) LASTCR = FROM[LENGTH - 1] == '\r';
    SOURCEPOS += LENGTH;
    if (LF != nullptr) {
      SOURCEPOS += 1;
      ENDED = true;
      if (LASTCR && RAWLENGTH <= MAXCHCNT) LINELENGTH -= 1;
    }
  }
  char* AT = SPACE(LISTFILE, 32 + static_cast<std::size_t>(LINELENGTH));
  AT = LINEHEAD(AT, LINECOUNT);
  // A form feed starts a new page; it is listed as a blank.
  char* const TEXT = AT;
  AT = std::copy_n(reinterpret_cast<const char*>(&LINE[1]), LINELENGTH, AT);
  if (std::memchr(TEXT, AFORM, static_cast<std::size_t>(LINELENGTH)) != nullptr)
    std::replace(TEXT, AT, static_cast<char>(AFORM), ' ');
  *AT++ = '\n';
  TAKETEXT(LISTFILE, AT);
  CHCNT = 0;
  LINPOS = 0;
}

void ENDLINELIST() {
  LISTLINES += 1;
  if (LISTLINES > MAXPAGE) {
    PUTTEXT(LISTFILE, "\f\n\nKorvalen V1.4 Source listing     ");
    PUTTEXT(LISTFILE, std::string_view(FILENAME.data(), 20));
    PUTTEXT(LISTFILE, "               Page ");
    PUTNUMBER(LISTFILE, LISTPAGES, 4);
    PUTTEXT(LISTFILE, "\n\n\n");
    LISTPAGES += 1;
    LISTLINES = 3;
  }
}

void ENDLINE() {
  if (ERRINX == 0) return;
  // The console's block is made in one piece: the line again, the marker
  // line and the messages. The listing takes the marker line from it, and
  // its messages one line at a time, since a page may begin before any.
  int WIDEST = 0;
  for (int K = 1; K <= ERRINX; ++K) WIDEST = std::max(WIDEST, ERRLIST[K].POS);
  const std::size_t MARKERROOM = 8 + static_cast<std::size_t>(WIDEST) + 13 * static_cast<std::size_t>(ERRINX);
  char* AT = SPACE(CONSOLE, 32 + static_cast<std::size_t>(LINELENGTH) + MARKERROOM +
                                static_cast<std::size_t>(ERRINX) * MESSAGEROOM);
  *AT++ = '\n';
  AT = LINEHEAD(AT, LINECOUNT);
  AT = std::copy_n(reinterpret_cast<const char*>(&LINE[1]), LINELENGTH, AT);
  *AT++ = '\n';
  const char* const MARKER = AT;
  AT = MARKERLINE(AT);
  const std::string_view MARKERTEXT(MARKER, static_cast<std::size_t>(AT - MARKER));
  for (int K = 1; K <= ERRINX; ++K) AT = MESSAGELINE(AT, ERRLIST[K].NMR, 11);

  ENDLINELIST();
  PUTTEXT(LISTFILE, MARKERTEXT);
  for (int K = 1; K <= ERRINX; ++K) {
    ENDLINELIST();
    TAKETEXT(LISTFILE, MESSAGELINE(SPACE(LISTFILE, MESSAGEROOM), ERRLIST[K].NMR, 13));
  }
  TAKETEXT(CONSOLE, AT);
  const bool LINES = DIAGNOSTICS.STREAM != nullptr || DIAGNOSTICLIST != nullptr;
  if (LINES || !ERRORNOTES.empty()) {
    for (int K = 1; K <= ERRINX; ++K) {
      if (LINES) {
        const int NMR = ERRLIST[K].NMR;
        const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
        const std::string_view WORDS(TEXT.data(), ALPHALEN);
        // A symbol carried over from an earlier line (a string left open)
        // goes on from this line's first column.
        const int COLUMN = ERRLIST[K].FIRST > 0 ? DISPLAYCOLUMN(ERRLIST[K].FIRST) : 1;
        DIAGNOSE(LINECOUNT, COLUMN, WORDS.substr(0, WORDS.find_last_not_of(' ') + 1), NMR);
      }
      // A note to the error follows its line.
      if (ERRLIST[K].NOTE != 0) {
        const ERRORNOTE& N = ERRORNOTES[static_cast<std::size_t>(ERRLIST[K].NOTE - 1)];
        if (N.SUGGESTION)
          NOTEON(DIAGNOSTICS, N.LINE, N.COLUMN, N.TEXT);
        else
          NOTE(N.LINE, N.COLUMN, N.TEXT);
      }
    }
    ERRORNOTES.clear();
  }
  // Someone watching sees each block as it is found.
  if (CONSOLEWATCHED) {
    FLUSHTEXT(CONSOLE);
    CONSOLE.STREAM->flush();
  }
  ERRINX = 0;
}
