// The case statement's label list.
#pragma once

#include <deque>

// One accepted label: its value and where its element's statement starts.
struct CASEINFO {
  CASEINFO* CASENEXT = nullptr;
  int CSSTART = 0;
  long long CSLAB = 0;
};

extern std::deque<CASEINFO> CASEARENA;
