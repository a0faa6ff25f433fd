// Reads an object file back: checks every record and rebuilds the code image
// as the target's loader would, so tests and tools can look at routines.
#pragma once

#include <cstdint>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

struct OBJROUTINE {
  int NUMBER;
  std::string NAME;  // the 8 characters of the entry record
  int ADDRESS;       // load address of the routine's first code byte
};

enum OBJEND { ENDMISSING, ENDSUCCESS, ENDFAILURE };

struct OBJIMAGE {
  std::vector<std::uint8_t> CODE;   // fix-ups applied
  std::vector<OBJROUTINE> ROUTINES;  // in file order
  int FIXUPS = 0;                    // fix-up records seen
  OBJEND END = ENDMISSING;           // "P9" or "P1010000"
};

// A malformed object file; RECORDNO is the record at fault (1-based).
struct OBJFORMATERROR : std::runtime_error {
  int RECORDNO;
  OBJFORMATERROR(int FRECORDNO, const std::string& WHAT);
};

// Parses a whole object file; throws OBJFORMATERROR.
OBJIMAGE READOBJECT(std::istream& FROM);
OBJIMAGE READOBJECT(const std::string& TEXT);

// The routine with this number (its first entry record), or nullptr.
const OBJROUTINE* FINDROUTINE(const OBJIMAGE& IMAGE, int NUMBER);
