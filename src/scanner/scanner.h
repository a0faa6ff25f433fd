// The scanner: source characters to symbols, one per INSYMBOL.
#pragma once

#include <array>
#include <cstdint>

#include "symbols/symbols.h"

enum SYMBOL : std::uint8_t {
  IDENT, INTCONST, REALCONST, STRINGCONST, NOTSY, MULOP, ADDOP, RELOP,
  LPARENT, RPARENT, LBRACK, RBRACK, COMMA, SEMICOLON, PERIOD, ARROW,
  COLON, BECOMES, CONSTSY, TYPESY, VARSY, FUNCSY, PROGSY, PROCSY,
  SETSY, PACKEDSY, ARRAYSY, RECORDSY, EXTERNSY, FORWARDSY, BEGINSY, IFSY,
  CASESY, REPEATSY, WHILESY, FORSY, ENDSY, ELSESY, UNTILSY, OFSY,
  DOSY, TOSY, DOWNTOSY, THENSY, OTHERSY
};

using SETOFSYS = SETOF<SYMBOL>;

enum OPERATOR : std::uint8_t {
  MUL, ANDOP, IDIV, IMOD, PLUS, MINUS, OROP, LTOP,
  LEOP, GEOP, GTOP, NEOP, EQOP, INOP, NOOP
};

constexpr int NRWORDS = 33;

// Results of the last INSYMBOL.
extern SYMBOL SY;
extern OPERATOR OP;
extern VALU VAL;  // IVAL: integer or one-character literal; VALP: longer literal
extern int LGTH;  // characters of a STRINGCONST
extern ALPHA ID;  // identifier or word, lower case, blank-filled
extern int KK;    // significant characters placed in ID
extern int IDLENGTH;  // characters of the last identifier or word as written

// The look-ahead character and its code 0..255.
extern char CH;
extern int ICH;
extern std::int32_t MXINTIO;  // largest decimal literal

// Word symbols grouped by length: those of length L are RW[FRW[L-1]..FRW[L]-1].
extern std::array<ALPHA, NRWORDS> RW;
extern std::array<std::uint64_t, NRWORDS> RWKEY;  // NAMEKEY of each word, made once
extern std::array<int, 9> FRW;
extern std::array<SYMBOL, NRWORDS> RSY;
extern std::array<OPERATOR, NRWORDS> ROP;
// Symbol and operator of each single character, by code 0..127.
extern std::array<SYMBOL, 128> SSY;
extern std::array<OPERATOR, 128> SOP;

void NEXTCHAR();
void INSYMBOL();
int STRINGSIZE(CONSTPTR LVP);
