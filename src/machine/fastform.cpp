// The fast form of the code: made once per run from the loaded bytes, with
// the operands as native integers, jump targets as the operations they land
// on, and the frequent sequences fused into one operation. Every code
// address is decoded (a jump may land inside an instruction, and from there
// the bytes read as another one); the form is the operations met walking the
// code from its start, one after another, so the loop moves on without
// reading where the next one lies. The code cannot change while it runs (no
// store reaches it), so the form stays true to the bytes.
//
// What is proven once here is not checked again: jump targets in the code,
// routine numbers with an entry, MSTF's result size. Everything else is
// checked as the plain loop checks it, and whenever a check fails, or the
// instruction is a rare one, the operation's first instruction runs in the
// plain loop (EXECUTESTEP), which gives the error, its message and its
// address exactly as a plain run does. A fused operation checks all its
// parts before it changes anything, and writes the same bytes below the
// stack top as its parts would: a later mark or frame can read them.
//
// Counting: the code between control transfers runs straight, so the loop
// counts only entries, at each jump, call, return and branch; the step
// budget is spent by the straight run at each entry. When a run ends, the
// entries are walked to give OPCOUNTS per opcode as the plain loop counts
// them. An entry whose straight run the budget cannot pay goes on in the
// plain loop, which stops at the exact instruction. A run nobody asks the
// counts of counts nothing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#include "machine/execute.h"
#include "machine/files.h"
#include "machine/loader.h"
#include "machine/state.h"
#include "machine/stdprocs.h"

namespace {

// The operations of the fast form, as an X-macro: the single instructions
// first, then the fused sequences.
#define VM_FASTOPS(X)                                                                                                  \
  X(SLOW) X(SLOWEND) X(LDC) X(LDCE) X(LDA0) X(LDAX) X(LODB0) X(LODBX) X(LODW0) X(LODWX) X(STOB0) X(STOBX)              \
  X(STOW0) X(STOWX) X(INDB) X(INDW) X(STIB) X(STIW) X(MOVE) X(LEQI) X(LESI) X(EQUI) X(ADD) X(SUB) X(MUL)               \
  X(ANDW) X(IORW) X(DIV) X(REM) X(NEG) X(ADDK) X(NOTB) X(FRES) X(SDIF) X(SINT) X(SUNI) X(SINN) X(SGSE)                 \
  X(FJMP) X(UJMP) X(FORS) X(MARK) X(CALL) X(ENTR) X(RETN) X(CSPR) X(INDS) X(STIS)                                      \
  X(FRAMESET) X(SETINCLUDE) X(VARSUM) X(ADDSTORE) X(LDCREMSTORE) X(VARLDC) X(VARVAR) X(VARADD) X(MOVEVAR) X(LOADFIELD) \
  X(SETVAR) X(BUMPVAR) X(MOVEVARJ) X(SETVARJ) X(BUMPVARJ) X(VARPLUSK) X(VARMINUSK) X(BYTEEQK) X(BYTEEQKOR)             \
  X(FIELDTOVAR) X(VARLESTJP) X(VARLEQTJP) X(VAREQUTJP) X(VARLESFJP) X(VARLEQFJP) X(VAREQUFJP) X(WIDEINDW)              \
  X(ELEMADDR) X(ELEMLOADB) X(ELEMSTOREKB) X(ELEMSTOREKW) X(SUMSTORE) X(ELEMSCALED) X(ELEMLOAD) X(LDCADD)               \
  X(LDCSUB) X(LDCMUL) X(LDCDIV) X(LDCREM) X(STOREKB) X(STOREKW) X(LESFJP) X(LEQFJP) X(EQUFJP) X(LESTJP)                \
  X(LEQTJP) X(EQUTJP) X(LDCLESFJP) X(LDCLEQFJP) X(LDCEQUFJP) X(LDCLESTJP) X(LDCLEQTJP) X(LDCEQUTJP)                    \
  X(SUMSTOREJ) X(ELEMLOADBFJP) X(ELEMLOADBK) X(BYTEEQKORFJP) X(VARINSETFJP) X(CALLNONE) X(CALLCONST)                   \
  X(CALLVAR) X(CALLVARPLUSK) X(CALLVARMINUSK) X(FCALLNONE) X(FCALLCONST) X(FCALLVAR) X(FCALLVARPLUSK)                  \
  X(FCALLVARMINUSK) X(VARTIMESK) X(VARDIVK) X(VARREMK) X(SUMREMSTORE) X(ADDSTORERET) X(MOVEVARRET)

#define VM_ENUM(NAME) F_##NAME,
enum FASTOP : std::uint8_t { VM_FASTOPS(VM_ENUM) NFASTOPS };
#undef VM_ENUM

// One slot, 32 bytes on a host of 64-bit pointers (28 where they are 32).
// H is the code of its operation, threaded in when the loop starts. A, B
// are the first instruction's operands (B a level difference; in a fused
// operation whose first part does not use it, the scale of an element's
// index, the value stored, or the target of a UJP that ends the sequence),
// C, D the fused parts'. BLEN is the first instruction's length, LEN the
// operation's; in FORM, where only LEN is asked for, RESUME takes BLEN's
// place: the next operation's index plus one, the RESUMEAT of a call made
// here. RUN is the number of instructions from here to the end of the
// straight run (a transfer, or an instruction that always stops the run).
// AT is the slot's code address. A constant (LDC) is kept as the word
// reads signed.
struct SLOT {
  const void* H;
  std::uint8_t OP, BASEOP;
  std::uint16_t LEN;
  union {
    std::uint16_t BLEN;    // in SLOTS
    std::uint16_t RESUME;  // in FORM
  };
  std::int16_t B;
  std::uint16_t RUN, AT;
  std::int32_t A, C, D;
};
static_assert(sizeof(SLOT) == 24 + sizeof(void*) && sizeof(SLOT) <= 32);
static_assert(MEMSIZE <= 65536, "code addresses and runs fit a slot's 16-bit fields");
static_assert(MEMSIZE - CODEBASE + 1 <= 65535, "an operation's index plus two fits RESUME");

// The slots of every code address (a jump may land inside an instruction),
// from which the form is chosen: the operations met walking the code from
// its start, each one after the other, so that the loop moves on to the
// next without reading where it lies. A jump, call or return lands on the
// operation that starts at its target (FORMAT); a target where none starts
// is run in the plain loop until one does.
std::vector<SLOT> SLOTS;
std::vector<SLOT> FORM;
std::vector<int> FORMAT;             // each code address's operation in FORM, or -1
std::vector<int> TARGETSBEFORE;      // jump, call and return targets below each address
std::vector<long long> ENTRYCOUNTS;  // entries made at each code address
std::vector<long long> FORMCOUNTS;   // entries made at each operation of FORM
int NSLOTS;

bool ENDSRUN(int BASEOP) {
  return BASEOP == F_SLOWEND || BASEOP == F_FJMP || BASEOP == F_UJMP || BASEOP == F_FORS || BASEOP == F_CALL ||
         BASEOP == F_RETN;
}

// The single instruction at code address I, from the bytes as loaded.
SLOT DECODEAT(int I) {
  const std::uint8_t* const M = MEM.data() + CODEBASE;
  SLOT S{};
  const int OP = M[I];
  const INSTRUCTION* const INS = DECODE(static_cast<std::uint8_t>(OP));
  S.BASEOP = F_SLOW;
  S.BLEN = 1;
  if (INS == nullptr) {
    S.BASEOP = F_SLOWEND;  // an unused byte: the run stops on it
    S.OP = S.BASEOP;
    S.LEN = S.BLEN;
    return S;
  }
  if (INS->LENGTH > 0) S.BLEN = static_cast<std::uint16_t>(INS->LENGTH);
  const int LOW = OP & 0x0F;
  const int BYTE = M[I + 1];
  const int WORD = M[I + 1] << 8 | M[I + 2];
  auto JUMPS = [&](int T, FASTOP F) {
    if (T < CODESIZE) {
      S.BASEOP = F;
      S.A = T;
    } else {
      S.BASEOP = F_SLOWEND;  // the plain loop faults when the jump is taken
    }
  };
  switch (INS->OP) {
    case LDCS: S.BASEOP = F_LDC; S.A = LOW; break;
    case LDCI: S.BASEOP = F_LDC; S.A = static_cast<std::int16_t>(WORD); break;
    case LDCN: S.BASEOP = F_LDC; S.A = static_cast<std::int16_t>(-WORD & 0xFFFF); break;
    case LDCE: S.BASEOP = F_LDCE; break;
    case LDCM: S.BLEN = static_cast<std::uint16_t>(2 + BYTE); break;
    case LDA: S.BASEOP = LOW ? F_LDAX : F_LDA0; S.A = BYTE; S.B = static_cast<std::int16_t>(LOW); break;
    case LDAW: S.BASEOP = LOW ? F_LDAX : F_LDA0; S.A = WORD; S.B = static_cast<std::int16_t>(LOW); break;
    case LODB: S.BASEOP = LOW ? F_LODBX : F_LODB0; S.A = BYTE; S.B = static_cast<std::int16_t>(LOW); break;
    case LODW: S.BASEOP = LOW ? F_LODWX : F_LODW0; S.A = BYTE; S.B = static_cast<std::int16_t>(LOW); break;
    case STOB: S.BASEOP = LOW ? F_STOBX : F_STOB0; S.A = BYTE; S.B = static_cast<std::int16_t>(LOW); break;
    case STOW: S.BASEOP = LOW ? F_STOWX : F_STOW0; S.A = BYTE; S.B = static_cast<std::int16_t>(LOW); break;
    case INDB: S.BASEOP = F_INDB; break;
    case INDP: S.BASEOP = F_INDS; break;
    case STIP: S.BASEOP = F_STIS; break;
    case INDW: S.BASEOP = F_INDW; break;
    case STIB: S.BASEOP = F_STIB; break;
    case STIW: S.BASEOP = F_STIW; break;
    case MOV: S.BASEOP = F_MOVE; S.A = WORD; break;
    case LEQ: S.BASEOP = F_LEQI; break;
    case LES: S.BASEOP = F_LESI; break;
    case EQU: S.BASEOP = F_EQUI; break;
    case ADI: S.BASEOP = F_ADD; break;
    case SBI: S.BASEOP = F_SUB; break;
    case MPI: S.BASEOP = F_MUL; break;
    case AND: S.BASEOP = F_ANDW; break;
    case IOR: S.BASEOP = F_IORW; break;
    case DVI: S.BASEOP = F_DIV; break;
    case MOD: S.BASEOP = F_REM; break;
    case NGI: S.BASEOP = F_NEG; break;
    case DEC: S.BASEOP = F_ADDK; S.A = -WORD; break;
    case INC: S.BASEOP = F_ADDK; S.A = WORD; break;
    case DEC1: S.BASEOP = F_ADDK; S.A = -1; break;
    case INC1: S.BASEOP = F_ADDK; S.A = 1; break;
    case NOT: S.BASEOP = F_NOTB; break;
    case FRB: S.BASEOP = F_FRES; break;
    case DIF: S.BASEOP = F_SDIF; break;
    case INT: S.BASEOP = F_SINT; break;
    case UNI: S.BASEOP = F_SUNI; break;
    case INN: S.BASEOP = F_SINN; break;
    case SGS: S.BASEOP = F_SGSE; break;
    case FJP: JUMPS(WORD, F_FJMP); break;
    case UJP: JUMPS(WORD, F_UJMP); break;
    case FOR: JUMPS(WORD, F_FORS); break;
    case XJP: case CUPS: case CXP: S.BASEOP = F_SLOWEND; break;
    case MST: S.BASEOP = F_MARK; S.A = LOW; S.B = 0; break;
    case MSTF:
      if (BYTE == 1 || BYTE == 2) {
        S.BASEOP = F_MARK;
        S.A = LOW;
        S.B = static_cast<std::int16_t>(BYTE);
      }
      break;
    case CUP:
      if (ENTRIES[static_cast<std::size_t>(BYTE)] >= 0) {
        S.BASEOP = F_CALL;
        S.A = ENTRIES[static_cast<std::size_t>(BYTE)] - CODEBASE;
      } else {
        S.BASEOP = F_SLOWEND;
      }
      break;
    case ENT: S.BASEOP = F_ENTR; S.A = WORD; break;
    case RET: S.BASEOP = F_RETN; break;
    case CSP: S.BASEOP = F_CSPR; S.A = BYTE; break;
    default: break;  // the rest run in the plain loop: LDCP, INDP, STIP, MOVF, block and set comparisons, SFIL
  }
  S.OP = S.BASEOP;
  S.LEN = S.BLEN;
  return S;
}

// The fused sequences, chosen over the base slots: each part is the base of
// the slot where it starts, and only a sequence's last part may transfer. A
// word of the current frame is loaded by LODW, or by LDA or LDAW and INDW.
class FUSER {
 public:
  explicit FUSER(int I) : I_(I) {}
  // The base operation at the next part, or F_SLOWEND past the slots.
  int AT(int PART) const { return PART < NSLOTS ? SLOTS[static_cast<std::size_t>(PART)].BASEOP : static_cast<int>(F_SLOWEND); }
  const SLOT& OF(int PART) const { return SLOTS[static_cast<std::size_t>(PART)]; }
  int AFTER(int PART) const { return PART + OF(PART).BLEN; }
  // Whether a frame word load starts at PART: its displacement, the part after it.
  bool FRAMEWORD(int PART, int& DISPLACEMENT, int& NEXT) const {
    if (AT(PART) == F_LODW0) {
      DISPLACEMENT = OF(PART).A;
      NEXT = AFTER(PART);
      return true;
    }
    if (AT(PART) == F_LDA0 && AT(AFTER(PART)) == F_INDW) {
      DISPLACEMENT = OF(PART).A;
      NEXT = AFTER(AFTER(PART));
      return true;
    }
    return false;
  }
  // A sequence may not run over a target: its parts past the first would
  // have no operation of their own to land on. The slot then stays single.
  void SET(FASTOP F, int END, int C = 0, int D = 0) const {
    SLOT& S = SLOTS[static_cast<std::size_t>(I_)];
    const int LAST = std::min(END, NSLOTS);
    if (LAST > I_ + 1 && TARGETSBEFORE[static_cast<std::size_t>(LAST)] > TARGETSBEFORE[static_cast<std::size_t>(I_ + 1)]) {
      const std::uint16_t RUN = S.RUN;
      S = DECODEAT(I_);
      S.RUN = RUN;
      return;
    }
    S.OP = F;
    S.LEN = static_cast<std::uint16_t>(END - I_);
    S.C = C;
    S.D = D;
  }
  // A store into the frame, and the UJP after it when there is one: its
  // target goes in B, which the first part (a frame word) does not use.
  void THEN(FASTOP PLAIN, FASTOP JUMPING, int END, int C = 0, int D = 0) const {
    if (AT(END) != F_UJMP) return SET(PLAIN, END, C, D);
    SET(JUMPING, END, C, D);
    SLOT& S = SLOTS[static_cast<std::size_t>(I_)];
    if (S.OP == JUMPING) S.B = static_cast<std::int16_t>(OF(END).A);
  }
  bool COMPARISON(int PART) const { return AT(PART) == F_LESI || AT(PART) == F_LEQI || AT(PART) == F_EQUI; }
  // The three comparisons in the order LES, LEQ, EQU.
  static int WHICH(int BASEOP) { return BASEOP == F_LESI ? 0 : BASEOP == F_LEQI ? 1 : 2; }

