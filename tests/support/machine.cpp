/*
 * Interprets an object image in three stages: LOAD copies the code to the bottom of MEM_ and
 * builds the outermost frame at the top, EXECUTE fetches and dispatches until HALTED_, and RUN
 * gathers the result. A call is built in steps: a mark goes on MARKS_, the arguments go on STACK_,
 * and CALL turns both into a FRAME that RETURN later removes. The checks report through FAULT,
 * whose exception ends the run and becomes its ERROR.
 */
#include "support/machine.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "objcode/instructions.h"

namespace {

constexpr int MEMSIZE = 65536;
// Displacements 1 to 6 separate the base from the parameters, so a two-byte first argument has
// displacement 8.
constexpr int MARKSIZE = 6;   // displacements of the call mechanism
constexpr int RESULTROOM = 2;  // kept above each base for a function result
constexpr int OUTPUTFILE = 2;
constexpr int INPUTFILE = 1;

struct MACHINEFAULT : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ISSET tells which of the two values counts. PUSH keeps VALUE within 16 bits; only the running
// value of a FOR may step one beyond.
struct ITEM {
  std::int32_t VALUE = 0;  // ordinals, booleans, addresses: 16-bit, signed
  std::uint64_t SET = 0;   // element i in bit i
  bool ISSET = false;
};

struct FRAME {
  int BASE;        // address of displacement 0
  int BOTTOM;      // lowest address in use by the frame
  // An index stays right when FRAMES_ grows and moves its elements, which a pointer would not.
  int STATIC;      // index of the frame one static level out, -1 for main
  int RETURNPC;
  std::size_t MARKHEIGHT;  // evaluation stack height at the mark
  int RESULTSIZE;  // 0 for a procedure, else 1 or 2
};

// Marks nest when an argument is itself a call: in f(g(x)) the mark of f waits while that of g is
// used.
struct MARK {
  std::size_t HEIGHT;
  int STATIC;
  int RESULTSIZE;
};

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536. ADDRESSOF goes the other
// way, so a stacked -2 is address 65534.
std::int32_t WORD16(std::int64_t V) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(V & 0xFFFF)); }
int ADDRESSOF(std::int32_t V) { return static_cast<std::uint16_t>(V); }

// Serves a single RUN, since memory, stacks and counters get their starting values only at
// construction. The image is held by reference and must outlive the object.
class MACHINE {
 public:
  MACHINE(const OBJIMAGE& IMAGE, const std::string& INPUT, long LIMIT)
      : IMAGE_(IMAGE), INPUT_(INPUT), LIMIT_(LIMIT) {}

  MACHINERUN RUN() {
    MACHINERUN R;
    try {
      LOAD();
      EXECUTE();
      R.OK = true;
    } catch (const MACHINEFAULT& F) {
      R.ERROR = F.what();
    }
    // Copied after the catch, so a failed run still reports its partial output and step count.
    R.OUTPUT = OUTPUT_;
    R.STEPS = STEPS_;
    return R;
  }

 private:
  const OBJIMAGE& IMAGE_;
  std::string INPUT_;
  std::size_t INPOS_ = 0;
  long LIMIT_;
  long STEPS_ = 0;
  std::vector<std::uint8_t> MEM_ = std::vector<std::uint8_t>(MEMSIZE, 0);
  int CODESIZE_ = 0;
  int HEAP_ = 0;
  int PC_ = 0;
  // PC_ has usually moved on when an instruction acts, so error messages and inline operands are
  // located from here.
  int INSPC_ = 0;  // address of the instruction being executed
  int FILE_ = OUTPUTFILE;
  std::vector<ITEM> STACK_;
  std::vector<FRAME> FRAMES_;
  std::vector<MARK> MARKS_;
  std::string OUTPUT_;
  bool HALTED_ = false;

  [[noreturn]] void FAULT(const std::string& WHAT) const {
    throw MACHINEFAULT("at code address " + std::to_string(INSPC_) + ": " + WHAT);
  }

