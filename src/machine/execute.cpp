// The plain instruction loop: one switch over the opcode byte, the registers
// in locals, every item on the stack in memory. Runs go on the fast form of
// the code (fastform.cpp); this loop runs the traced and profiled ones, is
// the reference the fast form is held to, and runs the fast form's rare
// instructions and failed checks one at a time, so that the instructions'
// run-time errors are all made here.
//
// Each instruction checks what an object file could get wrong: items it
// takes must lie in the current frame's
// evaluation stack (FLOOR), items it adds must leave STACKRESERVE bytes above
// the heap (LIMIT), addresses taken from the stack must pass READABLE or
// WRITABLE, jumps must land in the code. Frame displacements need no check:
// every live frame lies above SP, and the reserve keeps BASE - 255 above the
// heap.
//
// Laid out in order: the operand readers; the long and rare instructions as
// helpers over the registers; the checks and the families of instructions,
// as macros over the loop's locals that expand to case bodies; then the loop
// itself. An operand reader moves PC past what it reads, so an instruction's
// length is written once, in its reader calls.
#include "machine/execute.h"

#include <cstring>

#include "machine/files.h"
#include "machine/observe.h"
#include "machine/state.h"
#include "machine/stdprocs.h"

namespace {

std::uint8_t REVERSEDBITS(std::uint8_t B) {
  std::uint8_t R = 0;
  for (int I = 0; I < 8; ++I)
    if (B & (1 << I)) R |= static_cast<std::uint8_t>(0x80 >> I);
  return R;
}

// The operands after the opcode, read at PC, which moves past them: a byte,
// a word (high byte first), a word read signed.
#define FETCHBYTE() (M[PC++])
#define FETCHWORD() (PC += 2, OPERANDAT(M, PC - 2))
#define FETCHSIGNEDWORD() static_cast<std::int16_t>(FETCHWORD())

[[noreturn]] void JUMPFAULT(int AT) { FAULT(AT, "jump outside the code"); }
[[noreturn]] void LEVELFAULT(int AT) {
  FAULT(AT, "level difference " + std::to_string(MEM[static_cast<std::size_t>(AT)] & 0x0F) +
                " reaches beyond the main program");
}

// The helpers work on the loop's registers by reference; they are always
// inlined, so that those stay in machine registers rather than memory.
#define VM_HELPER [[gnu::always_inline]] inline

// The machine address of code address T, which must lie in the code.
VM_HELPER int CODEAT(int T, int AT) {
  if (T >= CODESIZE) JUMPFAULT(AT);
  return CODEBASE + T;
}

// MST, MSTF: the mark of a call. LD gives the callee's level; a function's
// mark also holds the room of its result, 0 until the function assigns it.
VM_HELPER void MARK(int& PC, int& SP, int LEVEL, int LIMIT, int AT, int LD, bool FUNCTION) {
  std::uint8_t* const M = MEM.data();
  const int CALLEE = LEVEL - LD + 1;
  if (LD >= LEVEL) LEVELFAULT(AT);
  if (CALLEE >= DISPLAYSIZE) FAULT(AT, "routines nested deeper than 15 levels");
  if (FUNCTION) {
    const int SIZE = FETCHBYTE();
    if (SIZE != 1 && SIZE != 2) FAULT(AT, "function result of " + std::to_string(SIZE) + " bytes");
  }
  NEEDROOM(AT, MARKSIZE + RESULTROOM, SP, LIMIT);
  if (MARKCOUNT == MAXCALLS) FAULT(AT, "too many calls pending");
  if (FUNCTION) PUSHWORD(M, SP, 0);
  SP -= MARKSIZE;
  MARKS[static_cast<std::size_t>(MARKCOUNT++)] = {SP, CALLEE};
}

// CUP, CUPS: a call. The newest pending mark of this frame gives the
// callee's base and level. CUPS has the argument byte count on top, which
// lets a call find its mark past a call made among its arguments; the
// pending marks know it already.
VM_HELPER void CALL(int& PC, int& SP, int& B, int& FLOOR, int& LEVEL, int AT, bool COUNTED) {
  std::uint8_t* const M = MEM.data();
  if (COUNTED) {
    NEEDITEMS(AT, 2, SP, FLOOR);
    const int COUNT = POPWORD(M, SP);
    if (MARKCOUNT > MARKBASE && COUNT != MARKS[static_cast<std::size_t>(MARKCOUNT - 1)].TOP - SP)
      FAULT(AT, "CUPS with " + std::to_string(COUNT) + " argument bytes, but " +
                    std::to_string(MARKS[static_cast<std::size_t>(MARKCOUNT - 1)].TOP - SP) + " pushed");
  }
  const int NUMBER = FETCHBYTE();
  if (MARKCOUNT == MARKBASE) FAULT(AT, "call of routine " + std::to_string(NUMBER) + " without a mark");
  const int ENTRY = ENTRIES[static_cast<std::size_t>(NUMBER)];
  if (ENTRY < 0) FAULT(AT, "call of routine " + std::to_string(NUMBER) + ", which has no entry");
  const MARKRECORD K = MARKS[static_cast<std::size_t>(--MARKCOUNT)];
  if (SP > K.TOP) UNDERFLOWFAULT(AT);
  if (CALLDEPTH == MAXCALLS) FAULT(AT, "calls nested too deep");
  int& DISPLAYENTRY = LEVELBASE[static_cast<std::size_t>(K.LEVEL)];
  CALLS[static_cast<std::size_t>(CALLDEPTH++)] = {PC, B, FLOOR, LEVEL, DISPLAYENTRY, MARKBASE, 0, 0};
  LEVEL = K.LEVEL;
  B = K.TOP + MARKSIZE;
  DISPLAYENTRY = B;
  FLOOR = SP;
  MARKBASE = MARKCOUNT;
  PC = ENTRY;
}

// ENT: the frame's locals below its parameters; the evaluation stack starts
// under them.
VM_HELPER void ENTER(int& PC, int& SP, int& FLOOR, int B, int LIMIT, int AT) {
  const std::uint8_t* const M = MEM.data();
  const int BOTTOM = B - MARKSIZE - FETCHWORD();
  if (BOTTOM > SP) FAULT(AT, "ENT leaves no room for the " + std::to_string(B - MARKSIZE - SP) + " bytes of parameters");
  if (BOTTOM < LIMIT) OVERFLOWFAULT(AT);
  SP = FLOOR = BOTTOM;
}

// XJP: the case table that follows the opcode.
VM_HELPER void CASEJUMP(int& PC, int& SP, int FLOOR, int AT) {
  const std::uint8_t* const M = MEM.data();
  NEEDITEMS(AT, 2, SP, FLOOR);
  const int SELECTOR = POPWORD(M, SP);
  const int MIN = FETCHSIGNEDWORD();
  const int MAX = FETCHSIGNEDWORD();
  const int OTHERWISE = FETCHWORD();
  const int TABLE = PC;
  if (MAX < MIN) FAULT(AT, "XJP with max below min");
  const int AFTER = TABLE + 2 * (MAX - MIN + 1);
  if (AFTER > CODEEND) FAULT(AT, "XJP table runs past the end of the code");
  const int ENTRY = SELECTOR >= MIN && SELECTOR <= MAX ? OPERANDAT(M, TABLE + 2 * (SELECTOR - MIN)) : 0;
  if (ENTRY != 0)
    PC = CODEAT(ENTRY, AT);
  else if (OTHERWISE != 0)
    PC = CODEAT(OTHERWISE, AT);
  else
    PC = AFTER;  // no label and no otherwise part: the case statement does nothing
}

// FOR: one step of a for loop. Items, top first: mode, limit, the next
// value, the variable's address. After the last iteration the mode gets bit
// 3, so a limit at the end of the variable's range needs no value beyond it.
VM_HELPER void FORSTEP(int& PC, int& SP, int FLOOR, int HT, int AT) {
  std::uint8_t* const M = MEM.data();
  NEEDITEMS(AT, 8, SP, FLOOR);
  const int BODY = FETCHWORD();
  const int MODE = WORDAT(M, SP);
  if ((MODE & ~13) != 0) FAULT(AT, "FOR with mode " + std::to_string(MODE));
  const int LIMITVALUE = WORDAT(M, SP + 2), NEXT = WORDAT(M, SP + 4);
  const bool DOWN = (MODE & 4) != 0;
  if ((MODE & 8) == 0 && (DOWN ? NEXT >= LIMITVALUE : NEXT <= LIMITVALUE)) {
    const int A = ADDRESSAT(M, SP + 6);
    const int SIZE = (MODE & 1) + 1;
    CHECKWRITE(AT, A, SIZE, HT, SP);
    M[A] = static_cast<std::uint8_t>(NEXT);
    if (SIZE == 2) M[A + 1] = static_cast<std::uint8_t>(NEXT >> 8);
    if (NEXT == LIMITVALUE)
      PUTWORD(M, SP, MODE | 8);
    else
      PUTWORD(M, SP + 4, DOWN ? NEXT - 1 : NEXT + 1);
    PC = CODEAT(BODY, AT);
  } else {
    SP += 8;
  }
}

// MOVF: a string or character moved into a longer variable, blanks after.
VM_HELPER void MOVEFILLED(int& PC, int& SP, int FLOOR, int HT, int AT) {
  std::uint8_t* const M = MEM.data();
  NEEDITEMS(AT, 4, SP, FLOOR);
  const int N = FETCHWORD();
  const int FILL = FETCHWORD();
  const int TOP = ADDRESSAT(M, SP), TARGET = ADDRESSAT(M, SP + 2);
  CHECKWRITE(AT, TARGET, N + FILL, HT, SP);
  if (N == 1 && TOP < CODEBASE) {
    // No address lies below CODEBASE, so the item is the character itself.
    M[TARGET] = static_cast<std::uint8_t>(TOP);
  } else {
    CHECKREAD(AT, TOP, N, HT, SP);
    std::memmove(M + TARGET, M + TOP, static_cast<std::size_t>(N));
  }
  std::memset(M + TARGET + N, ' ', static_cast<std::size_t>(FILL));
  SP += 4;
}

// Stores the registers for everything outside the loop that looks at them.
#define VM_SAVE() (REG = REGISTERS{PC, SP, B, FLOOR, LEVEL, BUDGET})
// The stack rules (state.h) on the loop's registers.
#define VM_NEED(N) \
  if (!ROOMFOR((N), SP, LIMIT)) goto overflow
#define VM_HAVE(N) \
  if (!HOLDS((N), SP, FLOOR)) goto underflow
#define VM_PUSH(V)           \
  do {                       \
    VM_NEED(2);              \
    PUSHWORD(M, SP, (V));    \
  } while (0)
#define VM_JUMP(TARGET)                 \
  do {                                  \
    const int T_ = (TARGET);            \
    if (T_ >= CODEBYTES) goto badjump;  \
    PC = CODEBASE + T_;                 \
  } while (0)
#define VM_CHECKREAD(A, N) CHECKREAD(AT, (A), (N), HT, SP)
#define VM_CHECKWRITE(A, N) CHECKWRITE(AT, (A), (N), HT, SP)

// The case labels of a packed group for level differences 1..12; 13..15 are
// not instructions and go to the unknown opcodes.
#define VM_OUTERLEVELS(GROUP)                                                                                  \
  case GROUP + 1: case GROUP + 2: case GROUP + 3: case GROUP + 4: case GROUP + 5: case GROUP + 6:            \
  case GROUP + 7: case GROUP + 8: case GROUP + 9: case GROUP + 10: case GROUP + 11: case GROUP + 12

// The frame groups LDA..STOW: the body runs with F the base of the frame
// the level difference names, the current one for 0, else the one the
// display holds.
#define VM_FRAMEGROUP(GROUP, ...)                 \
  case GROUP: {                                   \
    const int F = B;                              \
    __VA_ARGS__;                                  \
    break;                                        \
  }                                               \
  VM_OUTERLEVELS(GROUP): {                        \
    const int LD_ = OP - GROUP;                   \
    if (LD_ >= LEVEL) goto badlevel;              \
    const int F = D[LEVEL - LD_];                 \
    __VA_ARGS__;                                  \
    break;                                        \
  }

// Each opcode has a body of its own, so that the switch is one jump table.
// Two words to one: arithmetic, and comparisons with the result 0 or 1.
#define VM_ARITH(OPCODE, RESULT)                         \
  case OPCODE: {                                         \
    VM_HAVE(4);                                          \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2);  \
    SP += 2;                                             \
    PUTWORD(M, SP, RESULT);                              \
    break;                                               \
  }
