#include "objcode/objcode.h"

#include "listing/diagnostics.h"
#include "objcode/debuginfo.h"
#include "objfile/instructions.h"
#include "objfile/srcmap.h"

static_assert(MAXLD == MAXLEVEL, "packed opcodes carry every level difference");

TEXTOUT OUTFILE;
std::array<std::uint8_t, MAXCODE + 1> CODEBUF;
int ICN;
int IC;
int SUMCHECK;
bool CODEOVERFLOW;
std::ostream* MAPFILE;
int SOURCELINE;
int MAPSTART;
int MAPLINE;
std::vector<std::uint8_t> CODEIMAGE;

namespace {  // this compiler's own helpers

constexpr char HEXDIGITS[] = "0123456789ABCDEF";

// Check byte of a record whose values sum to SUMCHECK: all its values,
// check included, add up to 255 modulo 256.
void CHECKOUT() { HEXOUT((16383 - SUMCHECK) % 256); }

void CLOSEMAPLINES() {
  if (MAPLINE != 0 && IC + ICN > MAPSTART) WRITEMAPLINES(*MAPFILE, MAPSTART, IC + ICN, MAPLINE);
  MAPSTART = IC + ICN;
}

}  // namespace

void BYTEGEN(int BYTE) {
  if (ICN == MAXCODE + 1) WRITEOUT();
  if (MAPFILE != nullptr && SOURCELINE != MAPLINE) {
    CLOSEMAPLINES();
    MAPLINE = SOURCELINE;
  }
  // Addresses past MAXADDR have no encoding in a jump or fix-up.
  if (IC + ICN > MAXADDR && !CODEOVERFLOW) {
    CODEOVERFLOW = true;
    ERROR(184);
  }
  CODEBUF[ICN] = static_cast<std::uint8_t>(BYTE & 0xFF);
  ICN += 1;
}

void ADDRGEN(int ADDR) {
  BYTEGEN(ADDR / 256);
  BYTEGEN(ADDR % 256);
}

void GENUJPENT(int FOP, int WORD) {
  BYTEGEN(FOP);
  ADDRGEN(WORD);
}

void PLANTADDRESS(int LOCATION, int VALUE) {
  if (VALUE == 0) return;  // the operand was emitted as 0 and holds it already
  if (IC <= LOCATION && LOCATION - IC < ICN) {
    // Still in the buffer; being the newest bytes, its second byte is there too.
    CODEBUF[LOCATION - IC] = static_cast<std::uint8_t>((VALUE / 256) & 0xFF);
    CODEBUF[LOCATION - IC + 1] = static_cast<std::uint8_t>((VALUE % 256) & 0xFF);
    return;
  }
  WRITEOUT();  // every byte of the operand must be in the file before its patch
  if (MAPFILE != nullptr && LOCATION >= 0 && static_cast<std::size_t>(LOCATION) + 1 < CODEIMAGE.size()) {
    CODEIMAGE[static_cast<std::size_t>(LOCATION)] = static_cast<std::uint8_t>((VALUE / 256) & 0xFF);
    CODEIMAGE[static_cast<std::size_t>(LOCATION) + 1] = static_cast<std::uint8_t>((VALUE % 256) & 0xFF);
  }
  PUTTEXT(OUTFILE, "P2");
  SUMCHECK = 0;
  HEXOUT(LOCATION / 256);
  HEXOUT(LOCATION % 256);
  HEXOUT(VALUE / 256);
  HEXOUT(VALUE % 256);
  CHECKOUT();
  PUTCHAR(OUTFILE, '\n');
}

void WRITEOUT() {
  if (ICN > 0) {
    // The data record is made whole, then written at once.
    char RECORD[4 + 2 * (MAXCODE + 1) + 3];
    int N = 0;
    RECORD[N++] = 'P';
    RECORD[N++] = '1';
    SUMCHECK = ICN + 1;
    RECORD[N++] = HEXDIGITS[(ICN + 1) / 16];
    RECORD[N++] = HEXDIGITS[(ICN + 1) % 16];
    for (int I = 0; I < ICN; ++I) {
      SUMCHECK += CODEBUF[I];
      RECORD[N++] = HEXDIGITS[CODEBUF[I] / 16];
      RECORD[N++] = HEXDIGITS[CODEBUF[I] % 16];
    }
    const int CHECK = (16383 - SUMCHECK) % 256;
    SUMCHECK += CHECK;
    RECORD[N++] = HEXDIGITS[CHECK / 16];
    RECORD[N++] = HEXDIGITS[CHECK % 16];
    RECORD[N++] = '\n';
    PUTTEXT(OUTFILE, std::string_view(RECORD, static_cast<std::size_t>(N)));
    if (MAPFILE != nullptr) CODEIMAGE.insert(CODEIMAGE.end(), CODEBUF.begin(), CODEBUF.begin() + ICN);
  }
  IC += ICN;
  ICN = 0;
}

void HEXOUT(int WORD) {
  SUMCHECK += WORD;
  while (WORD < 0) WORD += 256;
  const char DIGITS[2] = {HEXDIGITS[(WORD / 16) % 16], HEXDIGITS[WORD % 16]};
  PUTTEXT(OUTFILE, std::string_view(DIGITS, 2));
}

void ENTRYOUT(int ENTNAME, const ALPHA& NAME) {
  if (MAPFILE != nullptr) {
    CLOSEMAPLINES();  // the records stay in code order
    std::string TEXT(NAME.begin(), NAME.end());
    TEXT.erase(TEXT.find_last_not_of(' ') + 1);
    // LEVEL is the level the body runs at, one inside its declaration.
    WRITEMAPROUTINE(*MAPFILE, ENTNAME, LEVEL, IC + ICN, TEXT);
  }
  SUMCHECK = 0;
  PUTTEXT(OUTFILE, "P4");
  HEXOUT(ENTNAME);
  for (char C : NAME) {
    PUTCHAR(OUTFILE, C);
    SUMCHECK += static_cast<unsigned char>(C);
  }
  CHECKOUT();
  PUTCHAR(OUTFILE, '\n');
}

void MAPBEGIN(const std::string& SOURCENAME) {
  DEBUGINFOBEGIN();
  if (MAPFILE != nullptr) WRITEMAPHEAD(*MAPFILE, SOURCENAME);
}

void MAPEND() {
  if (MAPFILE == nullptr) return;
  CLOSEMAPLINES();
  WRITEDEBUGINFO(*MAPFILE);
  WRITEMAPEND(*MAPFILE, IC + ICN, CODECHECKSUM(CODEIMAGE.data(), CODEIMAGE.size()));
}