  void LOAD() {
    if (IMAGE_.CODE.size() >= MEMSIZE / 2) FAULT("code image too large");
    CODESIZE_ = static_cast<int>(IMAGE_.CODE.size());
    std::copy(IMAGE_.CODE.begin(), IMAGE_.CODE.end(), MEM_.begin());
    // Rounds up to an even address: 7 bytes of code put the heap at 8, and so do 8 bytes.
    HEAP_ = (CODESIZE_ + 1) & ~1;
    const OBJROUTINE* MAIN = FINDROUTINE(IMAGE_, 0);
    if (MAIN == nullptr) FAULT("no main program (routine 0)");
    PC_ = MAIN->ADDRESS;
    // The base is 65534, so that a word at displacement 0 would just fill the last two bytes of
    // memory.
    int BASE = MEMSIZE - RESULTROOM;
    // The return address of -1 is not used, because RETURN halts when this frame is the only one
    // left.
    FRAMES_.push_back({BASE, BASE - MARKSIZE, -1, -1, 0, 0});
  }

  // Code bytes, checked against the loaded image.
  int CODEBYTE(int ADDR) const {
    if (ADDR < 0 || ADDR >= CODESIZE_) FAULT("operand beyond the end of the code");
    return MEM_[ADDR];
  }
  // Operands in the code have the high byte first, the reverse of data words: bytes 1 and 44 give
  // 300.
  int CODEWORD(int ADDR) const { return CODEBYTE(ADDR) * 256 + CODEBYTE(ADDR + 1); }

  void CHECKDATA(int ADDR, int LEN) const {
    if (ADDR < 0 || ADDR + LEN > MEMSIZE) FAULT("memory access outside 0..65535 at " + std::to_string(ADDR));
  }
  int GETBYTE(int ADDR) const {
    CHECKDATA(ADDR, 1);
    return MEM_[ADDR];
  }
  std::int32_t GETWORD(int ADDR) const {
    CHECKDATA(ADDR, 2);
    return WORD16(MEM_[ADDR] | (MEM_[ADDR + 1] << 8));
  }
  std::uint64_t GETSET(int ADDR) const {
    CHECKDATA(ADDR, 8);
    std::uint64_t S = 0;
    // Starts at the highest address, so the first byte in memory ends up in bits 0 to 7.
    for (int I = 7; I >= 0; --I) S = (S << 8) | MEM_[ADDR + I];
    return S;
  }
  void PUTBYTE(int ADDR, std::int32_t V) {
    CHECKDATA(ADDR, 1);
    // Only stores are barred from the code; reads must stay possible because inline strings are
    // used where they lie.
    if (ADDR < CODESIZE_) FAULT("store into the code at " + std::to_string(ADDR));
    MEM_[ADDR] = static_cast<std::uint8_t>(V & 0xFF);
  }
  void PUTWORD(int ADDR, std::int32_t V) {
    PUTBYTE(ADDR, V);
    // The shift keeps the sign and PUTBYTE masks it, so -2 is stored as bytes 254 and 255.
    PUTBYTE(ADDR + 1, V >> 8);
  }
  void PUTSET(int ADDR, std::uint64_t S) {
    for (int I = 0; I < 8; ++I) PUTBYTE(ADDR + I, static_cast<std::int32_t>((S >> (8 * I)) & 0xFF));
  }

  void PUSH(std::int32_t V) { STACK_.push_back({WORD16(V), 0, false}); }
  void PUSHSET(std::uint64_t S) { STACK_.push_back({0, S, true}); }
  ITEM POPITEM() {
    if (STACK_.empty()) FAULT("evaluation stack underflow");
    // While g runs in f(g(x)), the mark of f is still pending but lies no higher than the frame of
    // g. MARKFLOOR therefore takes the greater of the two heights.
    if (!FRAMES_.empty() && STACK_.size() <= MARKFLOOR()) FAULT("evaluation stack underflow below a call mark");
    ITEM I = STACK_.back();
    STACK_.pop_back();
    return I;
  }
  // Items below the newest call mark belong to the caller's expression.
  std::size_t MARKFLOOR() const { return MARKS_.empty() ? FRAMES_.back().MARKHEIGHT : std::max(MARKS_.back().HEIGHT, FRAMES_.back().MARKHEIGHT); }
  std::int32_t POP() {
    ITEM I = POPITEM();
    if (I.ISSET) FAULT("a set where an ordinal or address was expected");
    return I.VALUE;
  }
  std::uint64_t POPSET() {
    ITEM I = POPITEM();
    if (!I.ISSET) FAULT("an ordinal where a set was expected");
    return I.SET;
  }
  int POPADDRESS() { return ADDRESSOF(POP()); }

