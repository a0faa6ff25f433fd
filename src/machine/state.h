// The machine's state: one byte-addressed memory, the registers, the call
// records, and the memory and stack rules every access obeys, for the
// instruction loop and the standard procedures alike. It is defined in
// state.cpp, with the run-time errors; INITMACHINE (loader.cpp) gives all of
// it its start values.
//
// Memory layout, low to high:
//   0 .. 255           never used, so nil and any small value is no address
//   CODEBASE ..        the code as loaded, then CODEPAD unused opcodes
//   HEAPBASE ..        blocks of new, growing up to HEAPTOP
//   ..                 free
//   SP .. 65535        the stack, growing down: frames and evaluation stack
//
// The evaluation stack lies in memory below the current frame. An ordinal,
// boolean or address item takes 2 bytes, little-endian; a set 8 bytes, element
// i in bit i mod 8 of byte i div 8, as in memory.
//
// A frame: its base BASE is the address of displacement 0, displacement d
// addresses BASE - d, and a value lies from there upward. The mark takes the
// 6 bytes below the base, so the first parameter slot ends at displacement 6
// and the arguments a caller pushes after the mark are the callee's parameters
// in place. A function's 2-byte result room lies at BASE and BASE + 1; after
// the return it is the top item. The links themselves (return address,
// caller's base, display entry) are kept in CALLS, out of the program's reach.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "objfile/instructions.h"

// The memory's room: 64 KiB. A run may use less (korvalen-run --memory, the
// memory of a small target): its addresses are 0..MEMTOP-1.
constexpr int MEMSIZE = 65536;
constexpr int MINMEMORY = 9216;  // room for the smallest code besides the data
constexpr int CODEBASE = 256;
constexpr int CODEPAD = 16;                 // longer than any fixed-length instruction
constexpr int MARKSIZE = 6;
constexpr int RESULTROOM = 2;
// Kept free between the heap and the stack: no frame displacement (at most
// 255) of a live frame then reaches a heap block.
constexpr int STACKRESERVE = 256;
// Every call and every pending mark takes 6 bytes of stack at least.
constexpr int MAXCALLS = MEMSIZE / MARKSIZE + 1;
constexpr int DISPLAYSIZE = 16;             // static levels 1..15
constexpr int NRFILES = 8;                  // file numbers 1..7
constexpr int SETMAXELEMENT = 63;
constexpr int INPUTFILE = 1, OUTPUTFILE = 2, KEYBOARDFILE = 3;

extern std::array<std::uint8_t, MEMSIZE> MEM;
extern int MEMTOP;    // the size of this run's memory, MINMEMORY..MEMSIZE
extern int CODESIZE;  // bytes of code, loaded from CODEBASE
extern int CODEEND;   // CODEBASE + CODESIZE
extern int HEAPBASE;  // CODEEND + CODEPAD
extern int HEAPTOP;   // first byte above the newest block
// Machine address of each routine's entry, -1 for a number without one.
extern std::array<int, 256> ENTRIES;
// The heap blocks in address order, which is the order new made them.
extern std::array<std::uint16_t, MEMSIZE> BLOCKS;
extern int NBLOCKS;

// The registers, here between instructions; the instruction loop keeps them
// in locals while it runs and stores them before anything else looks.
struct REGISTERS {
  int PC;
  int SP;     // the top item
  int BASE;   // of the current frame
  int FLOOR;  // the current frame's lowest byte: no item of it lies above
  int LEVEL;  // static level of the current routine, the main program 1
  long long BUDGET;  // instructions still allowed
};
extern REGISTERS REG;
// Base of the newest frame at each static level, the current routine's chain.
extern std::array<int, DISPLAYSIZE> LEVELBASE;

struct CALLRECORD {
  // The address after the call; a call of the fast form leaves it unset and
  // keeps RESUMEAT instead: RETURNADDRESS gives it for either.
  int RETURNPC;
  int BASE, FLOOR, LEVEL;  // the caller's
  int SAVED;               // the display entry the callee's frame replaced
  // The caller's first own pending mark. The marks pending when the call
  // was made are the callee's MARKBASE, which stands until its return.
  int MARKBASE;
  // The caller's selected file and the depth it was selected at
  // (SELECTIONOF), kept only when the callee selects another: a routine
  // called among the items of a read or write may do so.
  int SELECTION;
  // The fast form's operation at the return address, plus one, when a call
  // of the fast form made the record; 0 otherwise.
  int RESUMEAT = 0;
};
// The code address of the fast form's operation RESUMEAT - 1.
int RESUMEADDRESS(int RESUMEAT);
inline int RETURNADDRESS(const CALLRECORD& C) { return C.RESUMEAT != 0 ? RESUMEADDRESS(C.RESUMEAT) : C.RETURNPC; }
// A mark made by MST/MSTF whose call has not yet been made.
struct MARKRECORD {
  int TOP;    // SP after the mark; the callee's base is TOP + MARKSIZE
  int LEVEL;  // the callee's static level
};
extern std::array<CALLRECORD, MAXCALLS> CALLS;
extern int CALLDEPTH;
extern std::array<MARKRECORD, MAXCALLS> MARKS;
extern int MARKCOUNT;
extern int MARKBASE;  // marks below it belong to callers

// What ran, for the report and the coverage of the test suite.
extern std::array<long long, 256> OPCOUNTS;
extern std::array<long long, NRSTDPROCS> STDCOUNTS;

