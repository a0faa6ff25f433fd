/* The machine for a small target. Memory layout, low to high, as on the
   desktop (KVM_MEMSIZE bytes in place of 65536):
     0 .. 255               never used, so nil and any small value is no address
     KVM_CODEBASE ..        the code, then KVM_CODEPAD unused opcodes (0xFF)
     HEAPBASE .. HEAPTOP    blocks of new, growing up
     SP .. KVM_MEMSIZE - 1  the stack, growing down from MAINBASE
   A frame's base B is the address of displacement 0; the mark takes the 6
   bytes below it. The links of a call (return address, caller's frame, the
   display entry it replaced) live in CALLS, out of the program's reach.
   Values in memory are little-endian whatever the host's byte order; they
   are always moved a byte at a time. */
#include "kvm.h"

#if KVM_MEMSIZE > 65536L || KVM_MEMSIZE < 9216L
#error "KVM_MEMSIZE must lie in 9216..65536"
#endif

#define CODEBASE KVM_CODEBASE
#define MARKSIZE 6u
#define SETMAX 63
#define INPUTFILE 1
#define OUTPUTFILE 2
#define KEYBOARDFILE 3

/* Opcodes and standard procedures, as the object file holds them. */
enum {
  LDCS = 0x00, LDA = 0x10, LDAW = 0x20, MST = 0x30, MSTF = 0x40, LODB = 0x50, LODW = 0x60, STOB = 0x70,
  STOW = 0x80, LEQ = 0x90, FOR = 0x91, LEQM = 0x92, LES = 0x93, LEQP = 0x94, LESM = 0x95, EQU = 0x96,
  GEQP = 0x97, EQUM = 0x98, EQUP = 0x99, INDB = 0x9A, INDW = 0x9B, INDP = 0x9C, STIB = 0x9D, STIW = 0x9E,
  STIP = 0x9F, LDCI = 0xA0, RET = 0xA1, ADI = 0xA2, AND = 0xA3, DIF = 0xA4, DVI = 0xA5, INN = 0xA6,
  INT = 0xA7, IOR = 0xA8, MOD = 0xA9, MPI = 0xAA, NGI = 0xAB, NOT = 0xAC, SBI = 0xAD, SGS = 0xAE,
  UNI = 0xAF, LDCN = 0xB0, FJP = 0xB1, UJP = 0xB2, DEC = 0xB3, INC = 0xB4, ENT = 0xB5, XJP = 0xB6,
  MOV = 0xB7, DEC1 = 0xB8, INC1 = 0xB9, LDCP = 0xBA, CXP = 0xBB, LDCM = 0xBC, CSP = 0xBD, CUP = 0xBE,
  CUPS = 0xBF, FRB = 0xC0, LDCE = 0xC1, SFIL = 0xC2, MOVF = 0xC4
};
enum { WRI, WRC, WRS, RDI, RLN, RDC, WLN, NEW, EOFT, REL, EOL, HLT, ODD, RST, RWR, STA, CLO, NRSTDPROCS };

/* Run-time errors. Each text may carry a value: \1 the first number in
   decimal, signed, \7 unsigned, \2 the second, \3 the first as four
   hexadecimal digits, \4 as two, \5 the file in question ("file input",
   "file 4 (data.txt)"), \6 the character found where an integer should
   start. */
enum {
  F_NONE, F_STEPS, F_NIL, F_CODESTORE, F_OUTSIDE, F_OVERFLOW, F_UNDERFLOW, F_DEEP, F_RESULT, F_PENDING,
  F_FORMODE, F_DIV, F_MOD, F_SETELEMENT, F_ENTROOM, F_XJPMAX, F_XJPPAST, F_LDCM, F_CUPS, F_NOMARK,
  F_NOENTRY, F_TOODEEP, F_EXTERN, F_FILENUMBER, F_PASTCODE, F_OPCODE, F_JUMP, F_LEVEL, F_STDPROC,
  F_NEGSTRING, F_PASTEND, F_NOINTEGER, F_INTRANGE, F_HEAP, F_RELNIL, F_RELBAD, F_NEGNAME, F_NOSELECT,
  F_NOTREADING, F_NOTWRITING, F_NOTOPEN
};
static const char *const FAULTTEXT[] = {
  "", "step limit reached", "nil pointer dereference", "store into the code at address \3",
  "dereference of address \3 outside the allocated memory", "stack overflow: the stack ran into the heap",
  "evaluation stack underflow", "routines nested deeper than 15 levels", "function result of \7 bytes",
  "too many calls pending", "FOR with mode \1", "division by zero", "mod by zero",
  "set element \1 outside 0..63", "ENT leaves no room for the \7 bytes of parameters",
  "XJP with max below min", "XJP table runs past the end of the code", "LDCM runs past the end of the code",
  "CUPS with \1 argument bytes, but \2 pushed", "call of routine \7 without a mark",
  "call of routine \7, which has no entry", "calls nested too deep",
  "call of external routine \7, which does not exist here", "there is no file number \1",
  "execution ran past the end of the code", "unknown opcode \4", "jump outside the code",
  "level difference \7 reaches beyond the main program", "unknown standard procedure \7",
  "string of negative length", "read past the end of \5", "no integer to read in \5: \6 found",
  "integer read from \5 outside -32768..32767", "heap exhausted by new of \7 bytes", "release of nil",
  "release of address \3, which new did not return", "file name of negative length", "no file selected",
  "\5 is not open for reading", "\5 is not open for writing", "\5 is not open"
};

uint8_t KVMMEM[KVM_MEMSIZE];

/* Where the run stands outside the instruction loop, which keeps its
   registers in locals and stores them here before a standard procedure. */
static uint16_t CODESIZE, CODEEND, HEAPBASE, HEAPTOP;
static uint16_t REGSP, REGFLOOR;
static const uint16_t *ENTRIES;
static const KVMPIECE *PIECES;
static uint16_t NPIECES;
/* One bit per byte of memory: a block new made starts there. */
static uint8_t BLOCKSTARTS[KVM_MEMSIZE / 8];
static uint16_t DISPLAY[16];

typedef struct {
  uint16_t RETURNPC, BASE, FLOOR, SAVED, MARKBASE; /* the caller's, and the display entry replaced */
  uint8_t LEVEL, SELECTION;
} CALLRECORD;
typedef struct {
  uint16_t TOP; /* SP after the mark; the callee's base is TOP + 6 */
  uint8_t LEVEL;
} MARKRECORD;
static CALLRECORD CALLS[KVM_CALLS];
static MARKRECORD MARKS[KVM_MARKS];
static uint16_t CALLDEPTH, MARKCOUNT, MARKBASE;

/* The step budget: STEPCHUNK instructions in hand, STEPHIGH * 10^9 +
   STEPLOW still to come; UNLIMITED refills the hand for ever. */
static uint32_t STEPHIGH, STEPLOW;
static uint8_t UNLIMITED = 1;
static uint16_t STEPCHUNK;

static struct {
  uint8_t KIND;
  uint16_t AT;
  uint16_t N1; /* \1 reads it signed, \7 unsigned */
  int32_t N2;
} FAULT;

/* ---- Text files ---- */
#define NONE 0
#define STANDARD 1
#define NAMED 2
typedef struct {
  int16_t LOOK; /* the next character, read ahead */
  uint8_t HASLOOK, ENDED, FAILED;
} READER;
typedef struct {
  uint8_t READS, WRITES; /* NONE, STANDARD or NAMED (the port's slot of the file's number) */
  uint8_t STATUS;
  uint16_t NAMELENGTH; /* 0: no name */
  uint16_t NAMEAT;     /* where the name lies in the code, or 0 when NAME holds it */
  uint8_t NAME[KVM_NAMELEN];
} TEXTFILE;
static TEXTFILE FILES[KVM_NRFILES];
static READER STDIN, NAMEDIN[KVM_NRFILES];
#define NORESUME 0xFF
static uint8_t CURRENTFILE, RESUMEFILE; /* RESUMEFILE NORESUME: none */
static uint8_t HOSTFILES = 1;

#define ST_OK 0
#define ST_NOFILE 1
#define ST_NOCREATE 2
#define ST_WRITEFAILED 3
#define ST_ATEND 4
#define ST_READFAILED 5

/* ---- The machine's own lines ---- */