 private:
  int I_;
};

void FUSE(int I) {
  const FUSER F(I);
  const SLOT& S = F.OF(I);
  const int P1 = F.AFTER(I);
  if (P1 >= NSLOTS) return;
  int DISP = 0, NEXT = 0;
  if (F.FRAMEWORD(I, DISP, NEXT)) {
    // A frame word, then what is done with it.
    const int N1 = F.AT(NEXT);
    if (N1 == F_LDC && NEXT < NSLOTS) {
      const int K = F.OF(NEXT).A, P2 = F.AFTER(NEXT);
      if (F.AT(P2) == F_ADD && F.AT(F.AFTER(P2)) == F_STOW0)
        return F.THEN(F_SETVAR, F_SETVARJ, F.AFTER(F.AFTER(P2)), K, F.OF(F.AFTER(P2)).A);
      if (F.COMPARISON(P2) && F.AT(F.AFTER(P2)) == F_FJMP) {
        const FASTOP OPS[] = {F_VARLESFJP, F_VARLEQFJP, F_VAREQUFJP};
        return F.SET(OPS[FUSER::WHICH(F.AT(P2))], F.AFTER(F.AFTER(P2)), K, F.OF(F.AFTER(P2)).A);
      }
      const int P3 = F.AFTER(P2);
      if (F.COMPARISON(P2) && F.AT(P3) == F_NOTB && F.AT(F.AFTER(P3)) == F_FJMP) {
        const FASTOP OPS[] = {F_VARLESTJP, F_VARLEQTJP, F_VAREQUTJP};
        return F.SET(OPS[FUSER::WHICH(F.AT(P2))], F.AFTER(F.AFTER(P3)), K, F.OF(F.AFTER(P3)).A);
      }
      if (F.AT(P2) == F_ADD) return F.SET(F_VARPLUSK, P3, K);
      if (F.AT(P2) == F_SUB) return F.SET(F_VARMINUSK, P3, K);
      if (F.AT(P2) == F_MUL) return F.SET(F_VARTIMESK, P3, K);
      if (F.AT(P2) == F_DIV && K != 0) return F.SET(F_VARDIVK, P3, K);
      if (F.AT(P2) == F_REM && K != 0) return F.SET(F_VARREMK, P3, K);
      return F.SET(F_VARLDC, P2, K);
    }
    if (N1 == F_ADDK && NEXT < NSLOTS) {
      const int K = F.OF(NEXT).A, P2 = F.AFTER(NEXT);
      if (F.AT(P2) == F_STOW0) return F.THEN(F_BUMPVAR, F_BUMPVARJ, F.AFTER(P2), K, F.OF(P2).A);
      if (F.AT(P2) == F_INDW && F.AT(F.AFTER(P2)) == F_STOW0)
        return F.SET(F_FIELDTOVAR, F.AFTER(F.AFTER(P2)), K, F.OF(F.AFTER(P2)).A);
      if (F.AT(P2) == F_INDW) return F.SET(F_LOADFIELD, F.AFTER(P2), K);
    }
    if (N1 == F_INDW) return F.SET(F_LOADFIELD, F.AFTER(NEXT), 0);
    if (N1 == F_ADD) return F.SET(F_VARADD, F.AFTER(NEXT));
    if (N1 == F_STOW0) return F.THEN(F_MOVEVAR, F_MOVEVARJ, F.AFTER(NEXT), F.OF(NEXT).A);
    // i in s, then FJP: a frame word, a frame set (LDA, INDP), INN.
    if (N1 == F_LDA0 && F.AT(F.AFTER(NEXT)) == F_INDS && F.AT(F.AFTER(F.AFTER(NEXT))) == F_SINN) {
      const int P3 = F.AFTER(F.AFTER(F.AFTER(NEXT)));
      if (F.AT(P3) == F_FJMP) return F.SET(F_VARINSETFJP, F.AFTER(P3), F.OF(NEXT).A, F.OF(P3).A);
    }
    int DISP2 = 0, NEXT2 = 0;
    if (F.FRAMEWORD(NEXT, DISP2, NEXT2)) {
      // x := (y + z) mod k, the accumulation the programs do most: the
      // store's displacement goes in B.
      const int K = F.AFTER(NEXT2), R = F.AFTER(K), STORE = F.AFTER(R);
      if (F.AT(NEXT2) == F_ADD && F.AT(K) == F_LDC && F.OF(K).A != 0 && F.AT(R) == F_REM && F.AT(STORE) == F_STOW0) {
        SLOTS[static_cast<std::size_t>(I)].B = static_cast<std::int16_t>(F.OF(STORE).A);
        return F.SET(F_SUMREMSTORE, F.AFTER(STORE), DISP2, F.OF(K).A);
      }
      if (F.AT(NEXT2) == F_ADD) return F.SET(F_VARSUM, F.AFTER(NEXT2), DISP2);
      return F.SET(F_VARVAR, NEXT2, DISP2);
    }
    if (S.BASEOP == F_LDA0) return F.SET(F_WIDEINDW, NEXT);
    return;
  }
  switch (S.BASEOP) {
    case F_LODB0:
      // A byte of the frame against a constant, perhaps or-ed into the top.
      if (F.AT(P1) == F_LDC && F.AT(F.AFTER(P1)) == F_EQUI) {
        const int END = F.AFTER(F.AFTER(P1));
        if (F.AT(END) == F_IORW && F.AT(F.AFTER(END)) == F_FJMP)
          return F.SET(F_BYTEEQKORFJP, F.AFTER(F.AFTER(END)), F.OF(P1).A, F.OF(F.AFTER(END)).A);
        if (F.AT(END) == F_IORW) return F.SET(F_BYTEEQKOR, F.AFTER(END), F.OF(P1).A);
        return F.SET(F_BYTEEQK, END, F.OF(P1).A);
      }
      break;
    case F_ADD:
      if (F.AT(P1) == F_STOW0) return F.SET(F_ADDSTORE, F.AFTER(P1), F.OF(P1).A);
      break;
    case F_LDA0:
      if (F.AT(P1) == F_INDS) return F.SET(F_FRAMESET, F.AFTER(P1));
      // s := t + [x]: LDA s, LDA t, INDP, a frame word x, SGS, UNI, STIP.
      if (F.AT(P1) == F_LDA0 && F.AT(F.AFTER(P1)) == F_INDS && F.FRAMEWORD(F.AFTER(F.AFTER(P1)), DISP, NEXT) &&
          F.AT(NEXT) == F_SGSE && F.AT(F.AFTER(NEXT)) == F_SUNI && F.AT(F.AFTER(F.AFTER(NEXT))) == F_STIS)
        return F.SET(F_SETINCLUDE, F.AFTER(F.AFTER(F.AFTER(NEXT))), F.OF(P1).A, DISP);
      // An element's address: the array's, plus an index from the frame
      // moved by constants (LDC k ADI, INC, DEC), scaled (LDC m, MPI) and
      // added (LDAW a, LDAW i, INDW, DEC1, LDCS 2, MPI, ADI), then perhaps
      // loaded. Unscaled, only INC and DEC may move it: they push nothing.
      if (F.FRAMEWORD(P1, DISP, NEXT)) {
        // A variable of the frame becomes the sum of two others.
        int DISP2 = 0, NEXT2 = 0;
        if (F.FRAMEWORD(NEXT, DISP2, NEXT2) && F.AT(NEXT2) == F_ADD && F.AT(F.AFTER(NEXT2)) == F_STIW)
          return F.THEN(F_SUMSTORE, F_SUMSTOREJ, F.AFTER(F.AFTER(NEXT2)), DISP, DISP2);
        int K = 0, AT = NEXT, LASTK = 0;
        bool PUSHED = false;
        for (;;) {
          if (F.AT(AT) == F_ADDK) {
            K += F.OF(AT).A;
            AT = F.AFTER(AT);
          } else if (F.AT(AT) == F_LDC && F.AT(F.AFTER(AT)) == F_ADD) {
            K += F.OF(AT).A;
            LASTK = F.OF(AT).A;
            AT = F.AFTER(F.AFTER(AT));
            PUSHED = true;
          } else {
            break;
          }
        }
        K = static_cast<std::int16_t>(K & 0xFFFF);
        if (F.AT(AT) == F_ADD && !PUSHED) {
          const int END = F.AFTER(AT);
          if (F.AT(END) == F_INDB && F.AT(F.AFTER(END)) == F_FJMP) {
            SLOTS[static_cast<std::size_t>(I)].B = static_cast<std::int16_t>(F.OF(F.AFTER(END)).A);  // the target
            return F.SET(F_ELEMLOADBFJP, F.AFTER(F.AFTER(END)), DISP, K);
          }
          if (F.AT(END) == F_INDB) return F.SET(F_ELEMLOADB, F.AFTER(END), DISP, K);
          const int STORE = F.AFTER(END);
          if (F.AT(END) == F_LDC && (F.AT(STORE) == F_STIB || F.AT(STORE) == F_STIW)) {
            SLOTS[static_cast<std::size_t>(I)].B = static_cast<std::int16_t>(F.OF(END).A);  // the value
            return F.SET(F.AT(STORE) == F_STIB ? F_ELEMSTOREKB : F_ELEMSTOREKW, F.AFTER(STORE), DISP, K);
          }
          return F.SET(F_ELEMADDR, END, DISP, K);
        }
        // Moved by LDC k and ADI, the last k stays below the index.
        if (F.AT(AT) == F_ADD && PUSHED && F.AT(F.AFTER(AT)) == F_INDB) {
          SLOTS[static_cast<std::size_t>(I)].B = static_cast<std::int16_t>(LASTK);
          return F.SET(F_ELEMLOADBK, F.AFTER(F.AFTER(AT)), DISP, K);
        }
        if (F.AT(AT) == F_LDC && F.AT(F.AFTER(AT)) == F_MUL && F.AT(F.AFTER(F.AFTER(AT))) == F_ADD) {
          const int END = F.AFTER(F.AFTER(F.AFTER(AT)));
          SLOTS[static_cast<std::size_t>(I)].B = static_cast<std::int16_t>(F.OF(AT).A);  // the scale
          if (F.AT(END) == F_INDW) return F.SET(F_ELEMLOAD, F.AFTER(END), DISP, K);
          return F.SET(F_ELEMSCALED, END, DISP, K);
        }
      }
      break;
    case F_LDC: {
      const int N1 = F.AT(P1);
      if (N1 == F_ADD) return F.SET(F_LDCADD, F.AFTER(P1));
      if (N1 == F_SUB) return F.SET(F_LDCSUB, F.AFTER(P1));
      if (N1 == F_MUL) return F.SET(F_LDCMUL, F.AFTER(P1));
      if (N1 == F_DIV) return F.SET(F_LDCDIV, F.AFTER(P1));
      if (N1 == F_REM && F.AT(F.AFTER(P1)) == F_STOW0)
        return F.SET(F_LDCREMSTORE, F.AFTER(F.AFTER(P1)), F.OF(F.AFTER(P1)).A);
      if (N1 == F_REM) return F.SET(F_LDCREM, F.AFTER(P1));
      if (N1 == F_STIB) return F.SET(F_STOREKB, F.AFTER(P1));
      if (N1 == F_STIW) return F.SET(F_STOREKW, F.AFTER(P1));
      if (F.COMPARISON(P1)) {
        const int P2 = F.AFTER(P1);
        if (F.AT(P2) == F_FJMP) {
          const FASTOP OPS[] = {F_LDCLESFJP, F_LDCLEQFJP, F_LDCEQUFJP};
          return F.SET(OPS[FUSER::WHICH(N1)], F.AFTER(P2), F.OF(P2).A);
        }
        if (F.AT(P2) == F_NOTB && F.AT(F.AFTER(P2)) == F_FJMP) {
          const FASTOP OPS[] = {F_LDCLESTJP, F_LDCLEQTJP, F_LDCEQUTJP};
          return F.SET(OPS[FUSER::WHICH(N1)], F.AFTER(F.AFTER(P2)), F.OF(F.AFTER(P2)).A);
        }
      }
      break;
    }
    case F_MARK: {
      // A call with no argument or one word argument: a constant, a frame
      // word, or a frame word plus or minus a constant; a function's (MSTF)
      // the FCALL of each. A becomes the callee's slot, B the level
      // difference.
      auto CALLING = [&](FASTOP OP, int CUPAT, int C, int D) {
        if (F.AT(CUPAT) != F_CALL) return false;
        SLOT& T = SLOTS[static_cast<std::size_t>(I)];
        if (T.B != 0) OP = static_cast<FASTOP>(OP - F_CALLNONE + F_FCALLNONE);
        T.B = static_cast<std::int16_t>(T.A);
        T.A = F.OF(CUPAT).A;
        F.SET(OP, F.AFTER(CUPAT), C, D);
        return true;
      };
      if (CALLING(F_CALLNONE, P1, 0, 0)) return;
      if (F.AT(P1) == F_LDC && CALLING(F_CALLCONST, F.AFTER(P1), F.OF(P1).A, 0)) return;
      if (F.FRAMEWORD(P1, DISP, NEXT)) {
        if (CALLING(F_CALLVAR, NEXT, DISP, 0)) return;
        const int P2 = F.AFTER(NEXT);
        if (F.AT(NEXT) == F_LDC && F.AT(P2) == F_ADD && CALLING(F_CALLVARPLUSK, F.AFTER(P2), DISP, F.OF(NEXT).A)) return;
        if (F.AT(NEXT) == F_LDC && F.AT(P2) == F_SUB && CALLING(F_CALLVARMINUSK, F.AFTER(P2), DISP, F.OF(NEXT).A)) return;
      }
      break;
    }
    case F_LESI: case F_LEQI: case F_EQUI:
      if (F.AT(P1) == F_FJMP) {
        const FASTOP OPS[] = {F_LESFJP, F_LEQFJP, F_EQUFJP};
        return F.SET(OPS[FUSER::WHICH(S.BASEOP)], F.AFTER(P1), F.OF(P1).A);
      }
      if (F.AT(P1) == F_NOTB && F.AT(F.AFTER(P1)) == F_FJMP) {
        const FASTOP OPS[] = {F_LESTJP, F_LEQTJP, F_EQUTJP};
        return F.SET(OPS[FUSER::WHICH(S.BASEOP)], F.AFTER(F.AFTER(P1)), F.OF(F.AFTER(P1)).A);
      }
      break;
    default:
      break;
  }
}

// The operation of the form that starts at code address T, or -1.
int FORMINDEX(int T) { return T >= 0 && T < NSLOTS ? FORMAT[static_cast<std::size_t>(T)] : -1; }

// An operation's target, a code address, made the operation of the form
// that starts there; false when none does, and the operation then runs in
// the plain loop.
bool RETARGET(SLOT& S) {
  auto TO = [](auto& FIELD, bool WORD) {
    const int K = FORMINDEX(WORD ? static_cast<std::uint16_t>(FIELD) : static_cast<int>(FIELD));
    if (K < 0) return false;
    FIELD = static_cast<std::remove_reference_t<decltype(FIELD)>>(K);
    return true;
  };
  switch (S.OP) {
    case F_FJMP: case F_UJMP: case F_FORS: case F_CALL:
    case F_CALLNONE: case F_CALLCONST: case F_CALLVAR: case F_CALLVARPLUSK: case F_CALLVARMINUSK:
    case F_FCALLNONE: case F_FCALLCONST: case F_FCALLVAR: case F_FCALLVARPLUSK: case F_FCALLVARMINUSK:
      return TO(S.A, false);
    case F_LESFJP: case F_LEQFJP: case F_EQUFJP: case F_LESTJP: case F_LEQTJP: case F_EQUTJP:
    case F_LDCLESFJP: case F_LDCLEQFJP: case F_LDCEQUFJP: case F_LDCLESTJP: case F_LDCLEQTJP: case F_LDCEQUTJP:
      return TO(S.C, false);
    case F_VARLESFJP: case F_VARLEQFJP: case F_VAREQUFJP: case F_VARLESTJP: case F_VARLEQTJP: case F_VAREQUTJP:
    case F_BYTEEQKORFJP: case F_VARINSETFJP:
      return TO(S.D, false);
    case F_ELEMLOADBFJP: case F_SUMSTOREJ: case F_MOVEVARJ: case F_SETVARJ: case F_BUMPVARJ:
      return TO(S.B, true);
    default:
      return true;
  }
}

void MAKEFORM() {
  NSLOTS = CODESIZE + CODEPAD;
  SLOTS.assign(static_cast<std::size_t>(NSLOTS), SLOT{});
  ENTRYCOUNTS.assign(static_cast<std::size_t>(NSLOTS), 0);
  for (int I = 0; I < NSLOTS; ++I) SLOTS[static_cast<std::size_t>(I)] = DECODEAT(I);
  for (int I = NSLOTS - 1; I >= 0; --I) {
    SLOT& S = SLOTS[static_cast<std::size_t>(I)];
    const int NEXT = I + S.BLEN;
    S.RUN = ENDSRUN(S.BASEOP) || NEXT >= NSLOTS ? 1 : 1 + SLOTS[static_cast<std::size_t>(NEXT)].RUN;
  }
  // The targets: where any jump, call or return may land, read from the
  // slot of every address, and every routine's entry.
  std::vector<char> TARGET(static_cast<std::size_t>(NSLOTS), 0);
  for (int I = 0; I < NSLOTS; ++I) {
    const SLOT& S = SLOTS[static_cast<std::size_t>(I)];
    const bool TRANSFERS = S.BASEOP == F_FJMP || S.BASEOP == F_UJMP || S.BASEOP == F_FORS || S.BASEOP == F_CALL;
    if (TRANSFERS && S.A >= 0 && S.A < NSLOTS) TARGET[static_cast<std::size_t>(S.A)] = 1;
    if (S.BASEOP == F_CALL && I + S.BLEN < NSLOTS) TARGET[static_cast<std::size_t>(I + S.BLEN)] = 1;
  }
  for (const int E : ENTRIES)
    if (E >= CODEBASE && E - CODEBASE < NSLOTS) TARGET[static_cast<std::size_t>(E - CODEBASE)] = 1;
  TARGETSBEFORE.assign(static_cast<std::size_t>(NSLOTS) + 1, 0);
  for (int I = 0; I < NSLOTS; ++I)
    TARGETSBEFORE[static_cast<std::size_t>(I) + 1] = TARGETSBEFORE[static_cast<std::size_t>(I)] + TARGET[static_cast<std::size_t>(I)];
  for (int I = 0; I < NSLOTS; ++I) FUSE(I);

  // The form: the operations from the code's start, each after the last.
  FORM.clear();
  FORMAT.assign(static_cast<std::size_t>(NSLOTS), -1);
  for (int I = 0; I < NSLOTS; I += SLOTS[static_cast<std::size_t>(I)].LEN) {
    FORMAT[static_cast<std::size_t>(I)] = static_cast<int>(FORM.size());
    FORM.push_back(SLOTS[static_cast<std::size_t>(I)]);
    FORM.back().AT = static_cast<std::uint16_t>(I);
    FORM.back().RESUME = static_cast<std::uint16_t>(FORM.size() + 1);
  }
  for (SLOT& S : FORM)
    if (!RETARGET(S)) S.OP = F_SLOW;
  // A function's last store, then its return: the return runs at once.
  for (std::size_t K = 0; K + 1 < FORM.size(); ++K) {
    SLOT& S = FORM[K];
    if (S.OP == F_ADDSTORE && FORM[K + 1].OP == F_RETN) S.OP = F_ADDSTORERET;
    if (S.OP == F_MOVEVARJ && FORM[static_cast<std::uint16_t>(S.B)].OP == F_RETN) S.OP = F_MOVEVARRET;
  }
  FORMCOUNTS.assign(FORM.size(), 0);
}

// OPCOUNTS from the entries: each entry ran its straight run; the last one,
// when the run ended inside it at slot ENDED, ran only up to there.
void COUNTENTRIES(int LAST, int ENDED) {
  const std::uint8_t* const CODE = MEM.data() + CODEBASE;
  for (std::size_t K = 0; K < FORM.size(); ++K) ENTRYCOUNTS[FORM[K].AT] += FORMCOUNTS[K];
  for (int I = 0; I < NSLOTS; ++I) {
    const long long N = ENTRYCOUNTS[static_cast<std::size_t>(I)];
    if (N == 0) continue;
    for (int J = I, K = SLOTS[static_cast<std::size_t>(I)].RUN; K > 0; --K) {
      OPCOUNTS[CODE[J]] += N;
      J += SLOTS[static_cast<std::size_t>(J)].BLEN;
    }
  }
  if (LAST < 0 || ENDED < 0 || ENDED >= NSLOTS) return;
  const SLOT& E = SLOTS[static_cast<std::size_t>(ENDED)];
  for (int J = ENDED + E.BLEN, K = E.RUN - 1; K > 0; --K) {
    OPCOUNTS[CODE[J]] -= 1;
    J += SLOTS[static_cast<std::size_t>(J)].BLEN;
  }
}

// The loop keeps its registers and addresses as wide as a host pointer, so
// that indexing the memory by them needs no widening.
using VMREG = std::ptrdiff_t;

// Where the fast loop stopped: the entry it ran in (-1 once the plain loop
// took over) and the slot of the instruction that ended the run.
int LASTENTRY;
int ENDSLOT;

// The threaded loop wants every operation to end in a jump of its own; GCC
// would merge them back into one shared jump.
#if defined(__GNUC__) && !defined(__clang__)
#define VM_LOOPATTRIBUTES __attribute__((optimize("no-gcse", "no-crossjumping", "no-tree-slp-vectorize")))
#else
#define VM_LOOPATTRIBUTES
#endif

// The loop's registers, call depth and marks as the plain loop and the
// standard procedures see them, with PC the address of slot S, or of the
// instruction after it; and the loop's own again once they have run.
#define VM_SAVEAT(PCVALUE)                                                                                   \
  (REG = REGISTERS{(PCVALUE), static_cast<int>(SP), static_cast<int>(B), static_cast<int>(FLOOR),            \
                   static_cast<int>(LEVEL), BUDGET},                                                         \
   CALLDEPTH = DEPTH, MARKCOUNT = PENDING, MARKBASE = PENDINGBASE)
#define VM_RELOAD()                                                                                         \
  (SP = REG.SP, B = REG.BASE, FLOOR = REG.FLOOR, LEVEL = REG.LEVEL, DEPTH = CALLDEPTH, PENDING = MARKCOUNT, \
   PENDINGBASE = MARKBASE, LIMIT = STACKLIMIT(HEAPTOP))
#define VM_ADDRESS() (CODEBASE + static_cast<int>(S->AT))

// Threaded code where the compiler takes labels as values (GCC, clang):
// each operation jumps to the next through its slot's H, which spreads the
// jumps over as many places as there are operations. A switch elsewhere, or
// with KORVALEN_SWITCHDISPATCH.
#if defined(__GNUC__) && !defined(KORVALEN_SWITCHDISPATCH)
#define VM_THREADED 1
#else
#define VM_THREADED 0
#endif
#if VM_THREADED
#define VM_OP(NAME) L_##NAME:
#define VM_DISPATCH() goto* S->H
#else
#define VM_OP(NAME) case F_##NAME:
#define VM_DISPATCH() goto dispatch
#endif
// The next operation in line; an entry at slot T, and one at the next
// operation in line (the fall-through of a jump, which starts a straight
// run of its own).
#define VM_NEXT()   \
  do {              \
    S += 1;         \
    VM_DISPATCH();  \
  } while (0)
#define VM_ENTER(T)  \
  do {               \
    S = SL + (T);    \
    VM_ENTRY();      \
    VM_DISPATCH();   \
  } while (0)
#define VM_ENTERNEXT() \
  do {                 \
    S += 1;            \
    VM_ENTRY();        \
    VM_DISPATCH();     \
  } while (0)
// The entry made at S: kept, paid for by the budget and counted.
#define VM_ENTRY() \
  do {             \
    VM_LAST();     \
    VM_SPEND();    \
    VM_COUNT();    \
  } while (0)
// The entry just made, at S, kept for the counts: an uncounted run has none.
#define VM_LAST()                                                \
  do {                                                           \
    if constexpr (COUNTED) LAST = static_cast<int>(S - SL);      \
  } while (0)
// An entry at LAST, counted when the run's counts are wanted.
#define VM_COUNT()                         \
  do {                                     \
    if constexpr (COUNTED) CT[LAST] += 1;  \
  } while (0)
// The budget pays the straight run entered at S; a run without a step limit
// has nothing to spend.
#define VM_SPEND()                                  \
  do {                                              \
    if constexpr (LIMITED) {                        \
      if ((BUDGET -= S->RUN) < 0) goto exhausted;   \
    }                                               \
  } while (0)
// READABLE and WRITABLE (state.h) on the loop's registers, the stack
// tested first: most addresses a program computes lie in its frames.
#define VM_READABLE(A, N, HT, SPNOW) \
  (((A) >= (SPNOW) && (A) + (N) <= MTOP) || ((A) >= CODEBASE && (A) + (N) <= (HT)))
#define VM_WRITABLE(A, N, HT, SPNOW) \
  (((A) >= (SPNOW) && (A) + (N) <= MTOP) || ((A) >= HEAPBASE && (A) + (N) <= (HT)))
// The heap top, from the stack's limit: one register less in the loop.
#define VM_HEAPTOP (LIMIT - STACKRESERVE)
// A register the compiler must take as it stands: left to itself, GCC keeps
// for the entry the call's own B - MARKSIZE in memory, one more value live
// in every call.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__aarch64__))
#define VM_OPAQUE(R) asm("" : "+r"(R))
#else
#define VM_OPAQUE(R) (void)0
#endif
// A failed check: the slot's first instruction runs in the plain loop.
#define VM_UNLESS(OK) \
  if (!(OK)) goto slow
#define VM_ROOM(N) VM_UNLESS(ROOMFOR((N), SP, LIMIT))
#define VM_ITEMS(N) VM_UNLESS(HOLDS((N), SP, FLOOR))
// A callee's level LEVEL - LD + 1 that a mark may make: above the main
// program's and on the display (LD < LEVEL, CALLEE < DISPLAYSIZE), in one
// comparison.
#define VM_ONDISPLAY(CALLEE) (static_cast<std::size_t>((CALLEE) - 2) < DISPLAYSIZE - 2)
// The frame a level difference names.
#define VM_OUTER(LD) (LEVELBASE[static_cast<std::size_t>(LEVEL - (LD))])

// Families over the top items, as in the plain loop.
#define VM_BINARY(NAME, RESULT)                          \
  VM_OP(NAME) {                                          \
    VM_ITEMS(4);                                         \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2);  \
    SP += 2;                                             \
    PUTWORD(M, SP, RESULT);                              \
    VM_NEXT();                                           \
  }