// A run-time error; thrown to end the run, caught by RUNIMAGE. ADDRESS is the
// machine address of the instruction at fault.
struct MACHINEFAULT {
  int ADDRESS;
  std::string WHAT;
};
[[noreturn]] void FAULT(int ADDRESS, const std::string& WHAT);
// A bad access at address A by the instruction at AT.
[[noreturn]] void ACCESSFAULT(int AT, int A, bool STORE);
// The stack ran into the heap; an item was taken that the frame does not hold.
[[noreturn]] void OVERFLOWFAULT(int AT);
[[noreturn]] void UNDERFLOWFAULT(int AT);

// Values in memory: little-endian 16-bit words, read signed, and sets. On a
// little-endian host a word moves as one 2-byte access and a set as one
// 8-byte access: an item pushed by byte stores and popped by a wider load
// would wait for the stores to reach the cache. ADDR is the plain loop's int
// or the fast loop's pointer-sized register.
template <class ADDR>
inline int ADDRESSAT(const std::uint8_t* M, ADDR A) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t W;
    std::memcpy(&W, M + A, sizeof W);
    return W;
  } else {
    return M[A] | M[A + 1] << 8;
  }
}
template <class ADDR>
inline int WORDAT(const std::uint8_t* M, ADDR A) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(ADDRESSAT(M, A)));
}
template <class ADDR>
inline void PUTWORD(std::uint8_t* M, ADDR A, int V) {
  if constexpr (std::endian::native == std::endian::little) {
    const auto W = static_cast<std::uint16_t>(V);
    std::memcpy(M + A, &W, sizeof W);
  } else {
    M[A] = static_cast<std::uint8_t>(V);
    M[A + 1] = static_cast<std::uint8_t>(V >> 8);
  }
}
template <class ADDR>
inline std::uint64_t SETAT(const std::uint8_t* M, ADDR A) {
  std::uint64_t S = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&S, M + A, sizeof S);
  } else {
    for (int I = 7; I >= 0; --I) S = S << 8 | M[A + I];
  }
  return S;
}
template <class ADDR>
inline void PUTSET(std::uint8_t* M, ADDR A, std::uint64_t S) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(M + A, &S, sizeof S);
  } else {
    for (int I = 0; I < 8; ++I) M[A + I] = static_cast<std::uint8_t>(S >> 8 * I);
  }
}
// Operand words of instructions: high byte first.
inline int OPERANDAT(const std::uint8_t* M, int A) { return M[A] << 8 | M[A + 1]; }

// Whether N bytes at A (0..65535) may be read, or written, by an address the
// program computed: code, heap blocks and the stack may be read; heap and
// stack written; nothing below CODEBASE nor between HEAPTOP and SP.
inline bool READABLE(int A, int N, int HT, int SP) {
  return A >= CODEBASE && (A + N <= HT || (A >= SP && A + N <= MEMTOP));
}
inline bool WRITABLE(int A, int N, int HT, int SP) {
  return A >= HEAPBASE && (A + N <= HT || (A >= SP && A + N <= MEMTOP));
}
// The same, checked for the instruction at AT: a bad access is a run-time
// error. HT and SP are the heap top and the top item as they stand.
inline void CHECKREAD(int AT, int A, int N, int HT, int SP) {
  if (!READABLE(A, N, HT, SP)) ACCESSFAULT(AT, A, false);
}
inline void CHECKWRITE(int AT, int A, int N, int HT, int SP) {
  if (!WRITABLE(A, N, HT, SP)) ACCESSFAULT(AT, A, true);
}

// The stack rules: items may be added while STACKRESERVE bytes stay free
// above the heap top HT (the lowest SP allowed is STACKLIMIT), and taken
// only from the current frame's evaluation stack, which ends at FLOOR.
inline int STACKLIMIT(int HT) { return HT + STACKRESERVE; }
inline bool ROOMFOR(int N, int SP, int LIMIT) { return SP - N >= LIMIT; }
inline bool HOLDS(int N, int SP, int FLOOR) { return SP + N <= FLOOR; }
// The same, checked for the instruction at AT.
inline void NEEDROOM(int AT, int N, int SP, int LIMIT) {
  if (!ROOMFOR(N, SP, LIMIT)) OVERFLOWFAULT(AT);
}
inline void NEEDITEMS(int AT, int N, int SP, int FLOOR) {
  if (!HOLDS(N, SP, FLOOR)) UNDERFLOWFAULT(AT);
}

// Items on and off the stack at SP, once the rules allow it: a word, an
// address (the word unsigned), a set.
template <class ADDR>
inline void PUSHWORD(std::uint8_t* M, ADDR& SP, int V) {
  SP -= 2;
  PUTWORD(M, SP, V);
}
template <class ADDR>
inline int POPWORD(const std::uint8_t* M, ADDR& SP) {
  const int V = WORDAT(M, SP);
  SP += 2;
  return V;
}
template <class ADDR>
inline int POPADDRESS(const std::uint8_t* M, ADDR& SP) {
  const int A = ADDRESSAT(M, SP);
  SP += 2;
  return A;
}
template <class ADDR>
inline void PUSHSET(std::uint8_t* M, ADDR& SP, std::uint64_t S) {
  SP -= 8;
  PUTSET(M, SP, S);
}
