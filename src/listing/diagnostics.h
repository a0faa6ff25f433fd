// Error recording and the message table.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "symbols/symbols.h"

constexpr int MAXERLINES = 10;  // error entries per source line
constexpr int MAXERMSG = 200;   // size of the message table; also the overflow number

struct ERRENTRY {
  int POS;    // display column where the error was noticed, kept whole
  int NMR;
  int FIRST = 0;  // index in LINE of the noticed symbol's first character; 0 when it began on an earlier line
  int NOTE = 0;   // 1 + the index of the note to it in ERRORNOTES, or 0
};

extern std::array<ERRENTRY, MAXERLINES + 1> ERRLIST;  // indexed 1..ERRINX
extern int ERRINX;
extern std::int64_t ERRTOT;
extern bool ERRFLAG;
extern std::array<ALPHASTRING, MAXERMSG + 1> CMPERROR;  // indexed 1..200

// What a diagnostic is: an error (the listing shows it), a warning, or a
// note belonging to the warning or error before it.
enum class SEVERITY : std::uint8_t { ERROR, WARNING, NOTE };

// One error as editors place it: its number (0 for a premature end), its
// line, the display column of the first character of the symbol it was
// noticed at (tab stops of 8), and its text. A warning or note has number 0
// and its own severity; a warning also the name its flag -WNAME takes.
struct DIAGNOSTIC {
  int NUMBER = 0;
  int LINE = 0;
  int COLUMN = 0;
  std::string TEXT;
  SEVERITY KIND = SEVERITY::ERROR;
  std::string NAME{};
  bool operator==(const DIAGNOSTIC&) const = default;
};

// With a list: every diagnostic of the run is also kept in it, as values.
extern std::vector<DIAGNOSTIC>* DIAGNOSTICLIST;

void ERROR(int FERRNR);
// This compiler's own helper: the same error COUNT times at the same place,
// in time independent of COUNT.
void ERRORS(int FERRNR, std::int64_t COUNT);
void FILLERRORMESSAGES();
