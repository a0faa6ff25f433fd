// A model of the target stack machine, for tests only: it runs a loaded
// object image as the interpreter on the target would, so that whole
// compiled programs can be checked by what they print.
//
// Model choices, where the generated code leaves the machine free:
// - One 64K byte memory. The code image is loaded at address 0, so LDCM
//   pushes the code address of its inline characters. The heap for NEW
//   grows upward from the first even address after the code; frames are
//   allocated downward from the top of memory. The two meet: error.
// - A frame is its mark area plus the ENT bytes. Its base is the address of
//   displacement 0; displacement d addresses base - d, and a value of s bytes
//   lies from there upward, little-endian. So a 1-byte value in a 2-byte slot
//   is its low byte, and a function result (displacement 0) occupies base and
//   base + 1; two bytes are kept free above every base for it. The link data
//   of the mark (static link, return address, stack height) is held outside
//   memory; nothing in the generated code reads those bytes.
// - Evaluation stack of items: an ordinal, boolean or address item holds a
//   16-bit value (signed; addresses are taken modulo 65536); a set is one
//   64-bit item with element i in bit i. Using a set where an ordinal is
//   expected, or the reverse, is an error. Sets in memory are 8 bytes,
//   little-endian of that bit mask (element 0 in bit 0 of the first byte).
// - MST/MSTF remember the stack height and the static link (ld links out
//   from the current frame); CUP takes the items above that height as the
//   arguments and stores them into the new frame's slots in order (8 bytes
//   for a set item, else 2; the k-th slot ends at displacement 6 plus the
//   widths so far). CUPS first pops the argument byte count and checks it.
//   RET of a function pushes the 1- or 2-byte result from displacement 0
//   (the size byte of MSTF), so FRB is a no-op. RET also drops whatever the
//   routine left above the mark (an exit from inside a for loop).
// - FOR keeps the next value in the start item. XJP with no entry and no
//   otherwise address continues after the table. MOVF fills with blanks and
//   refuses n = 1, where a character value cannot be told from an address.
// - Output: only file 2 produces text; reads take file 1 from the given input
//   text. WRS writes the whole string after any padding. DVI and MOD truncate
//   toward zero (the remainder takes the dividend's sign).
// - Anything else stops the run with an error: unknown opcode, stack
//   underflow, a call of an unknown routine, division by zero, a set element
//   outside 0..63, the step limit, standard procedures not modelled (REL,
//   RST, RWR, STA, CLO) and external calls (CXP).
#pragma once

#include <string>

#include "objcode/objreader.h"

struct MACHINERUN {
  bool OK = false;      // the program ended by HLT or by its final RET
  std::string OUTPUT;   // text written to file 2, also when the run failed
  std::string ERROR;    // why the run stopped, with the code address
  long STEPS = 0;       // instructions executed
};

constexpr long MACHINESTEPLIMIT = 10'000'000;

// Runs routine 0 of IMAGE with INPUT as the text of file 1.
MACHINERUN RUNMACHINE(const OBJIMAGE& IMAGE, const std::string& INPUT = "",
                      long STEPLIMIT = MACHINESTEPLIMIT);
// The same from object file text; a malformed file is a failed run.
MACHINERUN RUNOBJECTTEXT(const std::string& OBJECT, const std::string& INPUT = "",
                         long STEPLIMIT = MACHINESTEPLIMIT);