#define VM_COMPARE(OPCODE, TEST) VM_ARITH(OPCODE, TEST)
// Both truncate toward zero, the remainder taking the dividend's sign.
#define VM_DIVIDE(OPCODE, RESULT, WHAT)                  \
  case OPCODE: {                                         \
    VM_HAVE(4);                                          \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2);  \
    if (R == 0) FAULT(AT, WHAT);                         \
    SP += 2;                                             \
    PUTWORD(M, SP, RESULT);                              \
    break;                                               \
  }
// The top word changed in place.
#define VM_UNARY(OPCODE, RESULT)              \
  case OPCODE: {                              \
    VM_HAVE(2);                               \
    const int V = WORDAT(M, SP);              \
    PUTWORD(M, SP, RESULT);                   \
    break;                                    \
  }
// Byte blocks, by address, of the length the operand gives. Strings order
// by their character codes, unsigned, first difference first.
#define VM_COMPAREBLOCKS(OPCODE, TEST)                                                   \
  case OPCODE: {                                                                         \
    VM_HAVE(4);                                                                          \
    const int N = FETCHWORD();                                                           \
    const int R = ADDRESSAT(M, SP), L = ADDRESSAT(M, SP + 2);                            \
    VM_CHECKREAD(L, N);                                                                  \
    VM_CHECKREAD(R, N);                                                                  \
    const int C = N == 0 ? 0 : std::memcmp(M + L, M + R, static_cast<std::size_t>(N));  \
    SP += 2;                                                                             \
    PUTWORD(M, SP, TEST);                                                                \
    break;                                                                               \
  }
