/*
 * Builds object text from a P4 header, P1 records of at most 30 code bytes and a closing P9;
 * HEXBYTE adds up each record's values for CHECK.
 */
#include "support/objtext.h"

#include <algorithm>

namespace {

const char* const DIGITS = "0123456789ABCDEF";

void HEXBYTE(std::string& OUT, int VALUE, int& SUM) {
  SUM += VALUE;
  OUT += DIGITS[(VALUE >> 4) & 15];
  OUT += DIGITS[VALUE & 15];
}

void CHECK(std::string& OUT, int SUM) {
  int IGNORED = 0;
  // A sum of 300 leaves 44, so the check byte is 211, written D3.
  HEXBYTE(OUT, 255 - SUM % 256, IGNORED);
  OUT += '\n';
}

}  // namespace

std::string OBJECTPART(int NUMBER, const std::string& NAME, const std::vector<std::uint8_t>& CODE) {
  std::string OUT = "P4";
  int SUM = 0;
  HEXBYTE(OUT, NUMBER, SUM);
  std::string PADDED = NAME;
  // Longer names are cut to eight characters.
  PADDED.resize(8, ' ');
  for (char C : PADDED) SUM += static_cast<unsigned char>(C);
  OUT += PADDED;
  CHECK(OUT, SUM);
  for (std::size_t FROM = 0; FROM < CODE.size(); FROM += 30) {
    const std::size_t N = std::min<std::size_t>(30, CODE.size() - FROM);
    OUT += "P1";
    SUM = 0;
    // The written count is one more than the code bytes: 30 gives 1F.
    HEXBYTE(OUT, static_cast<int>(N) + 1, SUM);
    for (std::size_t I = FROM; I < FROM + N; ++I) HEXBYTE(OUT, CODE[I], SUM);
    CHECK(OUT, SUM);
  }
  return OUT;
}

std::string OBJECTFILE(const std::string& NAME, const std::vector<std::uint8_t>& CODE) {
  return OBJECTPART(0, NAME, CODE) + "P9\n";
}
