// Random if, case, for, while and repeat statements. Every loop has a bound
// known when it is made; its body gets the budget divided by that bound.
#include <algorithm>

#include "random/genbase.h"

namespace GEN {

namespace {

// The budget left after one of several alternatives ran: the dearest one.
void DEAREST(BUDGET& LEFT, const std::vector<BUDGET>& AFTER) {
  // The two counters are lowered separately, so they can come from different arms: if arms leave
  // 80 steps with 3 allocations and 100 with 1, LEFT ends at 80 and 1. An empty AFTER changes
  // nothing.
  for (const BUDGET& B : AFTER) {
    LEFT.STEPS = std::min(LEFT.STEPS, B.STEPS);
    LEFT.ALLOCS = std::min(LEFT.ALLOCS, B.ALLOCS);
  }
}

// The loop body, with a budget for one pass; LEFT pays for N passes.
std::string BODY(CTX& C, BUDGET& LEFT, long N, int DEPTH, int COUNT) {
  // N is 0 for a loop whose start lies past its limit; it still counts as one pass, which also
  // keeps the divisions below from dividing by zero.
  const long PASSES = std::max(1L, N);
  // Twelve steps per pass are held back for the loop itself and charged in the SPEND below. With
  // 600 steps and 5 passes the body gets 600 / 5 - 12 = 108; if it uses 40, LEFT pays (40 + 12) *
  // 5 = 260.
  BUDGET INNER{LEFT.STEPS / PASSES - 12, LEFT.ALLOCS / PASSES};
  const BUDGET START = INNER;
  std::string TEXT;
  if (COUNT == 1) {
    TEXT = STATEMENT(C, INNER, DEPTH - 1);
  } else if (COUNT > 1) {
    TEXT = STATEMENTS(C, INNER, DEPTH - 1, COUNT);
  } else {
    // a for statement's body: one statement, or several in a compound one
    const std::string PAD = C.PAD().substr(2);
    ++C.INDENT;
    TEXT = PAD + "begin\n" + STATEMENTS(C, INNER, DEPTH - 1, static_cast<int>(C.R().BETWEEN(2, 4))) + "\n" + PAD +
           "end";
    --C.INDENT;
  }
  SPEND(LEFT, (START.STEPS - INNER.STEPS + 12) * PASSES, (START.ALLOCS - INNER.ALLOCS) * PASSES);
  return TEXT;
}

// A pass must be worth 60 steps: 300 steps allow 5 passes, and under 60 the result is below 1, on
// which the loop generators return an empty string.
long MAXPASSES(const BUDGET& LEFT, long CAP) { return std::min(CAP, LEFT.STEPS / 60); }

const TYPE* ENUMTYPE(CTX& C) {
  std::vector<const TYPE*> FOUND;
  for (const TYPE* T : C.P->DECLARED)
    if (T->FORM == ENUMF) FOUND.push_back(T);
  if (FOUND.empty()) return nullptr;
  return FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
}

// Whether an else written after S would be taken by an if inside S: the
// then part and the last case element must not end in an if without else.
bool OPENIF(const std::string& S) {
  // A text search, not a parse. Text starting with begin is closed by its own end; otherwise an if
  // anywhere counts, even one that has its else. A needless yes only costs an extra begin and end,
  // or a semicolon.
  const std::size_t FIRST = S.find_first_not_of(' ');
  if (FIRST != std::string::npos && S.compare(FIRST, 5, "begin") == 0) return false;
  return S.find("if ") != std::string::npos;
}

}  // namespace

std::string IFSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  const std::string PAD = C.PAD();
  EXPR COND = BOOLEXPR(C, 3, LEFT);
  SPEND(LEFT, 5);
  ++C.INDENT;
  // Only one part runs, so both start from what is left after the condition. Without an else, ELSE
  // stays equal to LEFT and DEAREST takes the cost of the then part.
  BUDGET THEN = LEFT, ELSE = LEFT;
  std::string THENPART = STATEMENT(C, THEN, DEPTH - 1);
  const bool WITHELSE = C.R().CHANCE(50);
  // Pascal gives an else to the nearest open if: in "if a then if b then x else y" it goes with b.
  // The begin and end close the inner one first.
  if (WITHELSE && OPENIF(THENPART)) THENPART = PAD + "  begin\n" + THENPART + "\n" + PAD + "  end";
  std::string TEXT = PAD + "if " + COND.TEXT + " then\n" + THENPART;
  if (WITHELSE) TEXT += "\n" + PAD + "else\n" + STATEMENT(C, ELSE, DEPTH - 1);
  --C.INDENT;
  DEAREST(LEFT, {THEN, ELSE});
  return TEXT;
}

