#include "machine/session.h"

#include <algorithm>

#include "machine/execute.h"
#include "machine/files.h"
#include "machine/loader.h"
#include "machine/state.h"

namespace {

MACHINESTOP FINAL;     // how the run ended, once it has
bool FINISHED = false;
long long STEPS = 0;
long long LIMIT = 0;   // the run's step limit; 0 for none

// Everything an instruction may change, between two instructions.
struct SNAPSHOT {
  long long STEPS;
  std::vector<std::uint8_t> MEMORY;
  REGISTERS REGS;
  std::array<int, DISPLAYSIZE> DISPLAY;
  std::vector<CALLRECORD> CALLLIST;
  std::vector<MARKRECORD> MARKLIST;
  int MARKBASE, HEAPTOP;
  std::vector<std::uint16_t> BLOCKLIST;
  FILESTATE FILESSAVED;
};

constexpr std::size_t MOSTSNAPSHOTS = 128;
bool KEEPING = false;
long long INTERVAL = 0;  // instructions between two snapshots
std::vector<SNAPSHOT> HISTORY;

SNAPSHOT TAKESNAPSHOT() {
  SNAPSHOT T;
  T.STEPS = STEPS;
  T.MEMORY.assign(MEM.begin(), MEM.begin() + MEMTOP);
  T.REGS = REG;
  T.DISPLAY = LEVELBASE;
  T.CALLLIST.assign(CALLS.begin(), CALLS.begin() + CALLDEPTH);
  T.MARKLIST.assign(MARKS.begin(), MARKS.begin() + MARKCOUNT);
  T.MARKBASE = MARKBASE;
  T.HEAPTOP = HEAPTOP;
  T.BLOCKLIST.assign(BLOCKS.begin(), BLOCKS.begin() + NBLOCKS);
  T.FILESSAVED = SAVEFILES();
  return T;
}

void PUTSNAPSHOT(const SNAPSHOT& T) {
  STEPS = T.STEPS;
  std::copy(T.MEMORY.begin(), T.MEMORY.end(), MEM.begin());
  REG = T.REGS;
  LEVELBASE = T.DISPLAY;
  std::copy(T.CALLLIST.begin(), T.CALLLIST.end(), CALLS.begin());
  CALLDEPTH = static_cast<int>(T.CALLLIST.size());
  std::copy(T.MARKLIST.begin(), T.MARKLIST.end(), MARKS.begin());
  MARKCOUNT = static_cast<int>(T.MARKLIST.size());
  MARKBASE = T.MARKBASE;
  HEAPTOP = T.HEAPTOP;
  std::copy(T.BLOCKLIST.begin(), T.BLOCKLIST.end(), BLOCKS.begin());
  NBLOCKS = static_cast<int>(T.BLOCKLIST.size());
  RESTOREFILES(T.FILESSAVED);
  FINISHED = false;
}

// Between instructions: a snapshot when one is due; a full history keeps
// every other one and takes them twice as far apart.
void RECORD() {
  if (!KEEPING || (!HISTORY.empty() && STEPS < HISTORY.back().STEPS + INTERVAL)) return;
  HISTORY.push_back(TAKESNAPSHOT());
  if (HISTORY.size() < MOSTSNAPSHOTS) return;
  std::vector<SNAPSHOT> KEPT;
  for (std::size_t I = 0; I < HISTORY.size(); I += 2) KEPT.push_back(std::move(HISTORY[I]));
  HISTORY = std::move(KEPT);
  INTERVAL *= 2;
}

// The latest snapshot at or before instruction N.
std::size_t SNAPSHOTAT(long long N) {
  std::size_t K = 0;
  for (std::size_t I = 0; I < HISTORY.size(); ++I)
    if (HISTORY[I].STEPS <= N) K = I;
  return K;
}

// Runs on, unwatched, to instruction N; false at an error or the end.
bool RUNTO(long long N) {
  while (STEPS < N) {
    try {
      if (EXECUTESTEP() != ENDSTEP) return false;
    } catch (const MACHINEFAULT&) {
      return false;
    }
    STEPS += 1;
  }
  return true;
}

}  // namespace

void KEEPHISTORY() {
  KEEPING = true;
  INTERVAL = 4096;
  HISTORY.clear();
  RECORD();
}

bool REWINDABLE(std::string& WHY) {
  if (!KEEPING || HISTORY.empty()) {
    WHY = "no history is kept";
    return false;
  }
  if (!FILESREWINDABLE()) {
    WHY = "the program opened a file by name, or reads input that cannot be read again";
    return false;
  }
  return true;
}

void REWINDTO(long long N) {
  PUTSNAPSHOT(HISTORY[SNAPSHOTAT(N)]);
  RUNTO(N);
}

long long FINDBEFORE(long long N, const std::function<bool()>& TEST) {
  if (N <= 0) return -1;
  // Interval by interval backwards, each from its snapshot up to the next
  // one (already searched) or to N.
  for (std::size_t K = SNAPSHOTAT(N - 1) + 1; K-- > 0;) {
    PUTSNAPSHOT(HISTORY[K]);
    const long long END = K + 1 < HISTORY.size() ? std::min(N, HISTORY[K + 1].STEPS) : N;
    long long FOUND = -1;
    while (STEPS < END) {
      if (TEST()) FOUND = STEPS;
      if (!RUNTO(STEPS + 1)) break;
    }
    if (FOUND >= 0) return FOUND;
  }
  return -1;
}

void OPENRUN(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS) {
  INITMACHINE(IMAGE, MAP, IO, OPTIONS);
  FINAL = MACHINESTOP();
  FINISHED = false;
  STEPS = 0;
  LIMIT = OPTIONS.STEPS;
  KEEPING = false;
  HISTORY.clear();
}

MACHINESTOP RESUMERUN(const std::vector<std::uint8_t>& BREAKS, const std::function<bool()>& DONE, long long SLICE) {
  if (FINISHED) return FINAL;
  const bool ANYBREAK = !BREAKS.empty();
  for (long long RAN = 0;; ++RAN) {
    if (KEEPING) RECORD();
    if (RAN > 0) {
      const int CODEADDRESS = REG.PC - CODEBASE;
      if (ANYBREAK && CODEADDRESS >= 0 && CODEADDRESS < static_cast<int>(BREAKS.size()) &&
          BREAKS[static_cast<std::size_t>(CODEADDRESS)] != 0)
        return {STOPBREAK, "", REG.PC};
      if (SLICE > 0 && RAN >= SLICE) return {STOPSLICE, "", REG.PC};
    }
    if (LIMIT > 0 && STEPS >= LIMIT) {
      FINISHED = true;
      return FINAL = {STOPFAULT, "step limit reached", REG.PC};
    }
    ENDING E;
    try {
      E = EXECUTESTEP();
    } catch (const MACHINEFAULT& F) {
      // EXECUTESTEP stores the registers only after an instruction: they
      // are still those from before the one at fault.
      FINISHED = true;
      REG.PC = F.ADDRESS;
      return FINAL = {STOPFAULT, F.WHAT, F.ADDRESS};
    }
    STEPS += 1;
    if (E != ENDSTEP) {
      FINISHED = true;
      return FINAL = {STOPENDED, "", REG.PC};
    }
    if (DONE && DONE()) return {STOPSTEP, "", REG.PC};
  }
}

long long RUNSTEPS() { return STEPS; }

bool CLOSERUN() { return CLOSEFILES(); }
