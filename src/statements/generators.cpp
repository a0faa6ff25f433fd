/*
 * Turns operand descriptions into stack-machine code, delaying each load until a consumer asks for
 * it. LOAD and LOADADDRESS emit whatever GATTR's operand still lacks and then rewrite GATTR to
 * match what is on the stack, so the two must stay in step. Smaller generators below them pick the
 * opcode from the value's size, its displacement and the static level difference. An indirect
 * store needs the address pushed before the value. An operand with a null type yields no load,
 * store or comparison.
 */
#include "statements/generators.h"

#include <bit>

#include "declarations/types.h"
#include "listing/diagnostics.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "scanner/scanner.h"
#include "symbols/stdenv.h"

ATTR GATTR;
bool PFCTTEST;

namespace {  // this compiler's own helpers

constexpr int SHORTCONST = 16;  // constants below this are the opcode itself
constexpr int SHORTSET = 4;     // sets of fewer members are built element by element

// The indirect load of a value of SIZE bytes, or nothing for another size.
void INDIRECTLOADGEN(int SIZE) {
  if (SIZE == CHARSIZE) BYTEGEN(INDB);
  else if (SIZE == INTSIZE) BYTEGEN(INDW);
  else if (SIZE == SETSIZE) BYTEGEN(INDP);
}

}  // namespace

void LDCIGEN(std::int32_t VALUE) {
  // The value is folded into the opcode: 15 is the single byte LDCS + 15, while 16 already needs
  // LDCI and a two-byte operand.
  if (VALUE >= 0 && VALUE < SHORTCONST) {
    BYTEGEN(LDCS + VALUE);
  } else if (VALUE < 0) {
    // Negated wide, so the most negative value has a magnitude too.
    GENUJPENT(LDCN, static_cast<int>(-static_cast<std::int64_t>(VALUE) & 0xFFFF));
  } else {
    GENUJPENT(LDCI, VALUE);
  }
}

void LDAGEN(int LEVEL, ADDRRANGE DPLMT) {
  if (DPLMT < SHORTDPLMT) {
    BYTEGEN(LDA + LEVEL);
    BYTEGEN(DPLMT);
  } else {
    GENUJPENT(LDAW + LEVEL, DPLMT);
  }
}

void LOADWORDGEN(int LEVEL, ADDRRANGE DPLMT) {
  if (DPLMT < SHORTDPLMT) {
    BYTEGEN(LODW + LEVEL);
    BYTEGEN(DPLMT);
  } else {
    LDAGEN(LEVEL, DPLMT);
    BYTEGEN(INDW);
  }
}

// A set has no direct load here, so it goes by address even at a small displacement, as does a
// character at 256 or beyond.
void LODGEN(int LEVEL, const ATTR& FATTR) {
  if (FATTR.TYPTR == nullptr) return;
  const int SIZE = FATTR.TYPTR->SIZE;
  if (SIZE == INTSIZE) {
    LOADWORDGEN(LEVEL, FATTR.DPLMT);
  } else if (SIZE == CHARSIZE && FATTR.DPLMT < SHORTDPLMT) {
    BYTEGEN(LODB + LEVEL);
    BYTEGEN(FATTR.DPLMT);
  } else if (SIZE == CHARSIZE || SIZE == SETSIZE) {
    LDAGEN(LEVEL, FATTR.DPLMT);
    INDIRECTLOADGEN(SIZE);
  }
  // A value of any other size (a file has 0) is never loaded.
}

// Zero emits nothing, so callers can pass a displacement unchecked; -3 becomes DEC with operand 3.
void INCGEN(std::int64_t INC) {
  if (INC == 1) BYTEGEN(INC1);
  else if (INC == -1) BYTEGEN(DEC1);
  else if (INC >= 2) GENUJPENT(OPCODE::INC, static_cast<int>(INC & 0xFFFF));
  else if (INC <= -2) GENUJPENT(DEC, static_cast<int>(-INC & 0xFFFF));
}

void CSPGEN(int STPR) {
  BYTEGEN(CSP);
  BYTEGEN(STPR);
}

void LOADSETCONSTANT(INTSET SETCONST) {
  const int MEMBERS = std::popcount(SETCONST);
  if (MEMBERS == 0) {
    BYTEGEN(LDCE);
  } else if (MEMBERS < SHORTSET) {
    int DONE = 0;
    for (int I = 0; I <= SETMAX; ++I)
      if ((SETCONST >> I) & 1) {
        LDCIGEN(I);
        BYTEGEN(SGS);
        // Joining from the second singleton on leaves exactly one set on the stack: {1,4} gives 1
        // SGS 4 SGS UNI.
        if (++DONE > 1) BYTEGEN(UNI);
      }
  } else {
    // Byte k holds elements 8k..8k+7, element 8k in the top bit.
    BYTEGEN(LDCP);
    for (int K = 0; K < 8; ++K) {
      int BYTE = 0;
      for (int B = 0; B < 8; ++B)
        if ((SETCONST >> (8 * K + B)) & 1) BYTE |= 0x80 >> B;
      BYTEGEN(BYTE);
    }
  }
}

