// Helpers for the tests of calls, standard routines and set constructors:
// expected code written as pieces, and line numbers counted from the text.
#pragma once

#include <initializer_list>
#include <string>

#include "support/expect.h"

namespace rtest {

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

// The number that a line appended to TEXT will have in the listing.
inline int NEXTLINE(const std::string& TEXT) {
  int N = 1;
  for (char C : TEXT)
    if (C == '\n') ++N;
  return N;
}

}  // namespace rtest
