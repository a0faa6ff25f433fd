#include "listing/listing.h"

#include <algorithm>
#include <cstdint>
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

std::array<unsigned char, MAXCHCNT + 1 + LINESLACK> LINE;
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

// " NNNN: ", the head of a numbered source line, written from AT; returns
// its end.
char* LINEHEAD(char* AT, int NUMBER) {
  char DIGITS[24];
  const char* FROM = NUMBERTEXT(DIGITS + sizeof DIGITS, NUMBER);
  *AT++ = ' ';
  for (auto LENGTH = DIGITS + sizeof DIGITS - FROM; LENGTH < 4; ++LENGTH) *AT++ = ' ';
  AT = std::copy(FROM, static_cast<const char*>(DIGITS + sizeof DIGITS), AT);
  *AT++ = ':';
  *AT++ = ' ';
  return AT;
}

}  // namespace

void PUTNUMBER(TEXTOUT& OUT, long long N, int WIDTH) {
  char DIGITS[24];
  const char* AT = NUMBERTEXT(DIGITS + sizeof DIGITS, N);
  const int LENGTH = static_cast<int>(DIGITS + sizeof DIGITS - AT);
  std::string& TEXT = OUT.PENDING;
  if (LENGTH < WIDTH) TEXT.append(static_cast<std::size_t>(WIDTH - LENGTH), ' ');
  TEXT.append(AT, static_cast<std::size_t>(LENGTH));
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
  char HEAD[32];
  LIST.append(HEAD, static_cast<std::size_t>(LINEHEAD(HEAD, LINECOUNT) - HEAD));
  const std::size_t TEXTSTART = LIST.size();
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
  ENDLINELIST();
  // The console shows the line again above its marker line.
  char HEAD[32];
  HEAD[0] = '\n';
  CONSOLE.PENDING.append(HEAD, static_cast<std::size_t>(LINEHEAD(HEAD + 1, LINECOUNT) - HEAD));
  CONSOLE.PENDING.append(reinterpret_cast<const char*>(&LINE[1]), static_cast<std::size_t>(LINELENGTH));
  PUTCHAR(CONSOLE, '\n');

  // The marker line: a caret under each new column, a comma for an error at
  // or before the previous caret, each followed by its number. It is made in
  // the listing's pending text and copied to the console.
  std::string& LIST = LISTFILE.PENDING;
  const std::size_t MARKERSTART = LIST.size();
  LIST.append(" **** ");
  int LASTPOS = 0, FREEPOS = 1;
  for (int K = 1; K <= ERRINX; ++K) {
    const int CURRPOS = ERRLIST[K].POS;
    if (CURRPOS > LASTPOS) {
      if (FREEPOS < CURRPOS) {
        LIST.append(static_cast<std::size_t>(CURRPOS - FREEPOS), ' ');
        FREEPOS = CURRPOS;
      }
      LIST.push_back('^');
      LASTPOS = CURRPOS;
    } else {
      LIST.push_back(',');
    }
    char DIGITS[24];
    const char* AT = NUMBERTEXT(DIGITS + sizeof DIGITS, ERRLIST[K].NMR);
    const std::size_t LENGTH = static_cast<std::size_t>(DIGITS + sizeof DIGITS - AT);
    LIST.append(AT, LENGTH);
    FREEPOS += static_cast<int>(LENGTH) + 1;
  }
  LIST.push_back('\n');
  PUTTEXT(CONSOLE, std::string_view(LIST).substr(MARKERSTART));

  // Each message: its number in three columns and its text, one line on each
  // output, the listing's indented two columns more.
  for (int K = 1; K <= ERRINX; ++K) {
    const int NMR = ERRLIST[K].NMR;
    ENDLINELIST();
    const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
    // "             NNN = text": the listing's line; the console's starts
    // two columns later.
    char MESSAGE[32 + 3 + ALPHALEN + 1];
    char* AT = NUMBERTEXT(MESSAGE + 32, NMR);
    while (AT > MESSAGE + 29) *--AT = ' ';
    for (int BLANKS = 0; BLANKS < 13; ++BLANKS) *--AT = ' ';
    char* TAIL = std::copy_n(" = ", 3, MESSAGE + 32);
    TAIL = std::copy_n(TEXT.data(), ALPHALEN, TAIL);
    *TAIL++ = '\n';
    PUTTEXT(CONSOLE, std::string_view(AT + 2, static_cast<std::size_t>(TAIL - AT - 2)));
    PUTTEXT(LISTFILE, std::string_view(AT, static_cast<std::size_t>(TAIL - AT)));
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
