// What the tests of several subsystems compare against: code bytes as hex
// text, the error marker lines of a listing rebuilt from (line, position,
// number) triples, and the main program's statement code of a whole
// compilation.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "objfile/disasm.h"
#include "objfile/objreader.h"
#include "support/harness.h"
#include "symbols/symbols.h"

// The lines of TEXT without their line ends.
inline std::vector<std::string> LINESOF(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::istringstream FROM(TEXT);
  for (std::string L; std::getline(FROM, L);) LINES.push_back(L);
  return LINES;
}

// Bytes FROM up to TO as two-digit upper-case hex separated by single blanks
// ("60 08 80 08"), the form the expectations are written in.
inline std::string HEXOF(const std::vector<std::uint8_t>& BYTES, std::size_t FROM = 0,
                         std::size_t TO = std::string::npos) {
  std::string OUT;
  char DIGITS[4];
  for (std::size_t I = FROM; I < BYTES.size() && I < TO; ++I) {
    std::snprintf(DIGITS, sizeof DIGITS, "%02X", BYTES[I]);
    if (!OUT.empty()) OUT += ' ';
    OUT += DIGITS;
  }
  return OUT;
}

// The bytes of routine NUMBER (its first entry record; 0 is the main program)
// in the object file of R, with fix-ups applied.
inline std::vector<std::uint8_t> BYTESOF(const COMPILATION& R, int NUMBER) {
  return ROUTINECODE(READOBJECT(R.OBJECT), NUMBER);
}

// The same bytes as hex text.
inline std::string CODEOF(const COMPILATION& R, int NUMBER) { return HEXOF(BYTESOF(R, NUMBER)); }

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

