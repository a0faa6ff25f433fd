// The instruction loop: one switch over the opcode byte, the registers in
// locals, every item on the stack in memory. Each instruction checks what an
// object file could get wrong: items it takes must lie in the current frame's
// evaluation stack (FLOOR), items it adds must leave STACKRESERVE bytes above
// the heap (LIMIT), addresses taken from the stack must pass READABLE or
// WRITABLE, jumps must land in the code. Frame displacements need no check:
// every live frame lies above SP, and the reserve keeps BASE - 255 above the
// heap.
#include "machine/execute.h"

#include <cstring>

#include "machine/files.h"
#include "machine/observe.h"
#include "machine/state.h"
#include "machine/stdprocs.h"

namespace {

// The case labels of a packed group for level differences 1..12; 13..15 are
// not instructions and go to the unknown opcodes.
#define OUTERLEVELS(GROUP)                                                                                     \
  case GROUP + 1: case GROUP + 2: case GROUP + 3: case GROUP + 4: case GROUP + 5: case GROUP + 6:            \
  case GROUP + 7: case GROUP + 8: case GROUP + 9: case GROUP + 10: case GROUP + 11: case GROUP + 12

// Mirrors a byte, bit 0 changing places with bit 7: 0x01 becomes 0x80 and 0x06 becomes 0x60. LDCP
// needs it for set constants.
std::uint8_t REVERSEDBITS(std::uint8_t B) {
  std::uint8_t R = 0;
  for (int I = 0; I < 8; ++I)
    if (B & (1 << I)) R |= static_cast<std::uint8_t>(0x80 >> I);
  return R;
}

// Runs from the state in REG until the outermost RET or a standard procedure that halts;
// everything else that stops the loop goes through a fault routine. WATCH is a template parameter,
// so the plain loop carries no test for it.
template <bool WATCH>
ENDING EXECUTE() {
  std::uint8_t* const M = MEM.data();
  int* const D = LEVELBASE.data();
  // From here on the locals are the truth and REG is stale until the next SAVE. Code outside the
  // loop that reads REG must be called after one.
  int PC = REG.PC, SP = REG.SP, B = REG.BASE, FLOOR = REG.FLOOR, LEVEL = REG.LEVEL;
  long long BUDGET = REG.BUDGET;
  int HT = HEAPTOP;
  // Derived from HT, so both must be refreshed together whenever the heap may have moved, as CSP
  // does.
  int LIMIT = HT + STACKRESERVE;
  const int CODELIMIT = CODEEND;
  const int CODEBYTES = CODESIZE;
  // Address of the instruction being executed. Faults report AT, since PC may already have moved
  // on.
  int AT = PC;

// Stores the registers for everything outside the loop that looks at them.
#define SAVE() (REG = REGISTERS{PC, SP, B, FLOOR, LEVEL, BUDGET})
// The stack grows downward, so adding items lowers SP toward LIMIT. The test comes before SP
// changes, which leaves SP intact for the fault report.
#define NEED(N) \
  if (SP - (N) < LIMIT) goto overflow
// FLOOR is the address just above the frame's first item. SP + N equal to FLOOR is allowed and
// takes the last item; anything more would reach into locals or parameters.
#define HAVE(N) \
  if (SP + (N) > FLOOR) goto underflow
// V is evaluated after SP has moved, so an argument that mentions SP would read the wrong slot.
#define PUSH(V)  \
  do {           \
    NEED(2);     \
    SP -= 2;     \
    PUTWORD(M, SP, (V)); \
  } while (0)
// Operands are offsets within the code, hence the added CODEBASE. The do-while form makes it one
// statement, which the if-else in FJP and XJP relies on.
#define JUMP(TARGET)                           \
  do {                                         \
    const int T_ = (TARGET);                   \
    if (T_ >= CODEBYTES) goto badjump;         \
    PC = CODEBASE + T_;                        \
  } while (0)
// The frame LD static levels out from the current one, into BASE_.
#define OUTER(LD)                                    \
  const int LD_ = (LD);                              \
  if (LD_ >= LEVEL) goto badlevel;                   \
  const int BASE_ = D[LEVEL - LD_]
// HT and SP come from the locals because REG may be out of date here. The instructions call it
// before they move SP.
#define CHECKREAD(A, N) \
  if (!READABLE((A), (N), HT, SP)) ACCESSFAULT(AT, (A), false)
#define CHECKWRITE(A, N) \
  if (!WRITABLE((A), (N), HT, SP)) ACCESSFAULT(AT, (A), true)

  for (;;) {
    AT = PC;
    // A budget of 3 lets three instructions run and stops the fourth before it is fetched.
    if (--BUDGET < 0) {
      SAVE();
      FAULT(AT, "step limit reached");
    }
    const int OP = M[PC];
    // Counted before execution, so an instruction that faults is included.
    OPCOUNTS[OP] += 1;
    // WATCHSTEP is given only the address, so the other registers have to be in REG by then.
    if constexpr (WATCH) {
      SAVE();
      WATCHSTEP(AT);
    }
    switch (OP) {
      // The opcode byte itself is pushed, which ties these constants to the place of the group in
      // the opcode numbering.
      case LDCS + 0: case LDCS + 1: case LDCS + 2: case LDCS + 3: case LDCS + 4: case LDCS + 5:
      case LDCS + 6: case LDCS + 7: case LDCS + 8: case LDCS + 9: case LDCS + 10: case LDCS + 11:
      case LDCS + 12: case LDCS + 13: case LDCS + 14: case LDCS + 15:
        PUSH(OP);
        PC += 1;
        break;

      // Variables lie below the frame's base, so displacements are subtracted. The one-byte
      // operand reaches 255 bytes; LDAW takes a two-byte operand for larger frames.
      case LDA:
        PUSH(B - M[PC + 1]);
        PC += 2;
        break;
      // The offset within the group is the static level difference. At LEVEL 3, LDA + 1 takes its
      // base from D[2].
      OUTERLEVELS(LDA): {
        OUTER(OP - LDA);
        PUSH(BASE_ - M[PC + 1]);
        PC += 2;
        break;
      }
      case LDAW:
        PUSH(B - OPERANDAT(M, PC + 1));
        PC += 3;
        break;
      OUTERLEVELS(LDAW): {
        OUTER(OP - LDAW);
        PUSH(BASE_ - OPERANDAT(M, PC + 1));
        PC += 3;
        break;
      }

// The mark of a call: ld gives the callee's level; a function's mark also
// holds the room of its result, 0 until the function assigns it.
#define MARK(GROUP, FUNCTION)                                                                          \
  case GROUP:                                                                                          \
  OUTERLEVELS(GROUP): {                                                                                \
    const int LD = OP - GROUP;                                                                         \
    const int CALLEE = LEVEL - LD + 1;                                                                 \
    if (LD >= LEVEL) goto badlevel;                                                                    \
    if (CALLEE >= DISPLAYSIZE) FAULT(AT, "routines nested deeper than 15 levels");                     \
    if (FUNCTION && M[PC + 1] != 1 && M[PC + 1] != 2)                                                  \
      FAULT(AT, "function result of " + std::to_string(M[PC + 1]) + " bytes");                          \
    NEED(MARKSIZE + RESULTROOM);                                                                       \
    if (MARKCOUNT == MAXCALLS) FAULT(AT, "too many calls pending");                                    \
    if (FUNCTION) {                                                                                    \
      SP -= RESULTROOM;                                                                                \
      PUTWORD(M, SP, 0);                                                                               \
    }                                                                                                  \
    SP -= MARKSIZE;                                                                                    \
    MARKS[MARKCOUNT++] = {SP, CALLEE};                                                                 \
    PC += FUNCTION ? 2 : 1;                                                                            \
    break;                                                                                             \
  }
      // At LEVEL 2, a difference of 0 marks a call to level 3, a routine nested in the current
      // one, and 1 marks a call to level 2. As the difference must stay below LEVEL, no callee
      // gets a level under 2. Room for a result is demanded for MST too, though only MSTF uses it.
      // The entry in MARKS stays pending until a CUP or CUPS takes it.
      MARK(MST, false)
      MARK(MSTF, true)
      case LODB:
        // One byte is read but a whole word is pushed, since every simple item takes two bytes on
        // the stack.
        PUSH(M[B - M[PC + 1]]);
        PC += 2;
        break;
      OUTERLEVELS(LODB): {
        OUTER(OP - LODB);
        PUSH(M[BASE_ - M[PC + 1]]);
        PC += 2;
        break;
      }
      case LODW:
        PUSH(WORDAT(M, B - M[PC + 1]));
        PC += 2;
        break;
      OUTERLEVELS(LODW): {
        OUTER(OP - LODW);
        PUSH(WORDAT(M, BASE_ - M[PC + 1]));
        PC += 2;
        break;
      }
      case STOB:
        HAVE(2);
        // Only the low byte, which lies at SP, is stored, so the variable's neighbour in the frame
        // stays untouched.
        M[B - M[PC + 1]] = M[SP];
        SP += 2;
        PC += 2;
        break;
      OUTERLEVELS(STOB): {
        OUTER(OP - STOB);
        HAVE(2);
        M[BASE_ - M[PC + 1]] = M[SP];
        SP += 2;
        PC += 2;
        break;
      }
      case STOW:
        HAVE(2);
        // Stores both bytes of the item, whereas STOB drops the upper one.
        PUTWORD(M, B - M[PC + 1], WORDAT(M, SP));
        SP += 2;
        PC += 2;
        break;
      OUTERLEVELS(STOW): {
        OUTER(OP - STOW);
        HAVE(2);
        PUTWORD(M, BASE_ - M[PC + 1], WORDAT(M, SP));
        SP += 2;
        PC += 2;
        break;
      }

// Each opcode has a body of its own, so that the switch is one jump table.
#define BINARY(OPCODE, RESULT)                   \
  case OPCODE: {                                \
    HAVE(4);                                    \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2); \
    SP += 2;                                    \
    PUTWORD(M, SP, RESULT);                     \
    PC += 1;                                    \
    break;                                      \
  }
      // R is the top item and L the one pushed before it. The result replaces L, so two items
      // become one: with 3 pushed and then 5, LES leaves 1.
      BINARY(LEQ, L <= R)
      BINARY(LES, L < R)
      BINARY(EQU, L == R)
// Strings order by their character codes, unsigned, first difference first.
#define BLOCKCOMPARE(OPCODE, TEST)                                                        \
  case OPCODE: {                                                                          \
    HAVE(4);                                                                              \
    const int N = OPERANDAT(M, PC + 1);                                                   \
    const int R = ADDRESSAT(M, SP), L = ADDRESSAT(M, SP + 2);                             \
    CHECKREAD(L, N);                                                                      \
    CHECKREAD(R, N);                                                                      \
    const int C = N == 0 ? 0 : std::memcmp(M + L, M + R, static_cast<std::size_t>(N));   \
    SP += 2;                                                                              \
    PUTWORD(M, SP, TEST);                                                                 \
    PC += 3;                                                                              \
    break;                                                                                \
  }
      BLOCKCOMPARE(LEQM, C <= 0)
      BLOCKCOMPARE(LESM, C < 0)
      BLOCKCOMPARE(EQUM, C == 0)
#define SETCOMPARE(OPCODE, TEST)                                  \
  case OPCODE: {                                                  \
    HAVE(16);                                                     \
    const std::uint64_t R = SETAT(M, SP), L = SETAT(M, SP + 8);   \
    SP += 14;                                                     \
    PUTWORD(M, SP, TEST);                                         \
    PC += 1;                                                      \
    break;                                                        \
  }
      SETCOMPARE(LEQP, (L & ~R) == 0)
      SETCOMPARE(GEQP, (R & ~L) == 0)
      SETCOMPARE(EQUP, L == R)

      case FOR: {
        // Items, top first: mode, limit, the next value, the variable's
        // address. After the last iteration the mode gets bit 3, so a limit
        // at the end of the variable's range needs no value beyond it.
        HAVE(8);
        // Bit 0 set means a two-byte variable, bit 2 counts down and bit 3 marks the loop as
        // finished. A mode of 5 thus counts a two-byte variable down.
        const int MODE = WORDAT(M, SP);
        // 13 is the sum of bits 0, 2 and 3; any other bit set is refused.
        if ((MODE & ~13) != 0) FAULT(AT, "FOR with mode " + std::to_string(MODE));
        const int LIMITVALUE = WORDAT(M, SP + 2), NEXT = WORDAT(M, SP + 4);
        const bool DOWN = (MODE & 4) != 0;
        // With mode 1, limit 3 and next value 1, the rounds store 1, 2 and 3. The third turns the
        // mode into 9, and the next arrival here leaves the loop. If the first value is already
        // beyond the limit, the body never runs.
        if ((MODE & 8) == 0 && (DOWN ? NEXT >= LIMITVALUE : NEXT <= LIMITVALUE)) {
          const int A = ADDRESSAT(M, SP + 6);
          const int SIZE = (MODE & 1) + 1;
          // Address and size are taken from the stack anew in each round, so the check is repeated
          // too.
          CHECKWRITE(A, SIZE);
          // Written byte by byte, low byte first, so that a one-byte variable does not spill into
          // the byte after it.
          M[A] = static_cast<std::uint8_t>(NEXT);
          if (SIZE == 2) M[A + 1] = static_cast<std::uint8_t>(NEXT >> 8);
          // The next value is left alone in the last round: stepping past the limit might not fit
          // a word, and bit 3 ends the loop anyway.
          if (NEXT == LIMITVALUE)
            PUTWORD(M, SP, MODE | 8);
          else
            PUTWORD(M, SP + 4, DOWN ? NEXT - 1 : NEXT + 1);
          // Goes to the loop body, whose end has to come back to this instruction for the next
          // round.
          JUMP(OPERANDAT(M, PC + 1));
        } else {
          // All four items are dropped only here, so they lie beneath whatever the body pushes.
          SP += 8;
          PC += 3;
        }
        break;
      }

      // The value takes the slot of its address, so no stack room has to be checked.
      case INDB: {
        HAVE(2);
        const int A = ADDRESSAT(M, SP);
        CHECKREAD(A, 1);
        PUTWORD(M, SP, M[A]);
        PC += 1;
        break;
      }
      case INDW: {
        HAVE(2);
        const int A = ADDRESSAT(M, SP);
        CHECKREAD(A, 2);
        PUTWORD(M, SP, WORDAT(M, A));
        PC += 1;
        break;
      }
      // An eight-byte item replaces a two-byte address, hence the six extra bytes. A is fetched
      // before SP moves, as its slot is overwritten by the copy.
      case INDP: {
        HAVE(2);
        const int A = ADDRESSAT(M, SP);
        CHECKREAD(A, 8);
        NEED(6);
        SP -= 6;
        // memmove keeps the value right should source and destination overlap.
        std::memmove(M + SP, M + A, 8);
        PC += 1;
        break;
      }
      // The value is on top and the address was pushed before it. Only the low byte is stored.
      case STIB: {
        HAVE(4);
        const int A = ADDRESSAT(M, SP + 2);
        CHECKWRITE(A, 1);
        M[A] = M[SP];
        SP += 4;
        PC += 1;
        break;
      }
      case STIW: {
        HAVE(4);
        const int A = ADDRESSAT(M, SP + 2);
        CHECKWRITE(A, 2);
        PUTWORD(M, A, WORDAT(M, SP));
        SP += 4;
        PC += 1;
        break;
      }
      // The eight-byte value lies on top, so its address is found at SP + 8 and ten bytes are
      // dropped.
      case STIP: {
        HAVE(10);
        const int A = ADDRESSAT(M, SP + 8);
        CHECKWRITE(A, 8);
        std::memmove(M + A, M + SP, 8);
        SP += 10;
        PC += 1;
        break;
      }

      case LDCI:
        PUSH(OPERANDAT(M, PC + 1));
        PC += 3;
        break;
      // The operand holds the magnitude of a negative constant; an operand of 5 pushes -5.
      case LDCN:
        PUSH(-OPERANDAT(M, PC + 1));
        PC += 3;
        break;

      case RET: {
        // With no call on record this is the main program's own return, which ends the run.
        if (CALLDEPTH == 0) {
          SAVE();
          return ENDRETURN;
        }
        const CALLRECORD& C = CALLS[--CALLDEPTH];
        // B is the address just above the mark, so this drops locals, parameters and mark at once.
        // MSTF put the result word exactly there.
        SP = B;  // a function's result is the top item now
        // Must precede the change of LEVEL, since it restores the display entry at the callee's
        // level. After a recursive call this makes the entry point to the caller's frame again.
        D[LEVEL] = C.SAVED;
        B = C.BASE;
        FLOOR = C.FLOOR;
        LEVEL = C.LEVEL;
        // Also discards marks the callee left pending.
        MARKCOUNT = C.MARKS;
        MARKBASE = C.MARKBASE;
        // A routine called among the items of a read or write statement may select another file;
        // this gives the statement its own back.
        CURRENTFILE = C.SELECTION;
        PC = C.RETURNPC;
        break;
      }

      // Computed in int from two word items, then put back as one word. With 7 pushed and then 3,
      // SBI leaves 4.
      BINARY(ADI, L + R)
      BINARY(SBI, L - R)
      BINARY(MPI, L * R)
      BINARY(AND, L & R)
      BINARY(IOR, L | R)
// Both truncate toward zero, the remainder taking the dividend's sign.
#define DIVIDE(OPCODE, RESULT, WHAT)            \
  case OPCODE: {                                \
    HAVE(4);                                    \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2); \
    if (R == 0) FAULT(AT, WHAT);                \
    SP += 2;                                    \
    PUTWORD(M, SP, RESULT);                     \
    PC += 1;                                    \
    break;                                      \
  }
      DIVIDE(DVI, L / R, "division by zero")
      DIVIDE(MOD, L % R, "mod by zero")
      case NGI:
        HAVE(2);
        PUTWORD(M, SP, -WORDAT(M, SP));
        PC += 1;
        break;
      case NOT:
        HAVE(2);
        // Flips bit 0 alone, the same bit that FJP tests.
        M[SP] ^= 1;
        PC += 1;
        break;

// The result takes the place of L, the deeper set, so 16 bytes of operands become 8.
#define SETOPERATION(OPCODE, RESULT)                              \
  case OPCODE: {                                                  \
    HAVE(16);                                                     \
    const std::uint64_t R = SETAT(M, SP), L = SETAT(M, SP + 8);   \
    SP += 8;                                                      \
    PUTSET(M, SP, RESULT);                                        \
    PC += 1;                                                      \
    break;                                                        \
  }
      // Order matters for the difference: the top set is taken out of the one below. With L =
      // 0b110 and R = 0b100 it leaves 0b010.
      SETOPERATION(DIF, L & ~R)
      SETOPERATION(INT, L & R)
      SETOPERATION(UNI, L | R)
      case INN: {
        // The set is on top and the element's number below it, eight bytes plus two.
        HAVE(10);
        const std::uint64_t S = SETAT(M, SP);
        const int E = WORDAT(M, SP + 8);
        SP += 8;
        // The range test has to come first, as shifting a 64-bit value by a negative count or by
        // 64 or more is undefined. An element out of range is simply not a member, whereas SGS
        // faults on it.
        PUTWORD(M, SP, E >= 0 && E <= SETMAXELEMENT && (S >> E & 1) != 0);
        PC += 1;
        break;
      }
      case SGS: {
        HAVE(2);
        const int E = WORDAT(M, SP);
        // Guards the shift below, which is defined only for counts 0..63.
        if (E < 0 || E > SETMAXELEMENT) FAULT(AT, "set element " + std::to_string(E) + " outside 0..63");
        // The two-byte element grows into an eight-byte set, so six bytes are missing.
        NEED(6);
        SP -= 6;
        PUTSET(M, SP, std::uint64_t{1} << E);
        PC += 1;
        break;
      }
      case LDCE:
        NEED(8);
        SP -= 8;
        std::memset(M + SP, 0, 8);
        PC += 1;
        break;
      case LDCP:
        // Checks the room for all eight bytes once, before the first is written.
        NEED(8);
        SP -= 8;
        // The code holds the bits of each byte in the opposite order to the stack: 0x80 there
        // becomes 0x01 here. The bytes themselves keep their order.
        for (int K = 0; K < 8; ++K) M[SP + K] = REVERSEDBITS(M[PC + 1 + K]);
        PC += 9;
        break;

      case FJP: {
        HAVE(2);
        // Fetched before the pop. Only bit 0 counts, so an item of 2 is false and makes the jump.
        const int V = M[SP];
        SP += 2;
        if ((V & 1) == 0)
          JUMP(OPERANDAT(M, PC + 1));
        else
          PC += 3;
        break;
      }
      case UJP:
        JUMP(OPERANDAT(M, PC + 1));
        break;
      // Changes the top item in place by the operand. DEC1 and INC1 are the one-byte forms for a
      // step of 1.
      case DEC:
        HAVE(2);
        PUTWORD(M, SP, WORDAT(M, SP) - OPERANDAT(M, PC + 1));
        PC += 3;
        break;
      case INC:
        HAVE(2);
        PUTWORD(M, SP, WORDAT(M, SP) + OPERANDAT(M, PC + 1));
        PC += 3;
        break;
      case DEC1:
        HAVE(2);
        PUTWORD(M, SP, WORDAT(M, SP) - 1);
        PC += 1;
        break;
      case INC1:
        HAVE(2);
        PUTWORD(M, SP, WORDAT(M, SP) + 1);
        PC += 1;
        break;

      case ENT: {
        // Below the base come the mark, the parameters and then the locals, and the operand covers
        // the last two together. With 4 bytes of parameters pushed, an operand of 10 lowers SP by
        // 6 more, while an operand of 2 faults.
        const int BOTTOM = B - MARKSIZE - OPERANDAT(M, PC + 1);
        if (BOTTOM > SP) FAULT(AT, "ENT leaves no room for the " + std::to_string(B - MARKSIZE - SP) + " bytes of parameters");
        // BOTTOM is already the new SP, so it is compared with LIMIT directly instead of through
        // NEED.
        if (BOTTOM < LIMIT) goto overflow;
        // Moving FLOOR along starts the evaluation stack empty, so that HAVE keeps locals from
        // being popped as items.
        SP = FLOOR = BOTTOM;
        PC += 3;
        break;
      }

      case XJP: {
        HAVE(2);
        const int SELECTOR = WORDAT(M, SP);
        SP += 2;
        // The bounds may be negative, hence the cast to a signed word; the otherwise part is a
        // code offset and is left as it is.
        const int MIN = static_cast<std::int16_t>(OPERANDAT(M, PC + 1));
        const int MAX = static_cast<std::int16_t>(OPERANDAT(M, PC + 3));
        const int OTHERWISE = OPERANDAT(M, PC + 5);
        const int TABLE = PC + 7;
        if (MAX < MIN) FAULT(AT, "XJP with max below min");
        // One word for each value from min to max: labels 2..4 take 6 bytes, so the code goes on
        // at PC + 13.
        const int AFTER = TABLE + 2 * (MAX - MIN + 1);
        // Tested before the lookup, so no entry is read from beyond the code.
        if (AFTER > CODELIMIT) FAULT(AT, "XJP table runs past the end of the code");
        // An entry of 0 marks a value without a label, and a selector outside the range is treated
        // alike. With min 2, selector 3 reads the word at TABLE + 2.
        const int ENTRY = SELECTOR >= MIN && SELECTOR <= MAX ? OPERANDAT(M, TABLE + 2 * (SELECTOR - MIN)) : 0;
        // Since 0 means none, offset 0 of the code cannot be the target of a case.
        if (ENTRY != 0)
          JUMP(ENTRY);
        else if (OTHERWISE != 0)
          JUMP(OTHERWISE);
        else
          PC = AFTER;  // no label and no otherwise part: the case statement does nothing
        break;
      }

      // The source address is on top, the target below it. Both ranges are checked before a byte
      // is moved, so a fault leaves the target unchanged.
      case MOV: {
        HAVE(4);
        const int N = OPERANDAT(M, PC + 1);
        const int SOURCE = ADDRESSAT(M, SP), TARGET = ADDRESSAT(M, SP + 2);
        CHECKREAD(SOURCE, N);
        CHECKWRITE(TARGET, N);
        std::memmove(M + TARGET, M + SOURCE, static_cast<std::size_t>(N));
        SP += 4;
        PC += 3;
        break;
      }
      // Copies N bytes and pads with FILL blanks. With N = 3 and FILL = 5 the text fills TARGET to
      // TARGET + 2 and the blanks the next five bytes.
      case MOVF: {
        HAVE(4);
        const int N = OPERANDAT(M, PC + 1), FILL = OPERANDAT(M, PC + 3);
        const int TOP = ADDRESSAT(M, SP), TARGET = ADDRESSAT(M, SP + 2);
        // Covers text and padding in one check, so nothing is written unless all of it fits.
        CHECKWRITE(TARGET, N + FILL);
        if (N == 1 && TOP < CODEBASE) {
          // No address lies below CODEBASE, so the item is the character itself.
          M[TARGET] = static_cast<std::uint8_t>(TOP);
        } else {
          CHECKREAD(TOP, N);
          std::memmove(M + TARGET, M + TOP, static_cast<std::size_t>(N));
        }
        std::memset(M + TARGET + N, ' ', static_cast<std::size_t>(FILL));
        SP += 4;
        PC += 5;
        break;
      }

      // The text stands in the code right behind its length byte. Its address is pushed and PC
      // skips over it, so the characters are not executed.
      case LDCM: {
        const int N = M[PC + 1];
        if (PC + 2 + N > CODELIMIT) FAULT(AT, "LDCM runs past the end of the code");
        PUSH(PC + 2);
        PC += 2 + N;
        break;
      }

      case CSP: {
        // STANDARDPROC takes its arguments through REG and can move SP and the heap. That is why
        // SP, HT and LIMIT are reloaded after it; the other registers keep their local values.
        SAVE();
        const bool HALTED = STANDARDPROC(M[PC + 1], AT);
        SP = REG.SP;
        HT = HEAPTOP;
        LIMIT = HT + STACKRESERVE;
        PC += 2;
        // Saved again with PC beyond the instruction, as the SAVE above still held its start.
        if (HALTED) {
          SAVE();
          return ENDHALT;
        }
        break;
      }

// A call: the newest pending mark of this frame gives the callee's base and
// level. CUPS has the argument byte count on top, which lets a call find its
// mark past a call made among its arguments; the pending marks know it already.
#define CALLROUTINE(OPCODE, COUNTED)                                                                    \
  case OPCODE: {                                                                                       \
    if (COUNTED) {                                                                                     \
      HAVE(2);                                                                                         \
      const int COUNT = WORDAT(M, SP);                                                                 \
      SP += 2;                                                                                         \
      if (MARKCOUNT > MARKBASE && COUNT != MARKS[MARKCOUNT - 1].TOP - SP)                              \
        FAULT(AT, "CUPS with " + std::to_string(COUNT) + " argument bytes, but " +                     \
                      std::to_string(MARKS[MARKCOUNT - 1].TOP - SP) + " pushed");                      \
    }                                                                                                  \
    const int NUMBER = M[PC + 1];                                                                      \
    if (MARKCOUNT == MARKBASE) FAULT(AT, "call of routine " + std::to_string(NUMBER) + " without a mark"); \
    const int ENTRY = ENTRIES[NUMBER];                                                                 \
    if (ENTRY < 0) FAULT(AT, "call of routine " + std::to_string(NUMBER) + ", which has no entry");    \
    const MARKRECORD K = MARKS[--MARKCOUNT];                                                           \
    if (SP > K.TOP) goto underflow;                                                                    \
    if (CALLDEPTH == MAXCALLS) FAULT(AT, "calls nested too deep");                                     \
    CALLS[CALLDEPTH++] = {PC + 2, B, FLOOR, LEVEL, D[K.LEVEL], MARKCOUNT, MARKBASE, CURRENTFILE};      \
    LEVEL = K.LEVEL;                                                                                   \
    B = K.TOP + MARKSIZE;                                                                              \
    D[LEVEL] = B;                                                                                      \
    FLOOR = SP;                                                                                        \
    MARKBASE = MARKCOUNT;                                                                              \
    PC = ENTRY;                                                                                        \
    break;                                                                                             \
  }
      // The call record is made before LEVEL, B, FLOOR and the display entry change, because RET
      // needs their old values. An SP above the mark's TOP means the mark itself was popped.
      // Setting MARKBASE to MARKCOUNT hides the caller's pending marks from the callee. FLOOR
      // becomes SP, so the callee has no items to take, not even its parameters, until it pushes
      // some.
      CALLROUTINE(CUP, false)
      CALLROUTINE(CUPS, true)
      case CXP:
        FAULT(AT, "call of external routine " + std::to_string(OPERANDAT(M, PC + 1)) + ", which does not exist here");
      case FRB:
        // The result of a 1-byte function: only its low byte is the value.
        HAVE(2);
        // The item's high byte lies at SP + 1; clearing it makes the whole word equal the value.
        M[SP + 1] = 0;
        PC += 1;
        break;
      case SFIL: {
        HAVE(2);
        const int NUMBER = WORDAT(M, SP);
        // Usable numbers run from 1 to NRFILES - 1.
        if (NUMBER < 1 || NUMBER >= NRFILES) FAULT(AT, "there is no file number " + std::to_string(NUMBER));
        // eof, eoln and status select their file inside the items of a read
        // or write statement, which must go on with its own file.
        if (M[PC + 1] == CSP && (M[PC + 2] == EOFT || M[PC + 2] == EOL || M[PC + 2] == STA)) RESUMEFILE = CURRENTFILE;
        // Must follow the test above, which saves the old selection in RESUMEFILE.
        CURRENTFILE = NUMBER;
        SP += 2;
        PC += 1;
        break;
      }

      default:
        // Tells code that lacks an ending from a bad byte inside it, which would otherwise give
        // the same message.
        if (AT >= CODELIMIT) FAULT(AT, "execution ran past the end of the code");
        FAULT(AT, "unknown opcode " + HEX4(OP).substr(2));
    }
  }

// Shared exits for the checks in the macros. The registers are saved first, so the report can show
// SP as it was when the check failed.
overflow:
  SAVE();
  OVERFLOWFAULT(AT);
underflow:
  SAVE();
  UNDERFLOWFAULT(AT);
badjump:
  FAULT(AT, "jump outside the code");
badlevel:
  // The low four bits of a packed opcode are its level difference, read again from AT because the
  // label is outside the scope of LD_.
  FAULT(AT, "level difference " + std::to_string(M[AT] & 0x0F) + " reaches beyond the main program");

#undef SAVE
#undef NEED
#undef HAVE
#undef PUSH
#undef JUMP
#undef OUTER
#undef CHECKREAD
#undef CHECKWRITE
}

#undef OUTERLEVELS
#undef BINARY
#undef BLOCKCOMPARE
#undef SETCOMPARE
#undef DIVIDE
#undef SETOPERATION
#undef MARK
#undef CALLROUTINE

}  // namespace

// Chooses the loop once per run; the choice cannot change while the program executes.
ENDING EXECUTEPROGRAM(bool WATCH) { return WATCH ? EXECUTE<true>() : EXECUTE<false>(); }