  // The frame LD static levels out from the current one.
  int FRAMEOUT(int LD) const {
    // Follows the static links, not the order of calls, so a recursive routine still reaches the
    // right outer variables. LD 0 is the current frame.
    int F = static_cast<int>(FRAMES_.size()) - 1;
    for (int I = 0; I < LD; ++I) {
      F = FRAMES_[F].STATIC;
      if (F < 0) FAULT("level difference " + std::to_string(LD) + " leaves the outermost frame");
    }
    return F;
  }
  int DISPLACED(int LD, int D) const { return FRAMES_[FRAMEOUT(LD)].BASE - D; }

  void JUMP(int TARGET) {
    if (TARGET < 0 || TARGET >= CODESIZE_) FAULT("jump outside the code to " + std::to_string(TARGET));
    PC_ = TARGET;
  }

  void CALL(int NUMBER, bool COUNTED) {
    // The count lies on top of the arguments and must come off before they are collected, or it
    // would be stored as one of them.
    std::int32_t COUNT = COUNTED ? POP() : -1;
    if (MARKS_.empty()) FAULT("call without a mark");
    MARK M = MARKS_.back();
    MARKS_.pop_back();
    if (STACK_.size() < M.HEIGHT) FAULT("stack below the call mark");
    std::vector<ITEM> ARGS(STACK_.begin() + static_cast<long>(M.HEIGHT), STACK_.end());
    STACK_.resize(M.HEIGHT);
    const OBJROUTINE* R = FINDROUTINE(IMAGE_, NUMBER);
    if (R == nullptr) FAULT("call of unknown routine " + std::to_string(NUMBER));
    // The new base lies below everything the caller uses, with the two result bytes between them.
    int BASE = FRAMES_.back().BOTTOM - RESULTROOM;
    int END = MARKSIZE;
    for (const ITEM& A : ARGS) {
      // An ordinal followed by a set takes END from 6 to 8 to 16: they are stored at BASE - 8 and
      // BASE - 16, and CUPS must give a count of 10.
      END += A.ISSET ? 8 : 2;
      int ADDR = BASE - END;
      if (ADDR <= HEAP_) FAULT("frames ran into the heap");
      if (A.ISSET)
        PUTSET(ADDR, A.SET);
      else
        PUTWORD(ADDR, A.VALUE);
    }
    if (COUNTED && COUNT != END - MARKSIZE)
      FAULT("CUPS byte count " + std::to_string(COUNT) + " but " + std::to_string(END - MARKSIZE) + " argument bytes pushed");
    // PC_ already points past the call instruction, which makes it the return address. BOTTOM
    // covers only the arguments until ENT lowers it.
    FRAMES_.push_back({BASE, BASE - END, M.STATIC, PC_, M.HEIGHT, M.RESULTSIZE});
    JUMP(R->ADDRESS);
  }

  void RETURN() {
    // A copy, because the frame is removed before its fields are used.
    FRAME F = FRAMES_.back();
    if (FRAMES_.size() == 1) {
      HALTED_ = true;
      return;
    }
    FRAMES_.pop_back();
    // Must precede the push of the result, which would otherwise land on leftovers or be cut off
    // with them.
    STACK_.resize(F.MARKHEIGHT);
    PC_ = F.RETURNPC;
    // The frame is gone but its bytes in memory are untouched, so the result can still be read at
    // its base.
    if (F.RESULTSIZE == 1)
      PUSH(GETBYTE(F.BASE));
    else if (F.RESULTSIZE == 2)
      PUSH(GETWORD(F.BASE));
    else if (F.RESULTSIZE != 0)
      FAULT("function result of " + std::to_string(F.RESULTSIZE) + " bytes");
  }