#define VM_DIVISION(NAME, RESULT)                        \
  VM_OP(NAME) {                                          \
    VM_ITEMS(4);                                         \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2);  \
    VM_UNLESS(R != 0);                                   \
    SP += 2;                                             \
    PUTWORD(M, SP, RESULT);                              \
    VM_NEXT();                                           \
  }
#define VM_SETS(NAME, RESULT)                                    \
  VM_OP(NAME) {                                                  \
    VM_ITEMS(16);                                                \
    const std::uint64_t R = SETAT(M, SP), L = SETAT(M, SP + 8);  \
    SP += 8;                                                     \
    PUTSET(M, SP, RESULT);                                       \
    VM_NEXT();                                                   \
  }
// A comparison whose result FJP takes at once, or after NOT (INVERT 1):
// the result is left where the instructions leave it.
#define VM_COMPAREJUMP(NAME, TEST, INVERT)               \
  VM_OP(NAME) {                                          \
    VM_ITEMS(4);                                         \
    const int R = WORDAT(M, SP), L = WORDAT(M, SP + 2);  \
    const int V = (TEST) ^ (INVERT);                     \
    PUTWORD(M, SP + 2, V);                               \
    SP += 4;                                             \
    if (V == 0) VM_ENTER(S->C);                          \
    VM_ENTERNEXT();                                      \
  }