static void ERRTEXT(const char *T) {
  while (*T != 0) KVMERRC((uint8_t)*T++);
}
static void ERRNUMBER(int32_t V) {
  char DIGITS[11];
  uint8_t K = 0;
  uint32_t MAGNITUDE = V < 0 ? (uint32_t)0 - (uint32_t)V : (uint32_t)V;
  if (V < 0) KVMERRC('-');
  do {
    DIGITS[K++] = (char)('0' + (uint8_t)(MAGNITUDE % 10));
    MAGNITUDE /= 10;
  } while (MAGNITUDE != 0);
  while (K > 0) KVMERRC((uint8_t)DIGITS[--K]);
}
static void ERRHEX(uint16_t V, uint8_t DIGITS) {
  static const char HEX[] = "0123456789ABCDEF";
  while (DIGITS > 0) {
    --DIGITS;
    KVMERRC((uint8_t)HEX[(V >> (4 * DIGITS)) & 15]);
  }
}
void KVMSAY(const char *TEXT) {
  ERRTEXT("kvm: ");
  ERRTEXT(TEXT);
  KVMERRC('\n');
}

static void ERRFILE(uint8_t NUMBER) {
  static const char *const NAMES[] = {"", "input", "output", "keyboard"};
  const TEXTFILE *F = &FILES[NUMBER];
  ERRTEXT("file ");
  if (NUMBER >= 1 && NUMBER <= 3)
    ERRTEXT(NAMES[NUMBER]);
  else
    ERRNUMBER(NUMBER);
  if (F->NAMELENGTH > 0) {
    uint16_t I;
    const uint8_t *P = F->NAMEAT != 0 ? KVMMEM + F->NAMEAT : F->NAME;
    uint16_t N = F->NAMEAT != 0 || F->NAMELENGTH <= KVM_NAMELEN ? F->NAMELENGTH : KVM_NAMELEN;
    ERRTEXT(" (");
    for (I = 0; I < N; ++I) KVMERRC(P[I]);
    KVMERRC(')');
  }
}

/* " (routine NAME, code address 01F3)": the piece the address lies in, past
   the end of the code the last one; a blank name gives the number. */
static void ERRPLACE(uint16_t AT) {
  uint16_t CODEADDRESS = (uint16_t)(AT - CODEBASE);
  const KVMPIECE *PIECE = 0;
  uint16_t I;
  for (I = 0; I < NPIECES && PIECES[I].START <= CODEADDRESS; ++I) PIECE = &PIECES[I];
  ERRTEXT(" (routine ");
  if (PIECE == 0) {
    KVMERRC('?');
  } else {
    uint8_t N = 8;
    while (N > 0 && PIECE->NAME[N - 1] == ' ') --N;
    if (N == 0)
      ERRNUMBER(PIECE->NUMBER);
    else
      for (I = 0; I < N; ++I) KVMERRC((uint8_t)PIECE->NAME[I]);
  }
  ERRTEXT(", code address ");
  ERRHEX(CODEADDRESS, 4);
  KVMERRC(')');
}

static void ERRFAULT(void) {
  const char *T = FAULTTEXT[FAULT.KIND];
  ERRTEXT("kvm: run-time error: ");
  for (; *T != 0; ++T) {
    switch (*T) {
      case '\1': ERRNUMBER((int16_t)FAULT.N1); break;
      case '\7': ERRNUMBER(FAULT.N1); break;
      case '\2': ERRNUMBER(FAULT.N2); break;
      case '\3': ERRHEX((uint16_t)FAULT.N1, 4); break;
      case '\4': ERRHEX((uint16_t)FAULT.N1, 2); break;
      case '\5': ERRFILE(CURRENTFILE); break;
      case '\6':
        if (FAULT.N1 == 0xFFFFu) {
          ERRTEXT("the end");
        } else if (FAULT.N1 < ' ' || FAULT.N1 > '~') {
          KVMERRC('#');
          ERRNUMBER(FAULT.N1);
        } else {
          KVMERRC('\'');
          KVMERRC((uint8_t)FAULT.N1);
          KVMERRC('\'');
        }
        break;
      default: KVMERRC((uint8_t)*T);
    }
  }
  ERRPLACE(FAULT.AT);
  KVMERRC('\n');
}

/* Records a run-time error; every caller then stops the run. */
static uint8_t FAIL(uint8_t KIND, uint16_t AT, uint16_t N1) {
  FAULT.KIND = KIND;
  FAULT.AT = AT;
  FAULT.N1 = N1;
  return 1;
}

/* ---- Memory rules ---- */

/* Small functions rather than macros: a host's compiler puts them in line,
   an 8-bit target's keeps one copy. */
static uint16_t GETWORD(uint16_t A) { return (uint16_t)(KVMMEM[A] | (uint16_t)KVMMEM[A + 1] << 8); }
static void SETWORD(uint16_t A, uint16_t V) {
  KVMMEM[A] = (uint8_t)V;
  KVMMEM[A + 1] = (uint8_t)(V >> 8);
}
static uint16_t GETOPERAND(uint16_t A) { return (uint16_t)((uint16_t)KVMMEM[A] << 8 | KVMMEM[A + 1]); }
#define WORD(A) GETWORD((uint16_t)(A))
#define PUTWORD(A, V) SETWORD((uint16_t)(A), (uint16_t)(V))
#define OPERAND(A) GETOPERAND((uint16_t)(A))
#define SIGNED(W) ((int16_t)(W))

/* N bytes from A up to the end of the memory. */
#if KVM_MEMSIZE == 65536L
#define BELOWTOP(A, N) ((N) == 0 || (uint16_t)((N) - 1) <= (uint16_t)(0xFFFFu - (A)))
#else
#define BELOWTOP(A, N) ((A) <= (uint16_t)KVM_MEMSIZE && (N) <= (uint16_t)((uint16_t)KVM_MEMSIZE - (A)))
#endif
/* Code, heap blocks and the stack may be read; heap and stack written;
   nothing below the code nor between the heap top and the stack. */
static uint8_t READABLE(uint16_t A, uint16_t N, uint16_t HT, uint16_t SP) {
  return A >= CODEBASE && ((A <= HT && N <= (uint16_t)(HT - A)) || (A >= SP && BELOWTOP(A, N)));
}
static uint8_t WRITABLE(uint16_t A, uint16_t N, uint16_t HT, uint16_t SP) {
  return A >= HEAPBASE && ((A <= HT && N <= (uint16_t)(HT - A)) || (A >= SP && BELOWTOP(A, N)));
}
static uint8_t ACCESSFAULT(uint16_t AT, uint16_t A, uint8_t STORE) {
  if (A < CODEBASE) return FAIL(F_NIL, AT, 0);
  if (STORE && A < HEAPBASE) return FAIL(F_CODESTORE, AT, A);
  return FAIL(F_OUTSIDE, AT, A);
}

static void COPY(uint8_t *M, uint16_t TO, uint16_t FROM, uint16_t N) {
  if (TO < FROM) {
    while (N-- > 0) M[TO++] = M[FROM++];
  } else {
    TO = (uint16_t)(TO + N);
    FROM = (uint16_t)(FROM + N);
    while (N-- > 0) M[--TO] = M[--FROM];
  }
}

/* ---- The steps ---- */

static uint32_t SETHIGH, SETLOW;

void KVMSTEPS(uint32_t HIGH, uint32_t LOW) {
  UNLIMITED = HIGH == 0 && LOW == 0;
  SETHIGH = HIGH;
  SETLOW = LOW;
}
void KVMHOSTFILES(uint8_t ON) { HOSTFILES = ON; }

/* Puts the next part of the budget in hand; 0 when it is spent. */
static uint8_t REFILL(void) {
  if (UNLIMITED) {
    STEPCHUNK = 0xFFFFu;
    return 1;
  }
  if (STEPLOW == 0) {
    if (STEPHIGH == 0) return 0;
    STEPHIGH -= 1;
    STEPLOW = 1000000000UL;
  }
  STEPCHUNK = STEPLOW > 0xFFFFu ? 0xFFFFu : (uint16_t)STEPLOW;
  STEPLOW -= STEPCHUNK;
  return 1;
}

/* ---- Text files ---- */

static int PEEKCHAR(READER *R, uint8_t PORTFILE) {
  int C;
  if (R->HASLOOK) return R->LOOK;
  if (R->ENDED) return KVM_END;
  C = KVMGETC(PORTFILE);
  if (C < 0) {
    R->ENDED = 1;
    if (C == KVM_BROKEN) R->FAILED = 1;
    return KVM_END;
  }
  R->LOOK = (int16_t)C;
  R->HASLOOK = 1;
  return C;
}
static int TAKECHAR(READER *R, uint8_t PORTFILE) {
  int C = PEEKCHAR(R, PORTFILE);
  if (C >= 0) R->HASLOOK = 0;
  return C;
}