// FOP is the plain comparison opcode; fixed offsets from it reach the set and block variants, and
// only the block form carries a size operand.
void CONDGEN(int FOP, const ATTR& FATTR) {
  const STRUCTPTR LSP = FATTR.TYPTR;
  if (LSP == nullptr) return;
  if (LSP->FORM > POWER) {
    GENUJPENT(FOP + BLOCKCOMPARE, LSP->SIZE);
  } else if (LSP->SIZE == CHARSIZE || LSP->SIZE == INTSIZE) {
    BYTEGEN(FOP);
  } else if (LSP->SIZE == SETSIZE) {
    BYTEGEN(FOP + SETCOMPARE);
  } else {
    ERROR(179);
  }
}

int HERE() { return IC + ICN; }

int FORWARDGEN(int FOP) {
  // The operand starts one byte on, after the opcode, so the place must be taken before emitting.
  const int PLACE = HERE() + 1;
  GENUJPENT(FOP, 0);
  return PLACE;
}

int FALSEJUMPGEN(int FADDR) {
  // Loading may itself emit code, so it has to come before HERE is read for the operand's place.
  LOAD();
  if (GATTR.TYPTR != nullptr && GATTR.TYPTR != BOOLPTR) ERROR(144);
  const int PLACE = HERE() + 1;
  GENUJPENT(FJP, FADDR);
  return PLACE;
}

void PATCHHERE(int PLACE) { PLANTADDRESS(PLACE, HERE()); }

void CALLUSERPROCGEN(int FP1, int FP2) {
  if (PFCTTEST) {
    // The byte count goes on top of the arguments already pushed, immediately before the call.
    LDCIGEN(FP1);
    BYTEGEN(CUPS);
  } else {
    BYTEGEN(CUP);
  }
  BYTEGEN(FP2);
}

void LOAD() {
  const STRUCTPTR LSP = GATTR.TYPTR;
  if (LSP == nullptr) return;
  switch (GATTR.KIND) {
    case CST:
      if (LSP->FORM == SCALAR || LSP->FORM == SUBRANGE) {
        LDCIGEN(GATTR.CVAL.IVAL);
      } else if (LSP == NILPTR) {
        // Nil is loaded as the short constant 0.
        BYTEGEN(LDCS);
      } else if (LSP->FORM == POWER && GATTR.CVAL.VALP != nullptr) {
        LOADSETCONSTANT(GATTR.CVAL.VALP->PVAL);
      }
      // A string constant is only ever loaded by value after a type error.
      break;
    case VARBL:
      if (GATTR.ACCESS == DRCT) {
        // The global LEVEL less the variable's own gives the static levels to go out: code at
        // level 3 reading a level 1 variable uses 2.
        LODGEN(LEVEL - GATTR.LEVEL, GATTR);
      } else {
        INCGEN(GATTR.DPLMT);
        INDIRECTLOADGEN(LSP->SIZE);
      }
      break;
    case EXPR:
      break;
  }
  // A second LOAD therefore emits nothing.
  GATTR.KIND = EXPR;
}

void LOADADDRESS() {
  const STRUCTPTR LSP = GATTR.TYPTR;
  if (LSP == nullptr) return;
  switch (GATTR.KIND) {
    case CST:
      if (ISSTRING(LSP)) {
        BYTEGEN(LDCM);
        // The length precedes the characters, which lie inline in the code, gathered from every
        // chunk of the chain.
        BYTEGEN(STRINGSIZE(GATTR.CVAL.VALP));
        for (CONSTPTR LVP = GATTR.CVAL.VALP; LVP != nullptr; LVP = LVP->SPTR)
          for (int I = 0; I < LVP->SLGTH; ++I) BYTEGEN(LVP->SVAL[I]);
      } else {
        ERROR(178);
      }
      break;
    case VARBL:
      if (GATTR.ACCESS == DRCT)
        LDAGEN(LEVEL - GATTR.LEVEL, GATTR.DPLMT);
      else
        INCGEN(GATTR.DPLMT);
      break;
    case EXPR:
      ERROR(178);
      break;
  }
  GATTR.KIND = VARBL;
  GATTR.ACCESS = INDRCT;
  // The displacement has been added into the address by now; keeping it would make a later load
  // add it twice.
  GATTR.DPLMT = 0;
}

void STORE(const ATTR& FATTR) {
  const STRUCTPTR LSP = FATTR.TYPTR;
  if (LSP == nullptr) return;
  if (FATTR.ACCESS == DRCT) {
    // Only 1- and 2-byte variables are direct; nothing else is stored so.
    if (LSP->SIZE == CHARSIZE || LSP->SIZE == INTSIZE) {
      BYTEGEN((LSP->SIZE == CHARSIZE ? STOB : STOW) + LEVEL - FATTR.LEVEL);
      BYTEGEN(FATTR.DPLMT);
    }
  } else if (FATTR.DPLMT != 0) {
    ERROR(178);
  } else if (LSP->SIZE == CHARSIZE) {
    BYTEGEN(STIB);
  } else if (LSP->SIZE == INTSIZE) {
    BYTEGEN(STIW);
  } else if (LSP->SIZE == SETSIZE) {
    BYTEGEN(STIP);
  }
}
