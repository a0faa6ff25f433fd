// The machine's state, defined once for every part of the machine, and the
// run-time errors every part raises. INITMACHINE (loader.cpp) gives the state
// its start values for each run.
#include "machine/state.h"

std::array<std::uint8_t, MEMSIZE> MEM;
int MEMTOP;
int CODESIZE;
int CODEEND;
int HEAPBASE;
int HEAPTOP;
std::array<int, 256> ENTRIES;
std::array<std::uint16_t, MEMSIZE> BLOCKS;
int NBLOCKS;
REGISTERS REG;
std::array<int, DISPLAYSIZE> LEVELBASE;
std::array<CALLRECORD, MAXCALLS> CALLS;
int CALLDEPTH;
std::array<MARKRECORD, MAXCALLS> MARKS;
int MARKCOUNT;
int MARKBASE;
std::array<long long, 256> OPCOUNTS;
std::array<long long, NRSTDPROCS> STDCOUNTS;

void FAULT(int ADDRESS, const std::string& WHAT) { throw MACHINEFAULT{ADDRESS, WHAT}; }

void ACCESSFAULT(int AT, int A, bool STORE) {
  if (A < CODEBASE) FAULT(AT, "nil pointer dereference");
  if (STORE && A < HEAPBASE) FAULT(AT, "store into the code at address " + HEX4(A));
  FAULT(AT, "dereference of address " + HEX4(A) + " outside the allocated memory");
}

void OVERFLOWFAULT(int AT) { FAULT(AT, "stack overflow: the stack ran into the heap"); }
void UNDERFLOWFAULT(int AT) { FAULT(AT, "evaluation stack underflow"); }