/* The reader of file NUMBER and the port's file behind it. */
static READER *READEROF(uint8_t NUMBER, uint8_t *PORTFILE) {
  if (FILES[NUMBER].READS == STANDARD) {
    *PORTFILE = 0;
    return &STDIN;
  }
  *PORTFILE = NUMBER;
  return &NAMEDIN[NUMBER];
}
static uint8_t PORTOF(uint8_t NUMBER) { return FILES[NUMBER].WRITES == STANDARD ? 0 : NUMBER; }

static void PUTTEXT(uint8_t NUMBER, const uint8_t *TEXT, uint16_t N) {
  uint8_t P = PORTOF(NUMBER);
  uint8_t FAILED = N == 0 ? (uint8_t)(KVMFLUSH(P, 0) != 0) : 0;
  while (N > 0 && !(FAILED = (uint8_t)(KVMPUTC(P, *TEXT++) != 0))) --N;
  FILES[NUMBER].STATUS = FAILED ? ST_WRITEFAILED : ST_OK;
}
static void PUTBLANKS(uint8_t NUMBER, uint16_t N) {
  uint8_t P = PORTOF(NUMBER);
  uint8_t FAILED = N == 0 ? (uint8_t)(KVMFLUSH(P, 0) != 0) : 0;
  while (N > 0 && !(FAILED = (uint8_t)(KVMPUTC(P, ' ') != 0))) --N;
  FILES[NUMBER].STATUS = FAILED ? ST_WRITEFAILED : ST_OK;
}

/* Takes the file off what it was open on; 0 when its text could not be
   written out. */
static uint8_t DETACH(uint8_t NUMBER) {
  TEXTFILE *F = &FILES[NUMBER];
  uint8_t OK = 1;
  if (F->WRITES == STANDARD) OK = KVMFLUSH(0, 1) == 0;
#ifdef KVM_FILES
  if (F->WRITES == NAMED) OK = KVMCLOSE(NUMBER) == 0;
  if (F->READS == NAMED) KVMCLOSE(NUMBER);
#endif
  F->READS = NONE;
  F->WRITES = NONE;
  return OK;
}

static void INITFILES(void) {
  uint8_t I;
  for (I = 0; I < KVM_NRFILES; ++I) {
    FILES[I].READS = NONE;
    FILES[I].WRITES = NONE;
    FILES[I].STATUS = ST_OK;
    FILES[I].NAMELENGTH = 0;
    FILES[I].NAMEAT = 0;
  }
  STDIN.HASLOOK = STDIN.ENDED = STDIN.FAILED = 0;
  FILES[INPUTFILE].READS = STANDARD;
  FILES[KEYBOARDFILE].READS = STANDARD;
  FILES[OUTPUTFILE].WRITES = STANDARD;
  CURRENTFILE = 0;
  RESUMEFILE = NORESUME;
}

/* ---- The standard procedures ---- */

#define POP(V)                                                               \
  do {                                                                       \
    if (REGSP > REGFLOOR || REGFLOOR - REGSP < 2) return FAIL(F_UNDERFLOW, AT, 0); \
    (V) = WORD(REGSP);                                                       \
    REGSP = (uint16_t)(REGSP + 2);                                           \
  } while (0)
#define PUSHSTD(V)                                                                     \
  do {                                                                                 \
    if ((uint16_t)(REGSP - HEAPTOP) < KVM_STACKRESERVE + 2) return FAIL(F_OVERFLOW, AT, 0); \
    REGSP = (uint16_t)(REGSP - 2);                                                     \
    PUTWORD(REGSP, (V));                                                               \
  } while (0)
#define SELECTED()                                                  \
  do {                                                              \
    if (CURRENTFILE == 0) return FAIL(F_NOSELECT, AT, 0);        \
  } while (0)
#define FORREADING()                                                               \
  do {                                                                             \
    SELECTED();                                                                    \
    if (FILES[CURRENTFILE].READS == NONE) return FAIL(F_NOTREADING, AT, 0);     \
  } while (0)
#define FORWRITING()                                                               \
  do {                                                                             \
    SELECTED();                                                                    \
    if (FILES[CURRENTFILE].WRITES == NONE) return FAIL(F_NOTWRITING, AT, 0);    \
  } while (0)
#define NOTEREAD(R, S) (FILES[CURRENTFILE].STATUS = (R)->FAILED ? ST_READFAILED : (S))

static uint8_t BLANK(int C) { return C == ' ' || C == '\t' || C == '\n' || C == '\r' || C == '\f' || C == '\v'; }

/* A value right-aligned in WIDTH columns: a narrower width is exceeded. */
static void PUTFIELD(const uint8_t *TEXT, uint16_t N, int16_t WIDTH) {
  if (WIDTH > (int16_t)N) PUTBLANKS(CURRENTFILE, (uint16_t)(WIDTH - (int16_t)N));
  PUTTEXT(CURRENTFILE, TEXT, N);
}

/* reset and rewrite: the name, its trailing blanks dropped, kept for
   messages; 1 when a host file may be opened by it. */
static uint8_t NAMEFILE(uint16_t A, uint16_t N) {
  const uint8_t *M = KVMMEM;
  TEXTFILE *F = &FILES[CURRENTFILE];
  uint16_t I;
  uint8_t OPENABLE = HOSTFILES && N > 0;
  F->NAMELENGTH = N;
  F->NAMEAT = (uint16_t)(A <= CODEEND && N <= (uint16_t)(CODEEND - A) ? A : 0);
  for (I = 0; I < N; ++I) {
    if (M[A + I] == 0) OPENABLE = 0;
    if (F->NAMEAT == 0 && I < KVM_NAMELEN) F->NAME[I] = M[A + I];
  }
  return OPENABLE;
}