// The marker line for the errors of one source line, laid out as the listing
// does: a caret at column 6 + position unless earlier numbers have used the
// columns up, a comma for a position not beyond the previous caret. This is a
// copy of the listing's rule, so that expectations can be written as
// (line, position, number); the listing tests that spell marker lines out
// literally pin the rule itself, so a fault in both copies cannot hide.
inline std::string MARKERLINE(const std::vector<ERR>& ERRORS) {
  std::string M = " **** ";
  int LASTPOS = 0, FREEPOS = 1;
  for (const ERR& E : ERRORS) {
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
  return M;
}

// The marker lines a list of errors must give: one per run of errors on the
// same source line, in the order given.
inline std::vector<MARKED> MARKERSFOR(const std::vector<ERR>& ERRORS) {
  std::vector<MARKED> OUT;
  for (std::size_t FROM = 0; FROM < ERRORS.size();) {
    std::size_t TO = FROM + 1;
    while (TO < ERRORS.size() && ERRORS[TO].LINE == ERRORS[FROM].LINE) ++TO;
    OUT.push_back({ERRORS[FROM].LINE, MARKERLINE(std::vector<ERR>(ERRORS.begin() + FROM, ERRORS.begin() + TO))});
    FROM = TO;
  }
  return OUT;
}

// The listing's closing line after COUNT errors, without its line end.
inline std::string SUMMARYLINE(int COUNT) {
  const std::string N = std::to_string(COUNT);
  return " Korvalen Compilation : " + std::string(4 - std::min<std::size_t>(N.size(), 4), ' ') + N + " errors ";
}

// A numbered source line of the listing: " nnnn: " and the text.
inline bool ISSOURCELINE(const std::string& L) {
  if (L.size() < 7 || L[0] != ' ' || L.compare(5, 2, ": ") != 0) return false;
  for (int I = 1; I < 5; ++I)
    if (L[I] != ' ' && (L[I] < '0' || L[I] > '9')) return false;
  return L[4] >= '0' && L[4] <= '9';
}

// The marker lines found in a listing, each with the source line it follows.
inline std::vector<MARKED> MARKERSIN(const std::string& LISTING) {
  std::vector<MARKED> OUT;
  int LAST = 0;
  for (const std::string& L : LINESOF(LISTING)) {
    if (ISSOURCELINE(L)) {
      LAST = std::stoi(L.substr(1, 4));
    } else if (L.rfind(" **** ", 0) == 0) {
      OUT.push_back({LAST, L});
    }
  }
  return OUT;
}

// Source line number -> its marker line, as found in a listing.
inline std::map<int, std::string> LISTEDMARKERS(const std::string& LISTING) {
  std::map<int, std::string> MARKS;
  for (const MARKED& M : MARKERSIN(LISTING)) MARKS[M.LINE] = M.MARKER;
  return MARKS;
}

// Source line number -> the marker line its errors must give.
inline std::map<int, std::string> EXPECTEDMARKERS(const std::vector<ERR>& ERRORS) {
  std::map<int, std::vector<ERR>> BYLINE;
  for (const ERR& E : ERRORS) BYLINE[E.LINE].push_back(E);
  std::map<int, std::string> MARKS;
  for (const auto& [LINE, LIST] : BYLINE) MARKS[LINE] = MARKERLINE(LIST);
  return MARKS;
}

// Line 1: heading and declarations; line 2: begin; the statements from
// line 3 on; then a line "end.".
inline std::string PROGRAM(const std::string& DECLS, const std::string& STATEMENTS) {
  return "program p; " + DECLS + "\nbegin\n" + STATEMENTS + "\nend.\n";
}

struct COMPILED {
  COMPILATION OUTPUT;
  OBJIMAGE IMAGE;
  std::string CODE;  // the main program's statement code, hex
};

// Compiles a main program and checks the frame around its statements: the
// routine starts with ENT (B5 w) and ends with RET (A1); a program of at most
// 30 code bytes has all its jumps patched in the code buffer.
inline COMPILED COMPILEMAIN(const std::string& SOURCE) {
  COMPILED C;
  C.OUTPUT = COMPILETEXT(SOURCE);
  try {
    C.IMAGE = READOBJECT(C.OUTPUT.OBJECT);
  } catch (const std::exception& E) {
    ADD_FAILURE() << "unreadable object file: " << E.what() << "\n" << C.OUTPUT.OBJECT;
    return C;
  }
  const std::vector<std::uint8_t> MAIN = ROUTINECODE(C.IMAGE, 0);
  if (MAIN.size() < 4 || MAIN.front() != 0xB5 || MAIN.back() != 0xA1) {
    ADD_FAILURE() << "main program not framed by ENT and RET: " << HEXOF(MAIN);
    return C;
  }
  if (C.IMAGE.CODE.size() <= 30) {
    EXPECT_EQ(C.IMAGE.FIXUPS, 0) << C.OUTPUT.OBJECT;
  }
  C.CODE = HEXOF(MAIN, 3, MAIN.size() - 1);
  return C;
}

// Code given as hex text, disassembled as one routine at address 0, so that a
// mismatch shows instructions rather than bytes.
inline std::string DISASSEMBLEDHEX(const std::string& HEX) {
  OBJIMAGE IMAGE;
  std::istringstream BYTES(HEX);
  unsigned VALUE;
  while (BYTES >> std::hex >> VALUE) IMAGE.CODE.push_back(static_cast<std::uint8_t>(VALUE));
  IMAGE.ROUTINES.push_back({0, "code    ", 0});
  IMAGE.END = ENDSUCCESS;
  return DISASSEMBLE(IMAGE);
}

// Compares code as hex text; a mismatch prints both sides disassembled.
inline void EXPECTSAMECODE(const std::string& GOT, const std::string& WANT) {
  EXPECT_EQ(GOT, WANT) << "compiled:\n" << DISASSEMBLEDHEX(GOT) << "expected:\n" << DISASSEMBLEDHEX(WANT);
}

// One statement after declarations on line 1 (PROGRAM's layout): the listing
// must mark exactly ERRORS and the statement's code must be CODE.
inline void EXPECTSTATEMENT(const std::string& DECLS, const std::string& STATEMENT, const std::string& CODE,
                            const std::vector<ERR>& ERRORS) {
  const COMPILED C = COMPILEMAIN(PROGRAM(DECLS, STATEMENT));
  EXPECT_EQ(MARKERSIN(C.OUTPUT.LISTING), MARKERSFOR(ERRORS)) << C.OUTPUT.LISTING;
  EXPECTSAMECODE(C.CODE, CODE);
}

// A program expected to compile without any error to exactly CODE.
inline void EXPECTCODE(const std::string& DECLS, const std::string& STATEMENTS, const std::string& CODE) {
  SCOPED_TRACE(STATEMENTS);
  const COMPILED C = COMPILEMAIN(PROGRAM(DECLS, STATEMENTS));
  EXPECTSAMECODE(C.CODE, CODE);
  EXPECT_EQ(C.IMAGE.END, ENDSUCCESS);
  EXPECT_TRUE(LISTEDMARKERS(C.OUTPUT.LISTING).empty()) << C.OUTPUT.LISTING;
}

// One statement compiled after fixed declarations: the code it must give
// and the errors the listing must mark.
struct STATEMENTCASE {
  const char* NAME;
  std::string STATEMENT;
  std::string CODE;
  std::vector<ERR> ERRORS;
};

// Compiles SOURCE: the listing must mark exactly ERRORS and the main
// program's whole code must be CODE.
inline void EXPECTMAINCODE(const std::string& SOURCE, const std::string& CODE, const std::vector<ERR>& ERRORS) {
  const COMPILATION R = COMPILETEXT(SOURCE);
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(ERRORS)) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 0), CODE);
}