  void FORSTEP(int BODY) {
    if (STACK_.size() < 4 + MARKFLOOR()) FAULT("FOR without its four items");
    std::size_t N = STACK_.size();
    // From the bottom up the four items are the variable's address, the next value, the limit and
    // the mode. They stay on the stack between rounds.
    ITEM& NEXT = STACK_[N - 3];
    std::int32_t LIMIT = STACK_[N - 2].VALUE, MODE = STACK_[N - 1].VALUE;
    int ADDR = ADDRESSOF(STACK_[N - 4].VALUE);
    if (STACK_[N - 4].ISSET || NEXT.ISSET || STACK_[N - 2].ISSET || STACK_[N - 1].ISSET) FAULT("set item in FOR");
    // Bit 0 of the mode selects a word variable instead of a byte, bit 2 counts downward; so 0, 1,
    // 4 and 5 are valid.
    if ((MODE & ~5) != 0) FAULT("FOR mode " + std::to_string(MODE));
    bool DOWN = (MODE & 4) != 0;
    // The test comes before the store: from 1 to 3 the variable receives 1, 2 and 3, and the next
    // visit finds 4, drops the items and goes on after the FOR. A start beyond the limit never
    // enters the body.
    if (DOWN ? NEXT.VALUE >= LIMIT : NEXT.VALUE <= LIMIT) {
      if ((MODE & 1) != 0)
        PUTWORD(ADDR, NEXT.VALUE);
      else
        PUTBYTE(ADDR, NEXT.VALUE);
      NEXT.VALUE += DOWN ? -1 : 1;  // kept unwrapped, so a limit of 32767 ends the loop
      JUMP(BODY);
    } else {
      STACK_.resize(N - 4);
    }
  }

  void CASEJUMP() {
    std::int32_t SELECTOR = POP();
    std::int32_t MIN = WORD16(CODEWORD(INSPC_ + 1)), MAX = WORD16(CODEWORD(INSPC_ + 3));
    int OTHERWISE = CODEWORD(INSPC_ + 5);
    if (MAX < MIN) FAULT("case table with max below min");
    int TABLE = INSPC_ + 7;
    // Continuing after the table is the default, set first so that the jumps below can replace it.
    // With MIN 2 and MAX 5 the table holds four words and ends at INSPC_ + 15; selector 4 reads
    // its entry at INSPC_ + 11.
    PC_ = TABLE + 2 * (MAX - MIN + 1);
    if (SELECTOR >= MIN && SELECTOR <= MAX) {
      int ENTRY = CODEWORD(TABLE + 2 * (SELECTOR - MIN));
      // A zero entry marks a value inside the range that has no case of its own; it is treated
      // like one outside.
      if (ENTRY != 0) return JUMP(ENTRY);
    }
    if (OTHERWISE != 0) JUMP(OTHERWISE);
  }

  void WRITETEXT(const std::string& TEXT, std::int32_t WIDTH) {
    if (FILE_ != OUTPUTFILE) FAULT("output to file " + std::to_string(FILE_) + " is not modelled");
    // Pads on the left only: "42" in width 5 gets three blanks. A width that is too small, zero or
    // negative never cuts the text.
    if (WIDTH > static_cast<std::int32_t>(TEXT.size())) OUTPUT_.append(static_cast<std::size_t>(WIDTH) - TEXT.size(), ' ');
    OUTPUT_ += TEXT;
  }

  void NEEDINPUT() const {
    if (FILE_ != INPUTFILE) FAULT("input from file " + std::to_string(FILE_) + " is not modelled");
  }

