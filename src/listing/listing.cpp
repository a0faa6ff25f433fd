#include "listing/listing.h"

#include <algorithm>
#include <cstring>

#include "listing/diagnostics.h"

std::istream* INFILE;
std::array<char, 1 << 16> SOURCETEXT;
int SOURCEPOS, SOURCEEND;
TEXTOUT LISTFILE;
TEXTOUT CONSOLE;
bool CONSOLEWATCHED;
TEXTOUT DIAGNOSTICS;
std::string DIAGNOSTICNAME;

std::array<unsigned char, MAXCHCNT + 1> LINE;
int LINELENGTH;
int CHCNT;
int LINPOS;
int LINECOUNT;
int LISTLINES;
int LISTPAGES;
ALPHASTRING FILENAME;

namespace {  // this compiler's own helpers

void PREMATURE() {
  PUTTEXT(CONSOLE, "\nPremature END of source file\n");
  ENDLINELIST();
  PUTCHAR(LISTFILE, '\n');
  ENDLINELIST();
  PUTTEXT(LISTFILE, "Premature END of source file\n");
  throw PREMATUREEND{};
}

}  // namespace

void PUTNUMBER(TEXTOUT& OUT, long long N, int WIDTH) {
  const bool NEGATIVE = N < 0;
  unsigned long long M = NEGATIVE ? 0 - static_cast<unsigned long long>(N) : static_cast<unsigned long long>(N);
  int LENGTH = NEGATIVE ? 2 : 1;
  for (unsigned long long REST = M; REST >= 10; REST /= 10) LENGTH += 1;
  const int FIELD = std::max(LENGTH, WIDTH);
  // The digits are written straight into the pending text, last one first.
  std::string& TEXT = OUT.PENDING;
  const std::size_t START = TEXT.size();
  TEXT.resize(START + static_cast<std::size_t>(FIELD), ' ');
  char* AT = TEXT.data() + START + FIELD;
  do {
    *--AT = static_cast<char>('0' + M % 10);
    M /= 10;
  } while (M != 0);
  if (NEGATIVE) *--AT = '-';
  if (TEXT.size() >= TEXTBLOCK) FLUSHTEXT(OUT);
}

void FLUSHTEXT(TEXTOUT& OUT) {
  if (OUT.STREAM == nullptr) return;  // text kept for the caller
  OUT.STREAM->write(OUT.PENDING.data(), static_cast<std::streamsize>(OUT.PENDING.size()));
  OUT.PENDING.clear();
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

void BEGINLINE() {
  if (!SOURCEAHEAD()) PREMATURE();
  LINELENGTH = 0;
  LINECOUNT += 1;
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
    if (LENGTH > 0) LASTCR = FROM[LENGTH - 1] == '\r';
    SOURCEPOS += LENGTH;
    if (LF != nullptr) {
      SOURCEPOS += 1;
      ENDED = true;
      if (LASTCR && RAWLENGTH <= MAXCHCNT) LINELENGTH -= 1;
    }
  }
  std::string& LIST = LISTFILE.PENDING;
  LIST.push_back(' ');
  PUTNUMBER(LISTFILE, LINECOUNT, 4);
  const std::size_t TEXTSTART = LIST.size() + 2;
  LIST.append(": ");
  LIST.append(reinterpret_cast<const char*>(&LINE[1]), static_cast<std::size_t>(LINELENGTH));
  // A form feed starts a new page; it is listed as a blank.
  if (std::memchr(LINE.data() + 1, AFORM, static_cast<std::size_t>(LINELENGTH)) != nullptr)
    std::replace(LIST.begin() + static_cast<std::ptrdiff_t>(TEXTSTART), LIST.end(), static_cast<char>(AFORM), ' ');
  PUTCHAR(LISTFILE, '\n');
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
  PUTCHAR(CONSOLE, '\n');
  ENDLINELIST();
  PUTCHAR(CONSOLE, ' ');
  PUTNUMBER(CONSOLE, LINECOUNT, 4);
  PUTTEXT(CONSOLE, ": ");
  PUTTEXT(CONSOLE, std::string_view(reinterpret_cast<const char*>(&LINE[1]), static_cast<std::size_t>(LINELENGTH)));
  PUTCHAR(CONSOLE, '\n');

  // The marker line: a caret under each new column, a comma for an error at
  // or before the previous caret, each followed by its number.
  std::string MARKER = " **** ";
  int LASTPOS = 0, FREEPOS = 1;
  for (int K = 1; K <= ERRINX; ++K) {
    const int CURRPOS = ERRLIST[K].POS, CURRNMR = ERRLIST[K].NMR;
    if (CURRPOS > LASTPOS) {
      if (FREEPOS < CURRPOS) {
        MARKER.append(static_cast<std::size_t>(CURRPOS - FREEPOS), ' ');
        FREEPOS = CURRPOS;
      }
      MARKER += '^';
      LASTPOS = CURRPOS;
    } else {
      MARKER += ',';
    }
    const std::string DIGITS = std::to_string(CURRNMR);
    MARKER += DIGITS;
    FREEPOS += static_cast<int>(DIGITS.size()) + 1;
  }
  MARKER += '\n';
  PUTTEXT(LISTFILE, MARKER);
  PUTTEXT(CONSOLE, MARKER);

  for (int K = 1; K <= ERRINX; ++K) {
    const int NMR = ERRLIST[K].NMR;
    ENDLINELIST();
    const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
    PUTTEXT(CONSOLE, "           ");
    PUTNUMBER(CONSOLE, NMR, 3);
    PUTTEXT(CONSOLE, " = ");
    PUTTEXT(CONSOLE, std::string_view(TEXT.data(), ALPHALEN));
    PUTCHAR(CONSOLE, '\n');
    PUTTEXT(LISTFILE, "             ");
    PUTNUMBER(LISTFILE, NMR, 3);
    PUTTEXT(LISTFILE, " = ");
    PUTTEXT(LISTFILE, std::string_view(TEXT.data(), ALPHALEN));
    PUTCHAR(LISTFILE, '\n');
  }
  if (DIAGNOSTICS.STREAM != nullptr) {
    for (int K = 1; K <= ERRINX; ++K) {
      const int NMR = ERRLIST[K].NMR;
      const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
      const std::string_view WORDS(TEXT.data(), ALPHALEN);
      PUTTEXT(DIAGNOSTICS, DIAGNOSTICNAME);
      PUTCHAR(DIAGNOSTICS, ':');
      PUTNUMBER(DIAGNOSTICS, LINECOUNT, 1);
      PUTCHAR(DIAGNOSTICS, ':');
      // The caret stands under the column before the scanner's position.
      PUTNUMBER(DIAGNOSTICS, std::max(ERRLIST[K].POS - 1, 1), 1);
      PUTTEXT(DIAGNOSTICS, ": error ");
      PUTNUMBER(DIAGNOSTICS, NMR, 1);
      PUTTEXT(DIAGNOSTICS, ": ");
      PUTTEXT(DIAGNOSTICS, WORDS.substr(0, WORDS.find_last_not_of(' ') + 1));
      PUTCHAR(DIAGNOSTICS, '\n');
    }
  }
  // Someone watching sees each block as it is found.
  if (CONSOLEWATCHED) {
    FLUSHTEXT(CONSOLE);
    CONSOLE.STREAM->flush();
  }
  ERRINX = 0;
}
