// The instruction set of the target machine: every opcode the compiler
// emits, with its mnemonic and operands, and the standard procedure numbers.
#pragma once

#include <cstdint>
#include <string>

// The largest level difference a packed opcode carries: the compiler's
// deepest nesting level, held here so that readers of object files need
// nothing of the compiler.
constexpr int MAXLD = 12;

// Opcodes. The packed groups LDCS..STOW carry a level difference (LDCS: the
// constant) in the low four bits; the name is the group's first opcode.
enum OPCODE : std::uint8_t {
  LDCS = 0x00, LDA = 0x10, LDAW = 0x20, MST = 0x30, MSTF = 0x40,
  LODB = 0x50, LODW = 0x60, STOB = 0x70, STOW = 0x80,
  LEQ = 0x90, FOR = 0x91, LEQM = 0x92, LES = 0x93, LEQP = 0x94, LESM = 0x95,
  EQU = 0x96, GEQP = 0x97, EQUM = 0x98, EQUP = 0x99,
  INDB = 0x9A, INDW = 0x9B, INDP = 0x9C, STIB = 0x9D, STIW = 0x9E, STIP = 0x9F,
  LDCI = 0xA0, RET = 0xA1, ADI = 0xA2, AND = 0xA3, DIF = 0xA4, DVI = 0xA5,
  INN = 0xA6, INT = 0xA7, IOR = 0xA8, MOD = 0xA9, MPI = 0xAA, NGI = 0xAB,
  NOT = 0xAC, SBI = 0xAD, SGS = 0xAE, UNI = 0xAF,
  LDCN = 0xB0, FJP = 0xB1, UJP = 0xB2, DEC = 0xB3, INC = 0xB4, ENT = 0xB5,
  XJP = 0xB6, MOV = 0xB7, DEC1 = 0xB8, INC1 = 0xB9, LDCP = 0xBA, CXP = 0xBB,
  LDCM = 0xBC, CSP = 0xBD, CUP = 0xBE, CUPS = 0xBF,
  FRB = 0xC0, LDCE = 0xC1, SFIL = 0xC2, MOVF = 0xC4
};

// Offsets from a comparison's base opcode (LEQ, LES, EQU, or a set base).
constexpr int BLOCKCOMPARE = 2;  // byte blocks of a given length
constexpr int SETCOMPARE = 3;    // 8-byte sets
// The bases of set inclusion, which CONDGEN turns into LEQP and GEQP.
constexpr int SUBSETBASE = LEQP - SETCOMPARE;
constexpr int SUPERSETBASE = GEQP - SETCOMPARE;

// What follows an opcode byte.
enum OPERANDS : std::uint8_t {
  NOOPERAND,   // nothing
  BYTEOP,      // b: one byte
  WORDOP,      // w: 16 bits, high byte first
  ADDROP,      // a: a code address, as w
  TWOWORDS,    // w, w (MOVF)
  SETBYTES,    // 8 bytes of set members (LDCP)
  INLINESTR,   // b: length n, then n characters (LDCM)
  CASETABLE    // w min, w max, a otherwise, then max-min+1 addresses (XJP)
};

struct INSTRUCTION {
  OPCODE OP;
  const char* MNEMONIC;
  OPERANDS KIND;
  int LENGTH;   // bytes including the opcode; 0 where the operands decide
  bool PACKED;  // the low four bits of the opcode are part of the instruction
};

extern const INSTRUCTION INSTRUCTIONS[];
extern const int NRINSTRUCTIONS;

// This compiler's own helper: the instruction a first byte starts, or
// nullptr for an unused byte.
const INSTRUCTION* DECODE(std::uint8_t FIRST);

// Standard procedure numbers, the operand of CSP.
enum STDPROC : std::uint8_t {
  WRI, WRC, WRS, RDI, RLN, RDC, WLN, NEW, EOFT, REL, EOL, HLT, ODD, RST, RWR, STA, CLO
};
constexpr int NRSTDPROCS = 17;
extern const char* const STDPROCNAMES[NRSTDPROCS];

// A code address or a word as four upper-case hexadecimal digits, as every
// tool shows them.
std::string HEX4(int VALUE);