// The same against a constant pushed first (A), which stays below the top.
#define VM_CONSTJUMP(NAME, TEST, INVERT)                  \
  VM_OP(NAME) {                                           \
    VM_ROOM(2);                                           \
    VM_ITEMS(2);                                          \
    const int L = WORDAT(M, SP), R = S->A;                \
    const int V = (TEST) ^ (INVERT);                      \
    PUTWORD(M, SP - 2, R);                                \
    PUTWORD(M, SP, V);                                    \
    SP += 2;                                              \
    if (V == 0) VM_ENTER(S->C);                           \
    VM_ENTERNEXT();                                       \
  }

#if defined(__GNUC__)
// Labels as values are an extension of GCC and clang.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-label"
#endif
template <bool LIMITED, bool COUNTED>
VM_LOOPATTRIBUTES ENDING FASTLOOP() {
#if VM_THREADED
#define VM_LABEL(NAME) &&L_##NAME,
  static void* const LABELS[NFASTOPS] = {VM_FASTOPS(VM_LABEL)};
#undef VM_LABEL
#endif
  std::uint8_t* const M = MEM.data();
  SLOT* const SL = FORM.data();
  VMREG SP = REG.SP, B = REG.BASE, FLOOR = REG.FLOOR, LEVEL = REG.LEVEL;
  long long BUDGET = REG.BUDGET;
  VMREG LIMIT = STACKLIMIT(HEAPTOP);
  long long* const CT = FORMCOUNTS.data();
  const VMREG MTOP = MEMTOP;
#if VM_THREADED
  for (SLOT& T : FORM) T.H = LABELS[T.OP];
#endif
  SLOT* S = SL;
  int LAST = -1;
  // CALLDEPTH, MARKCOUNT and MARKBASE, stored back whenever the registers
  // are: in memory, they would be loaded and stored on every call and
  // return.
  int DEPTH = CALLDEPTH, PENDING = MARKCOUNT, PENDINGBASE = MARKBASE;
  // A code address to go on from, in the form or in the plain loop, and
  // whether it is an entry.
  int WHERE = REG.PC - CODEBASE;
  bool ENTERING = true;
  goto resume;

#if !VM_THREADED
dispatch:
  switch (S->OP) {
#endif

  VM_OP(LDC) {
    VM_ROOM(2);
    PUSHWORD(M, SP, S->A);
    VM_NEXT();
  }
  VM_OP(LDCE) {
    VM_ROOM(8);
    PUSHSET(M, SP, 0);
    VM_NEXT();
  }
  VM_OP(LDA0) {
    VM_ROOM(2);
    PUSHWORD(M, SP, B - S->A);
    VM_NEXT();
  }
  VM_OP(LDAX) {
    VM_UNLESS(S->B < LEVEL);
    VM_ROOM(2);
    PUSHWORD(M, SP, VM_OUTER(S->B) - S->A);
    VM_NEXT();
  }
  VM_OP(LODB0) {
    VM_ROOM(2);
    PUSHWORD(M, SP, M[B - S->A]);
    VM_NEXT();
  }
  VM_OP(LODBX) {
    VM_UNLESS(S->B < LEVEL);
    VM_ROOM(2);
    PUSHWORD(M, SP, M[VM_OUTER(S->B) - S->A]);
    VM_NEXT();
  }
  VM_OP(LODW0) {
    VM_ROOM(2);
    PUSHWORD(M, SP, WORDAT(M, B - S->A));
    VM_NEXT();
  }
  VM_OP(LODWX) {
    VM_UNLESS(S->B < LEVEL);
    VM_ROOM(2);
    PUSHWORD(M, SP, WORDAT(M, VM_OUTER(S->B) - S->A));
    VM_NEXT();
  }
  VM_OP(STOB0) {
    VM_ITEMS(2);
    M[B - S->A] = M[SP];
    SP += 2;
    VM_NEXT();
  }
  VM_OP(STOBX) {
    VM_UNLESS(S->B < LEVEL);
    VM_ITEMS(2);
    M[VM_OUTER(S->B) - S->A] = M[SP];
    SP += 2;
    VM_NEXT();
  }
  VM_OP(STOW0) {
    VM_ITEMS(2);
    PUTWORD(M, B - S->A, WORDAT(M, SP));
    SP += 2;
    VM_NEXT();
  }
  VM_OP(STOWX) {
    VM_UNLESS(S->B < LEVEL);
    VM_ITEMS(2);
    PUTWORD(M, VM_OUTER(S->B) - S->A, WORDAT(M, SP));
    SP += 2;
    VM_NEXT();
  }
  VM_OP(INDB) {
    VM_ITEMS(2);
    const VMREG A = ADDRESSAT(M, SP);
    VM_UNLESS(VM_READABLE(A, 1, VM_HEAPTOP, SP));
    PUTWORD(M, SP, M[A]);
    VM_NEXT();
  }
  VM_OP(INDW) {
    VM_ITEMS(2);
    const VMREG A = ADDRESSAT(M, SP);
    VM_UNLESS(VM_READABLE(A, 2, VM_HEAPTOP, SP));
    PUTWORD(M, SP, WORDAT(M, A));
    VM_NEXT();
  }
  VM_OP(STIB) {
    VM_ITEMS(4);
    const VMREG A = ADDRESSAT(M, SP + 2);
    VM_UNLESS(VM_WRITABLE(A, 1, VM_HEAPTOP, SP));
    M[A] = M[SP];
    SP += 4;
    VM_NEXT();
  }
  VM_OP(STIW) {
    VM_ITEMS(4);
    const VMREG A = ADDRESSAT(M, SP + 2);
    VM_UNLESS(VM_WRITABLE(A, 2, VM_HEAPTOP, SP));
    PUTWORD(M, A, WORDAT(M, SP));
    SP += 4;
    VM_NEXT();
  }
  VM_OP(INDS) {
    VM_ITEMS(2);
    const VMREG A = ADDRESSAT(M, SP);
    VM_UNLESS(VM_READABLE(A, 8, VM_HEAPTOP, SP));
    VM_ROOM(6);
    SP -= 6;
    std::memmove(M + SP, M + A, 8);
    VM_NEXT();
  }
  VM_OP(STIS) {
    VM_ITEMS(10);
    const VMREG A = ADDRESSAT(M, SP + 8);
    VM_UNLESS(VM_WRITABLE(A, 8, VM_HEAPTOP, SP));
    std::memmove(M + A, M + SP, 8);
    SP += 10;
    VM_NEXT();
  }
  VM_OP(MOVE) {
    VM_ITEMS(4);
    const int N = S->A;
    const VMREG SOURCE = ADDRESSAT(M, SP), TARGET = ADDRESSAT(M, SP + 2);
    VM_UNLESS(VM_READABLE(SOURCE, N, VM_HEAPTOP, SP) && VM_WRITABLE(TARGET, N, VM_HEAPTOP, SP));
    std::memmove(M + TARGET, M + SOURCE, static_cast<std::size_t>(N));
    SP += 4;
    VM_NEXT();
  }

  VM_BINARY(LEQI, L <= R)
  VM_BINARY(LESI, L < R)
  VM_BINARY(EQUI, L == R)
  VM_BINARY(ADD, L + R)
  VM_BINARY(SUB, L - R)
  VM_BINARY(MUL, L * R)
  VM_BINARY(ANDW, L & R)
  VM_BINARY(IORW, L | R)
  VM_DIVISION(DIV, L / R)
  VM_DIVISION(REM, L % R)
  VM_OP(NEG) {
    VM_ITEMS(2);
    PUTWORD(M, SP, -WORDAT(M, SP));
    VM_NEXT();
  }
  VM_OP(ADDK) {
    VM_ITEMS(2);
    PUTWORD(M, SP, WORDAT(M, SP) + S->A);
    VM_NEXT();
  }
  VM_OP(NOTB) {
    VM_ITEMS(2);
    M[SP] ^= 1;
    VM_NEXT();
  }
  VM_OP(FRES) {
    VM_ITEMS(2);
    M[SP + 1] = 0;
    VM_NEXT();
  }
  VM_SETS(SDIF, L & ~R)
  VM_SETS(SINT, L & R)
  VM_SETS(SUNI, L | R)
  VM_OP(SINN) {
    VM_ITEMS(10);
    const std::uint64_t SET = SETAT(M, SP);
    const int E = WORDAT(M, SP + 8);
    SP += 8;
    PUTWORD(M, SP, E >= 0 && E <= SETMAXELEMENT && (SET >> E & 1) != 0);
    VM_NEXT();
  }
  VM_OP(SGSE) {
    VM_ITEMS(2);
    const int E = WORDAT(M, SP);
    VM_UNLESS(E >= 0 && E <= SETMAXELEMENT);
    VM_ROOM(6);
    SP += 2;
    PUSHSET(M, SP, std::uint64_t{1} << E);
    VM_NEXT();
  }

  VM_OP(FJMP) {
    VM_ITEMS(2);
    const int V = POPWORD(M, SP);
    if ((V & 1) == 0) VM_ENTER(S->A);
    VM_ENTERNEXT();
  }
  VM_OP(UJMP) { VM_ENTER(S->A); }
  VM_OP(FORS) {
    // FOR as the plain loop's FORSTEP does it; the body's address is proven.
    VM_ITEMS(8);
    const int MODE = WORDAT(M, SP);
    VM_UNLESS((MODE & ~13) == 0);
    const int LIMITVALUE = WORDAT(M, SP + 2), NEXT = WORDAT(M, SP + 4);
    const bool DOWN = (MODE & 4) != 0;
    if ((MODE & 8) == 0 && (DOWN ? NEXT >= LIMITVALUE : NEXT <= LIMITVALUE)) {
      const VMREG A = ADDRESSAT(M, SP + 6);
      const int SIZE = (MODE & 1) + 1;
      VM_UNLESS(VM_WRITABLE(A, SIZE, VM_HEAPTOP, SP));
      // A word variable takes one 2-byte store: the body reads it as a word,
      // which two byte stores would make wait for both.
      if (SIZE == 2)
        PUTWORD(M, A, NEXT);
      else
        M[A] = static_cast<std::uint8_t>(NEXT);
      if (NEXT == LIMITVALUE)
        PUTWORD(M, SP, MODE | 8);
      else
        PUTWORD(M, SP + 4, DOWN ? NEXT - 1 : NEXT + 1);
      VM_ENTER(S->A);
    }
    SP += 8;
    VM_ENTERNEXT();
  }

  VM_OP(MARK) {
    // MST, MSTF: A the level difference, B the result's size (0 for MST).
    const VMREG CALLEE = LEVEL - S->A + 1;
    VM_UNLESS(VM_ONDISPLAY(CALLEE) && PENDING < MAXCALLS);
    VM_ROOM(MARKSIZE + RESULTROOM);
    if (S->B != 0) PUSHWORD(M, SP, 0);
    SP -= MARKSIZE;
    MARKS[static_cast<std::size_t>(PENDING++)] = {static_cast<int>(SP), static_cast<int>(CALLEE)};
    VM_NEXT();
  }
  // V is a word of the frame (LODW, or LDA and INDW) at a displacement,
  // which must lie in the stack at or above SPNOW, else the parts run one
  // by one (the fused sequences below read everything before they write).
  // Its end needs no test: no base lies above the main program's, 2 below
  // the memory's top (a callee's lies below its caller's top item), and a
  // displacement is not negative.
#define VM_FRAMEWORD(V, DISPLACEMENT, SPNOW)                       \
  const VMREG V##AT_ = B - (DISPLACEMENT);                         \
  VM_UNLESS(V##AT_ >= (SPNOW));                                    \
  const int V = WORDAT(M, V##AT_)
  // The call to the slot S->A once the mark {TOP, CALLEE} is taken off the
  // pending ones: the call record (its return address is the operation
  // after this one, RESUME; its selected file is kept only if the callee
  // selects another), the callee's registers, the entry, and its ENT at
  // once when it passes its checks.
#define VM_CALLTO(TOP, CALLEE)                                                                            \
  do {                                                                                                    \
    int& DISPLAYENTRY = LEVELBASE[static_cast<std::size_t>(CALLEE)];                                      \
    CALLRECORD& C = CALLS[static_cast<std::size_t>(DEPTH++)];                                             \
    C.RESUMEAT = S->RESUME;                                                                               \
    C.BASE = static_cast<int>(B);                                                                         \
    C.FLOOR = static_cast<int>(FLOOR);                                                                    \
    C.LEVEL = static_cast<int>(LEVEL);                                                                    \
    C.SAVED = DISPLAYENTRY;                                                                               \
    C.MARKBASE = PENDINGBASE;                                                                             \
    LEVEL = (CALLEE);                                                                                     \
    B = (TOP) + MARKSIZE;                                                                                 \
    DISPLAYENTRY = B;                                                                                     \
    FLOOR = SP;                                                                                           \
    PENDINGBASE = PENDING;                                                                                \
    goto entry;                                                                                           \
  } while (0)
  // RET at S: the main program's ends the loop; another's goes back to the
  // operation after its call. Each operation that returns has its own copy,
  // so that the jump back is foreseen from where it is made.
#define VM_RETURN()                                                             \
  do {                                                                          \
    if (DEPTH == 0) {                                                           \
      VM_SAVEAT(VM_ADDRESS() + 1);                                              \
      ENDSLOT = S->AT;                                                          \
      LASTENTRY = LAST;                                                         \
      return ENDRETURN;                                                         \
    }                                                                           \
    const int RESUMEAT = CALLS[static_cast<std::size_t>(DEPTH - 1)].RESUMEAT;   \
    const int TO = CALLS[static_cast<std::size_t>(DEPTH - 1)].RETURNPC;         \
    RETURN(SP, B, FLOOR, LEVEL, DEPTH, PENDING, PENDINGBASE);                   \
    if (RESUMEAT != 0) VM_ENTER(RESUMEAT - 1);                                  \
    WHERE = TO - CODEBASE;                                                      \
    ENTERING = true;                                                            \
    goto resume;                                                                \
  } while (0)
  VM_OP(CALL) {
    // CUP to a routine with an entry (A, its slot).
    VM_UNLESS(PENDING > PENDINGBASE && DEPTH < MAXCALLS);
    const MARKRECORD K = MARKS[static_cast<std::size_t>(PENDING - 1)];
    VM_UNLESS(SP <= K.TOP);
    --PENDING;
    VM_CALLTO(K.TOP, K.LEVEL);
  }
  // MST or MSTF, the argument, CUP: the mark is made and taken at once, so
  // it never enters the pending ones. The argument's frame word must lie at
  // or above the top as it stands, below which the mark and result go.
#define VM_MARKCALL(NAME, FUNCTION, ROOM, CHECK, PUSH)                                                      \
  VM_OP(NAME) {                                                                                             \
    const VMREG CALLEE = LEVEL - S->B + 1;                                                                  \
    VM_UNLESS(VM_ONDISPLAY(CALLEE) && PENDING < MAXCALLS && PENDING + 1 > PENDINGBASE && DEPTH < MAXCALLS); \
    const VMREG TOP = SP - ((FUNCTION) ? RESULTROOM : 0) - MARKSIZE;                                        \
    /* the mark's own room, MARKSIZE + RESULTROOM, and the argument's */                                    \
    VM_UNLESS(ROOMFOR(std::max((ROOM), (FUNCTION) ? 0 : RESULTROOM), TOP, LIMIT));                          \
    CHECK;                                                                                                  \
    if (FUNCTION) PUTWORD(M, SP - RESULTROOM, 0);                                                           \
    SP = TOP;                                                                                               \
    PUSH;                                                                                                   \
    VM_CALLTO(TOP, CALLEE);                                                                                 \
  }
#define VM_CALLFORMS(NAME, FUNCTION)                                                                     \
  VM_MARKCALL(NAME##NONE, FUNCTION, 0, (void)0, (void)0)                                                 \
  VM_MARKCALL(NAME##CONST, FUNCTION, 2, (void)0, PUSHWORD(M, SP, S->C))                                  \
  VM_MARKCALL(NAME##VAR, FUNCTION, 2, VM_UNLESS(TOP <= FLOOR); VM_FRAMEWORD(V, S->C, SP),                \
              PUSHWORD(M, SP, V))                                                                        \
  VM_MARKCALL(NAME##VARPLUSK, FUNCTION, 4, VM_UNLESS(TOP <= FLOOR); VM_FRAMEWORD(V, S->C, SP),           \
              PUTWORD(M, SP - 4, S->D); PUSHWORD(M, SP, V + S->D))                                       \
  VM_MARKCALL(NAME##VARMINUSK, FUNCTION, 4, VM_UNLESS(TOP <= FLOOR); VM_FRAMEWORD(V, S->C, SP),          \
              PUTWORD(M, SP - 4, S->D); PUSHWORD(M, SP, V - S->D))
  VM_CALLFORMS(CALL, false)
  VM_CALLFORMS(FCALL, true)
#undef VM_CALLFORMS
#undef VM_MARKCALL
#undef VM_CALLTO
  {
  entry:
    VM_OPAQUE(B);
    S = SL + S->A;
    VM_ENTRY();
    if (S->OP == F_ENTR) {
      const VMREG BOTTOM = B - MARKSIZE - S->A;
      if (BOTTOM <= SP && BOTTOM >= LIMIT) {
        SP = FLOOR = BOTTOM;
        S += 1;
      }
    }
    VM_DISPATCH();
  }
  VM_OP(ENTR) {
    const VMREG BOTTOM = B - MARKSIZE - S->A;
    VM_UNLESS(BOTTOM <= SP && BOTTOM >= LIMIT);
    SP = FLOOR = BOTTOM;
    VM_NEXT();
  }
  VM_OP(RETN) { VM_RETURN(); }
  VM_OP(CSPR) {
    VM_SAVEAT(VM_ADDRESS() + 2);
    ENDSLOT = S->AT;
    LASTENTRY = LAST;
    const bool HALTED = STANDARDPROC(S->A, VM_ADDRESS());
    VM_RELOAD();
    if (HALTED) {
      VM_SAVEAT(VM_ADDRESS() + 2);
      return ENDHALT;
    }
    VM_NEXT();
  }

  // The fused sequences. They read everything before they write, so what
  // they read must not lie where their parts push: it must lie in the heap
  // or at or above the top, which READABLE with the top as it stands before
  // the sequence tells; VM_FRAMEWORD, above, loads a frame word.
  VM_OP(SETINCLUDE) {
    // The set at A becomes the one at C with the element at D: the items
    // as the seven instructions leave them, the element's set lowest.
    VM_ROOM(18);
    VM_ITEMS(0);
    const VMREG T = B - S->C;
    VM_UNLESS(T >= SP && T + 8 <= MTOP);
    VM_FRAMEWORD(E, S->D, SP);
    VM_UNLESS(E >= 0 && E <= SETMAXELEMENT);
    const VMREG A = (B - S->A) & 0xFFFF;
    VM_UNLESS(VM_WRITABLE(A, 8, VM_HEAPTOP, SP - 10));
    const std::uint64_t SET = SETAT(M, T) | std::uint64_t{1} << E;
    PUTWORD(M, SP - 2, A);
    PUTSET(M, SP - 10, SET);
    PUTSET(M, SP - 18, std::uint64_t{1} << E);
    PUTSET(M, A, SET);
    VM_NEXT();
  }
  VM_OP(FRAMESET) {
    // LDA d of this frame, then INDP: the set at B - d.
    VM_ROOM(8);
    const VMREG A = B - S->A;
    VM_UNLESS(A >= SP && A + 8 <= MTOP);
    std::memmove(M + SP - 8, M + A, 8);
    SP -= 8;
    VM_NEXT();
  }
  VM_OP(VARSUM) {
    // Two frame words and ADI.
    VM_ROOM(4);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->A, SP);
    VM_FRAMEWORD(W, S->C, SP);
    PUTWORD(M, SP - 4, W);
    SP -= 2;
    PUTWORD(M, SP, V + W);
    VM_NEXT();
  }
  VM_OP(SUMREMSTORE) {
    // Two frame words, ADI, LDC D (not 0), MOD, STOW B: the constant stays
    // below the result.
    VM_ROOM(4);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->A, SP);
    VM_FRAMEWORD(W, S->C, SP);
    const int R = static_cast<std::int16_t>(static_cast<std::uint16_t>((V + W) & 0xFFFF)) % S->D;
    PUTWORD(M, SP - 4, S->D);
    PUTWORD(M, SP - 2, R);
    PUTWORD(M, B - S->B, R);
    VM_NEXT();
  }
  // ADI, then STOW C; and the same followed by RET.
#define VM_ADDSTOREBODY(NAME, THEN)                    \
  VM_OP(NAME) {                                        \
    VM_ITEMS(4);                                       \
    const int V = WORDAT(M, SP + 2) + WORDAT(M, SP);   \
    PUTWORD(M, SP + 2, V);                             \
    PUTWORD(M, B - S->C, V);                           \
    SP += 4;                                           \
    THEN;                                              \
  }
  VM_ADDSTOREBODY(ADDSTORE, VM_NEXT())
  VM_ADDSTOREBODY(ADDSTORERET, S += 1; VM_RETURN())
#undef VM_ADDSTOREBODY
  VM_OP(LDCREMSTORE) {
    // LDC A, MOD, STOW C.
    VM_ROOM(2);
    VM_ITEMS(2);
    VM_UNLESS(S->A != 0);
    const int V = WORDAT(M, SP) % S->A;
    PUTWORD(M, SP - 2, S->A);
    PUTWORD(M, SP, V);
    PUTWORD(M, B - S->C, V);
    SP += 2;
    VM_NEXT();
  }
  VM_OP(VARLDC) {
    VM_ROOM(4);
    VM_FRAMEWORD(V, S->A, SP);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, SP - 4, S->C);
    SP -= 4;
    VM_NEXT();
  }
  VM_OP(VARVAR) {
    VM_ROOM(4);
    VM_FRAMEWORD(V, S->A, SP);
    VM_FRAMEWORD(W, S->C, SP);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, SP - 4, W);
    SP -= 4;
    VM_NEXT();
  }
  VM_OP(VARADD) {
    VM_ROOM(2);
    VM_ITEMS(-2 + 4);
    VM_FRAMEWORD(V, S->A, SP);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, SP, WORDAT(M, SP) + V);
    VM_NEXT();
  }
  // The variable at C becomes the one at A.
#define VM_MOVEVARBODY(NAME, THEN) \
  VM_OP(NAME) {                    \
    VM_ROOM(2);                    \
    VM_ITEMS(0);                   \
    VM_FRAMEWORD(V, S->A, SP);     \
    PUTWORD(M, SP - 2, V);         \
    PUTWORD(M, B - S->C, V);       \
    THEN;                          \
  }
  VM_MOVEVARBODY(MOVEVAR, VM_NEXT())
  VM_MOVEVARBODY(MOVEVARJ, VM_ENTER(static_cast<std::uint16_t>(S->B)))
  // The UJP's target is a RET: it is entered and run at once.
  VM_MOVEVARBODY(MOVEVARRET, S = SL + static_cast<std::uint16_t>(S->B); VM_ENTRY(); VM_RETURN())
#undef VM_MOVEVARBODY

  VM_OP(LOADFIELD) {
    // The word at the pointer in the frame plus C (p^.f).
    VM_ROOM(2);
    VM_FRAMEWORD(P, S->A, SP);
    const VMREG A = (P + S->C) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 2, VM_HEAPTOP, SP));
    SP -= 2;
    PUTWORD(M, SP, WORDAT(M, A));
    VM_NEXT();
  }
  // LODW d, LDC k, ADI, STOW e: the variable at e becomes the one at d + k.