static uint8_t STANDARDPROC(uint8_t NUMBER, uint16_t AT) {
  uint8_t *const M = KVMMEM;
  uint16_t A, W, V, LENGTH;
  int C;
  uint8_t P;
  READER *R;
  if (NUMBER >= NRSTDPROCS) return FAIL(F_STDPROC, AT, NUMBER);
  switch (NUMBER) {
    case WRI: {
      uint8_t TEXT[6], K = 6;
      uint16_t MAGNITUDE;
      POP(W);
      POP(V);
      FORWRITING();
      MAGNITUDE = SIGNED(V) < 0 ? (uint16_t)(0u - V) : V;
      do {
        TEXT[--K] = (uint8_t)('0' + MAGNITUDE % 10);
        MAGNITUDE /= 10;
      } while (MAGNITUDE != 0);
      if (SIGNED(V) < 0) TEXT[--K] = '-';
      PUTFIELD(TEXT + K, (uint16_t)(6 - K), SIGNED(W));
      break;
    }
    case WRC: {
      uint8_t CH;
      POP(W);
      POP(V);
      FORWRITING();
      CH = (uint8_t)V;
      PUTFIELD(&CH, 1, SIGNED(W));
      break;
    }
    case WRS:
      POP(LENGTH);
      POP(W);
      POP(A);
      FORWRITING();
      if (SIGNED(LENGTH) < 0) return FAIL(F_NEGSTRING, AT, 0);
      if (!READABLE(A, LENGTH, HEAPTOP, REGSP)) return ACCESSFAULT(AT, A, 0);
      PUTFIELD(M + A, LENGTH, SIGNED(W));
      break;
    case RDI: {
      uint8_t NEGATIVE;
      uint16_t VALUE = 0;
      POP(A);
      FORREADING();
      if (!WRITABLE(A, 2, HEAPTOP, REGSP)) return ACCESSFAULT(AT, A, 1);
      R = READEROF(CURRENTFILE, &P);
      C = PEEKCHAR(R, P);
      while (C >= 0 && BLANK(C)) {
        TAKECHAR(R, P);
        C = PEEKCHAR(R, P);
      }
      if (C < 0) return FAIL(F_PASTEND, AT, 0);
      NEGATIVE = C == '-';
      if (C == '-' || C == '+') {
        TAKECHAR(R, P);
        C = PEEKCHAR(R, P);
      }
      if (C < '0' || C > '9') return FAIL(F_NOINTEGER, AT, C);
      while (C >= '0' && C <= '9') {
        if (VALUE > 3276 || (VALUE == 3276 && C > (NEGATIVE ? '8' : '7')))
          return FAIL(F_INTRANGE, AT, 0);
        VALUE = (uint16_t)(VALUE * 10 + (uint16_t)(C - '0'));
        TAKECHAR(R, P);
        C = PEEKCHAR(R, P);
      }
      PUTWORD(A, NEGATIVE ? (uint16_t)(0u - VALUE) : VALUE);
      NOTEREAD(R, ST_OK);
      break;
    }
    case RLN:
      FORREADING();
      R = READEROF(CURRENTFILE, &P);
      C = TAKECHAR(R, P);
      if (C < 0) {
        NOTEREAD(R, ST_ATEND);
        break;
      }
      while (C >= 0 && C != '\n' && C != '\r') C = TAKECHAR(R, P);
      if (C == '\r' && PEEKCHAR(R, P) == '\n') TAKECHAR(R, P);
      NOTEREAD(R, ST_OK);
      break;
    case RDC:
      POP(A);
      FORREADING();
      if (!WRITABLE(A, 1, HEAPTOP, REGSP)) return ACCESSFAULT(AT, A, 1);
      R = READEROF(CURRENTFILE, &P);
      C = TAKECHAR(R, P);
      if (C < 0) return FAIL(F_PASTEND, AT, 0);
      M[A] = (uint8_t)C;
      NOTEREAD(R, ST_OK);
      break;
    case WLN: {
      static const uint8_t LF = '\n';
      FORWRITING();
      PUTTEXT(CURRENTFILE, &LF, 1);
      break;
    }
    case NEW: {
      uint16_t BYTES;
      POP(W);
      POP(A);
      if (!WRITABLE(A, 2, HEAPTOP, REGSP)) return ACCESSFAULT(AT, A, 1);
      BYTES = W == 0 ? 1 : W; /* distinct blocks even for a lost type's size 0 */
      if (BYTES > (uint16_t)(REGSP - HEAPTOP - KVM_STACKRESERVE)) return FAIL(F_HEAP, AT, W);
      BLOCKSTARTS[HEAPTOP >> 3] |= (uint8_t)(1u << (HEAPTOP & 7));
      PUTWORD(A, HEAPTOP);
      HEAPTOP = (uint16_t)(HEAPTOP + BYTES);
      break;
    }
    case REL: {
      /* The block P points to stays; every block made after it is freed. */
      uint16_t NEXT;
      POP(A);
      if (A < HEAPBASE || A >= HEAPTOP || (BLOCKSTARTS[A >> 3] & (1u << (A & 7))) == 0)
        return A == 0 ? FAIL(F_RELNIL, AT, 0) : FAIL(F_RELBAD, AT, A);
      for (NEXT = (uint16_t)(A + 1); NEXT < HEAPTOP; ++NEXT) {
        if ((NEXT & 7) == 0 && BLOCKSTARTS[NEXT >> 3] == 0) {
          NEXT = (uint16_t)(NEXT + 7);
          continue;
        }
        if (BLOCKSTARTS[NEXT >> 3] & (1u << (NEXT & 7))) break;
      }
      if (NEXT < HEAPTOP) {
        for (W = NEXT; W < HEAPTOP; ++W) BLOCKSTARTS[W >> 3] &= (uint8_t)~(1u << (W & 7));
        HEAPTOP = NEXT;
      }
      break;
    }
    case EOFT:
      FORREADING();
      R = READEROF(CURRENTFILE, &P);
      C = PEEKCHAR(R, P);
      PUSHSTD(C < 0);
      break;
    case EOL:
      FORREADING();
      R = READEROF(CURRENTFILE, &P);
      C = PEEKCHAR(R, P);
      PUSHSTD(C < 0 || C == '\n' || C == '\r');
      break;
    case HLT: return 2;
    case ODD:
      POP(V);
      PUSHSTD(V & 1);
      break;
    case RST:
    case RWR: {
      uint8_t OPENABLE;
      TEXTFILE *F;
      POP(LENGTH);
      POP(A);
      if (SIGNED(LENGTH) < 0) return FAIL(F_NEGNAME, AT, 0);
      if (!READABLE(A, LENGTH, HEAPTOP, REGSP)) return ACCESSFAULT(AT, A, 0);
      while (LENGTH > 0 && M[A + LENGTH - 1] == ' ') --LENGTH;
      SELECTED();
      F = &FILES[CURRENTFILE];
      DETACH(CURRENTFILE);
      OPENABLE = NAMEFILE(A, LENGTH);
      F->STATUS = NUMBER == RST ? ST_NOFILE : ST_NOCREATE;
#ifdef KVM_FILES
      if (OPENABLE && KVMOPEN(CURRENTFILE, M + A, LENGTH, NUMBER == RWR) == 0) {
        if (NUMBER == RST) {
          F->READS = NAMED;
          R = &NAMEDIN[CURRENTFILE];
          R->HASLOOK = R->ENDED = R->FAILED = 0;
        } else {
          F->WRITES = NAMED;
        }
        F->STATUS = ST_OK;
      }
#else
      (void)OPENABLE;
#endif
      break;
    }
    case STA: {
      const TEXTFILE *F;
      SELECTED();
      F = &FILES[CURRENTFILE];
      PUSHSTD(F->WRITES != NONE && KVMFLUSH(PORTOF(CURRENTFILE), 0) != 0 ? ST_WRITEFAILED : F->STATUS);
      break;
    }
    case CLO: {
      uint8_t WRITING, OK;
      SELECTED();
      if (FILES[CURRENTFILE].READS == NONE && FILES[CURRENTFILE].WRITES == NONE)
        return FAIL(F_NOTOPEN, AT, 0);
      WRITING = FILES[CURRENTFILE].WRITES != NONE;
      OK = DETACH(CURRENTFILE);
      FILES[CURRENTFILE].STATUS = WRITING && !OK ? ST_WRITEFAILED : ST_OK;
      break;
    }
  }
  if (RESUMEFILE != NORESUME) {
    CURRENTFILE = RESUMEFILE;
    RESUMEFILE = NORESUME;
  }
  return 0;
}

#undef POP
#undef PUSHSTD

/* ---- The instruction loop ---- */

/* The case labels of a packed group for level differences 1..12; 13..15 are
   no instructions and go to the unknown opcodes. */
#define OUTERLEVELS(G)                                                                       \
  case G + 1: case G + 2: case G + 3: case G + 4: case G + 5: case G + 6: case G + 7:        \
  case G + 8: case G + 9: case G + 10: case G + 11: case G + 12
/* Items the instruction takes must lie in the frame's evaluation stack;
   items it adds must leave the reserve above the heap (SP >= LIMIT holds). */
#define HAVE(N) \
  if (SHORT(SP, FLOOR, (N))) goto underflow
#define NEED(N) \
  if ((uint16_t)(SP - LIMIT) < (N)) goto overflow
#define PUSH(V)               \
  do {                        \
    NEED(2);                  \
    SP = (uint16_t)(SP - 2);  \
    PUTWORD(SP, (V));         \
  } while (0)
#define JUMP(T)                                 \
  do {                                          \
    uint16_t T_ = (T);                          \
    if (T_ >= CODESIZE) goto badjump;           \
    PC = (uint16_t)(CODEBASE + T_);             \
  } while (0)
/* The base of the frame LD static levels out. */
#define OUTER(LD)                               \
  if ((LD) >= LEVEL) goto badlevel;             \
  OB = DISPLAY[LEVEL - (LD)]
#define CHECKREAD(A, N)                         \
  if (!READABLE((A), (N), HT, SP)) {            \
    BAD = (A);                                  \
    goto badread;                               \
  }
#define CHECKWRITE(A, N)                        \
  if (!WRITABLE((A), (N), HT, SP)) {            \
    BAD = (A);                                  \
    goto badwrite;                              \
  }
#define STOP(KIND, N1)                        \
  do {                                        \
    FAIL((KIND), AT, (uint16_t)(N1));         \
    goto fault;                               \
  } while (0)
/* Two items to one, the left one below the right. */
#define BINARY(OPCODE, RESULT)          \
  case OPCODE:                          \
    HAVE(4);                            \
    R = WORD(SP);                       \
    L = WORD(SP + 2);                   \
    SP = (uint16_t)(SP + 2);            \
    PUTWORD(SP, (RESULT));              \
    PC += 1;                            \
    break
/* Strings order by their character codes, unsigned, the first difference
   deciding. */
#define BLOCKCOMPARE(OPCODE, TEST)                      \
  case OPCODE:                                          \
    HAVE(4);                                            \
    N = OPERAND(PC + 1);                                \
    R = WORD(SP);                                       \
    L = WORD(SP + 2);                                   \
    CHECKREAD(L, N);                                    \
    CHECKREAD(R, N);                                    \
    for (K = 0; K < N && M[L + K] == M[R + K]; ++K) {}  \
    CMP = K == N ? 0 : M[L + K] < M[R + K] ? -1 : 1;    \
    SP = (uint16_t)(SP + 2);                            \
    PUTWORD(SP, (TEST));                                \
    PC += 3;                                            \
    break
/* Sets are 8 bytes, element i in bit i mod 8 of byte i div 8; the right
   one on top. */