std::string CASESTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const std::string PAD = C.PAD();
  std::vector<long> POOL;
  const TYPE* T = P.INTT;
  EXPR SELECTOR;
  bool NEEDELSE = true;
  // KIND 0 to 4 is integer, 5 and 6 char, 7 and 8 enumeration (integer if none is declared), 9
  // boolean. Each path must leave POOL non-empty, since a label may be picked from it by index.
  const long KIND = R.BELOW(10);
  const TYPE* E = ENUMTYPE(C);
  if ((KIND < 5 || (KIND >= 7 && KIND < 9 && E == nullptr)) && R.CHANCE(12)) {
    // few labels far apart: a long jump table
    SELECTOR = INTIN(C, -45, 265, 3, LEFT);
    for (long K = R.BETWEEN(2, 6); K > 0; --K) {
      const long V = R.BETWEEN(-40, 260);
      if (std::find(POOL.begin(), POOL.end(), V) == POOL.end()) POOL.push_back(V);
    }
  } else if (KIND < 5 || (KIND >= 7 && KIND < 9 && E == nullptr)) {
    const long LO = R.BETWEEN(-4, 6), N = R.BETWEEN(1, 7);
    for (long V = LO; V < LO + N; ++V) POOL.push_back(V);
    // The selector may stray up to two past the labels: LO 3 and N 4 give labels 3 to 6 and a
    // selector range as wide as 1 to 8, so NEEDELSE stays true.
    SELECTOR = INTIN(C, LO - R.BETWEEN(0, 2), LO + N - 1 + R.BETWEEN(0, 2), 3, LEFT);
  } else if (KIND < 7) {
    T = P.CHART;
    const long FIRST = R.BETWEEN('a', 'r'), N = R.BETWEEN(1, 8);
    for (long V = FIRST; V < FIRST + N; ++V)
      if (R.CHANCE(70)) POOL.push_back(V);
    if (POOL.empty()) POOL.push_back(FIRST);
    SELECTOR = ORDINAL(C, T, 2, LEFT);
  } else if (KIND < 9) {
    T = E;
    if (E->HI < 16) {
      for (long V = E->LO; V <= E->HI; ++V) POOL.push_back(V);
    } else {
      for (long K = 0; K < 8; ++K) {
        const long V = R.BETWEEN(E->LO, E->HI);
        if (std::find(POOL.begin(), POOL.end(), V) == POOL.end()) POOL.push_back(V);
      }
    }
    SELECTOR = ORDINAL(C, T, 2, LEFT);
    // HI + 1 is the number of values when ordinals start at 0. Eight draws can't cover a type of
    // 17 or more, so such a type gets an else.
    NEEDELSE = POOL.size() < static_cast<std::size_t>(E->HI + 1);
  } else {
    T = P.BOOLT;
    POOL = {0, 1};
    SELECTOR = BOOLEXPR(C, 2, LEFT);
    NEEDELSE = false;
  }
  // Free Pascal converts the labels to the selector's type, so that -10 is
  // 246 for a byte: a selector of a small type is made integer. A constant
  // one keeps the smallest type that holds it, so its labels are 0..127.
  if (FAMILY(T)->FORM == INTF) {
    const bool SMALL =
        SELECTOR.USGN || SELECTOR.FPCSUB != nullptr || (SELECTOR.T != nullptr && SELECTOR.T->FORM == SUBRF);
    if (!SELECTOR.CONST && SMALL) SELECTOR = TOSIGNED(SELECTOR);
    if (SELECTOR.CONST) {
      std::vector<long> KEPT;
      for (long V : POOL)
        if (V >= 0 && V <= 127) KEPT.push_back(V);
      POOL = KEPT.empty() ? std::vector<long>{0} : KEPT;
    }
  }
  // The labels were chosen without regard to the selector's subrange; chr(ord(...)) makes it a
  // plain char.
  if (T == P.CHART && ((SELECTOR.T != nullptr && SELECTOR.T->FORM == SUBRF) || SELECTOR.FPCSUB != nullptr))
    SELECTOR.TEXT = "chr(ord(" + SELECTOR.TEXT + "))";
  // Labels: a random subset of the pool, shuffled, in groups of one to three.
  std::vector<long> LABELS;
  for (long V : POOL)
    if (R.CHANCE(80)) LABELS.push_back(V);
  if (LABELS.empty()) LABELS.push_back(POOL[R.BELOW(static_cast<long>(POOL.size()))]);
  for (std::size_t I = LABELS.size(); I > 1; --I) std::swap(LABELS[I - 1], LABELS[R.BELOW(static_cast<long>(I))]);
  // A dropped label leaves a value without an arm, so even a boolean needs an else now: if only 1
  // is kept from {0, 1}, false must go there.
  if (LABELS.size() < POOL.size()) NEEDELSE = true;
  SPEND(LEFT, 15);
  std::string TEXT = PAD + "case " + SELECTOR.TEXT + " of\n";
  std::vector<BUDGET> AFTER;
  C.INDENT += 2;
  std::size_t AT = 0;
  bool FIRSTARM = true;
  std::string LAST;
  while (AT < LABELS.size()) {
    const std::size_t GROUP = std::min<std::size_t>(LABELS.size() - AT, static_cast<std::size_t>(R.BETWEEN(1, 3)));
    TEXT += FIRSTARM ? "" : ";\n";
    FIRSTARM = false;
    TEXT += PAD + "  ";
    for (std::size_t I = 0; I < GROUP; ++I) TEXT += (I > 0 ? ", " : "") + ORDTEXT(T, LABELS[AT + I]);
    AT += GROUP;
    BUDGET ARM = LEFT;
    LAST = STATEMENT(C, ARM, DEPTH - 1);
    TEXT += ":\n" + LAST;
    AFTER.push_back(ARM);
  }
  const bool WITHELSE = NEEDELSE || R.CHANCE(30);
  // The semicolon ends an open if in the last arm, so that the else belongs to the case. Elsewhere
  // it is optional.
  if (R.CHANCE(30) || (WITHELSE && OPENIF(LAST))) TEXT += ";";
  if (WITHELSE) {
    BUDGET ARM = LEFT;
    // the else part is one statement, and nothing may follow it
    TEXT += "\n" + PAD + "else\n" + STATEMENT(C, ARM, DEPTH - 1);
    AFTER.push_back(ARM);
  }
  C.INDENT -= 2;
  DEAREST(LEFT, AFTER);
  return TEXT + "\n" + PAD + "end";
}

