// The operand description and the generators that turn it into code.
#pragma once

#include <cstdint>

#include "symbols/symbols.h"

enum ATTRKIND : std::uint8_t { CST, VARBL, EXPR };
enum VACCESS : std::uint8_t { DRCT, INDRCT };

// A lazy operand: described, not yet loaded. The consumer decides whether to
// load it, take its address or store into it.
struct ATTR {
  STRUCTPTR TYPTR = nullptr;  // nil: the type was lost to an error already reported
  ATTRKIND KIND = CST;
  // CST: the value; IVAL for an ordinal, VALP for a set or string constant.
  // No code has been emitted for it.
  VALU CVAL;
  // VARBL: DRCT, at DPLMT in the frame of static level LEVEL, nothing emitted
  // (type of at most 2 bytes, DPLMT below 256); INDRCT, at DPLMT plus the
  // address that the code emitted so far leaves on the stack.
  VACCESS ACCESS = DRCT;
  LEVRANGE LEVEL = 0;
  ADDRRANGE DPLMT = 0;
  // EXPR: the code emitted so far leaves the value on the stack.
};

extern ATTR GATTR;
// A call of a declared routine has been compiled since the current statement
// or call began: the call being finished must push its argument byte count.
extern bool PFCTTEST;

constexpr int SHORTDPLMT = 256;  // displacements below this take one byte

// The generators: each emits the shortest instruction for what it is given.
// LEVEL is always a level difference.
// An integer constant: LDCS, LDCN or LDCI.
void LDCIGEN(std::int32_t VALUE);
// The address of a displacement: LDA, or LDAW past a byte's reach.
void LDAGEN(int LEVEL, ADDRRANGE DPLMT);
// This compiler's own helper: the word at a displacement (an integer, or
// the address a slot holds): LODW, or its address and INDW.
void LOADWORDGEN(int LEVEL, ADDRRANGE DPLMT);
// A direct variable's value by its size: LODB or LODW, or its address and
// INDB, INDW or INDP (a set, and a displacement past a byte's reach).
void LODGEN(int LEVEL, const ATTR& FATTR);
// Adds INC to the top item: INC1, DEC1, INC or DEC.
void INCGEN(std::int64_t INC);
// A standard procedure call: CSP and its number.
void CSPGEN(int STPR);
// A set constant: LDCE, a few singletons (SGS) joined by UNI, or LDCP and its 8 bytes.
void LOADSETCONSTANT(INTSET SETCONST);
// A comparison of the operand below and FATTR's value by their type.
void CONDGEN(int FOP, const ATTR& FATTR);

// Jump places, this compiler's own helpers. A forward jump is emitted with operand 0 and its place, the
// address of that operand, kept until the target is reached; a backward
// jump goes to an address taken with HERE before.
// The code address of the next byte.
int HERE();
// FOP with a 2-byte operand to be planted later (a forward jump, ENT's frame
// size): emitted with 0; returns the operand's place.
int FORWARDGEN(int FOP);
// Loads the Boolean in GATTR and jumps to FADDR if it is false (FADDR 0: a
// forward jump). Returns the place of the jump's operand.
int FALSEJUMPGEN(int FADDR);
// Plants the current code address at PLACE.
void PATCHHERE(int PLACE);

// The call of a declared routine: CUP, or CUPS with the argument bytes.
void CALLUSERPROCGEN(int FP1, int FP2);
// GATTR's value onto the stack; GATTR becomes an expression.
void LOAD();
// GATTR's address onto the stack; GATTR becomes an indirect variable at 0.
void LOADADDRESS();
// The value on top into FATTR's variable (its address below it when indirect).
void STORE(const ATTR& FATTR);
