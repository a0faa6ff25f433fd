/*
 * Holds the target's instruction table and the lookups built on it. DECODE maps a first byte to
 * its row in INSTRUCTIONS; the row's KIND and LENGTH then tell what follows, except where LENGTH
 * is 0 and the operands themselves must be read. STDPROCNAMES gives the text for a CSP operand,
 * and HEX4 formats addresses and words.
 */
#include "objfile/instructions.h"

// LENGTH counts the opcode as well: LDCP is 1 + 8 = 9 bytes, MOVF 1 + 2 * 2 = 5.
const INSTRUCTION INSTRUCTIONS[] = {
    {LDCS, "LDCS", NOOPERAND, 1, true},  {LDA, "LDA", BYTEOP, 2, true},
    {LDAW, "LDAW", WORDOP, 3, true},     {MST, "MST", NOOPERAND, 1, true},
    {MSTF, "MSTF", BYTEOP, 2, true},     {LODB, "LODB", BYTEOP, 2, true},
    {LODW, "LODW", BYTEOP, 2, true},     {STOB, "STOB", BYTEOP, 2, true},
    {STOW, "STOW", BYTEOP, 2, true},     {LEQ, "LEQ", NOOPERAND, 1, false},
    {FOR, "FOR", ADDROP, 3, false},      {LEQM, "LEQM", WORDOP, 3, false},
    {LES, "LES", NOOPERAND, 1, false},   {LEQP, "LEQP", NOOPERAND, 1, false},
    {LESM, "LESM", WORDOP, 3, false},    {EQU, "EQU", NOOPERAND, 1, false},
    {GEQP, "GEQP", NOOPERAND, 1, false}, {EQUM, "EQUM", WORDOP, 3, false},
    {EQUP, "EQUP", NOOPERAND, 1, false}, {INDB, "INDB", NOOPERAND, 1, false},
    {INDW, "INDW", NOOPERAND, 1, false}, {INDP, "INDP", NOOPERAND, 1, false},
    {STIB, "STIB", NOOPERAND, 1, false}, {STIW, "STIW", NOOPERAND, 1, false},
    {STIP, "STIP", NOOPERAND, 1, false}, {LDCI, "LDCI", WORDOP, 3, false},
    {RET, "RET", NOOPERAND, 1, false},   {ADI, "ADI", NOOPERAND, 1, false},
    {AND, "AND", NOOPERAND, 1, false},   {DIF, "DIF", NOOPERAND, 1, false},
    {DVI, "DVI", NOOPERAND, 1, false},   {INN, "INN", NOOPERAND, 1, false},
    {INT, "INT", NOOPERAND, 1, false},   {IOR, "IOR", NOOPERAND, 1, false},
    {MOD, "MOD", NOOPERAND, 1, false},   {MPI, "MPI", NOOPERAND, 1, false},
    {NGI, "NGI", NOOPERAND, 1, false},   {NOT, "NOT", NOOPERAND, 1, false},
    {SBI, "SBI", NOOPERAND, 1, false},   {SGS, "SGS", NOOPERAND, 1, false},
    {UNI, "UNI", NOOPERAND, 1, false},   {LDCN, "LDCN", WORDOP, 3, false},
    {FJP, "FJP", ADDROP, 3, false},      {UJP, "UJP", ADDROP, 3, false},
    {DEC, "DEC", WORDOP, 3, false},      {INC, "INC", WORDOP, 3, false},
    {ENT, "ENT", WORDOP, 3, false},      {XJP, "XJP", CASETABLE, 0, false},
    {MOV, "MOV", WORDOP, 3, false},      {DEC1, "DEC1", NOOPERAND, 1, false},
    {INC1, "INC1", NOOPERAND, 1, false}, {LDCP, "LDCP", SETBYTES, 9, false},
    {CXP, "CXP", WORDOP, 3, false},      {LDCM, "LDCM", INLINESTR, 0, false},
    {CSP, "CSP", BYTEOP, 2, false},      {CUP, "CUP", BYTEOP, 2, false},
    {CUPS, "CUPS", BYTEOP, 2, false},    {FRB, "FRB", NOOPERAND, 1, false},
    {LDCE, "LDCE", NOOPERAND, 1, false}, {SFIL, "SFIL", NOOPERAND, 1, false},
    {MOVF, "MOVF", TWOWORDS, 5, false},
};
// Counted here because the header declares the array without a size; DECODE picks up an added row
// with no other change.
const int NRINSTRUCTIONS = sizeof INSTRUCTIONS / sizeof INSTRUCTIONS[0];

const INSTRUCTION* DECODE(std::uint8_t FIRST) {
  // A packed group is found by its first opcode; its low bits hold a level
  // difference of at most MAXLD, except in LDCS, where they are the constant.
  for (int I = 0; I < NRINSTRUCTIONS; ++I) {
    const INSTRUCTION& INS = INSTRUCTIONS[I];
    if (!INS.PACKED) {
      if (FIRST == INS.OP) return &INS;
    } else if ((FIRST & 0xF0) == INS.OP && FIRST < LEQ) {
      // 0x63 is LODW with level difference 3, but 0x6D would carry 13, above MAXLD, and is
      // refused. 0x0D stays valid, as LDCS with constant 13.
      return INS.OP == LDCS || (FIRST & 0x0F) <= MAXLD ? &INS : nullptr;
    }
  }
  return nullptr;
}

// Indexed by STDPROC, so the order must follow the enumeration: HLT is 11 and stands at index 11.
const char* const STDPROCNAMES[NRSTDPROCS] = {"WRI", "WRC", "WRS", "RDI", "RLN", "RDC", "WLN", "NEW", "EOFT",
                                              "REL", "EOL", "HLT", "ODD", "RST", "RWR", "STA", "CLO"};

// Fills the digits from the right and drops what lies above 16 bits: 70000 is 0x11170 and gives
// "1170".
std::string HEX4(int VALUE) {
  const char* const DIGITS = "0123456789ABCDEF";
  std::string TEXT(4, '0');
  for (int I = 3; I >= 0; --I, VALUE >>= 4) TEXT[static_cast<std::size_t>(I)] = DIGITS[VALUE & 15];
  return TEXT;
}