#define SETCOMPARE(OPCODE, BYTETEST)                    \
  case OPCODE:                                          \
    HAVE(16);                                           \
    for (K = 0; K < 8 && (BYTETEST); ++K) {}            \
    SP = (uint16_t)(SP + 14);                           \
    PUTWORD(SP, K == 8);                                \
    PC += 1;                                            \
    break
#define SETOPERATION(OPCODE, BYTE)                      \
  case OPCODE:                                          \
    HAVE(16);                                           \
    for (K = 0; K < 8; ++K) M[SP + 8 + K] = (uint8_t)(BYTE); \
    SP = (uint16_t)(SP + 8);                            \
    PC += 1;                                            \
    break
#define SR M[SP + K]
#define SL M[SP + 8 + K]
/* div and mod truncate toward zero, the remainder taking the dividend's
   sign; -32768 div -1 wraps to -32768. */
#define DIVIDE(OPCODE, KIND, RESULT)                    \
  case OPCODE:                                          \
    HAVE(4);                                            \
    R = WORD(SP);                                       \
    L = WORD(SP + 2);                                   \
    if (R == 0) STOP(KIND, 0);                       \
    SP = (uint16_t)(SP + 2);                            \
    PUTWORD(SP, (RESULT));                              \
    PC += 1;                                            \
    break
/* The mark of a call, MST or MSTF; a function's mark also holds its
   result room, 0 until the function assigns it. */
#define MARK()                                                                  \
  case MST:                                                                     \
  OUTERLEVELS(MST):                                                             \
  case MSTF:                                                                    \
  OUTERLEVELS(MSTF):                                                            \
    LD = (uint8_t)(OP & 15);                                                    \
    if (LD >= LEVEL) goto badlevel;                                             \
    if (LEVEL - LD + 1 >= 16) STOP(F_DEEP, 0);                                  \
    if (OP >= MSTF && M[PC + 1] != 1 && M[PC + 1] != 2) STOP(F_RESULT, M[PC + 1]); \
    NEED(MARKSIZE + 2);                                                         \
    if (MARKCOUNT == KVM_MARKS) STOP(F_PENDING, 0);                             \
    if (OP >= MSTF) {                                                           \
      SP = (uint16_t)(SP - 2);                                                  \
      PUTWORD(SP, 0);                                                           \
      PC += 1;                                                                  \
    }                                                                           \
    SP = (uint16_t)(SP - MARKSIZE);                                             \
    MARKS[MARKCOUNT].TOP = SP;                                                  \
    MARKS[MARKCOUNT].LEVEL = (uint8_t)(LEVEL - LD + 1);                         \
    ++MARKCOUNT;                                                                \
    PC += 1;                                                                    \
    break
/* A call: the newest pending mark of the frame gives the callee's base and
   level. CUPS checks its argument byte count against the bytes pushed since
   that mark. */
#define CALLROUTINE()                                                                        \
  case CUP:                                                                                  \
  case CUPS:                                                                                 \
    if (OP == CUPS) {                                                                        \
      HAVE(2);                                                                               \
      W = WORD(SP);                                                                          \
      SP = (uint16_t)(SP + 2);                                                               \
      if (MARKCOUNT > MARKBASE && (int32_t)SIGNED(W) != (int32_t)MARKS[MARKCOUNT - 1].TOP - SP) \
      {                                                                                      \
        FAULT.N2 = (int32_t)MARKS[MARKCOUNT - 1].TOP - SP;                                   \
        STOP(F_CUPS, W);                                                                     \
      }                                                                                      \
    }                                                                                        \
    if (MARKCOUNT == MARKBASE) STOP(F_NOMARK, M[PC + 1]);                                 \
    W = ENTRIES[M[PC + 1]];                                                                  \
    if (W == KVM_NOENTRY) STOP(F_NOENTRY, M[PC + 1]);                                     \
    --MARKCOUNT;                                                                             \
    if (SP > MARKS[MARKCOUNT].TOP) goto underflow;                                           \
    if (CALLDEPTH == KVM_CALLS) STOP(F_TOODEEP, 0);                                       \
    CR = &CALLS[CALLDEPTH++];                                                                \
    CR->RETURNPC = (uint16_t)(PC + 2);                                                       \
    CR->BASE = B;                                                                            \
    CR->FLOOR = FLOOR;                                                                       \
    CR->LEVEL = LEVEL;                                                                       \
    CR->MARKBASE = MARKBASE;                                                                 \
    CR->SELECTION = CURRENTFILE;                                                             \
    LEVEL = MARKS[MARKCOUNT].LEVEL;                                                          \
    CR->SAVED = DISPLAY[LEVEL];                                                              \
    B = (uint16_t)(MARKS[MARKCOUNT].TOP + MARKSIZE);                                         \
    DISPLAY[LEVEL] = B;                                                                      \
    FLOOR = SP;                                                                              \
    MARKBASE = MARKCOUNT;                                                                    \
    PC = (uint16_t)(CODEBASE + W);                                                           \
    break

/* Whether the frame's evaluation stack holds fewer than N bytes. */
static uint8_t SHORT(uint16_t SP, uint16_t FLOOR, uint8_t N) { return SP > FLOOR || (uint16_t)(FLOOR - SP) < N; }

static uint8_t REVERSEDBITS(uint8_t V) {
  uint8_t OUT = 0, I;
  for (I = 0; I < 8; ++I)
    if (V & (1u << I)) OUT |= (uint8_t)(0x80u >> I);
  return OUT;
}