#define VM_SETVARBODY(NAME, THEN) \
  VM_OP(NAME) {                   \
    VM_ROOM(4);                   \
    VM_ITEMS(0);                  \
    VM_FRAMEWORD(V, S->A, SP);    \
    const int R = V + S->C;       \
    PUTWORD(M, SP - 4, S->C);     \
    PUTWORD(M, SP - 2, R);        \
    PUTWORD(M, B - S->D, R);      \
    THEN;                         \
  }
  VM_SETVARBODY(SETVAR, VM_NEXT())
  VM_SETVARBODY(SETVARJ, VM_ENTER(static_cast<std::uint16_t>(S->B)))
#undef VM_SETVARBODY

  // The same with INC, DEC, INC1 or DEC1 for LDC and ADI.
#define VM_BUMPVARBODY(NAME, THEN) \
  VM_OP(NAME) {                    \
    VM_ROOM(2);                    \
    VM_ITEMS(0);                   \
    VM_FRAMEWORD(V, S->A, SP);     \
    const int R = V + S->C;        \
    PUTWORD(M, SP - 2, R);         \
    PUTWORD(M, B - S->D, R);       \
    THEN;                          \
  }
  VM_BUMPVARBODY(BUMPVAR, VM_NEXT())
  VM_BUMPVARBODY(BUMPVARJ, VM_ENTER(static_cast<std::uint16_t>(S->B)))
