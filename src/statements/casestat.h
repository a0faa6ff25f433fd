// The case statement and its label list.
#pragma once

#include <deque>

#include "scanner/scanner.h"

// One accepted label: its value and where its element's statement starts.
// A case statement's labels lie together at the end of the arena, in the
// order they were taken, until its table is written.
struct CASEINFO {
  int CSSTART = 0;
  long long CSLAB = 0;
};

extern std::deque<CASEINFO> CASEARENA;

// case -> CASE expression OF element { ";" element } [ ";" ] [ ELSE statement ] END,
// CASE read past
void CASESTATEMENT(SETOFSYS FSYS);
