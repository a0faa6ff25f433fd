#include "statements/assigned.h"

#include <string>

#include "listing/warnings.h"
#include "scanner/scanner.h"

bool VARARGUMENT;

namespace {  // this compiler's own helpers

// The state of the routine's body: a bit per watched local assigned on
// every path to here, a bit per local warned of, the locals set since the
// outermost fork in the order they were set, and whether this place is
// reached at all (after halt or exit it is not: every local counts as set).
std::vector<std::uint64_t> SETBITS, WARNEDBITS;
std::vector<std::int32_t> TRAIL;
std::vector<int> COUNTS;  // at a join: on how many paths each local was set
bool DEAD;

bool TESTBIT(const std::vector<std::uint64_t>& BITS, std::int32_t N) { return (BITS[N >> 6] >> (N & 63)) & 1; }
void SETBIT(std::vector<std::uint64_t>& BITS, std::int32_t N) { BITS[N >> 6] |= std::uint64_t{1} << (N & 63); }
void CLEARBIT(std::vector<std::uint64_t>& BITS, std::int32_t N) { BITS[N >> 6] &= ~(std::uint64_t{1} << (N & 63)); }

std::int32_t WATCHED;  // locals numbered by WATCHLOCALS for this body

void NUMBER(IDENTPTR P) {
  if (P == nullptr) return;
  NUMBER(P->LLINK);
  // Only a variable has a LOCALNO: a routine's record keeps its PFNAME there.
  if (P->KLASS == VARS) {
    P->LOCALNO = 0;
    const STRUCTPTR LSP = P->IDTYPE;
    if (P->VKIND == ACTUAL && (P->USES & PARAMETER) == 0 && !P->OUTERUSE && P->DECLLINE > 0 && P->DUPS == nullptr &&
        LSP != nullptr && LSP->FORM <= POWER && LSP->FORM != POINTER)
      P->LOCALNO = ++WATCHED;
  }
  NUMBER(P->RLINK);
}

bool WATCHES(const IDENTIFIER* FCP) {
  return FCP->KLASS == VARS && FCP->LOCALNO != 0 && FCP->VLEV == LEVEL && FCP->LOCALNO <= WATCHED;
}

}  // namespace

void WATCHLOCALS(IDENTPTR SCOPE) {
  WATCHED = 0;
  // The program's own variables are globals: routines may set them.
  if (LEVEL > 1) NUMBER(SCOPE);
  const std::size_t WORDS = (static_cast<std::size_t>(WATCHED) + 64) / 64;
  SETBITS.assign(WORDS, 0);
  WARNEDBITS.assign(WORDS, 0);
  if (COUNTS.size() < static_cast<std::size_t>(WATCHED)) COUNTS.resize(WATCHED, 0);
  TRAIL.clear();
  DEAD = false;
  VARARGUMENT = false;
}

void READLOCAL(IDENTPTR FCP) {
  if (DEAD || !WATCHES(FCP)) return;
  const std::int32_t N = FCP->LOCALNO - 1;
  if (TESTBIT(SETBITS, N) || TESTBIT(WARNEDBITS, N) || SYMSTART < 1) return;
  SETBIT(WARNEDBITS, N);
  WARNING(WUNINITIALIZED, LINECOUNT, PLACECOLUMN(SYMSTART),
          "variable '" + SPELLINGOF(FCP) + "' may be read before it is assigned");
}

void SETLOCAL(IDENTPTR FCP) {
  if (!WATCHES(FCP)) return;
  const std::int32_t N = FCP->LOCALNO - 1;
  if (TESTBIT(SETBITS, N)) return;
  SETBIT(SETBITS, N);
  TRAIL.push_back(N);
}

void ENDFLOW() { DEAD = true; }

void FORKFLOW(FLOWJOIN& J) {
  J.MARK = TRAIL.size();
  J.DEADBEFORE = DEAD;
}

void ENDPATH(FLOWJOIN& J) {
  // A path that goes on keeps what it set (each local once: a bit is set
  // once on a path); either way the state is taken back to the fork's for
  // the next path.
  const bool GOESON = !DEAD;
  if (GOESON) J.LIVE += 1;
  for (std::size_t I = J.MARK; I < TRAIL.size(); ++I) {
    if (GOESON) J.KEPT.push_back(TRAIL[I]);
    CLEARBIT(SETBITS, TRAIL[I]);
  }
  TRAIL.resize(J.MARK);
  DEAD = J.DEADBEFORE;
}

void JOINFLOW(FLOWJOIN& J) {
  if (J.LIVE == 0) {
    // No path goes on: neither does the flow after the join.
    DEAD = true;
    return;
  }
  for (const std::int32_t N : J.KEPT) COUNTS[N] += 1;
  for (const std::int32_t N : J.KEPT) {
    if (COUNTS[N] == 0) continue;
    if (COUNTS[N] == J.LIVE && !TESTBIT(SETBITS, N)) {
      SETBIT(SETBITS, N);
      TRAIL.push_back(N);
    }
    COUNTS[N] = 0;
  }
}
