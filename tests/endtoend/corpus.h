// The end-to-end corpus: the whole programs under tests/programs, each with
// the output Free Pascal gives it, and a table of programs that use what Free
// Pascal lacks, whose output is worked out by hand.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "machine/machine.h"

struct PROGRAMCASE {
  std::string NAME;
  std::string SOURCE;
  std::string INPUT;     // standard input
  std::string EXPECTED;  // standard output, byte for byte
  bool HASEXPECTED = true;
  int STATUS = RUNENDED;  // how the run ends
};

// Failure messages name the program instead of dumping its text.
void PrintTo(const PROGRAMCASE& P, std::ostream* OS);

// NAME.pas with NAME.out and, where the program reads, NAME.in; in name order.
std::vector<PROGRAMCASE> FILEPROGRAMS();
std::vector<PROGRAMCASE> HANDPROGRAMS();

// Test names from program names: letters, digits and underscores only.
std::string TESTNAME(const std::string& NAME);
