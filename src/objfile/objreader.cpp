/*
 * Rebuilds a code image from the text records of an object file. READOBJECT takes one line at a
 * time and lets RECORD cut it into bytes while summing them for the check byte. Data records
 * append to the code, fix-ups overwrite two bytes already loaded, and entry records note the
 * current code size as an address, so the order of records matters. The first bad record ends the
 * reading with an exception, and no partial image is returned.
 */
#include "objfile/objreader.h"

#include <sstream>

OBJFORMATERROR::OBJFORMATERROR(int FRECORDNO, const std::string& WHAT)
    : std::runtime_error("line " + std::to_string(FRECORDNO) + ": " + WHAT), RECORDNO(FRECORDNO) {}

namespace {  // this compiler's own helpers

int HEXDIGIT(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// One record being taken apart: its text, a read position, and the sum of
// the values read so far for the check byte.
struct RECORD {
  const std::string& TEXT;
  int RECORDNO;
  // Skips the 'P' and the type digit, which are not part of the sum.
  std::size_t POS = 2;
  int SUM = 0;

  int BYTE() {
    if (POS + 2 > TEXT.size()) throw OBJFORMATERROR(RECORDNO, "record too short");
    const int HIGH = HEXDIGIT(TEXT[POS]), LOW = HEXDIGIT(TEXT[POS + 1]);
    if (HIGH < 0 || LOW < 0) throw OBJFORMATERROR(RECORDNO, "not an upper-case hexadecimal byte");
    POS += 2;
    SUM += HIGH * 16 + LOW;
    return HIGH * 16 + LOW;
  }

  // The check byte brings the sum to 255 modulo 256. In "P102A15C" the bytes 02 and A1 add up to
  // A3, and 5C makes it FF.
  void CHECK() {
    BYTE();
    if (SUM % 256 != 255) throw OBJFORMATERROR(RECORDNO, "check byte does not match");
    if (POS != TEXT.size()) throw OBJFORMATERROR(RECORDNO, "characters after the check byte");
  }
};

}  // namespace

OBJIMAGE READOBJECT(std::istream& FROM) {
  OBJIMAGE IMAGE;
  std::string TEXT;
  int RECORDNO = 0;
  while (std::getline(FROM, TEXT)) {
    RECORDNO += 1;
    // A file copied through a system that ends lines in CR LF reads the same.
    if (!TEXT.empty() && TEXT.back() == '\r') TEXT.pop_back();
    if (IMAGE.END != ENDMISSING) throw OBJFORMATERROR(RECORDNO, "record after the end record");
    if (TEXT == "P9") {
      IMAGE.END = ENDSUCCESS;
      continue;
    }
    // Must be tested before the switch, where it would be refused as a data record with count 1.
    if (TEXT == "P1010000") {
      IMAGE.END = ENDFAILURE;
      continue;
    }
    if (TEXT.size() < 2 || TEXT[0] != 'P') throw OBJFORMATERROR(RECORDNO, "not a record");
    RECORD R{TEXT, RECORDNO};
    switch (TEXT[1]) {
      case '1': {
        const int COUNT = R.BYTE();
        // The count is one more than the number of data bytes, so a record carries 1 to 30 of
        // them.
        if (COUNT < 2 || COUNT > 31) throw OBJFORMATERROR(RECORDNO, "data record count out of range");
        for (int I = 1; I < COUNT; ++I) IMAGE.CODE.push_back(static_cast<std::uint8_t>(R.BYTE()));
        R.CHECK();
        break;
      }
      case '2': {
        const int LOCATION = R.BYTE() * 256 + R.BYTE();
        const int VALUE = R.BYTE() * 256 + R.BYTE();
        R.CHECK();
        // Both bytes must be loaded already: with 10 bytes of code the last valid location is 8.
        if (LOCATION + 1 >= static_cast<int>(IMAGE.CODE.size()))
          throw OBJFORMATERROR(RECORDNO, "fix-up beyond the code loaded so far");
        IMAGE.CODE[LOCATION] = static_cast<std::uint8_t>(VALUE / 256);
        IMAGE.CODE[LOCATION + 1] = static_cast<std::uint8_t>(VALUE % 256);
        IMAGE.FIXUPS += 1;
        break;
      }
      case '4': {
        const int NUMBER = R.BYTE();
        if (TEXT.size() < R.POS + 8) throw OBJFORMATERROR(RECORDNO, "record too short");
        std::string NAME = TEXT.substr(R.POS, 8);
        // The name is plain text, not hexadecimal pairs, so BYTE cannot read it and its character
        // codes are added to the sum here.
        for (char C : NAME) {
          if (C < ' ' || C > '~') throw OBJFORMATERROR(RECORDNO, "routine name not printable");
          R.SUM += static_cast<unsigned char>(C);
        }
        R.POS += 8;
        R.CHECK();
        // The entry record precedes its code, so the next byte loaded is the routine's first.
        IMAGE.ROUTINES.push_back({NUMBER, NAME, static_cast<int>(IMAGE.CODE.size())});
        break;
      }
      default:
        throw OBJFORMATERROR(RECORDNO, "unknown record type");
    }
  }
  // The loop also stops on a read error; testing that first keeps it from being reported as a
  // missing end record.
  if (FROM.bad()) throw OBJFORMATERROR(RECORDNO + 1, "read failure");
  if (IMAGE.END == ENDMISSING) throw OBJFORMATERROR(RECORDNO + 1, "no end record");
  return IMAGE;
}

OBJIMAGE READOBJECT(const std::string& TEXT) {
  std::istringstream FROM(TEXT);
  return READOBJECT(FROM);
}

// The pointer leads into IMAGE.ROUTINES and holds only while that vector is alive and unchanged.
const OBJROUTINE* FINDROUTINE(const OBJIMAGE& IMAGE, int NUMBER) {
  for (const OBJROUTINE& R : IMAGE.ROUTINES)
    if (R.NUMBER == NUMBER) return &R;
  return nullptr;
}
