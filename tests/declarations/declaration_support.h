// Helpers for the declaration tests: finding what a compilation left in the
// scopes, the frame size of the main program, and the message lines of the
// listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/scanner.h"
#include "support/expect.h"
#include "support/harness.h"
#include "symbols/symbols.h"

namespace decltest {

// The first record named TEXT in the tree ROOT, or nil.
inline IDENTPTR INTREE(IDENTPTR ROOT, const std::string& TEXT) {
  ID = PADDED(TEXT);
  IDENTPTR FOUND = nullptr;
  SEARCHSECTION(ROOT, FOUND);
  return FOUND;
}

// A name declared in the main program's scope.
inline IDENTPTR NAMED(const std::string& TEXT) { return INTREE(DISPLAY[1], TEXT); }

// The type of a name declared in the main program; nil when the name is missing.
inline STRUCTPTR TYPEOF(const std::string& TEXT) {
  IDENTPTR P = NAMED(TEXT);
  return P == nullptr ? nullptr : P->IDTYPE;
}

// A field of a record type.
inline IDENTPTR FIELDOF(STRUCTPTR RECORD, const std::string& TEXT) {
  if (RECORD == nullptr || RECORD->FORM != RECORDS) return nullptr;
  return INTREE(RECORD->FSTFLD, TEXT);
}

// The frame size of the main program: the operand of its ENT (LC - 6).
inline int FRAMESIZE(const COMPILATION& R) {
  const std::vector<std::uint8_t> CODE = BYTESOF(R, 0);
  if (CODE.size() < 3 || CODE[0] != 0xB5) return -1;
  return CODE[1] * 256 + CODE[2];
}

// The program text around some declaration lines: line 1 is the heading,
// the declarations start on line 2, the empty body comes last.
inline std::string PROGRAM(const std::string& DECLARATIONS) {
  return "program p;\n" + DECLARATIONS + "begin end.\n";
}

// TEXT stands in OUTPUT at the start of a line, right after an empty line.
inline bool HASEMPTYLINEBEFORE(const std::string& OUTPUT, const std::string& TEXT) {
  const std::size_t AT = OUTPUT.find("\n" + TEXT);
  return AT != std::string::npos && (AT == 0 || OUTPUT[AT - 1] == '\n');
}

// How many message lines of number NMR the listing holds.
inline int MESSAGECOUNT(const std::string& LISTING, int NMR) {
  std::string KEY = std::to_string(NMR);
  KEY = std::string(13 + 3 - KEY.size(), ' ') + KEY + " = ";
  int COUNT = 0;
  for (const std::string& L : LINESOF(LISTING))
    if (L.rfind(KEY, 0) == 0) ++COUNT;
  return COUNT;
}

}  // namespace decltest