/* Runs from routine 0 to its end or to a fault: 0 ended, 1 fault. */
static uint8_t EXECUTE(void) {
  uint8_t *const M = KVMMEM;
  uint16_t PC = (uint16_t)(CODEBASE + ENTRIES[0]);
  uint16_t SP = (uint16_t)(KVM_MAINBASE - MARKSIZE), B = KVM_MAINBASE, FLOOR = SP;
  uint8_t LEVEL = 1;
  uint16_t HT = HEAPTOP, LIMIT = (uint16_t)(HEAPTOP + KVM_STACKRESERVE);
  uint16_t STEPS = 0;
  uint16_t AT = PC;
  uint16_t R, L, W, N, K, OB, A, BAD = 0;
  int8_t CMP;
  uint8_t OP, LD;
  CALLRECORD *CR;

  for (;;) {
    AT = PC;
    if (STEPS == 0) {
      if (!REFILL()) STOP(F_STEPS, 0);
      STEPS = STEPCHUNK;
    }
    --STEPS;
    OP = M[PC];
    switch (OP) {
      case LDCS + 0: case LDCS + 1: case LDCS + 2: case LDCS + 3: case LDCS + 4: case LDCS + 5:
      case LDCS + 6: case LDCS + 7: case LDCS + 8: case LDCS + 9: case LDCS + 10: case LDCS + 11:
      case LDCS + 12: case LDCS + 13: case LDCS + 14: case LDCS + 15:
        PUSH(OP);
        PC += 1;
        break;

      case LDA:
        PUSH(B - M[PC + 1]);
        PC += 2;
        break;
      OUTERLEVELS(LDA):
        OUTER(OP - LDA);
        PUSH(OB - M[PC + 1]);
        PC += 2;
        break;
      case LDAW:
        PUSH(B - OPERAND(PC + 1));
        PC += 3;
        break;
      OUTERLEVELS(LDAW):
        OUTER(OP - LDAW);
        PUSH(OB - OPERAND(PC + 1));
        PC += 3;
        break;

      MARK();

      case LODB:
        PUSH(M[(uint16_t)(B - M[PC + 1])]);
        PC += 2;
        break;
      OUTERLEVELS(LODB):
        OUTER(OP - LODB);
        PUSH(M[(uint16_t)(OB - M[PC + 1])]);
        PC += 2;
        break;
      case LODW:
        A = (uint16_t)(B - M[PC + 1]);
        PUSH(WORD(A));
        PC += 2;
        break;
      OUTERLEVELS(LODW):
        OUTER(OP - LODW);
        A = (uint16_t)(OB - M[PC + 1]);
        PUSH(WORD(A));
        PC += 2;
        break;
      case STOB:
        HAVE(2);
        M[(uint16_t)(B - M[PC + 1])] = M[SP];
        SP = (uint16_t)(SP + 2);
        PC += 2;
        break;
      OUTERLEVELS(STOB):
        OUTER(OP - STOB);
        HAVE(2);
        M[(uint16_t)(OB - M[PC + 1])] = M[SP];
        SP = (uint16_t)(SP + 2);
        PC += 2;
        break;
      case STOW:
        HAVE(2);
        A = (uint16_t)(B - M[PC + 1]);
        M[A] = M[SP];
        M[A + 1] = M[SP + 1];
        SP = (uint16_t)(SP + 2);
        PC += 2;
        break;
      OUTERLEVELS(STOW):
        OUTER(OP - STOW);
        HAVE(2);
        A = (uint16_t)(OB - M[PC + 1]);
        M[A] = M[SP];
        M[A + 1] = M[SP + 1];
        SP = (uint16_t)(SP + 2);
        PC += 2;
        break;

      BINARY(LEQ, SIGNED(L) <= SIGNED(R));
      BINARY(LES, SIGNED(L) < SIGNED(R));
      BINARY(EQU, L == R);
      BLOCKCOMPARE(LEQM, CMP <= 0);
      BLOCKCOMPARE(LESM, CMP < 0);
      BLOCKCOMPARE(EQUM, CMP == 0);
      SETCOMPARE(LEQP, (SL & ~SR) == 0);
      SETCOMPARE(GEQP, (SR & ~SL) == 0);
      SETCOMPARE(EQUP, SL == SR);

      case FOR: {
        /* Items, top first: mode, limit, the next value, the variable's
           address. After the last iteration the mode gets bit 3, so a limit
           at the end of the variable's range needs no value beyond it. */
        uint16_t MODE, NEXT, LIMITVALUE;
        HAVE(8);
        MODE = WORD(SP);
        if ((MODE & ~13u) != 0) STOP(F_FORMODE, SIGNED(MODE));
        LIMITVALUE = WORD(SP + 2);
        NEXT = WORD(SP + 4);
        if ((MODE & 8) == 0 && ((MODE & 4) ? SIGNED(NEXT) >= SIGNED(LIMITVALUE) : SIGNED(NEXT) <= SIGNED(LIMITVALUE))) {
          A = WORD(SP + 6);
          CHECKWRITE(A, (uint16_t)((MODE & 1) + 1));
          M[A] = (uint8_t)NEXT;
          if (MODE & 1) M[A + 1] = (uint8_t)(NEXT >> 8);
          if (NEXT == LIMITVALUE)
            PUTWORD(SP, MODE | 8);
          else
            PUTWORD(SP + 4, (MODE & 4) ? NEXT - 1 : NEXT + 1);
          JUMP(OPERAND(PC + 1));
        } else {
          SP = (uint16_t)(SP + 8);
          PC += 3;
        }
        break;
      }

      case INDB:
        HAVE(2);
        A = WORD(SP);
        CHECKREAD(A, 1);
        PUTWORD(SP, M[A]);
        PC += 1;
        break;
      case INDW:
        HAVE(2);
        A = WORD(SP);
        CHECKREAD(A, 2);
        PUTWORD(SP, WORD(A));
        PC += 1;
        break;
      case INDP: {
        uint8_t SET[8];
        HAVE(2);
        A = WORD(SP);
        CHECKREAD(A, 8);
        NEED(6);
        for (K = 0; K < 8; ++K) SET[K] = M[A + K];
        SP = (uint16_t)(SP - 6);
        for (K = 0; K < 8; ++K) M[SP + K] = SET[K];
        PC += 1;
        break;
      }
      case STIB:
        HAVE(4);
        A = WORD(SP + 2);
        CHECKWRITE(A, 1);
        M[A] = M[SP];
        SP = (uint16_t)(SP + 4);
        PC += 1;
        break;
      case STIW:
        HAVE(4);
        A = WORD(SP + 2);
        CHECKWRITE(A, 2);
        M[A] = M[SP];
        M[A + 1] = M[SP + 1];
        SP = (uint16_t)(SP + 4);
        PC += 1;
        break;
      case STIP:
        HAVE(10);
        A = WORD(SP + 8);
        CHECKWRITE(A, 8);
        COPY(M, A, SP, 8);
        SP = (uint16_t)(SP + 10);
        PC += 1;
        break;

      case LDCI:
        PUSH(OPERAND(PC + 1));
        PC += 3;
        break;
      case LDCN:
        PUSH(0u - OPERAND(PC + 1));
        PC += 3;
        break;

      case RET:
        if (CALLDEPTH == 0) return 0;
        CR = &CALLS[--CALLDEPTH];
        SP = B; /* a function's result is the top item now */
        DISPLAY[LEVEL] = CR->SAVED;
        B = CR->BASE;
        FLOOR = CR->FLOOR;
        LEVEL = CR->LEVEL;
        MARKCOUNT = MARKBASE;
        MARKBASE = CR->MARKBASE;
        CURRENTFILE = CR->SELECTION;
        PC = CR->RETURNPC;
        break;

      BINARY(ADI, L + R);
      BINARY(SBI, L - R);
      BINARY(MPI, (unsigned)L * (unsigned)R);
      BINARY(AND, L & R);
      BINARY(IOR, L | R);
      DIVIDE(DVI, F_DIV, SIGNED(R) == -1 ? 0u - L : (uint16_t)(SIGNED(L) / SIGNED(R)));
      DIVIDE(MOD, F_MOD, SIGNED(R) == -1 ? 0u : (uint16_t)(SIGNED(L) % SIGNED(R)));
      case NGI:
        HAVE(2);
        PUTWORD(SP, 0u - WORD(SP));
        PC += 1;
        break;
      case NOT:
        HAVE(2);
        M[SP] ^= 1;
        PC += 1;
        break;

      SETOPERATION(DIF, SL & ~SR);
      SETOPERATION(INT, SL & SR);
      SETOPERATION(UNI, SL | SR);
      case INN:
        HAVE(10);
        W = WORD(SP + 8);
        R = SIGNED(W) >= 0 && SIGNED(W) <= SETMAX && (M[SP + (W >> 3)] >> (W & 7) & 1) != 0;
        SP = (uint16_t)(SP + 8);
        PUTWORD(SP, R);
        PC += 1;
        break;
      case SGS:
        HAVE(2);
        W = WORD(SP);
        if (SIGNED(W) < 0 || SIGNED(W) > SETMAX) STOP(F_SETELEMENT, SIGNED(W));
        NEED(6);
        SP = (uint16_t)(SP - 6);
        for (K = 0; K < 8; ++K) M[SP + K] = 0;
        M[SP + (W >> 3)] = (uint8_t)(1u << (W & 7));
        PC += 1;
        break;
      case LDCE:
        NEED(8);
        SP = (uint16_t)(SP - 8);
        for (K = 0; K < 8; ++K) M[SP + K] = 0;
        PC += 1;
        break;
      case LDCP:
        NEED(8);
        SP = (uint16_t)(SP - 8);
        for (K = 0; K < 8; ++K) M[SP + K] = REVERSEDBITS(M[PC + 1 + K]);
        PC += 9;
        break;

      case FJP:
        HAVE(2);
        W = M[SP];
        SP = (uint16_t)(SP + 2);
        if ((W & 1) == 0)
          JUMP(OPERAND(PC + 1));
        else
          PC += 3;
        break;
      case UJP:
        JUMP(OPERAND(PC + 1));
        break;
      case DEC:
        HAVE(2);
        PUTWORD(SP, WORD(SP) - OPERAND(PC + 1));
        PC += 3;
        break;
      case INC:
        HAVE(2);
        PUTWORD(SP, WORD(SP) + OPERAND(PC + 1));
        PC += 3;
        break;
      case DEC1:
        HAVE(2);
        PUTWORD(SP, WORD(SP) - 1u);
        PC += 1;
        break;
      case INC1:
        HAVE(2);
        PUTWORD(SP, WORD(SP) + 1u);
        PC += 1;
        break;

      case ENT:
        /* The frame's lowest byte: base - 6 - frame size. */
        W = OPERAND(PC + 1);
        A = (uint16_t)(B - MARKSIZE);
        if (A > SP && (uint16_t)(A - SP) > W) STOP(F_ENTROOM, A - SP);
        if (A < LIMIT || W > (uint16_t)(A - LIMIT)) goto overflow;
        SP = FLOOR = (uint16_t)(A - W);
        PC += 3;
        break;

      case XJP: {
        int16_t SELECTOR, MIN, MAX;
        int32_t AFTER;
        uint16_t OTHERWISE, ENTRY = 0;
        HAVE(2);
        SELECTOR = SIGNED(WORD(SP));
        SP = (uint16_t)(SP + 2);
        MIN = SIGNED(OPERAND(PC + 1));
        MAX = SIGNED(OPERAND(PC + 3));
        OTHERWISE = OPERAND(PC + 5);
        if (MAX < MIN) STOP(F_XJPMAX, 0);
        AFTER = (int32_t)PC + 7 + 2 * ((int32_t)MAX - MIN + 1);
        if (AFTER > (int32_t)CODEEND) STOP(F_XJPPAST, 0);
        if (SELECTOR >= MIN && SELECTOR <= MAX)
          ENTRY = OPERAND((uint16_t)(PC + 7 + 2 * (uint16_t)((uint16_t)SELECTOR - (uint16_t)MIN)));
        if (ENTRY != 0)
          JUMP(ENTRY);
        else if (OTHERWISE != 0)
          JUMP(OTHERWISE);
        else
          PC = (uint16_t)AFTER; /* no label and no otherwise part: the case statement does nothing */
        break;
      }

      case MOV:
        HAVE(4);
        N = OPERAND(PC + 1);
        R = WORD(SP);     /* from */
        L = WORD(SP + 2); /* to */
        CHECKREAD(R, N);
        CHECKWRITE(L, N);
        COPY(M, L, R, N);
        SP = (uint16_t)(SP + 4);
        PC += 3;
        break;
      case MOVF: {
        /* Copies N bytes and fills FILL with blanks; with N = 1 a top item
           below 256 is the character itself, as no address lies there. */
        uint16_t FILL;
        HAVE(4);
        N = OPERAND(PC + 1);
        FILL = OPERAND(PC + 3);
        R = WORD(SP);
        L = WORD(SP + 2);
        if ((uint16_t)(N + FILL) < N) {
          BAD = L;
          goto badwrite;
        }
        CHECKWRITE(L, (uint16_t)(N + FILL));
        if (N == 1 && R < CODEBASE) {
          M[L] = (uint8_t)R;
        } else {
          CHECKREAD(R, N);
          COPY(M, L, R, N);
        }
        for (K = 0; K < FILL; ++K) M[L + N + K] = ' ';
        SP = (uint16_t)(SP + 4);
        PC += 5;
        break;
      }

      case LDCM:
        N = M[PC + 1];
        if ((uint16_t)(PC + 2 + N) > CODEEND) STOP(F_LDCM, 0);
        PUSH(PC + 2);
        PC = (uint16_t)(PC + 2 + N);
        break;

      case CSP:
        REGSP = SP;
        REGFLOOR = FLOOR;
        OP = STANDARDPROC(M[PC + 1], AT);
        if (OP == 1) return 1;
        if (OP == 2) return 0;
        SP = REGSP;
        HT = HEAPTOP;
        LIMIT = (uint16_t)(HT + KVM_STACKRESERVE);
        PC += 2;
        break;

      CALLROUTINE();
      case CXP:
        STOP(F_EXTERN, OPERAND(PC + 1));
      case FRB:
        /* The result of a 1-byte function: only its low byte is the value. */
        HAVE(2);
        M[SP + 1] = 0;
        PC += 1;
        break;
      case SFIL:
        HAVE(2);
        W = WORD(SP);
        if (SIGNED(W) < 1 || SIGNED(W) >= KVM_NRFILES) STOP(F_FILENUMBER, SIGNED(W));
        /* eof, eoln and status select their file inside the items of a read
           or write statement, which must go on with its own file. */
        if (M[PC + 1] == CSP && (M[PC + 2] == EOFT || M[PC + 2] == EOL || M[PC + 2] == STA))
          RESUMEFILE = CURRENTFILE;
        CURRENTFILE = (uint8_t)W;
        SP = (uint16_t)(SP + 2);
        PC += 1;
        break;

      default:
        if (AT >= CODEEND) STOP(F_PASTCODE, 0);
        STOP(F_OPCODE, OP);
    }
  }

overflow:
  FAIL(F_OVERFLOW, AT, 0);
  return 1;
underflow:
  FAIL(F_UNDERFLOW, AT, 0);
  return 1;
badjump:
  FAIL(F_JUMP, AT, 0);
  return 1;
badlevel:
  FAIL(F_LEVEL, AT, M[AT] & 0x0F);
  return 1;
badread:
  ACCESSFAULT(AT, BAD, 0);
  return 1;
badwrite:
  ACCESSFAULT(AT, BAD, 1);
  return 1;
fault:
  return 1;
}