std::string FORSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const long NMAX = MAXPASSES(LEFT, 16);
  if (NMAX < 1) return "";
  const std::string PAD = C.PAD();
  const bool DOWN = R.CHANCE(35);
  const long KIND = R.BELOW(20);
  const TYPE* E = ENUMTYPE(C);
  const TYPE* T = P.INTT;
  std::string START, LIMIT;
  long LO = 0, HI = 0, N = 0;
  if (KIND < 14 || (KIND < 17 && E == nullptr)) {
    // Start in SLO..SHI, limit in LLO..LHI, at most NMAX passes.
    const long SLO = R.BETWEEN(-3, 5), SHI = SLO + R.BETWEEN(0, 2);
    long LLO, LHI;
    if (!DOWN) {
      // N counts from the lowest start to the highest limit, the worst case. With SLO 2, NMAX 5
      // and offset 3, LLO is 5, LHI at most min(5 + 2, 6) = 6, and N then 6 - 2 + 1 = 5. Offset -1
      // can put the limit below the start.
      LLO = SLO + R.BETWEEN(-1, NMAX - 1);
      LHI = std::min(LLO + R.BETWEEN(0, 2), SLO + NMAX - 1);
      if (LHI < LLO) LHI = LLO;
      N = std::max(0L, LHI - SLO + 1);
      LO = SLO;
      HI = std::max(SLO, LHI);
    } else {
      LHI = SHI - R.BETWEEN(-1, NMAX - 1);
      LLO = std::max(LHI - R.BETWEEN(0, 2), SHI - NMAX + 1);
      if (LLO > LHI) LLO = LHI;
      N = std::max(0L, SHI - LLO + 1);
      LO = std::min(LLO, SHI);
      HI = SHI;
    }
    START = INTIN(C, SLO, SHI, 2, LEFT).TEXT;
    LIMIT = INTIN(C, LLO, LHI, 2, LEFT).TEXT;
  } else if (KIND < 17) {
    T = E;
    START = ORDINAL(C, T, 1, LEFT).TEXT;
    LIMIT = ORDINAL(C, T, 1, LEFT).TEXT;
    LO = T->LO;
    HI = T->HI;
    // Start and limit can lie anywhere in the type, so its full size is the worst case. Giving up
    // here comes before FRESHVAR and the push onto LEAVES, so neither has to be undone.
    N = HI - LO + 1;
    if (N > NMAX) return "";
  } else if (KIND < 19) {
    T = P.CHART;
    // letters and their neighbours only
    const long S0 = R.BETWEEN('a', 't'), CMAX = std::min(NMAX, 8L);
    // Each end is its base character or the next one, hence CMAX - 2. S0 'd', CMAX 5 and offset 3
    // give a start of d or e and a limit of g or h: at most d to h, 5 passes.
    const long L0 = S0 + (DOWN ? -R.BETWEEN(-1, CMAX - 2) : R.BETWEEN(-1, CMAX - 2));
    // windows of two characters, so the pass count stays known
    START = ORDTEXT(T, S0 + R.BELOW(2));
    LIMIT = ORDTEXT(T, L0 + R.BELOW(2));
    LO = std::min(S0, L0);
    HI = std::max(S0, L0) + 1;
    N = std::max(0L, DOWN ? S0 + 1 - L0 + 1 : L0 + 1 - S0 + 1);
    if (N > NMAX) return "";
  } else {
    T = P.BOOLT;
    START = ORDINAL(C, T, 1, LEFT).TEXT;
    LIMIT = ORDINAL(C, T, 1, LEFT).TEXT;
    LO = 0;
    HI = 1;
    N = 2;
    if (N > NMAX) return "";
  }
  const std::string NAME = FRESHVAR(C, T, T == P.INTT ? "i" : T == P.CHART ? "c" : T == P.BOOLT ? "b" : "e");
  // The body may read the variable but not assign it, which Pascal forbids for a control variable.
  // START and LIMIT were built before this push, so they can't mention it.
  C.LEAVES.push_back(LOCALLEAF{NAME, T, LO, HI, false, false});
  ++C.INDENT;
  std::string TEXT = PAD + "for " + NAME + " := " + START + (DOWN ? " downto " : " to ") + LIMIT + " do\n" +
                     BODY(C, LEFT, N, DEPTH, C.R().CHANCE(65) ? 1 : 0);
  --C.INDENT;
  C.LEAVES.pop_back();
  SPEND(LEFT, 20);
  return TEXT;
}

