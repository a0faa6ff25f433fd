#include "listing/listing.h"

#include <iomanip>
#include <streambuf>

#include "listing/diagnostics.h"

std::istream* INFILE;
std::ostream* LISTFILE;
std::ostream* CONSOLE;

std::array<unsigned char, MAXCHCNT + 1> LINE;
int LINELENGTH;
int CHCNT;
int LINPOS;
int LINECOUNT;
int LISTLINES;
int LISTPAGES;
ALPHASTRING FILENAME;

namespace {  // this compiler's own helpers

// Writes N right-aligned in at least WIDTH columns.
void PUTNUMBER(std::ostream& OUT, long N, int WIDTH) { OUT << std::setw(WIDTH) << N; }

void PREMATURE() {
  *CONSOLE << "\nPremature END of source file\n";
  CONSOLE->flush();
  ENDLINELIST();
  *LISTFILE << '\n';
  ENDLINELIST();
  *LISTFILE << "Premature END of source file\n";
  throw PREMATUREEND{};
}

}  // namespace

void BEGINLINE() {
  std::streambuf* SOURCE = INFILE->rdbuf();
  constexpr int END = std::char_traits<char>::eof();
  if (SOURCE->sgetc() == END) PREMATURE();
  LINELENGTH = 0;
  LINECOUNT += 1;
  ENDLINELIST();
  std::ostream& LIST = *LISTFILE;
  LIST << ' ';
  PUTNUMBER(LIST, LINECOUNT, 4);
  LIST << ": ";
  // Characters up to the line end, of which the first MAXCHCNT are kept; the
  // rest is read past without being held.
  for (int C = SOURCE->sbumpc(); C != END && C != '\n'; C = SOURCE->sbumpc()) {
    if (C == '\r' && SOURCE->sgetc() == '\n') continue;
    if (LINELENGTH < MAXCHCNT) LINE[++LINELENGTH] = static_cast<unsigned char>(C);
  }
  for (int I = 1; I <= LINELENGTH; ++I) LIST.put(LINE[I] == AFORM ? ' ' : static_cast<char>(LINE[I]));
  LIST << '\n';
  CHCNT = 0;
  LINPOS = 0;
}

void ENDLINELIST() {
  LISTLINES += 1;
  if (LISTLINES > MAXPAGE) {
    std::ostream& LIST = *LISTFILE;
    LIST << "\f\n\nKorvalen V1.4 Source listing     ";
    LIST.write(FILENAME.data(), 20);
    LIST << "               Page ";
    PUTNUMBER(LIST, LISTPAGES, 4);
    LIST << "\n\n\n";
    LISTPAGES += 1;
    LISTLINES = 3;
  }
}

void ENDLINE() {
  if (ERRINX == 0) return;
  std::ostream& CON = *CONSOLE;
  std::ostream& LIST = *LISTFILE;
  CON << '\n';
  ENDLINELIST();
  CON << ' ';
  PUTNUMBER(CON, LINECOUNT, 4);
  CON << ": ";
  CON.write(reinterpret_cast<const char*>(&LINE[1]), LINELENGTH);
  CON << '\n';

  // The marker line: a caret under each new column, a comma for an error at
  // or before the previous caret, each followed by its number.
  std::string MARKER = " **** ";
  int LASTPOS = 0, FREEPOS = 1;
  for (int K = 1; K <= ERRINX; ++K) {
    const int CURRPOS = ERRLIST[K].POS, CURRNMR = ERRLIST[K].NMR;
    if (CURRPOS > LASTPOS) {
      if (FREEPOS < CURRPOS) {
        MARKER.append(CURRPOS - FREEPOS, ' ');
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
  LIST << MARKER;
  CON << MARKER;

  for (int K = 1; K <= ERRINX; ++K) {
    const int NMR = ERRLIST[K].NMR;
    ENDLINELIST();
    CON << std::string(11, ' ');
    PUTNUMBER(CON, NMR, 3);
    CON << " = ";
    const ALPHASTRING& TEXT = NMR >= 1 && NMR <= MAXERMSG ? CMPERROR[NMR] : CMPERROR[0];
    CON.write(TEXT.data(), ALPHALEN);
    CON << '\n';
    LIST << std::string(13, ' ');
    PUTNUMBER(LIST, NMR, 3);
    LIST << " = ";
    LIST.write(TEXT.data(), ALPHALEN);
    LIST << '\n';
  }
  CON.flush();
  ERRINX = 0;
}
