// Small helpers shared by the symbol-table tests: names as the scanner
// delivers them, fresh identifier records, and the error list of the line.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/diagnostics.h"
#include "scanner/scanner.h"
#include "support/expect.h"
#include "support/harness.h"
#include "symbols/stdenv.h"
#include "symbols/symbols.h"

// The lookups search for the scanner's current identifier.
inline void SETID(const std::string& TEXT) { ID = PADDED(TEXT); }

inline IDENTPTR MAKEID(const std::string& TEXT, IDCLASS KLASS, STRUCTPTR TYPE = nullptr) {
  IDENTPTR P = NEWIDENTIFIER();
  P->NAME = PADDED(TEXT);
  SETCLASS(P, KLASS);
  P->IDTYPE = TYPE;
  return P;
}

inline IDENTPTR DECLARE(const std::string& TEXT, IDCLASS KLASS, STRUCTPTR TYPE = nullptr) {
  IDENTPTR P = MAKEID(TEXT, KLASS, TYPE);
  ENTERID(P);
  return P;
}

// The error numbers recorded for the current line, which is then emptied the
// way the end of a source line empties it.
inline std::vector<int> TAKEERRORS() {
  std::vector<int> NUMBERS;
  for (int K = 1; K <= ERRINX; ++K) NUMBERS.push_back(ERRLIST[K].NMR);
  ERRINX = 0;
  return NUMBERS;
}

// Stands in a result variable before a lookup, so a lookup that leaves its
// result untouched is seen.
inline IDENTIFIER UNSET;

inline IDENTPTR LOOKUP(const std::string& TEXT, SETOFIDS FIDCLS) {
  SETID(TEXT);
  IDENTPTR FOUND = &UNSET;
  SEARCHID(FIDCLS, FOUND);
  return FOUND;
}

inline IDENTPTR INSECTION(IDENTPTR ROOT, const std::string& TEXT) {
  SETID(TEXT);
  IDENTPTR FOUND = &UNSET;
  SEARCHSECTION(ROOT, FOUND);
  return FOUND;
}

// A compiler set up on an empty program: standard names in scope 0, the
// program's scope 1 open and empty.
class SymbolTable : public ::testing::Test {
 protected:
  void SetUp() override {
    OPENTEXT("x.\n");
    PRTERR = true;
    ASSERT_EQ(TOP, 1);
    ASSERT_EQ(DISPLAY[1], nullptr);
    ASSERT_EQ(ERRTOT, 0);
  }
  void TearDown() override { PRTERR = true; }

  // Opens a scope inside the innermost one.
  static void OPENSCOPE() {
    TOP += 1;
    DISPLAY[TOP] = nullptr;
  }
};