// Two sets to a truth value, or to a set.
#define VM_COMPARESETS(OPCODE, TEST)                             \
  case OPCODE: {                                                 \
    VM_HAVE(16);                                                 \
    const std::uint64_t R = SETAT(M, SP), L = SETAT(M, SP + 8);  \
    SP += 14;                                                    \
    PUTWORD(M, SP, TEST);                                        \
    break;                                                       \
  }
#define VM_SETARITH(OPCODE, RESULT)                              \
  case OPCODE: {                                                 \
    VM_HAVE(16);                                                 \
    const std::uint64_t R = SETAT(M, SP), L = SETAT(M, SP + 8);  \
    SP += 8;                                                     \
    PUTSET(M, SP, RESULT);                                       \
    break;                                                       \
  }
// Loads and stores by an address on the stack, of a byte or a word; the
// value loaded replaces the address.
#define VM_LOADINDIRECT(OPCODE, SIZE, VALUE)  \
  case OPCODE: {                              \
    VM_HAVE(2);                               \
    const int A = ADDRESSAT(M, SP);           \
    VM_CHECKREAD(A, SIZE);                    \
    PUTWORD(M, SP, VALUE);                    \
    break;                                    \
  }
#define VM_STOREINDIRECT(OPCODE, SIZE, STORE) \
  case OPCODE: {                              \
    VM_HAVE(4);                               \
    const int A = ADDRESSAT(M, SP + 2);       \
    VM_CHECKWRITE(A, SIZE);                   \
    STORE;                                    \
    SP += 4;                                  \
    break;                                    \
  }