#undef VM_BUMPVARBODY

  // A frame word against a constant (C), and FJP to D.
#define VM_VARJUMP(NAME, TEST, INVERT)          \
  VM_OP(NAME) {                                 \
    VM_ROOM(4);                                 \
    VM_ITEMS(0);                                \
    VM_FRAMEWORD(L, S->A, SP);                  \
    const int R = S->C;                         \
    const int V = (TEST) ^ (INVERT);            \
    PUTWORD(M, SP - 4, R);                      \
    PUTWORD(M, SP - 2, V);                      \
    if (V == 0) VM_ENTER(S->D);                 \
    VM_ENTERNEXT();                             \
  }
  VM_VARJUMP(VARLESFJP, L < R, 0)
  VM_VARJUMP(VARLEQFJP, L <= R, 0)
  VM_VARJUMP(VAREQUFJP, L == R, 0)
  VM_VARJUMP(VARLESTJP, L < R, 1)
  VM_VARJUMP(VARLEQTJP, L <= R, 1)
  VM_VARJUMP(VAREQUTJP, L == R, 1)
  // A frame word and a constant C (LDC k stays below the top), then ADI,
  // SBI, MPI, DVI or MOD; C is not 0 for the last two.
#define VM_VARWITHK(NAME, RESULT)    \
  VM_OP(NAME) {                      \
    VM_ROOM(4);                      \
    VM_ITEMS(0);                     \
    VM_FRAMEWORD(V, S->A, SP);       \
    PUTWORD(M, SP - 4, S->C);        \
    SP -= 2;                         \
    PUTWORD(M, SP, RESULT);          \
    VM_NEXT();                       \
  }
  VM_VARWITHK(VARPLUSK, V + S->C)
  VM_VARWITHK(VARMINUSK, V - S->C)
  VM_VARWITHK(VARTIMESK, V * S->C)
  VM_VARWITHK(VARDIVK, V / S->C)
  VM_VARWITHK(VARREMK, V % S->C)
