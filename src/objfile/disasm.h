// Disassembly and verification of an object file: what korvalen-dump prints,
// and the rules a loaded code image must keep for the target to run it.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "objfile/objreader.h"

// The code of one entry record: from its entry address up to the next entry
// record's address, or to the end of the code. A routine number compiled more
// than once has several pieces; each is a separate stretch of code.
struct OBJPIECE {
  int NUMBER;
  std::string NAME;  // the 8 characters of the entry record
  int START;         // first code address
  int END;           // one past the last code address
};

// A fault in the code image; ADDRESS is the first byte of the instruction at
// fault (0 for code outside every routine).
struct OBJCODEERROR : std::runtime_error {
  int ADDRESS;
  OBJCODEERROR(int FADDRESS, const std::string& WHAT);
};

// The pieces of an image in address order (which is file order).
std::vector<OBJPIECE> ROUTINEPIECES(const OBJIMAGE& IMAGE);
// The bytes of the first piece of routine NUMBER; empty without one.
std::vector<std::uint8_t> ROUTINECODE(const OBJIMAGE& IMAGE, int NUMBER);

// The listing of an image: routines, end record, then each piece's code.
// Never throws: bytes that do not decode are shown raw, marked "??".
std::string DISASSEMBLE(const OBJIMAGE& IMAGE);

// The instruction at ADDRESS of PIECE, as the listing shows it: mnemonic and
// operands ("LODW  ld=0 d=8"); bytes that do not decode there give "??" and
// the reason.
std::string INSTRUCTIONTEXT(const OBJIMAGE& IMAGE, const OBJPIECE& PIECE, int ADDRESS);

// Checks the code image against the loader's rules; throws OBJCODEERROR at
// the first fault, in address order of the pieces.
void VERIFYOBJECT(const OBJIMAGE& IMAGE);

// The whole dump of an object file's text: LISTING is what could be read
// (everything before a bad record), REASON the one-line reason, empty when
// the file is well formed.
struct DUMPRESULT {
  std::string LISTING;
  std::string REASON;
};
DUMPRESULT DUMPOBJECT(const std::string& FILETEXT);