#undef HAVE
#undef NEED
#undef PUSH
#undef JUMP
#undef OUTER
#undef CHECKREAD
#undef CHECKWRITE
#undef STOP

/* ---- A run ---- */

int KVMRUN(const KVMIMAGE *IMAGE) {
  uint8_t *const M = KVMMEM;
  uint16_t I;
  uint8_t FAULTED, OUTPUTFAILED;
  if (IMAGE->SIZE > KVM_MAXCODE) {
    ERRTEXT("kvm: image: code of ");
    ERRNUMBER(IMAGE->SIZE);
    ERRTEXT(" bytes does not fit the memory (at most ");
    ERRNUMBER(KVM_MAXCODE);
    ERRTEXT(")\n");
    return KVM_REFUSED;
  }
  CODESIZE = IMAGE->SIZE;
  CODEEND = (uint16_t)(CODEBASE + CODESIZE);
  for (I = 0; I < CODEBASE; ++I) M[I] = 0;
  if (IMAGE->CODE != M + CODEBASE)
    for (I = 0; I < CODESIZE; ++I) M[CODEBASE + I] = IMAGE->CODE[I];
  /* Unused opcodes after the code stop execution that runs off its end. */
  for (I = 0; I < KVM_CODEPAD; ++I) M[CODEEND + I] = 0xFF;
  {
    uint8_t *P = M + CODEEND + KVM_CODEPAD;
    while (P != M + KVM_MEMSIZE) *P++ = 0;
  }
  HEAPBASE = HEAPTOP = (uint16_t)(CODEEND + KVM_CODEPAD);
  for (I = 0; I < sizeof BLOCKSTARTS; ++I) BLOCKSTARTS[I] = 0;
  ENTRIES = IMAGE->ENTRIES;
  PIECES = IMAGE->PIECES;
  NPIECES = IMAGE->NPIECES;
  for (I = 0; I < 16; ++I) DISPLAY[I] = KVM_MAINBASE;
  CALLDEPTH = MARKCOUNT = MARKBASE = 0;
  STEPHIGH = SETHIGH;
  STEPLOW = SETLOW;
  FAULT.KIND = F_NONE;
  INITFILES();

  FAULTED = EXECUTE();
  /* What the program wrote comes out before anything the machine says. */
  for (I = 1; I < KVM_NRFILES; ++I) DETACH((uint8_t)I);
  OUTPUTFAILED = KVMFLUSH(0, 1) != 0;
  if (FAULTED) {
    ERRFAULT();
    return KVM_FAILED;
  }
  if (OUTPUTFAILED) {
    KVMSAY("standard output: write failed");
    return KVM_OUTPUTFAILED;
  }
  return KVM_ENDED;
}

#ifndef KVM_NOLOADER
/* ---- The loader ----
   Reads the records a character at a time, as they come over a line, with
   the same checks and in the same order as the desktop's reader: a record's
   first fault decides, and the fixed end lines P9 and P1010000 are matched
   whole before the record is taken apart. A CR before LF is no part of the
   line. Data records go straight into the memory. */

enum {
  L_NONE, L_NOTRECORD, L_UNKNOWN, L_SHORT, L_NOTHEX, L_COUNT, L_CHECK, L_AFTER, L_FIXUP, L_NAME,
  L_AFTEREND, L_NOEND, L_READ, L_PIECES
};
static const char *const LOADTEXT[] = {
  "", "not a record", "unknown record type", "record too short", "not an upper-case hexadecimal byte",
  "data record count out of range", "check byte does not match", "characters after the check byte",
  "fix-up beyond the code loaded so far", "routine name not printable", "record after the end record",
  "no end record", "read failure", "more entry records than this machine holds"
};

static uint16_t LOADENTRIES[256];
static KVMPIECE LOADPIECES[KVM_PIECES];
KVMIMAGE KVMLOADED;

/* One record being taken apart. */
static struct {
  uint32_t CHARS;   /* of the line so far */
  uint8_t EXACT9;   /* the line so far is a prefix of P9 */
  uint8_t EXACTF;   /* ... of P1010000 */
  uint8_t ERROR;    /* the first fault of the record, L_NONE for none */
  uint8_t TYPE;
  uint8_t HIGH;     /* first digit of a byte, when one is pending */
  uint8_t HALF;
  uint8_t SUM;
  uint16_t BYTES;   /* bytes of the record read, its type's included */
  uint8_t COUNT;    /* data record: the count */
  uint8_t DONE;     /* the check byte is read */
  uint8_t VALUES[5];
  char NAME[8];
  uint8_t NAMECHARS;
} REC;
static uint32_t LOADSIZE;
static uint8_t ENDSEEN; /* 0 none, 1 P9, 2 P1010000 */