#undef VM_VARWITHK
  VM_OP(BYTEEQK) {
    // LODB d, LDC k, EQU.
    VM_ROOM(4);
    VM_ITEMS(0);
    const int V = M[B - S->A] == S->C;
    PUTWORD(M, SP - 4, S->C);
    SP -= 2;
    PUTWORD(M, SP, V);
    VM_NEXT();
  }
  VM_OP(BYTEEQKOR) {
    // The same, then IOR with the top.
    VM_ROOM(4);
    VM_ITEMS(2);
    const int V = M[B - S->A] == S->C;
    PUTWORD(M, SP - 4, S->C);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, SP, WORDAT(M, SP) | V);
    VM_NEXT();
  }
  VM_OP(BYTEEQKORFJP) {
    // BYTEEQKOR, then FJP to D.
    VM_ROOM(4);
    VM_ITEMS(2);
    const int V = M[B - S->A] == S->C;
    const int W = WORDAT(M, SP) | V;
    PUTWORD(M, SP - 4, S->C);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, SP, W);
    SP += 2;
    if ((W & 1) == 0) VM_ENTER(S->D);
    VM_ENTERNEXT();
  }
  VM_OP(VARINSETFJP) {
    // A frame word in the frame set at C (LDA, INDP, INN), then FJP to D:
    // the set lies below the result, as INDP and INN leave it.
    VM_ROOM(10);
    VM_ITEMS(0);
    VM_FRAMEWORD(E, S->A, SP);
    const VMREG A = B - S->C;
    VM_UNLESS(A >= SP && A + 8 <= MTOP);
    const std::uint64_t SET = SETAT(M, A);
    const int V = E >= 0 && E <= SETMAXELEMENT && (SET >> E & 1) != 0;
    PUTSET(M, SP - 10, SET);
    PUTWORD(M, SP - 2, V);
    if (V == 0) VM_ENTER(S->D);
    VM_ENTERNEXT();
  }
  VM_OP(FIELDTOVAR) {
    // A pointer's field, as LOADFIELD, stored into the frame at D.
    VM_ROOM(2);
    VM_ITEMS(0);
    VM_FRAMEWORD(P, S->A, SP);
    const VMREG A = (P + S->C) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 2, VM_HEAPTOP, SP));
    const int V = WORDAT(M, A);
    PUTWORD(M, SP - 2, V);
    PUTWORD(M, B - S->D, V);
    VM_NEXT();
  }
  VM_OP(WIDEINDW) {
    // LDAW d (or LDA) of this frame, then INDW: the word at B - d.
    VM_ROOM(2);
    const VMREG A = B - S->A;
    VM_UNLESS(A >= 0 && VM_READABLE(A, 2, VM_HEAPTOP, SP));
    SP -= 2;
    PUTWORD(M, SP, WORDAT(M, A));
    VM_NEXT();
  }
  VM_OP(ELEMADDR) {
    // LDA a, a frame word at C moved by D, ADI.
    VM_ROOM(4);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    PUTWORD(M, SP - 4, V + S->D);
    SP -= 2;
    PUTWORD(M, SP, B - S->A + V + S->D);
    VM_NEXT();
  }
  // The same, then LDC B and STIB or STIW of it into the element.
#define VM_ELEMSTORE(NAME, SIZE, STORE)                   \
  VM_OP(NAME) {                                           \
    VM_ROOM(4);                                           \
    VM_ITEMS(0);                                          \
    VM_FRAMEWORD(V, S->C, SP);                            \
    const VMREG A = (B - S->A + V + S->D) & 0xFFFF;       \
    VM_UNLESS(VM_WRITABLE(A, SIZE, VM_HEAPTOP, SP - 4));  \
    PUTWORD(M, SP - 2, A);                                \
    PUTWORD(M, SP - 4, S->B);                             \
    STORE;                                                \
    VM_NEXT();                                            \
  }
  VM_ELEMSTORE(ELEMSTOREKB, 1, M[A] = static_cast<std::uint8_t>(S->B))
  VM_ELEMSTORE(ELEMSTOREKW, 2, PUTWORD(M, A, S->B))