  void STANDARD(int NUMBER) {
    switch (NUMBER) {
      case WRI: {
        // The width was pushed last and so comes off first; swapping the two declarators would
        // swap the operands.
        std::int32_t WIDTH = POP(), VALUE = POP();
        WRITETEXT(std::to_string(VALUE), WIDTH);
        break;
      }
      case WRC: {
        std::int32_t WIDTH = POP(), VALUE = POP();
        WRITETEXT(std::string(1, static_cast<char>(VALUE & 0xFF)), WIDTH);
        break;
      }
      case WRS: {
        std::int32_t LENGTH = POP(), WIDTH = POP();
        int ADDR = POPADDRESS();
        if (LENGTH < 0) FAULT("negative string length");
        CHECKDATA(ADDR, LENGTH);
        WRITETEXT(std::string(MEM_.begin() + ADDR, MEM_.begin() + ADDR + LENGTH), WIDTH);
        break;
      }
      case WLN:
        WRITETEXT("\n", 0);
        break;
      case RDI: {
        int ADDR = POPADDRESS();
        NEEDINPUT();
        while (INPOS_ < INPUT_.size() && std::isspace(static_cast<unsigned char>(INPUT_[INPOS_]))) ++INPOS_;
        bool NEG = false;
        // The sign is consumed before the digit check, so a lone sign ends the run with an error.
        // Digits are then taken up to the first other character, which stays for the next read.
        if (INPOS_ < INPUT_.size() && (INPUT_[INPOS_] == '-' || INPUT_[INPOS_] == '+')) NEG = INPUT_[INPOS_++] == '-';
        if (INPOS_ >= INPUT_.size() || !std::isdigit(static_cast<unsigned char>(INPUT_[INPOS_]))) FAULT("no integer in the input");
        std::int32_t V = 0;
        while (INPOS_ < INPUT_.size() && std::isdigit(static_cast<unsigned char>(INPUT_[INPOS_])))
          V = V * 10 + (INPUT_[INPOS_++] - '0');
        PUTWORD(ADDR, NEG ? -V : V);
        break;
      }
      case RDC: {
        int ADDR = POPADDRESS();
        NEEDINPUT();
        if (INPOS_ >= INPUT_.size()) FAULT("read past the end of the input");
        char C = INPUT_[INPOS_++];
        // A line end is consumed and read as a blank, as Pascal has it, so a program can tell it
        // from a real blank only by testing EOL beforehand.
        PUTBYTE(ADDR, C == '\n' ? ' ' : C);
        break;
      }
      case RLN:
        NEEDINPUT();
        while (INPOS_ < INPUT_.size() && INPUT_[INPOS_] != '\n') ++INPOS_;
        // Steps over the line end itself, which the last line may lack.
        if (INPOS_ < INPUT_.size()) ++INPOS_;
        break;
      case EOFT:
        NEEDINPUT();
        PUSH(INPOS_ >= INPUT_.size());
        break;
      case EOL:
        NEEDINPUT();
        // The end of the input also counts as a line end, so a loop that reads until EOL stops on
        // a last line without a newline.
        PUSH(INPOS_ >= INPUT_.size() || INPUT_[INPOS_] == '\n');
        break;
      case NEW: {
        std::int32_t SIZE = POP();
        int ADDR = POPADDRESS();
        if (SIZE < 0) FAULT("NEW of a negative size");
        int BLOCK = HEAP_;
        // Each block takes an even, nonzero number of bytes, so size 0 takes 2 and size 3 takes 4.
        // This keeps the heap even and gives every block its own address.
        HEAP_ += (std::max(SIZE, 1) + 1) & ~1;
        // The newest frame is the lowest, so comparing with it covers the others. CALL and ENT
        // check the same border from the other side.
        if (HEAP_ >= FRAMES_.back().BOTTOM) FAULT("heap ran into the frames");
        PUTWORD(ADDR, BLOCK);
        break;
      }
      case HLT:
        HALTED_ = true;
        break;
      case ODD:
        // The mask gives 1 for negative odd numbers too, where a remainder would give -1.
        PUSH(POP() & 1);
        break;
      default:
        FAULT(std::string("standard procedure ") + (NUMBER < NRSTDPROCS ? STDPROCNAMES[NUMBER] : std::to_string(NUMBER).c_str()) +
              " is not modelled");
    }
  }

  static std::uint64_t SINGLETON(std::int32_t I) { return std::uint64_t{1} << I; }

