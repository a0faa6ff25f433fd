#include "objcode/objcode.h"

#include "listing/diagnostics.h"
#include "objcode/instructions.h"
#include "objcode/srcmap.h"

static_assert(MAXLD == MAXLEVEL, "packed opcodes carry every level difference");

std::ostream* OUTFILE;
std::array<std::uint8_t, MAXCODE + 1> CODEBUF;
int ICN;
int IC;
int SUMCHECK;
bool CODEOVERFLOW;
std::ostream* MAPFILE;
int SOURCELINE;
int MAPSTART;
int MAPLINE;

namespace {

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
  *OUTFILE << "P2";
  SUMCHECK = 0;
  HEXOUT(LOCATION / 256);
  HEXOUT(LOCATION % 256);
  HEXOUT(VALUE / 256);
  HEXOUT(VALUE % 256);
  CHECKOUT();
  *OUTFILE << '\n';
}

void WRITEOUT() {
  if (ICN > 0) {
    *OUTFILE << "P1";
    SUMCHECK = 0;
    HEXOUT(ICN + 1);
    for (int I = 0; I < ICN; ++I) HEXOUT(CODEBUF[I]);
    CHECKOUT();
    *OUTFILE << '\n';
  }
  IC += ICN;
  ICN = 0;
}

void HEXOUT(int WORD) {
  SUMCHECK += WORD;
  while (WORD < 0) WORD += 256;
  OUTFILE->put(HEXDIGITS[(WORD / 16) % 16]);
  OUTFILE->put(HEXDIGITS[WORD % 16]);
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
  *OUTFILE << "P4";
  HEXOUT(ENTNAME);
  for (char C : NAME) {
    OUTFILE->put(C);
    SUMCHECK += static_cast<unsigned char>(C);
  }
  CHECKOUT();
  *OUTFILE << '\n';
}

void MAPBEGIN(const std::string& SOURCENAME) {
  if (MAPFILE != nullptr) WRITEMAPHEAD(*MAPFILE, SOURCENAME);
}

void MAPEND() {
  if (MAPFILE == nullptr) return;
  CLOSEMAPLINES();
  WRITEMAPEND(*MAPFILE, IC + ICN);
}