#undef VM_ELEMSTORE
  // LDA a (or LDAW), two frame words at C and D, ADI, STIW: the variable
  // at a becomes their sum.
#define VM_SUMSTOREBODY(NAME, THEN)                     \
  VM_OP(NAME) {                                         \
    VM_ROOM(6);                                         \
    VM_ITEMS(0);                                        \
    VM_FRAMEWORD(V, S->C, SP);                          \
    VM_FRAMEWORD(W, S->D, SP);                          \
    const VMREG A = (B - S->A) & 0xFFFF;                \
    VM_UNLESS(VM_WRITABLE(A, 2, VM_HEAPTOP, SP - 4));   \
    PUTWORD(M, SP - 2, A);                              \
    PUTWORD(M, SP - 4, V + W);                          \
    PUTWORD(M, SP - 6, W);                              \
    PUTWORD(M, A, V + W);                               \
    THEN;                                               \
  }
  VM_SUMSTOREBODY(SUMSTORE, VM_NEXT())
  VM_SUMSTOREBODY(SUMSTOREJ, VM_ENTER(static_cast<std::uint16_t>(S->B)))
#undef VM_SUMSTOREBODY
  VM_OP(ELEMLOADB) {
    // The same, then INDB.
    VM_ROOM(4);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    const VMREG A = (B - S->A + V + S->D) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 1, VM_HEAPTOP, SP));
    PUTWORD(M, SP - 4, V + S->D);
    SP -= 2;
    PUTWORD(M, SP, M[A]);
    VM_NEXT();
  }
  VM_OP(ELEMLOADBFJP) {
    // The same, then FJP to B on the byte.
    VM_ROOM(4);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    const VMREG A = (B - S->A + V + S->D) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 1, VM_HEAPTOP, SP));
    const int X = M[A];
    PUTWORD(M, SP - 4, V + S->D);
    PUTWORD(M, SP - 2, X);
    if ((X & 1) == 0) VM_ENTER(static_cast<std::uint16_t>(S->B));
    VM_ENTERNEXT();
  }
  VM_OP(ELEMLOADBK) {
    // ELEMLOADB with the index moved by LDC k and ADI: the last k (B) stays
    // below the index.
    VM_ROOM(6);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    const VMREG A = (B - S->A + V + S->D) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 1, VM_HEAPTOP, SP));
    PUTWORD(M, SP - 6, S->B);
    PUTWORD(M, SP - 4, V + S->D);
    SP -= 2;
    PUTWORD(M, SP, M[A]);
    VM_NEXT();
  }
  VM_OP(ELEMSCALED) {
    // LDA a, a frame word at C, INC/DEC by D, LDC B, MPI, ADI.
    VM_ROOM(6);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    const int OFFSET = static_cast<std::int16_t>(static_cast<std::uint16_t>(((V + S->D) * S->B) & 0xFFFF));
    PUTWORD(M, SP - 6, S->B);
    PUTWORD(M, SP - 4, OFFSET);
    SP -= 2;
    PUTWORD(M, SP, B - S->A + OFFSET);
    VM_NEXT();
  }
  VM_OP(ELEMLOAD) {
    // The same, then INDW.
    VM_ROOM(6);
    VM_ITEMS(0);
    VM_FRAMEWORD(V, S->C, SP);
    const int OFFSET = static_cast<std::int16_t>(static_cast<std::uint16_t>(((V + S->D) * S->B) & 0xFFFF));
    const VMREG A = (B - S->A + OFFSET) & 0xFFFF;
    VM_UNLESS(VM_READABLE(A, 2, VM_HEAPTOP, SP));
    PUTWORD(M, SP - 6, S->B);
    PUTWORD(M, SP - 4, OFFSET);
    SP -= 2;
    PUTWORD(M, SP, WORDAT(M, A));
    VM_NEXT();
  }
  // A constant (A), then an operation on it and the top: the constant stays
  // below the top.
#define VM_CONSTARITH(NAME, OK, RESULT)       \
  VM_OP(NAME) {                               \
    VM_ROOM(2);                               \
    VM_ITEMS(-2 + 4);                         \
    const int L = WORDAT(M, SP), R = S->A;    \
    VM_UNLESS(OK);                            \
    PUTWORD(M, SP - 2, R);                    \
    PUTWORD(M, SP, RESULT);                   \
    VM_NEXT();                                \
  }
  VM_CONSTARITH(LDCADD, true, L + R)
  VM_CONSTARITH(LDCSUB, true, L - R)
  VM_CONSTARITH(LDCMUL, true, L * R)
  VM_CONSTARITH(LDCDIV, R != 0, L / R)
  VM_CONSTARITH(LDCREM, R != 0, L % R)
  // LDC, then STIB or STIW of it at the address on the top.
#define VM_STORECONST(NAME, SIZE, STORE)                 \
  VM_OP(NAME) {                                          \
    VM_ROOM(2);                                          \
    VM_ITEMS(-2 + 4);                                    \
    const VMREG A = ADDRESSAT(M, SP);                    \
    VM_UNLESS(VM_WRITABLE(A, SIZE, VM_HEAPTOP, SP - 2)); \
    PUTWORD(M, SP - 2, S->A);                            \
    STORE;                                               \
    SP += 2;                                             \
    VM_NEXT();                                           \
  }
  VM_STORECONST(STOREKB, 1, M[A] = static_cast<std::uint8_t>(S->A))
  VM_STORECONST(STOREKW, 2, PUTWORD(M, A, S->A))
  VM_COMPAREJUMP(LESFJP, L < R, 0)
  VM_COMPAREJUMP(LEQFJP, L <= R, 0)
  VM_COMPAREJUMP(EQUFJP, L == R, 0)
  VM_COMPAREJUMP(LESTJP, L < R, 1)
  VM_COMPAREJUMP(LEQTJP, L <= R, 1)
  VM_COMPAREJUMP(EQUTJP, L == R, 1)
  VM_CONSTJUMP(LDCLESFJP, L < R, 0)
  VM_CONSTJUMP(LDCLEQFJP, L <= R, 0)
  VM_CONSTJUMP(LDCEQUFJP, L == R, 0)
  VM_CONSTJUMP(LDCLESTJP, L < R, 1)
  VM_CONSTJUMP(LDCLEQTJP, L <= R, 1)
  VM_CONSTJUMP(LDCEQUTJP, L == R, 1)
#undef VM_FRAMEWORD
#undef VM_VARJUMP
#undef VM_CONSTARITH
#undef VM_STORECONST

  VM_OP(SLOW) VM_OP(SLOWEND) {
  slow:
    // The operation's first instruction in the plain loop; a transfer is an
    // entry. The plain loop goes on until an operation of the form starts
    // where it stands.
    WHERE = S->AT;
    LASTENTRY = LAST;
  step:
    VM_SAVEAT(CODEBASE + WHERE);
    ENDSLOT = WHERE;
    {
      const ENDING E = EXECUTESTEP();
      if (E != ENDSTEP) return E;
    }
    VM_RELOAD();
    ENTERING = ENDSRUN(SLOTS[static_cast<std::size_t>(WHERE)].BASEOP);
    WHERE = REG.PC - CODEBASE;
  resume:
    if (const int K = FORMINDEX(WHERE); K >= 0) {
      if (ENTERING) VM_ENTER(K);
      S = SL + K;
      VM_DISPATCH();
    }
    if (ENTERING && WHERE >= 0 && WHERE < NSLOTS) {
      // An entry where no operation starts, counted at its address and paid
      // for as any entry is.
      const int RUN = SLOTS[static_cast<std::size_t>(WHERE)].RUN;
      if constexpr (LIMITED) {
        if (BUDGET < RUN) {
          VM_SAVEAT(CODEBASE + WHERE);
          LASTENTRY = -1;
          ENDSLOT = -1;
          return EXECUTEPROGRAM(false);
        }
        BUDGET -= RUN;
      }
      ENTRYCOUNTS[static_cast<std::size_t>(WHERE)] += 1;
      LAST = WHERE;
      LASTENTRY = LAST;
    }
    goto step;
  }

#if !VM_THREADED
    default:
      goto slow;
  }
#endif

exhausted:
  // The budget cannot pay this straight run: the plain loop goes on from
  // its first instruction and stops exactly where the budget ends.
  if constexpr (LIMITED) BUDGET += S->RUN;
  VM_SAVEAT(VM_ADDRESS());
  LASTENTRY = -1;
  ENDSLOT = -1;
  return EXECUTEPROGRAM(false);
}
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

#undef VM_LOOPATTRIBUTES
#undef VM_THREADED
#undef VM_SAVEAT
#undef VM_RELOAD
#undef VM_ADDRESS
#undef VM_OP
#undef VM_DISPATCH
#undef VM_NEXT
#undef VM_ENTER
#undef VM_ENTERNEXT
#undef VM_ENTRY
#undef VM_SPEND
#undef VM_COUNT
#undef VM_LAST
#undef VM_RETURN
#undef VM_UNLESS
#undef VM_READABLE
#undef VM_WRITABLE
#undef VM_HEAPTOP
#undef VM_ROOM
#undef VM_ITEMS
#undef VM_OUTER
#undef VM_ONDISPLAY
#undef VM_OPAQUE
#undef VM_BINARY
#undef VM_DIVISION
#undef VM_SETS
#undef VM_COMPAREJUMP
#undef VM_CONSTJUMP

}  // namespace

int RESUMEADDRESS(int RESUMEAT) { return CODEBASE + FORM[static_cast<std::size_t>(RESUMEAT - 1)].AT; }

ENDING EXECUTEFAST(bool COUNTS) {
  MAKEFORM();
  LASTENTRY = -1;
  ENDSLOT = -1;
  // A step limit needs the counts: the plain loop that takes over where the
  // budget ends counts from there.
  if (REG.BUDGET != UNLIMITED) COUNTS = true;
  try {
    const ENDING E = REG.BUDGET != UNLIMITED ? FASTLOOP<true, true>()
                     : COUNTS                ? FASTLOOP<false, true>()
                                             : FASTLOOP<false, false>();
    if (COUNTS) COUNTENTRIES(LASTENTRY, ENDSLOT);
    return E;
  } catch (const MACHINEFAULT& F) {
    if (COUNTS) COUNTENTRIES(LASTENTRY, F.ADDRESS - CODEBASE);
    throw;
  }
}
