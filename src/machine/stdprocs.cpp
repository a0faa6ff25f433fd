// The seventeen standard procedures: text I/O on the selected file, the
// heap, odd and halt. Each takes its items from the evaluation stack as the
// generated code leaves them, bottom first.
#include "machine/stdprocs.h"

#include <algorithm>

#include "machine/files.h"
#include "machine/state.h"

namespace {

constexpr std::uint8_t* M = MEM.data();

// The stack and memory rules of the instruction loop (state.h), on the
// registers in REG.
int POP(int AT) {
  NEEDITEMS(AT, 2, REG.SP, REG.FLOOR);
  return POPWORD(M, REG.SP);
}
// An address or a size: the word unsigned.
int POPUNSIGNED(int AT) {
  NEEDITEMS(AT, 2, REG.SP, REG.FLOOR);
  return POPADDRESS(M, REG.SP);
}

void PUSH(int AT, int V) {
  NEEDROOM(AT, 2, REG.SP, STACKLIMIT(HEAPTOP));
  PUSHWORD(M, REG.SP, V);
}

// A value written right-aligned in WIDTH columns; a narrower width is
// exceeded, never cut.
void PUTFIELD(TEXTFILE& F, const char* TEXT, int N, int WIDTH) {
  if (WIDTH > N) PUTBLANKS(F, WIDTH - N);
  WRITETEXT(F, TEXT, N);
}

void WRITEINTEGER(int AT) {
  // Declarators are initialised left to right, so the width, on top of the stack, is popped before
  // the value. Reordering them would swap the two.
  const int WIDTH = POP(AT), VALUE = POP(AT);
  TEXTFILE& F = WRITEFILE(AT);
  char TEXT[8];
  int N = 0;
  // VALUE is an int within -32768..32767, so negating -32768 gives 32768 without overflow. The
  // longest text, \"-32768\", has 6 characters and fits the buffers.
  unsigned MAGNITUDE = VALUE < 0 ? static_cast<unsigned>(-VALUE) : static_cast<unsigned>(VALUE);
  char DIGITS[8];
  int K = 0;
  do DIGITS[K++] = static_cast<char>('0' + MAGNITUDE % 10);
  while ((MAGNITUDE /= 10) != 0);
  if (VALUE < 0) TEXT[N++] = '-';
  while (K > 0) TEXT[N++] = DIGITS[--K];
  PUTFIELD(F, TEXT, N, WIDTH);
}

void WRITECHAR(int AT) {
  const int WIDTH = POP(AT), VALUE = POP(AT);
  TEXTFILE& F = WRITEFILE(AT);
  const char C = static_cast<char>(VALUE);
  PUTFIELD(F, &C, 1, WIDTH);
}

void WRITESTRING(int AT) {
  const int LENGTH = POP(AT), WIDTH = POP(AT), A = POPUNSIGNED(AT);
  TEXTFILE& F = WRITEFILE(AT);
  if (LENGTH < 0) FAULT(AT, "string of negative length");
  CHECKREAD(AT, A, LENGTH, HEAPTOP, REG.SP);
  PUTFIELD(F, reinterpret_cast<const char*>(M + A), LENGTH, WIDTH);
}

// A reader marked FAILED overrides the status the caller passes in.
void NOTEREAD(TEXTFILE& F, int STATUS) { F.STATUS = F.READER->FAILED ? STATUSREADFAILED : STATUS; }

[[noreturn]] void PASTEND(int AT) { FAULT(AT, "read past the end of " + FILETEXT(CURRENTFILE)); }

bool BLANK(int C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

// An optional sign and digits after blanks and line ends; the character
// after the last digit stays unread.
void READINTEGER(int AT) {
  const int A = POPUNSIGNED(AT);
  TEXTFILE& F = READFILE(AT);
  CHECKWRITE(AT, A, 2, HEAPTOP, REG.SP);
  INBUFFER& READER = *F.READER;
  int C = PEEKCHAR(READER);
  while (C >= 0 && BLANK(C)) {
    TAKECHAR(READER);
    C = PEEKCHAR(READER);
  }
  if (C < 0) PASTEND(AT);
  const bool NEGATIVE = C == '-';
  if (C == '-' || C == '+') {
    TAKECHAR(READER);
    C = PEEKCHAR(READER);
  }
  if (C < '0' || C > '9') {
    const std::string FOUND = C < 0 ? "the end" : C < ' ' || C > '~' ? "#" + std::to_string(C) : "'" + std::string(1, static_cast<char>(C)) + "'";
    FAULT(AT, "no integer to read in " + FILETEXT(CURRENTFILE) + ": " + FOUND + " found");
  }
  int VALUE = 0;
  while (C >= '0' && C <= '9') {
    VALUE = VALUE * 10 + (C - '0');
    if (VALUE > 32768 || (VALUE == 32768 && !NEGATIVE))
      FAULT(AT, "integer read from " + FILETEXT(CURRENTFILE) + " outside -32768..32767");
    TAKECHAR(READER);
    C = PEEKCHAR(READER);
  }
  PUTWORD(M, A, NEGATIVE ? -VALUE : VALUE);
  NOTEREAD(F, STATUSOK);
}

// Line ends are read as the characters they are (LF, or CR and LF).
void READCHAR(int AT) {
  const int A = POPUNSIGNED(AT);
  TEXTFILE& F = READFILE(AT);
  CHECKWRITE(AT, A, 1, HEAPTOP, REG.SP);
  const int C = TAKECHAR(*F.READER);
  if (C < 0) PASTEND(AT);
  M[A] = static_cast<std::uint8_t>(C);
  NOTEREAD(F, STATUSOK);
}

void READLINE(int AT) {
  TEXTFILE& F = READFILE(AT);
  INBUFFER& READER = *F.READER;
  int C = TAKECHAR(READER);
  // Unlike the other reads, starting at the end of the input is no fault here, only a status. A
  // last line without a line end still gives STATUSOK.
  if (C < 0) return NOTEREAD(F, STATUSATEND);
  while (C >= 0 && C != '\n' && C != '\r') C = TAKECHAR(READER);
  // CR and LF together count as one line end; a lone CR ends the line too.
  if (C == '\r' && PEEKCHAR(READER) == '\n') TAKECHAR(READER);
  NOTEREAD(F, STATUSOK);
}

void NEWBLOCK(int AT) {
  const int SIZE = POPUNSIGNED(AT), A = POPUNSIGNED(AT);
  CHECKWRITE(AT, A, 2, HEAPTOP, REG.SP);
  const int BYTES = std::max(SIZE, 1);  // distinct blocks even for a lost type's size 0
  if (STACKLIMIT(HEAPTOP + BYTES) > REG.SP) FAULT(AT, "heap exhausted by new of " + std::to_string(SIZE) + " bytes");
  BLOCKS[static_cast<std::size_t>(NBLOCKS++)] = static_cast<std::uint16_t>(HEAPTOP);
  PUTWORD(M, A, HEAPTOP);
  HEAPTOP += BYTES;
}

// The block P points to stays; every block new made after it is freed.
void RELEASEBLOCKS(int AT) {
  const int P = POPUNSIGNED(AT);
  const auto END = BLOCKS.begin() + NBLOCKS;
  const auto IT = std::lower_bound(BLOCKS.begin(), END, P);
  if (IT == END || *IT != P)
    FAULT(AT, P == 0 ? "release of nil" : "release of address " + HEX4(P) + ", which new did not return");
  NBLOCKS = static_cast<int>(IT - BLOCKS.begin()) + 1;
  if (IT + 1 != END) HEAPTOP = IT[1];
}

// The name of reset and rewrite: a string, its trailing blanks dropped.
std::string FILENAMEOF(int AT) {
  const int LENGTH = POP(AT), A = POPUNSIGNED(AT);
  if (LENGTH < 0) FAULT(AT, "file name of negative length");
  CHECKREAD(AT, A, LENGTH, HEAPTOP, REG.SP);
  std::string NAME(reinterpret_cast<const char*>(M + A), static_cast<std::size_t>(LENGTH));
  NAME.erase(NAME.find_last_not_of(' ') + 1);
  return NAME;
}

}  // namespace

bool STANDARDPROC(int NUMBER, int AT) {
  if (NUMBER >= NRSTDPROCS) FAULT(AT, "unknown standard procedure " + std::to_string(NUMBER));
  STDCOUNTS[static_cast<std::size_t>(NUMBER)] += 1;
  switch (NUMBER) {
    case WRI: WRITEINTEGER(AT); break;
    case WRC: WRITECHAR(AT); break;
    case WRS: WRITESTRING(AT); break;
    case RDI: READINTEGER(AT); break;
    case RLN: READLINE(AT); break;
    case RDC: READCHAR(AT); break;
    case WLN: WRITETEXT(WRITEFILE(AT), "\n", 1); break;
    case NEW: NEWBLOCK(AT); break;
    case EOFT: {
      TEXTFILE& F = READFILE(AT);
      PUSH(AT, PEEKCHAR(*F.READER) < 0);
      break;
    }
    case REL: RELEASEBLOCKS(AT); break;
    case EOL: {
      TEXTFILE& F = READFILE(AT);
      const int C = PEEKCHAR(*F.READER);
      PUSH(AT, C < 0 || C == '\n' || C == '\r');
      break;
    }
    case HLT: return true;
    case ODD: PUSH(AT, POP(AT) & 1); break;
    case RST: {
      const std::string NAME = FILENAMEOF(AT);
      RESETFILE(AT, NAME);
      break;
    }
    case RWR: {
      const std::string NAME = FILENAMEOF(AT);
      REWRITEFILE(AT, NAME);
      break;
    }
    case STA: {
      const TEXTFILE& F = SELECTEDFILE(AT);
      PUSH(AT, F.OUT != nullptr && F.OUT->FAILED ? STATUSWRITEFAILED : F.STATUS);
      break;
    }
    case CLO: CLOSEFILE(AT); break;
  }
  if (RESUMEFILE >= 0) {
    SELECTFILE(RESUMEFILE);
    RESUMEFILE = -1;
  }
  return false;
}
