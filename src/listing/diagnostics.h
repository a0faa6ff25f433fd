// Error recording and the message table.
#pragma once

#include <array>
#include <cstdint>

#include "symbols/symbols.h"

constexpr int MAXERLINES = 10;  // error entries per source line
constexpr int MAXERMSG = 200;   // size of the message table; also the overflow number

struct ERRENTRY {
  int POS;    // display column where the error was noticed, kept whole
  int NMR;
  int FIRST = 0;  // index in LINE of the noticed symbol's first character; 0 when it began on an earlier line
};

extern std::array<ERRENTRY, MAXERLINES + 1> ERRLIST;  // indexed 1..ERRINX
extern int ERRINX;
extern std::int64_t ERRTOT;
extern bool ERRFLAG;
extern std::array<ALPHASTRING, MAXERMSG + 1> CMPERROR;  // indexed 1..200

void ERROR(int FERRNR);
// This compiler's own helper: the same error COUNT times at the same place,
// in time independent of COUNT.
void ERRORS(int FERRNR, std::int64_t COUNT);
void FILLERRORMESSAGES();
