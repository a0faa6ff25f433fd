// Whole main programs compiled in-process, reduced to what the statement
// and expression tests assert on: the statement code of the main program
// (between its ENT and its RET) as hex text, and the listing's error markers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "objcode/objreader.h"
#include "support/harness.h"

namespace exprtest {

// Line 1: heading and declarations; line 2: begin; the statements from
// line 3 on; then a line "end.".
inline std::string PROGRAM(const std::string& DECLS, const std::string& STATEMENTS) {
  return "program p; " + DECLS + "\nbegin\n" + STATEMENTS + "\nend.\n";
}

// "60 08 80 08" style, the form the expectations are written in.
inline std::string HEX(const std::vector<std::uint8_t>& BYTES, std::size_t FROM = 0,
                       std::size_t TO = std::string::npos) {
  std::string S;
  char BUF[4];
  for (std::size_t I = FROM; I < BYTES.size() && I < TO; ++I) {
    std::snprintf(BUF, sizeof BUF, "%02X", BYTES[I]);
    if (!S.empty()) S += ' ';
    S += BUF;
  }
  return S;
}

// One error as the listing shows it: source line, position, number.
struct ERR {
  int LINE;
  int POS;
  int NMR;
};

// The marker line for the errors of one line, laid out as the listing does:
// a caret at column 6 + position unless earlier numbers used the columns up,
// a comma for a position not beyond the previous caret.
inline std::string MARKER(const std::vector<ERR>& ERRS) {
  std::string M = " **** ";
  int LASTPOS = 0, FREEPOS = 1;
  for (const ERR& E : ERRS) {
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
  return M;
}

// Source line number -> its marker line, as found in a listing.
inline std::map<int, std::string> LISTEDMARKERS(const std::string& LISTING) {
  std::map<int, std::string> MARKS;
  std::istringstream IN(LISTING);
  int CURRENT = 0;
  for (std::string L; std::getline(IN, L);) {
    if (L.rfind(" **** ", 0) == 0) {
      MARKS[CURRENT] = L;
    } else if (L.size() >= 7 && L[0] == ' ' && L[5] == ':' && L[6] == ' ' &&
               L.find_first_not_of(" 0123456789", 1) == 5) {
      CURRENT = std::stoi(L.substr(1, 4));
    }
  }
  return MARKS;
}

inline std::map<int, std::string> EXPECTEDMARKERS(const std::vector<ERR>& ERRS) {
  std::map<int, std::vector<ERR>> BYLINE;
  for (const ERR& E : ERRS) BYLINE[E.LINE].push_back(E);
  std::map<int, std::string> MARKS;
  for (const auto& [LINE, LIST] : BYLINE) MARKS[LINE] = MARKER(LIST);
  return MARKS;
}

struct COMPILED {
  RUN OUTPUT;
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
    ADD_FAILURE() << "main program not framed by ENT and RET: " << HEX(MAIN);
    return C;
  }
  if (C.IMAGE.CODE.size() <= 30) {
    EXPECT_EQ(C.IMAGE.FIXUPS, 0) << C.OUTPUT.OBJECT;
  }
  C.CODE = HEX(MAIN, 3, MAIN.size() - 1);
  return C;
}

// A program expected to compile without any error to exactly CODE.
inline void EXPECTCODE(const std::string& DECLS, const std::string& STATEMENTS, const std::string& CODE) {
  SCOPED_TRACE(STATEMENTS);
  const COMPILED C = COMPILEMAIN(PROGRAM(DECLS, STATEMENTS));
  EXPECT_EQ(C.CODE, CODE);
  EXPECT_EQ(C.IMAGE.END, ENDSUCCESS);
  EXPECT_TRUE(LISTEDMARKERS(C.OUTPUT.LISTING).empty()) << C.OUTPUT.LISTING;
}

}  // namespace exprtest
