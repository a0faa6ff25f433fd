// The case statement and its label list.
#pragma once

#include <deque>

#include "scanner/scanner.h"

// One accepted label: its value and where its element's statement starts.
struct CASEINFO {
  CASEINFO* CASENEXT = nullptr;
  int CSSTART = 0;
  long long CSLAB = 0;
};

extern std::deque<CASEINFO> CASEARENA;

// case -> CASE expression OF element { ";" element } [ ";" ] [ ELSE statement ] END,
// CASE read past
void CASESTATEMENT(SETOFSYS FSYS);
