#include "scanner/scanner.h"

#include <bit>
#include <cstring>

#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "objcode/objcode.h"

SYMBOL SY;
OPERATOR OP;
VALU VAL;
int LGTH;
ALPHA ID;
int KK;
int IDLENGTH;
char CH;
int ICH;
std::int32_t MXINTIO;
std::array<ALPHA, NRWORDS> RW;
std::array<std::uint64_t, NRWORDS> RWKEY;
std::array<int, 9> FRW;
std::array<SYMBOL, NRWORDS> RSY;
std::array<OPERATOR, NRWORDS> ROP;
std::array<SYMBOL, 128> SSY;
std::array<OPERATOR, 128> SOP;

namespace {  // this compiler's own helpers

constexpr bool ISLETTER(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
constexpr bool ISDIGIT(char C) { return C >= '0' && C <= '9'; }

// NEXTCHAR for the common case, a plain character inside the line, without
// a call; the line's end, tabs and form feeds take the whole routine.
inline void ADVANCE() {
  if (CHCNT < LINELENGTH) {
    const int C = LINE[CHCNT + 1];
    if (C != ATAB && C != AFORM) {
      CHCNT += 1;
      LINPOS += 1;
      ICH = C;
      CH = static_cast<char>(C);
      return;
    }
  }
  NEXTCHAR();
}

// Value of a hexadecimal digit, or -1.
int HEXVALUE(char C) {
  if (ISDIGIT(C)) return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// Letters and digits, the characters an identifier goes on with.
constexpr std::array<bool, 256> ALNUM = [] {
  std::array<bool, 256> TABLE{};
  for (int C = 0; C < 256; ++C) TABLE[C] = ISLETTER(static_cast<char>(C)) || ISDIGIT(static_cast<char>(C));
  return TABLE;
}();

constexpr std::array<bool, 256> DIGITS = [] {
  std::array<bool, 256> TABLE{};
  for (int C = '0'; C <= '9'; ++C) TABLE[C] = true;
  return TABLE;
}();
constexpr std::array<bool, 256> BLANKS = [] {
  std::array<bool, 256> TABLE{};
  TABLE[' '] = true;
  return TABLE;
}();

// Moves from the current character to the last one of its run inside the
// line for which CLASS holds. None of those is a tab or form feed, so the
// column moves with the index; ADVANCE then steps past the run.
inline void RUNOF(const std::array<bool, 256>& CLASS) {
  int K = CHCNT;
  while (K < LINELENGTH && CLASS[LINE[K + 1]]) K += 1;
  if (K == CHCNT) return;
  LINPOS += K - CHCNT;
  CHCNT = K;
  ICH = LINE[K];
  CH = static_cast<char>(ICH);
}

// identifier -> letter { letter | digit }, significant to 8 characters
void WORD() {
  // The name is gathered as its key, first character highest, and stored
  // once: ID and its key are the same 8 bytes.
  const int FIRST = CHCNT;
  RUNOF(ALNUM);
  const int LENGTH = CHCNT - FIRST + 1;
  KK = LENGTH < 8 ? LENGTH : 8;
  // The first 8 characters as one word, those past the name made blanks.
  // Setting bit 5 makes a letter lower case and leaves a digit, and the
  // blank, as it is.
  std::uint64_t KEY;
  std::memcpy(&KEY, LINE.data() + FIRST, sizeof KEY);
  if constexpr (std::endian::native == std::endian::little) KEY = __builtin_bswap64(KEY);
  const std::uint64_t PAST = KK == 8 ? 0 : ~std::uint64_t{0} >> (8 * KK);
  KEY = (KEY & ~PAST) | 0x2020202020202020u;
  ADVANCE();
  std::uint64_t BYTES = KEY;
  if constexpr (std::endian::native == std::endian::little) BYTES = __builtin_bswap64(BYTES);
  std::memcpy(ID.data(), &BYTES, sizeof BYTES);
  SY = IDENT;
  OP = NOOP;
  IDLENGTH = LENGTH;
  for (int I = FRW[KK - 1]; I < FRW[KK]; ++I)
    if (RWKEY[I] == KEY) {
      SY = RSY[I];
      OP = ROP[I];
      if (LENGTH > 8 && WARNS(WNAMELENGTH)) READASWORD();
      break;
    }
}

// decimal -> digit { digit }, at most MXINTIO
void DECIMAL() {
  OP = NOOP;
  bool TEST = false;
  std::int32_t K = 0;
  const int FIRST = CHCNT;
  RUNOF(DIGITS);
  for (int I = FIRST; I <= CHCNT; ++I) {
    if (K <= MXINTIO)
      K = K * 10 + (LINE[I] - '0');
    else
      TEST = true;
  }
  ADVANCE();
  if (TEST || K > MXINTIO) ERROR(171);
  VAL.IVAL = K;
  SY = INTCONST;
}

// hexadecimal -> "$" { hexdigit }
// Nothing on the target holds more than 16 bits: a literal past $FFFF is
// reported (188) and its low 16 bits go on; $8000..$FFFF are the words of
// -32768..-1.
void HEXADECIMAL() {
  OP = NOOP;
  std::uint32_t K = 0;
  bool WIDE = false;
  int DIGIT;
  do {
    ADVANCE();
    DIGIT = HEXVALUE(CH);
    if (DIGIT >= 0) {
      K = (K * 16 + static_cast<std::uint32_t>(DIGIT)) & 0xFFFFFu;
      if (K > 0xFFFFu) WIDE = true;
    }
  } while (DIGIT >= 0);
  if (WIDE) ERROR(188);
  VAL.IVAL = static_cast<std::int32_t>(K & 0xFFFFu);
  SY = INTCONST;
}

// Appends a piece of LENGTH collected characters to the literal's chain.
void ADDCHUNK(CONSTPTR& LAST, const STRNG& CHSTRING, int LENGTH) {
  CONSTPTR LVP = NEWCONSTANT();
  LVP->SVAL = CHSTRING;
  LVP->SLGTH = LENGTH;
  LVP->SPTR = nullptr;
  if (LAST == nullptr)
    VAL.VALP = LVP;
  else
    LAST->SPTR = LVP;
  LAST = LVP;
}

// string -> quote { character | quote quote } quote, either quote character;
// collected in pieces of 8, a one-character literal being a plain value
void STRING() {
  LGTH = 0;
  SY = STRINGCONST;
  OP = NOOP;
  CONSTPTR LAST = nullptr;
  STRNG CHSTRING{};
  const char QUOTECHAR = CH;
  do {
    do {
      if (CHCNT > LINELENGTH) ERROR(170);
      ADVANCE();
      LGTH += 1;
      if (LGTH > STRGLGTH) {
        ADDCHUNK(LAST, CHSTRING, STRGLGTH);
        LGTH = 1;
      }
      CHSTRING[LGTH - 1] = static_cast<std::uint8_t>(ICH);
    } while (CH != QUOTECHAR);
    ADVANCE();
  } while (CH == QUOTECHAR);
  LGTH -= 1;  // the closing quote was collected last
  if (LGTH == 0 && LAST == nullptr) {
    // An empty literal stands for one blank, so later stages always see a character.
    ERROR(181);
    LGTH = 1;
    CHSTRING[0] = ' ';
  }
  if (LGTH == 1 && LAST == nullptr) {
    VAL.IVAL = CHSTRING[0];
  } else {
    if (LGTH > 0) ADDCHUNK(LAST, CHSTRING, LGTH);
    LGTH = STRINGSIZE(VAL.VALP);
  }
}

// comment -> "(*" { character } "*)"; entered with CH on the "*"
// COMMENTOPEN says, at a line's end, that the comment goes on.
void PARENCOMMENT() {
  COMMENTOPEN = '(';
  ADVANCE();
  do {
    while (CH != '*') ADVANCE();
    ADVANCE();
  } while (CH != ')');
  COMMENTOPEN = 0;
  ADVANCE();
}

// comment -> "{" { character } "}"
void BRACECOMMENT() {
  COMMENTOPEN = '{';
  while (CH != '}') ADVANCE();
  COMMENTOPEN = 0;
  ADVANCE();
}

}  // namespace

void NEXTCHAR() {
  if (CHCNT > LINELENGTH) {
    if (LONGLINE) CHECKLONGLINE();
    ENDLINE();
    BEGINLINE();
  }
  CHCNT += 1;
  LINPOS += 1;
  ICH = CHCNT > LINELENGTH ? ' ' : LINE[CHCNT];
  if (ICH == ATAB) {
    ICH = ' ';
    LINPOS += 7;
  } else if (ICH == AFORM) {
    ICH = ' ';
    LISTLINES = MAXPAGE + 1;
  }
  CH = static_cast<char>(ICH);
}

void INSYMBOL() {
  SOURCELINE = LINECOUNT;  // where the symbol being read past ends
  for (;;) {
    while (CH == ' ') {
      RUNOF(BLANKS);
      ADVANCE();
    }
    SYMSTART = CHCNT;
    if (ISLETTER(CH)) return WORD();
    if (ISDIGIT(CH)) return DECIMAL();
    switch (CH) {
      case '\'':
      case '"':
        return STRING();
      case ':':
        ADVANCE();
        OP = NOOP;
        SY = COLON;
        if (CH == '=') {
          SY = BECOMES;
          ADVANCE();
        }
        return;
      case '.':
        // ".." is delivered as COLON, the subrange symbol
        ADVANCE();
        OP = NOOP;
        SY = PERIOD;
        if (CH == '.') {
          SY = COLON;
          ADVANCE();
        }
        return;
      case '<':
        ADVANCE();
        SY = RELOP;
        OP = LTOP;
        if (CH == '=') {
          OP = LEOP;
          ADVANCE();
        } else if (CH == '>') {
          OP = NEOP;
          ADVANCE();
        }
        return;
      case '>':
        ADVANCE();
        SY = RELOP;
        OP = GTOP;
        if (CH == '=') {
          OP = GEOP;
          ADVANCE();
        }
        return;
      case '(':
        ADVANCE();
        if (CH == '*') {
          PARENCOMMENT();
          continue;
        }
        SY = LPARENT;
        OP = NOOP;
        return;
      case '{':
        BRACECOMMENT();
        continue;
      case '$':
        return HEXADECIMAL();
      default:
        // Codes 128..255 have no symbol, like every unlisted character.
        SY = ICH < 128 ? SSY[ICH] : OTHERSY;
        OP = ICH < 128 ? SOP[ICH] : NOOP;
        ADVANCE();
        if (SY == OTHERSY) ERROR(176);
        return;
    }
  }
}

int STRINGSIZE(CONSTPTR LVP) {
  int SIZE = 0;
  for (; LVP != nullptr; LVP = LVP->SPTR) SIZE += LVP->SLGTH;
  return SIZE;
}
