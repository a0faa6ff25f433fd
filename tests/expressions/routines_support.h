// Helpers for the tests of routine declarations, calls, standard routines,
// case statements and set constructors: a routine's bytes from the object
// file as hex text, and the error marker lines of the listing.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "objcode/objreader.h"
#include "support/harness.h"

namespace rtest {

// Bytes as two-digit upper-case hex separated by single blanks.
inline std::string HEXOF(const std::vector<std::uint8_t>& BYTES) {
  std::string OUT;
  char DIGITS[4];
  for (std::uint8_t B : BYTES) {
    std::snprintf(DIGITS, sizeof DIGITS, "%02X", B);
    if (!OUT.empty()) OUT += ' ';
    OUT += DIGITS;
  }
  return OUT;
}

// The code of routine NUMBER (its first entry record) with fix-ups applied.
inline std::string CODEOF(const RUN& R, int NUMBER) {
  return HEXOF(ROUTINECODE(READOBJECT(R.OBJECT), NUMBER));
}

// Joins hex pieces with single blanks, skipping empty ones, so expectations
// can be written as entry code + statement code + return.
inline std::string JOIN(std::initializer_list<std::string> PARTS) {
  std::string OUT;
  for (const std::string& P : PARTS) {
    if (P.empty()) continue;
    if (!OUT.empty()) OUT += ' ';
    OUT += P;
  }
  return OUT;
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

// The marker lines a list of errors must give, built the way the listing
// builds them: a caret at column 6 + position unless earlier numbers have
// used the columns, a comma for a repeated position.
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
      for (; FREEPOS < E.POS; ++FREEPOS) M += ' ';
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

// The marker lines found in a listing, each with the source line it follows.
inline std::vector<MARKED> MARKERSIN(const std::string& LISTING) {
  std::vector<MARKED> OUT;
  std::istringstream IN(LISTING);
  int LAST = 0;
  for (std::string L; std::getline(IN, L);) {
    if (L.size() >= 7 && L[0] == ' ' && L.compare(5, 2, ": ") == 0 && L[4] >= '0' && L[4] <= '9') {
      LAST = std::stoi(L.substr(1, 4));
    } else if (L.rfind(" **** ", 0) == 0) {
      OUT.push_back({LAST, L});
    }
  }
  return OUT;
}

// The number that a line appended to TEXT will have in the listing.
inline int NEXTLINE(const std::string& TEXT) {
  int N = 1;
  for (char C : TEXT)
    if (C == '\n') ++N;
  return N;
}

}  // namespace rtest