static int HEXVALUE(int C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

/* A byte of the record: the field it belongs to by the record's layout. */
static void TAKEBYTE(uint8_t V) {
  REC.SUM = (uint8_t)(REC.SUM + V);
  if (REC.TYPE == '1') {
    if (REC.BYTES == 0) {
      if (V < 2 || V > 31) {
        REC.ERROR = L_COUNT;
        return;
      }
      REC.COUNT = V;
    } else if (REC.BYTES < REC.COUNT) {
      if ((uint32_t)CODEBASE + LOADSIZE < (uint32_t)KVM_MEMSIZE) KVMMEM[CODEBASE + LOADSIZE] = V;
      LOADSIZE += 1;
    } else {
      REC.DONE = 1;
    }
  } else if (REC.TYPE == '2') {
    if (REC.BYTES < 4) REC.VALUES[REC.BYTES] = V;
    else REC.DONE = 1;
  } else {
    if (REC.BYTES == 0) REC.VALUES[0] = V;
    else REC.DONE = 1;
  }
  REC.BYTES += 1;
  if (REC.DONE && REC.SUM != 255) REC.ERROR = L_CHECK;
}

static void TAKECHARACTER(int C) {
  static const char FAILEDEND[] = "P1010000";
  uint32_t POS = REC.CHARS++;
  REC.EXACT9 = (uint8_t)(REC.EXACT9 && POS < 2 && C == "P9"[POS]);
  REC.EXACTF = (uint8_t)(REC.EXACTF && POS < 8 && C == FAILEDEND[POS]);
  if (REC.ERROR != L_NONE) return;
  if (POS == 0) {
    if (C != 'P') REC.ERROR = L_NOTRECORD;
    return;
  }
  if (POS == 1) {
    if (C != '1' && C != '2' && C != '4') REC.ERROR = L_UNKNOWN;
    REC.TYPE = (uint8_t)C;
    return;
  }
  if (REC.DONE) {
    REC.ERROR = L_AFTER;
    return;
  }
  /* An entry record's name: 8 plain characters after the number. */
  if (REC.TYPE == '4' && REC.BYTES == 1 && REC.NAMECHARS < 8) {
    REC.NAME[REC.NAMECHARS++] = (char)C;
    if (REC.NAMECHARS == 8) {
      uint8_t I;
      for (I = 0; I < 8; ++I) {
        uint8_t CH = (uint8_t)REC.NAME[I];
        if (CH < ' ' || CH > '~') {
          REC.ERROR = L_NAME;
          return;
        }
        REC.SUM = (uint8_t)(REC.SUM + CH);
      }
    }
    return;
  }
  if (!REC.HALF) {
    REC.HIGH = (uint8_t)C;
    REC.HALF = 1;
    return;
  }
  REC.HALF = 0;
  if (HEXVALUE(REC.HIGH) < 0 || HEXVALUE(C) < 0) {
    REC.ERROR = L_NOTHEX;
    return;
  }
  TAKEBYTE((uint8_t)(HEXVALUE(REC.HIGH) * 16 + HEXVALUE(C)));
}

static void STARTRECORD(void) {
  REC.CHARS = 0;
  REC.EXACT9 = REC.EXACTF = 1;
  REC.ERROR = L_NONE;
  REC.TYPE = 0;
  REC.HALF = 0;
  REC.SUM = 0;
  REC.BYTES = 0;
  REC.DONE = 0;
  REC.NAMECHARS = 0;
}

/* The line has ended: the fixed end lines, or the record's effect. */
static uint8_t ENDRECORD(void) {
  if (REC.EXACT9 && REC.CHARS == 2) {
    ENDSEEN = 1;
    return L_NONE;
  }
  if (REC.EXACTF && REC.CHARS == 8) {
    ENDSEEN = 2;
    return L_NONE;
  }
  if (REC.ERROR != L_NONE) return REC.ERROR;
  if (REC.CHARS < 2) return L_NOTRECORD;
  if (!REC.DONE) return L_SHORT;
  if (REC.TYPE == '2') {
    uint16_t LOCATION = (uint16_t)(REC.VALUES[0] << 8 | REC.VALUES[1]);
    if ((uint32_t)LOCATION + 1 >= LOADSIZE) return L_FIXUP;
    if ((uint32_t)CODEBASE + LOCATION + 1 < (uint32_t)KVM_MEMSIZE) {
      KVMMEM[CODEBASE + LOCATION] = REC.VALUES[2];
      KVMMEM[CODEBASE + LOCATION + 1] = REC.VALUES[3];
    }
  } else if (REC.TYPE == '4') {
    /* A number announced twice runs from its first entry; a fault names
       the last piece that starts at or before its address. */
    uint16_t START = (uint16_t)LOADSIZE;
    uint8_t I;
    KVMPIECE *P;
    if (LOADENTRIES[REC.VALUES[0]] == KVM_NOENTRY) LOADENTRIES[REC.VALUES[0]] = START;
    if (KVMLOADED.NPIECES > 0 && LOADPIECES[KVMLOADED.NPIECES - 1].START == START) {
      P = &LOADPIECES[KVMLOADED.NPIECES - 1];
    } else {
      if (KVMLOADED.NPIECES == KVM_PIECES) return L_PIECES;
      P = &LOADPIECES[KVMLOADED.NPIECES++];
    }
    P->START = START;
    P->NUMBER = REC.VALUES[0];
    for (I = 0; I < 8; ++I) P->NAME[I] = REC.NAME[I];
  }
  return L_NONE;
}

static void REFUSE(const char *NAME, uint32_t LINE, const char *WHY) {
  ERRTEXT("kvm: ");
  ERRTEXT(NAME);
  ERRTEXT(": ");
  if (LINE > 0) {
    ERRTEXT("line ");
    ERRNUMBER((int32_t)LINE);
    ERRTEXT(": ");
  }
  ERRTEXT(WHY);
}

int KVMLOAD(int (*READ)(void), const char *NAME) {
  uint32_t LINE = 0;
  uint8_t INLINE = 0, CR = 0, WHY = L_NONE;
  uint16_t I;
  int C;
  LOADSIZE = 0;
  ENDSEEN = 0;
  for (I = 0; I < 256; ++I) LOADENTRIES[I] = KVM_NOENTRY;
  KVMLOADED.CODE = KVMMEM + CODEBASE;
  KVMLOADED.ENTRIES = LOADENTRIES;
  KVMLOADED.PIECES = LOADPIECES;
  KVMLOADED.NPIECES = 0;
  for (;;) {
    C = READ();
    if (C == KVM_BROKEN) {
      REFUSE(NAME, INLINE ? LINE : LINE + 1, LOADTEXT[L_READ]);
      KVMERRC('\n');
      return KVM_REFUSED;
    }
    if (C == KVM_END) {
      if (INLINE) WHY = ENDRECORD();
      if (WHY == L_NONE && ENDSEEN == 0) {
        LINE += 1;
        WHY = L_NOEND;
      }
      break;
    }
    if (!INLINE) {
      INLINE = 1;
      LINE += 1;
      if (ENDSEEN != 0) {
        WHY = L_AFTEREND;
        break;
      }
      STARTRECORD();
    }
    if (C == '\n') {
      INLINE = 0;
      CR = 0;
      WHY = ENDRECORD();
      if (WHY != L_NONE) break;
      continue;
    }
    if (CR) TAKECHARACTER('\r');
    CR = C == '\r';
    if (!CR) TAKECHARACTER(C);
    /* A fault that no end line can still hide is final at once. */
    if (REC.ERROR != L_NONE && !REC.EXACT9 && !REC.EXACTF) {
      WHY = REC.ERROR;
      break;
    }
  }
  if (WHY != L_NONE) {
    REFUSE(NAME, LINE, LOADTEXT[WHY]);
    KVMERRC('\n');
    return KVM_REFUSED;
  }
  if (ENDSEEN == 2) {
    REFUSE(NAME, 0, "the compilation failed (the object file ends in P1010000)");
    KVMERRC('\n');
    return KVM_REFUSED;
  }
  if (LOADENTRIES[0] == KVM_NOENTRY) {
    REFUSE(NAME, 0, "no main program (routine 0)");
    KVMERRC('\n');
    return KVM_REFUSED;
  }
  if (LOADSIZE > KVM_MAXCODE) {
    REFUSE(NAME, 0, "code of ");
    ERRNUMBER((int32_t)LOADSIZE);
    ERRTEXT(" bytes does not fit the memory (at most ");
    ERRNUMBER(KVM_MAXCODE);
    ERRTEXT(")\n");
    return KVM_REFUSED;
  }
  KVMLOADED.SIZE = (uint16_t)LOADSIZE;
  return KVM_ENDED;
}
#endif