std::string WHILESTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const long NMAX = MAXPASSES(LEFT, 10);
  if (NMAX < 1) return "";
  const long N = R.BETWEEN(1, NMAX);
  const std::string PAD = C.PAD(), PAD1 = PAD + "  ", PAD2 = PAD1 + "  ";
  const std::string W = POOLVAR(C, "count", P.INTT, "w");
  // The condition is also tested once W has reached N, so it is built with the range 0..N; the
  // body is entered only below N, and the range is narrowed for it.
  C.LEAVES.push_back(LOCALLEAF{W, P.INTT, 0, N, false, false});
  std::string COND = W + " < " + std::to_string(N);
  if (R.CHANCE(60)) {
    EXPR MORE = BOOLEXPR(C, 2, LEFT);
    // Joined with and, the extra condition can only end the loop sooner, so N stays the upper
    // bound.
    COND = R.CHANCE(50) ? "(" + COND + ") and " + WRAP(MORE, 3) : WRAP(MORE, 2) + " and (" + COND + ")";
  }
  C.LEAVES.back().HI = N - 1;
  C.INDENT += 2;
  std::string BODYTEXT = BODY(C, LEFT, N, DEPTH, static_cast<int>(R.BETWEEN(1, 3)));
  C.INDENT -= 2;
  C.LEAVES.pop_back();
  // The counter is held until the body is built, so that a loop nested in it doesn't reset the
  // same variable.
  RELEASEPOOL(C, "count");
  SPEND(LEFT, 20);
  return PAD + "begin\n" + PAD1 + W + " := 0;\n" + PAD1 + "while " + COND + " do\n" + PAD1 + "begin\n" + BODYTEXT +
         ";\n" + PAD2 + W + " := " + W + " + 1\n" + PAD1 + "end\n" + PAD + "end";
}

std::string REPEATSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const long NMAX = MAXPASSES(LEFT, 10);
  if (NMAX < 1) return "";
  const long N = R.BETWEEN(1, NMAX);
  const std::string PAD = C.PAD(), PAD1 = PAD + "  ", PAD2 = PAD1 + "  ";
  const std::string W = POOLVAR(C, "count", P.INTT, "w");
  // The body runs before the increment and the until test after it: with N 3 the body sees 0, 1, 2
  // and the test 1, 2, 3. The leaf's range is moved between building the two.
  C.LEAVES.push_back(LOCALLEAF{W, P.INTT, 0, N - 1, false, false});
  C.INDENT += 2;
  std::string BODYTEXT = BODY(C, LEFT, N, DEPTH, static_cast<int>(R.BETWEEN(1, 3)));
  C.INDENT -= 2;
  C.LEAVES.back().LO = 1;
  C.LEAVES.back().HI = N;
  std::string COND = W + " >= " + std::to_string(N);
  if (R.CHANCE(60)) {
    EXPR MORE = BOOLEXPR(C, 2, LEFT);
    // Here it is or, since until says when to stop; again the extra condition can only cut the
    // loop short.
    COND = R.CHANCE(50) ? "(" + COND + ") or " + WRAP(MORE, 2) : WRAP(MORE, 1) + " or (" + COND + ")";
  }
  C.LEAVES.pop_back();
  RELEASEPOOL(C, "count");
  SPEND(LEFT, 20);
  return PAD + "begin\n" + PAD1 + W + " := 0;\n" + PAD1 + "repeat\n" + BODYTEXT + ";\n" + PAD2 + W + " := " + W +
         " + 1\n" + PAD1 + "until " + COND + "\n" + PAD + "end";
}

}  // namespace GEN