// PLAINRUN and WATCHRUN loop until the run ends, counting each instruction
// and spending the step budget; ONESTEP runs the one instruction at REG.PC
// for the fast form (fastform.cpp), which does its own counting and budget.
enum LOOPMODE { PLAINRUN, WATCHRUN, ONESTEP };

template <LOOPMODE MODE>
ENDING EXECUTE() {
  std::uint8_t* const M = MEM.data();
  int* const D = LEVELBASE.data();
  int PC = REG.PC, SP = REG.SP, B = REG.BASE, FLOOR = REG.FLOOR, LEVEL = REG.LEVEL;
  long long BUDGET = REG.BUDGET;
  int HT = HEAPTOP;
  int LIMIT = STACKLIMIT(HT);
  const int CODEBYTES = CODESIZE;
  int AT = PC;

  for (;;) {
    AT = PC;
    if constexpr (MODE != ONESTEP) {
      if (--BUDGET < 0) {
        VM_SAVE();
        FAULT(AT, "step limit reached");
      }
    }
    if constexpr (MODE == WATCHRUN) {
      VM_SAVE();
      WATCHSTEP(AT);
    }
    const int OP = FETCHBYTE();
    if constexpr (MODE != ONESTEP) OPCOUNTS[static_cast<std::size_t>(OP)] += 1;
    switch (OP) {
      case LDCS + 0: case LDCS + 1: case LDCS + 2: case LDCS + 3: case LDCS + 4: case LDCS + 5:
      case LDCS + 6: case LDCS + 7: case LDCS + 8: case LDCS + 9: case LDCS + 10: case LDCS + 11:
      case LDCS + 12: case LDCS + 13: case LDCS + 14: case LDCS + 15:
        VM_PUSH(OP);
        break;
      case LDCI:
        VM_PUSH(FETCHWORD());
        break;
      case LDCN:
        VM_PUSH(-FETCHWORD());
        break;
      case LDCE:
        VM_NEED(8);
        PUSHSET(M, SP, 0);
        break;
      case LDCP: {
        // The operand has element i in bit 7 - i mod 8 of its byte i div 8.
        std::uint64_t S = 0;
        for (int K = 0; K < 8; ++K) S |= std::uint64_t{REVERSEDBITS(FETCHBYTE())} << 8 * K;
        VM_NEED(8);
        PUSHSET(M, SP, S);
        break;
      }
      case LDCM: {
        // The characters follow the length byte; the item is their address.
        const int N = FETCHBYTE();
        if (PC + N > CODEEND) FAULT(AT, "LDCM runs past the end of the code");
        VM_PUSH(PC);
        PC += N;
        break;
      }

      VM_FRAMEGROUP(LDA, VM_PUSH(F - FETCHBYTE()))
      VM_FRAMEGROUP(LDAW, VM_PUSH(F - FETCHWORD()))
      VM_FRAMEGROUP(LODB, VM_PUSH(M[F - FETCHBYTE()]))
      VM_FRAMEGROUP(LODW, VM_PUSH(WORDAT(M, F - FETCHBYTE())))
      VM_FRAMEGROUP(STOB, VM_HAVE(2); M[F - FETCHBYTE()] = M[SP]; SP += 2)
      VM_FRAMEGROUP(STOW, VM_HAVE(2); PUTWORD(M, F - FETCHBYTE(), WORDAT(M, SP)); SP += 2)

      VM_LOADINDIRECT(INDB, 1, M[A])
      VM_LOADINDIRECT(INDW, 2, WORDAT(M, A))
      case INDP: {
        VM_HAVE(2);
        const int A = ADDRESSAT(M, SP);
        VM_CHECKREAD(A, 8);
        VM_NEED(6);
        SP -= 6;
        std::memmove(M + SP, M + A, 8);
        break;
      }
      VM_STOREINDIRECT(STIB, 1, M[A] = M[SP])
      VM_STOREINDIRECT(STIW, 2, PUTWORD(M, A, WORDAT(M, SP)))
      case STIP: {
        VM_HAVE(10);
        const int A = ADDRESSAT(M, SP + 8);
        VM_CHECKWRITE(A, 8);
        std::memmove(M + A, M + SP, 8);
        SP += 10;
        break;
      }
      case MOV: {
        VM_HAVE(4);
        const int N = FETCHWORD();
        const int SOURCE = ADDRESSAT(M, SP), TARGET = ADDRESSAT(M, SP + 2);
        VM_CHECKREAD(SOURCE, N);
        VM_CHECKWRITE(TARGET, N);
        std::memmove(M + TARGET, M + SOURCE, static_cast<std::size_t>(N));
        SP += 4;
        break;
      }
      case MOVF:
        MOVEFILLED(PC, SP, FLOOR, HT, AT);
        break;

      VM_COMPARE(LEQ, L <= R)
      VM_COMPARE(LES, L < R)
      VM_COMPARE(EQU, L == R)
      VM_COMPAREBLOCKS(LEQM, C <= 0)
      VM_COMPAREBLOCKS(LESM, C < 0)
      VM_COMPAREBLOCKS(EQUM, C == 0)
      VM_COMPARESETS(LEQP, (L & ~R) == 0)
      VM_COMPARESETS(GEQP, (R & ~L) == 0)
      VM_COMPARESETS(EQUP, L == R)

      VM_ARITH(ADI, L + R)
      VM_ARITH(SBI, L - R)
      VM_ARITH(MPI, L * R)
      VM_ARITH(AND, L & R)
      VM_ARITH(IOR, L | R)
      VM_DIVIDE(DVI, L / R, "division by zero")
      VM_DIVIDE(MOD, L % R, "mod by zero")
      VM_UNARY(NGI, -V)
      VM_UNARY(DEC, V - FETCHWORD())
      VM_UNARY(INC, V + FETCHWORD())
      VM_UNARY(DEC1, V - 1)
      VM_UNARY(INC1, V + 1)
      case NOT:
        VM_HAVE(2);
        M[SP] ^= 1;
        break;
      case FRB:
        // The result of a 1-byte function: only its low byte is the value.
        VM_HAVE(2);
        M[SP + 1] = 0;
        break;

      VM_SETARITH(DIF, L & ~R)
      VM_SETARITH(INT, L & R)
      VM_SETARITH(UNI, L | R)
      case INN: {
        VM_HAVE(10);
        const std::uint64_t S = SETAT(M, SP);
        const int E = WORDAT(M, SP + 8);
        SP += 8;
        PUTWORD(M, SP, E >= 0 && E <= SETMAXELEMENT && (S >> E & 1) != 0);
        break;
      }
      case SGS: {
        // The element becomes the set of it.
        VM_HAVE(2);
        const int E = WORDAT(M, SP);
        if (E < 0 || E > SETMAXELEMENT) FAULT(AT, "set element " + std::to_string(E) + " outside 0..63");
        VM_NEED(6);
        SP += 2;
        PUSHSET(M, SP, std::uint64_t{1} << E);
        break;
      }

      case FJP: {
        VM_HAVE(2);
        const int V = POPWORD(M, SP);
        const int TARGET = FETCHWORD();
        if ((V & 1) == 0) VM_JUMP(TARGET);
        break;
      }
      case UJP:
        VM_JUMP(FETCHWORD());
        break;
      case XJP:
        CASEJUMP(PC, SP, FLOOR, AT);
        break;
      case FOR:
        FORSTEP(PC, SP, FLOOR, HT, AT);
        break;

      case MST: VM_OUTERLEVELS(MST):
        MARK(PC, SP, LEVEL, LIMIT, AT, OP - MST, false);
        break;
      case MSTF: VM_OUTERLEVELS(MSTF):
        MARK(PC, SP, LEVEL, LIMIT, AT, OP - MSTF, true);
        break;
      case CUP:
        CALL(PC, SP, B, FLOOR, LEVEL, AT, false);
        break;
      case CUPS:
        CALL(PC, SP, B, FLOOR, LEVEL, AT, true);
        break;
      case CXP:
        FAULT(AT, "call of external routine " + std::to_string(FETCHWORD()) + ", which does not exist here");
      case ENT:
        ENTER(PC, SP, FLOOR, B, LIMIT, AT);
        break;
      case RET:
        if (CALLDEPTH == 0) {
          VM_SAVE();
          return ENDRETURN;
        }
        PC = RETURNADDRESS(CALLS[static_cast<std::size_t>(CALLDEPTH - 1)]);
        RETURN(SP, B, FLOOR, LEVEL);
        break;

      case CSP: {
        const int NUMBER = FETCHBYTE();
        VM_SAVE();
        const bool HALTED = STANDARDPROC(NUMBER, AT);
        SP = REG.SP;
        HT = HEAPTOP;
        LIMIT = STACKLIMIT(HT);
        if (HALTED) {
          VM_SAVE();
          return ENDHALT;
        }
        break;
      }
      case SFIL: {
        VM_HAVE(2);
        const int NUMBER = POPWORD(M, SP);
        if (NUMBER < 1 || NUMBER >= NRFILES) FAULT(AT, "there is no file number " + std::to_string(NUMBER));
        // eof, eoln and status select their file inside the items of a read
        // or write statement, which must go on with its own file.
        if (M[PC] == CSP && (M[PC + 1] == EOFT || M[PC + 1] == EOL || M[PC + 1] == STA)) RESUMEFILE = CURRENTFILE;
        SELECTFILE(NUMBER);
        break;
      }

      default:
        if (AT >= CODEEND) FAULT(AT, "execution ran past the end of the code");
        FAULT(AT, "unknown opcode " + HEX4(OP).substr(2));
    }
    if constexpr (MODE == ONESTEP) {
      VM_SAVE();
      return ENDSTEP;
    }
  }

overflow:
  VM_SAVE();
  OVERFLOWFAULT(AT);
underflow:
  VM_SAVE();
  UNDERFLOWFAULT(AT);
badjump:
  JUMPFAULT(AT);
badlevel:
  LEVELFAULT(AT);
}

#undef FETCHBYTE
#undef FETCHWORD
#undef FETCHSIGNEDWORD
#undef VM_HELPER
#undef VM_SAVE
#undef VM_NEED
#undef VM_HAVE
#undef VM_PUSH
#undef VM_JUMP
#undef VM_CHECKREAD
#undef VM_CHECKWRITE
#undef VM_OUTERLEVELS
#undef VM_FRAMEGROUP
#undef VM_ARITH
#undef VM_COMPARE
#undef VM_DIVIDE
#undef VM_UNARY
#undef VM_COMPAREBLOCKS
#undef VM_COMPARESETS
#undef VM_SETARITH
#undef VM_LOADINDIRECT
#undef VM_STOREINDIRECT

}  // namespace

ENDING EXECUTEPROGRAM(bool WATCH) { return WATCH ? EXECUTE<WATCHRUN>() : EXECUTE<PLAINRUN>(); }
ENDING EXECUTESTEP() { return EXECUTE<ONESTEP>(); }
