// Helpers for the declaration tests: finding what a compilation left in the
// scopes, the frame size of the main program, and the error markers of the
// listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "objcode/objreader.h"
#include "scanner/scanner.h"
#include "support/harness.h"
#include "symbols/symbols.h"

namespace decltest {

// A name as the scanner delivers it: lower case, blank-filled to 8.
inline ALPHA NAMEOF(const std::string& TEXT) {
  ALPHA A = BLANKALPHA;
  for (std::size_t I = 0; I < TEXT.size() && I < A.size(); ++I) A[I] = TEXT[I];
  return A;
}

// The first record named TEXT in the tree ROOT, or nil.
inline IDENTPTR INTREE(IDENTPTR ROOT, const std::string& TEXT) {
  ID = NAMEOF(TEXT);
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
inline int FRAMESIZE(const RUN& R) {
  const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
  const std::vector<std::uint8_t> CODE = ROUTINECODE(IMAGE, 0);
  if (CODE.size() < 3 || CODE[0] != 0xB5) return -1;
  return CODE[1] * 256 + CODE[2];
}

// One error: the source line it is listed under, its position, its number.
struct ERR {
  int LINE, POS, NMR;
};

// A marker line of the listing with the number of the source line above it.
struct MARKED {
  int LINE;
  std::string MARKER;
  bool operator==(const MARKED&) const = default;
};

inline std::ostream& operator<<(std::ostream& OS, const MARKED& M) {
  return OS << "{line " << M.LINE << ", \"" << M.MARKER << "\"}";
}

// The marker lines the errors must give: one per source line, in the
// listing's caret-and-number form (caret for position P in column 6 + P
// unless earlier numbers have used the columns up).
inline std::vector<MARKED> MARKERSFOR(const std::vector<ERR>& ERRORS) {
  std::vector<MARKED> OUT;
  int LASTPOS = 0, FREEPOS = 1;
  for (const ERR& E : ERRORS) {
    if (OUT.empty() || OUT.back().LINE != E.LINE) {
      OUT.push_back({E.LINE, " **** "});
      LASTPOS = 0;
      FREEPOS = 1;
    }
    std::string& M = OUT.back().MARKER;
    if (E.POS > LASTPOS) {
      while (FREEPOS < E.POS) {
        M += ' ';
        ++FREEPOS;
      }
      M += '^';
      LASTPOS = E.POS;
    } else {
      M += ',';
    }
    const std::string DIGITS = std::to_string(E.NMR);
    M += DIGITS;
    FREEPOS += static_cast<int>(DIGITS.size()) + 1;
  }
  return OUT;
}

// The marker lines found in a listing.
inline std::vector<MARKED> MARKERSIN(const std::string& LISTING) {
  std::vector<MARKED> OUT;
  std::istringstream IN(LISTING);
  int LAST = 0;
  for (std::string L; std::getline(IN, L);) {
    if (L.size() > 7 && L[0] == ' ' && L.substr(5, 2) == ": " && L[4] >= '0' && L[4] <= '9') {
      LAST = std::stoi(L.substr(1, 4));
    } else if (L.rfind(" **** ", 0) == 0) {
      OUT.push_back({LAST, L});
    }
  }
  return OUT;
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
  std::istringstream IN(LISTING);
  for (std::string L; std::getline(IN, L);)
    if (L.rfind(KEY, 0) == 0) ++COUNT;
  return COUNT;
}

}  // namespace decltest