  void EXECUTE() {
    while (!HALTED_) {
      // Turns an endless loop into a failed run: LIMIT_ instructions may execute and the next one
      // stops it.
      if (++STEPS_ > LIMIT_) FAULT("step limit of " + std::to_string(LIMIT_) + " instructions reached");
      if (PC_ < 0 || PC_ >= CODESIZE_) FAULT("execution left the code");
      INSPC_ = PC_;
      const std::uint8_t FIRST = MEM_[PC_];
      const INSTRUCTION* INS = DECODE(FIRST);
      if (INS == nullptr) FAULT("unknown opcode " + std::to_string(FIRST));
      const int LD = INS->PACKED ? FIRST & 0x0F : 0;
      // PC_ moves on before the dispatch, so jumps can overwrite it and CALL can save it. An
      // instruction without a positive LENGTH has to set PC_ itself, as LDCM and CASEJUMP do.
      if (INS->LENGTH > 0) {
        CODEBYTE(PC_ + INS->LENGTH - 1);  // the whole instruction lies in the code
        PC_ += INS->LENGTH;
      }
      const int B = INS->LENGTH >= 2 ? MEM_[INSPC_ + 1] : 0;
      const int W = INS->LENGTH >= 3 ? MEM_[INSPC_ + 1] * 256 + MEM_[INSPC_ + 2] : 0;
      switch (INS->OP) {
        case LDCS: PUSH(LD); break;
        case LDA: PUSH(DISPLACED(LD, B)); break;
        case LDAW: PUSH(DISPLACED(LD, W)); break;
        // The static link is resolved here, in the caller's frame, and the height is taken before
        // any argument is pushed.
        case MST: MARKS_.push_back({STACK_.size(), FRAMEOUT(LD), 0}); break;
        case MSTF:
          if (B != 1 && B != 2) FAULT("MSTF with result size " + std::to_string(B));
          MARKS_.push_back({STACK_.size(), FRAMEOUT(LD), B});
          break;
        case LODB: PUSH(GETBYTE(DISPLACED(LD, B))); break;
        case LODW: PUSH(GETWORD(DISPLACED(LD, B))); break;
        case STOB: PUTBYTE(DISPLACED(LD, B), POP()); break;
        case STOW: PUTWORD(DISPLACED(LD, B), POP()); break;
        case LEQ: case LES: case EQU: {
          // The right operand is on top. Declarators of one declaration are evaluated from left to
          // right, so the order of these pops is fixed.
          std::int32_t R = POP(), L = POP();
          PUSH(INS->OP == LEQ ? L <= R : INS->OP == LES ? L < R : L == R);
          break;
        }
        case LEQM: case LESM: case EQUM: {
          int R = POPADDRESS(), L = POPADDRESS();
          CHECKDATA(L, W);
          CHECKDATA(R, W);
          // Bytes compare as unsigned values and the first difference decides, which gives strings
          // their character order.
          int C = std::memcmp(&MEM_[L], &MEM_[R], static_cast<std::size_t>(W));
          PUSH(INS->OP == LEQM ? C <= 0 : INS->OP == LESM ? C < 0 : C == 0);
          break;
        }
        case LEQP: case GEQP: case EQUP: {
          std::uint64_t R = POPSET(), L = POPSET();
          // LEQP asks whether L is contained in R: for {1} and {1, 3} the masks are 2 and 10, and
          // 2 & ~10 is 0, so it holds. GEQP is the same test reversed.
          PUSH(INS->OP == LEQP ? (L & ~R) == 0 : INS->OP == GEQP ? (R & ~L) == 0 : L == R);
          break;
        }
        case FOR: FORSTEP(W); break;
        case INDB: PUSH(GETBYTE(POPADDRESS())); break;
        case INDW: PUSH(GETWORD(POPADDRESS())); break;
        case INDP: PUSHSET(GETSET(POPADDRESS())); break;
        // The value lies above the address and is popped in its own statement, because the
        // language does not fix the order in which call arguments are evaluated.
        case STIB: { std::int32_t V = POP(); PUTBYTE(POPADDRESS(), V); break; }
        case STIW: { std::int32_t V = POP(); PUTWORD(POPADDRESS(), V); break; }
        case STIP: { std::uint64_t S = POPSET(); PUTSET(POPADDRESS(), S); break; }
        case LDCI: PUSH(W); break;
        case LDCN: PUSH(-W); break;
        case RET: RETURN(); break;
        case ADI: case SBI: case MPI: case DVI: case MOD: case AND: case IOR: {
          std::int32_t R = POP(), L = POP();
          switch (INS->OP) {
            case ADI: PUSH(L + R); break;
            case SBI: PUSH(L - R); break;
            // Sixteen-bit operands cannot overflow the 32-bit product, and PUSH then wraps it: 300
            // * 300 leaves 24464.
            case MPI: PUSH(L * R); break;
            case DVI: if (R == 0) FAULT("division by zero"); PUSH(L / R); break;
            case MOD: if (R == 0) FAULT("mod by zero"); PUSH(L % R); break;
            case AND: PUSH(L & R); break;
            default: PUSH(L | R); break;
          }
          break;
        }
        case NGI: PUSH(-POP()); break;
        case NOT: {
          std::int32_t V = POP();
          if (V != 0 && V != 1) FAULT("NOT of the non-boolean " + std::to_string(V));
          PUSH(1 - V);
          break;
        }
        case DIF: { std::uint64_t R = POPSET(), L = POPSET(); PUSHSET(L & ~R); break; }
        case INT: { std::uint64_t R = POPSET(), L = POPSET(); PUSHSET(L & R); break; }
        case UNI: { std::uint64_t R = POPSET(), L = POPSET(); PUSHSET(L | R); break; }
        case INN: {
          std::uint64_t S = POPSET();
          std::int32_t E = POP();
          // An element outside 0..63 is simply not a member, whereas SGS refuses it. The range
          // test must come first to protect the shift.
          PUSH(E >= 0 && E <= 63 && (S & SINGLETON(E)) != 0);
          break;
        }
        case SGS: {
          std::int32_t E = POP();
          if (E < 0 || E > 63) FAULT("set element " + std::to_string(E) + " outside 0..63");
          PUSHSET(SINGLETON(E));
          break;
        }
        case LDCE: PUSHSET(0); break;
        case LDCP: {
          std::uint64_t S = 0;
          for (int K = 0; K < 8; ++K)
            for (int J = 0; J < 8; ++J)
              if ((MEM_[INSPC_ + 1 + K] & (0x80 >> J)) != 0) S |= SINGLETON(8 * K + J);
          PUSHSET(S);
          break;
        }
        case FJP: if (POP() == 0) JUMP(W); break;
        case UJP: JUMP(W); break;
        case INC: PUSH(POP() + W); break;
        case DEC: PUSH(POP() - W); break;
        case INC1: PUSH(POP() + 1); break;
        case DEC1: PUSH(POP() - 1); break;
        case ENT: {
          FRAME& F = FRAMES_.back();
          // W includes the parameter bytes: with 10 bytes of arguments and W = 14 the bottom drops
          // from BASE - 16 to BASE - 20. A smaller W would let the next call overwrite parameters.
          int BOTTOM = F.BASE - MARKSIZE - W;
          if (BOTTOM > F.BOTTOM) FAULT("ENT frame smaller than the parameter slots pushed");
          F.BOTTOM = BOTTOM;
          if (F.BOTTOM <= HEAP_) FAULT("frames ran into the heap");
          break;
        }
        case XJP: CASEJUMP(); break;
        case MOV: {
          int SRC = POPADDRESS(), DST = POPADDRESS();
          CHECKDATA(SRC, W);
          CHECKDATA(DST, W);
          if (W > 0 && DST < CODESIZE_) FAULT("copy into the code");
          // Source and destination may overlap, which memcpy would not allow.
          std::memmove(&MEM_[DST], &MEM_[SRC], static_cast<std::size_t>(W));
          break;
        }
        case MOVF: {
          int N = W, M = CODEWORD(INSPC_ + 3);
          if (N == 1) FAULT("MOVF with n = 1 (a character or a one-byte string) is not modelled");
          int SRC = POPADDRESS(), DST = POPADDRESS();
          CHECKDATA(SRC, N);
          // The destination must hold the copied bytes and the blanks after them: N = 3 and M = 2
          // fill five bytes.
          CHECKDATA(DST, N + M);
          if (DST < CODESIZE_) FAULT("copy into the code");
          std::memmove(&MEM_[DST], &MEM_[SRC], static_cast<std::size_t>(N));
          std::memset(&MEM_[DST + N], ' ', static_cast<std::size_t>(M));
          break;
        }
        case CXP: FAULT("external routine " + std::to_string(W) + " called; not modelled");
        case LDCM: {
          int N = CODEBYTE(INSPC_ + 1);
          // Checking the last character covers the whole string, since the code is one unbroken
          // range.
          if (N > 0) CODEBYTE(INSPC_ + 1 + N);
          PUSH(INSPC_ + 2);
          // Skips the length byte and the characters: with N = 5 execution continues at INSPC_ +
          // 7.
          PC_ = INSPC_ + 2 + N;
          break;
        }
        case CSP: STANDARD(B); break;
        case CUP: CALL(B, false); break;
        case CUPS: CALL(B, true); break;
        case FRB: break;
        // The selection lasts until the next SFIL and is checked only when a read or write uses
        // it.
        case SFIL: FILE_ = POP(); break;
        default: FAULT(std::string("instruction ") + INS->MNEMONIC + " not modelled");
      }
    }
  }
};

}  // namespace

MACHINERUN RUNMACHINE(const OBJIMAGE& IMAGE, const std::string& INPUT, long STEPLIMIT) {
  return MACHINE(IMAGE, INPUT, STEPLIMIT).RUN();
}

MACHINERUN RUNOBJECTTEXT(const std::string& OBJECT, const std::string& INPUT, long STEPLIMIT) {
  try {
    return RUNMACHINE(READOBJECT(OBJECT), INPUT, STEPLIMIT);
  } catch (const OBJFORMATERROR& E) {
    // Nothing was executed, so OK stays false and STEPS zero.
    MACHINERUN R;
    R.ERROR = std::string("object file: ") + E.what();
    return R;
  }
}
