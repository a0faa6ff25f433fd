// The start values of the machine's state (state.cpp) for a run: the code
// loaded into memory, the main program's frame, empty heap and call records.
#include "machine/loader.h"

#include <algorithm>

#include "machine/files.h"
#include "machine/observe.h"
#include "machine/state.h"

namespace {

// An unused opcode: execution that runs off the end of the code stops on it.
constexpr std::uint8_t PADBYTE = 0xFF;
// Room the stack and the heap have at least besides the code.
constexpr int MINDATA = 8192;

}  // namespace

std::string LOADPROBLEM(const OBJIMAGE& IMAGE, int MEMORY) {
  if (IMAGE.END == ENDFAILURE) return "the compilation failed (the object file ends in P1010000)";
  if (IMAGE.END != ENDSUCCESS) return "no end record";
  if (FINDROUTINE(IMAGE, 0) == nullptr) return "no main program (routine 0)";
  const int MAXCODE = (MEMORY > 0 ? MEMORY : MEMSIZE) - CODEBASE - CODEPAD - MINDATA;
  if (static_cast<int>(IMAGE.CODE.size()) > MAXCODE)
    return "code of " + std::to_string(IMAGE.CODE.size()) + " bytes does not fit the memory (at most " +
           std::to_string(MAXCODE) + ")";
  return "";
}

void INITMACHINE(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS) {
  MEM.fill(0);
  CODESIZE = static_cast<int>(IMAGE.CODE.size());
  std::copy(IMAGE.CODE.begin(), IMAGE.CODE.end(), MEM.begin() + CODEBASE);
  CODEEND = CODEBASE + CODESIZE;
  std::fill(MEM.begin() + CODEEND, MEM.begin() + CODEEND + CODEPAD, PADBYTE);
  HEAPBASE = CODEEND + CODEPAD;
  HEAPTOP = HEAPBASE;
  NBLOCKS = 0;

  ENTRIES.fill(-1);
  // A number announced twice runs from its first entry, as the dump shows it.
  for (auto R = IMAGE.ROUTINES.rbegin(); R != IMAGE.ROUTINES.rend(); ++R)
    if (R->NUMBER >= 0 && R->NUMBER < 256) ENTRIES[static_cast<std::size_t>(R->NUMBER)] = CODEBASE + R->ADDRESS;

  MEMTOP = OPTIONS.MEMORY > 0 ? OPTIONS.MEMORY : MEMSIZE;
  // The main program's frame at the top leaves it the result room every frame has.
  const int MAINBASE = MEMTOP - RESULTROOM;
  LEVELBASE.fill(MAINBASE);
  REG.PC = ENTRIES[0];
  REG.BASE = MAINBASE;
  REG.SP = MAINBASE - MARKSIZE;
  REG.FLOOR = REG.SP;
  REG.LEVEL = 1;
  REG.BUDGET = OPTIONS.STEPS > 0 ? OPTIONS.STEPS : UNLIMITED;
  CALLDEPTH = 0;
  MARKCOUNT = 0;
  MARKBASE = 0;
  OPCOUNTS.fill(0);
  STDCOUNTS.fill(0);

  INITFILES(IO);
  INITWATCH(IMAGE, MAP, IO, OPTIONS);
}
