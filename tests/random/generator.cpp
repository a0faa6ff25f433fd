// Whole random programs: routines nested in routines, the main program, and
// lines short enough for the compiler's line buffer.
#include "random/generator.h"

#include <algorithm>

#include "random/genbase.h"
#include "random/gentypes.h"

namespace GEN {

namespace {

constexpr std::size_t LINEWIDTH = 100;

SCOPE* NEWSCOPE(PROGRAM& P, int DEPTH) {
  P.ALLSCOPES.push_back(std::make_unique<SCOPE>());
  P.ALLSCOPES.back()->DEPTH = DEPTH;
  return P.ALLSCOPES.back().get();
}

std::string HEADING(const ROUTINE& R) {
  std::string TEXT = (R.ISFUNC ? "function " : "procedure ") + R.NAME;
  if (!R.PARAMS.empty()) {
    TEXT += "(";
    for (std::size_t I = 0; I < R.PARAMS.size();) {
      // J ends one past the group. In a routine with RECLIMIT of 0 or more the first parameter,
      // the recursion counter, stays alone even when the next one is an integer too.
      std::size_t J = I + 1;
      while (J < R.PARAMS.size() && R.PARAMS[J].T == R.PARAMS[I].T && R.PARAMS[J].BYREF == R.PARAMS[I].BYREF &&
             !(I == 0 && R.RECLIMIT >= 0))
        ++J;
      if (I > 0) TEXT += "; ";
      if (R.PARAMS[I].BYREF) TEXT += "var ";
      for (std::size_t K = I; K < J; ++K) TEXT += (K > I ? ", " : "") + R.PARAMS[K].NAME;
      TEXT += ": " + R.PARAMS[I].T->NAME;
      I = J;
    }
    TEXT += ")";
  }
  if (R.ISFUNC) TEXT += ": " + R.RESULT->NAME;
  return TEXT;
}

// Of 20 equal draws, 0..8 give integer, 9..11 char and 12..14 boolean. Draws 15..17 look for an
// enumeration or subrange, 18 and 19 for an enumeration or a pointer type that is not NULLABLE.
const TYPE* RESULTTYPE(PROGRAM& P) {
  RNG& R = P.R;
  const long K = R.BELOW(20);
  if (K < 9) return P.INTT;
  if (K < 12) return P.CHART;
  if (K < 15) return P.BOOLT;
  std::vector<const TYPE*> FOUND;
  for (const TYPE* T : P.DECLARED)
    if (T->FORM == ENUMF || (T->FORM == SUBRF && K < 18) || (T->FORM == PTRF && !T->NULLABLE && K >= 18))
      FOUND.push_back(T);
  if (FOUND.empty()) return P.INTT;
  return FOUND[R.BELOW(static_cast<long>(FOUND.size()))];
}

// What a routine is, apart from its body.
struct PLAN {
  ROUTINE* R = nullptr;
  SCOPE* S = nullptr;   // parameters and locals
  const ROUTINE* PARTNER = nullptr;  // the routine its recursive call calls (itself or its pair)
  // 0 still allows routines without further nesting; a negative value stops ROUTINETEXT from
  // making any.
  int LEVELS = 0;       // how many more levels of routines may be nested inside
  // Covers one call from outside with all the recursive calls it leads to.
  BUDGET PERCALL;
};

// Settles name, scope, parameters and result before there is a body, so two routines can be
// planned together and each can call the other from its own body.
PLAN PLANROUTINE(CTX& OUTER, bool ISFUNC, bool RECURSIVE, int LEVELS, BUDGET PERCALL) {
  PROGRAM& P = *OUTER.P;
  RNG& R = P.R;
  P.ALLROUTINES.push_back(std::make_unique<ROUTINE>());
  ROUTINE* RT = P.ALLROUTINES.back().get();
  PLAN PL;
  PL.R = RT;
  PL.LEVELS = LEVELS;
  PL.PERCALL = PERCALL;
  PL.S = NEWSCOPE(P, OUTER.CHAIN.back()->DEPTH + 1);
  RT->ISFUNC = ISFUNC;
  RT->NAME = P.NEWNAME(ISFUNC ? "fn" : "pr");
  // A function starts a floor at its own depth and a procedure inherits one. CALLABLE refuses
  // procedures with a lower floor than the caller's, so a function at depth 2 can call procedures
  // nested in it but none outside with floor 0 or 1.
  RT->FLOOR = ISFUNC ? PL.S->DEPTH : OUTER.FLOOR;
  if (RECURSIVE) {
    RT->RECLIMIT = R.BETWEEN(1, 5);
    RT->PARAMS.push_back(PARAM{P.NEWNAME("n"), P.INTT, false});
    PL.PARTNER = RT;
  }
  for (long K = R.BETWEEN(0, RECURSIVE ? 2 : 4); K > 0; --K) {
    const TYPE* T = VARTYPE(P);
    // a recursive call finds a value for an ordinal or a set anywhere
    while (RECURSIVE && !ISORD(T) && T->FORM != SETF) T = VARTYPE(P);
    const bool BYREF = !ISFUNC && R.CHANCE(35);
    RT->PARAMS.push_back(PARAM{P.NEWNAME("a"), T, BYREF});
    if (R.CHANCE(30)) RT->PARAMS.push_back(PARAM{P.NEWNAME("a"), T, BYREF});
  }
  // The counter is kept out of VARS. ROUTINETEXT offers it as a leaf with bounds instead, since
  // assigning to it could undo the decrease that ends the recursion.
  for (std::size_t I = RECURSIVE ? 1 : 0; I < RT->PARAMS.size(); ++I)
    PL.S->VARS.push_back(VAR{RT->PARAMS[I].NAME, RT->PARAMS[I].T, PL.S->DEPTH, RT->PARAMS[I].BYREF});
  if (ISFUNC) RT->RESULT = RESULTTYPE(P);
  // The result of a recursive call becomes a leaf with LO and HI as bounds, which needs an ordinal
  // type.
  if (RECURSIVE && ISFUNC && !ISORD(RT->RESULT)) RT->RESULT = P.INTT;
  return PL;
}

std::string ROUTINETEXT(CTX& OUTER, PLAN& PL, bool COMPLETING);

// Generates the routines declared in the block of C, at most COUNT, each
// called for at most a share of PERCALL; returns their text.
std::string ROUTINES(CTX& C, int LEVELS, long COUNT, BUDGET PERCALL, const std::string& PAD) {
  PROGRAM& P = *C.P;
  RNG& R = P.R;
  std::string TEXT;
  for (long I = 0; I < COUNT; ++I) {
    BUDGET B{R.BETWEEN(PERCALL.STEPS / 6, PERCALL.STEPS), R.BETWEEN(0, PERCALL.ALLOCS)};
    const bool ISFUNC = R.CHANCE(45);
    // From 9 the depth falls by one per level, 8, 7, 6, 5, 4, and only then becomes random, here
    // 0..3. From 0 it becomes -1, which ends the nesting.
    const int INNER = LEVELS >= 5 ? LEVELS - 1 : LEVELS > 0 ? static_cast<int>(R.BETWEEN(0, LEVELS - 1)) : -1;
    if (R.CHANCE(8)) {
      // two functions calling each other, the first declared forward
      PLAN A = PLANROUTINE(C, true, true, INNER, B);
      PLAN Z = PLANROUTINE(C, true, true, INNER, B);
      // Each passes its own n - 1 to the other, so both need the same range. With limits 5 and 2,
      // the first would pass 4 to a routine that expects 0..2.
      Z.R->RECLIMIT = A.R->RECLIMIT;
      A.R->RESULT = P.INTT;
      Z.R->RESULT = P.INTT;
      A.PARTNER = Z.R;
      Z.PARTNER = A.R;
      TEXT += PAD + HEADING(*A.R) + "; forward;\n";
      // Z comes first: its call of A needs only the forward heading, and A is then completed when
      // Z is already declared.
      TEXT += ROUTINETEXT(C, Z, false);
      TEXT += ROUTINETEXT(C, A, true);
      // One call alternates between the two bodies, so each is charged the dearer one's cost: 300
      // and 500 steps become 500 for both.
      const BUDGET COST{std::max(A.R->COST.STEPS, Z.R->COST.STEPS), std::max(A.R->COST.ALLOCS, Z.R->COST.ALLOCS)};
      A.R->COST = COST;
      Z.R->COST = COST;
      // Entered only after both bodies exist, so the statements inside them cannot call the pair
      // through the visible routines and recurse without lowering the counter.
      C.CHAIN.back()->ROUTINES.push_back(Z.R);
      C.CHAIN.back()->ROUTINES.push_back(A.R);
      continue;
    }
    PLAN PL = PLANROUTINE(C, ISFUNC, R.CHANCE(15), INNER, B);
    TEXT += ROUTINETEXT(C, PL, false);
    C.CHAIN.back()->ROUTINES.push_back(PL.R);
  }
  return TEXT;
}

std::string ROUTINETEXT(CTX& OUTER, PLAN& PL, bool COMPLETING) {
  PROGRAM& P = *OUTER.P;
  RNG& R = P.R;
  ROUTINE& RT = *PL.R;
  const std::string PAD(2 * static_cast<std::size_t>(PL.S->DEPTH - 1), ' ');
  HIDDEN H;
  CTX C;
  C.P = &P;
  C.CHAIN = OUTER.CHAIN;
  C.CHAIN.push_back(PL.S);
  C.FLOOR = RT.FLOOR;
  C.SELF = &RT;
  C.H = &H;
  C.INDENT = PL.S->DEPTH;

  // locals, then the routines nested here, then the body
  SCOPE& S = *PL.S;
  if (R.CHANCE(20)) MAKECONSTANTS(P, S.CONSTS, VISIBLECONSTS(OUTER), R.BETWEEN(1, 2), R.BETWEEN(0, 1), R.BETWEEN(0, 1));
  const std::size_t FIRSTLOCAL = S.VARS.size();
  MAKEVARS(P, S, R.BETWEEN(RT.ISFUNC ? 1 : 0, 4));
  if (RT.ISFUNC) S.VARS.push_back(VAR{P.NEWNAME("v"), P.INTT, S.DEPTH, false});
  const std::vector<VAR> LOCALS(S.VARS.begin() + static_cast<long>(FIRSTLOCAL), S.VARS.end());
  // With RECLIMIT 3 the body runs for n = 3, 2, 1 and 0, four passes, so a budget of 20000 steps
  // leaves 5000 for each.
  const long PASSES = RT.RECLIMIT >= 0 ? RT.RECLIMIT + 1 : 1;
  BUDGET LEFT{PL.PERCALL.STEPS / PASSES, PL.PERCALL.ALLOCS / PASSES};
  std::string NESTED;
  if (PL.LEVELS >= 0) {
    const BUDGET SHARE{LEFT.STEPS / 2, LEFT.ALLOCS};
    // a deep chain has one routine per level, so the count stays small
    const long COUNT = PL.LEVELS >= 4 ? 1 : R.BETWEEN(0, PL.LEVELS > 0 ? 2 : 1);
    NESTED = ROUTINES(C, PL.LEVELS, COUNT, SHARE, PAD + "  ");
  }
  if (RT.RECLIMIT >= 0) C.LEAVES.push_back(LOCALLEAF{RT.PARAMS[0].NAME, P.INTT, 0, RT.RECLIMIT, false, false});

  const BUDGET START = LEFT;
  std::vector<std::string> BODY;
  for (const VAR& V : LOCALS) BODY.push_back(INITIALIZE(C, V.NAME, V.T, LEFT));
  auto RESULTVALUE = [&]() -> std::string {
    if (ISORD(RT.RESULT)) return ORDINAL(C, RT.RESULT, 3, LEFT).TEXT;
    EXPR E;
    ACCESS(C, RT.RESULT, false, false, 1, LEFT, E);
    return E.TEXT;
  };
  // Must precede the first result value and the heading: with no readable value of its type, the
  // function becomes an integer one.
  if (RT.ISFUNC && !ISORD(RT.RESULT) && !HASACCESS(C, RT.RESULT, false, false)) RT.RESULT = P.INTT;
  // Set before the other statements, so the function has a result even when no later branch
  // assigns one.
  if (RT.ISFUNC) BODY.push_back(C.PAD() + RT.NAME + " := " + RESULTVALUE());
  BODY.push_back(STATEMENTS(C, LEFT, 3, static_cast<int>(R.BETWEEN(2, 7))));
  for (const std::string& CALL : CALLEVERY(C, LEFT, S.ROUTINES)) BODY.push_back(CALL);
  if (PL.PARTNER != nullptr) {
    // the recursive call, with an argument one smaller
    const std::string N = RT.PARAMS[0].NAME;
    const ROUTINE& CALLEE = *PL.PARTNER;
    // The arguments are generated before the result variable becomes a leaf, so the call cannot
    // read the value it is about to set.
    std::string CALL = CALLEE.NAME + ARGUMENTS(C, CALLEE, 2, LEFT, N + " - 1");
    std::string TEXT = C.PAD() + "if " + N + " > 0 then\n";
    ++C.INDENT;
    if (CALLEE.ISFUNC) {
      const std::string KEY = "result " + CALLEE.RESULT->NAME;
      const std::string RV = POOLVAR(C, KEY, CALLEE.RESULT, "r");
      C.LEAVES.push_back(LOCALLEAF{RV, CALLEE.RESULT, CALLEE.RESULT->LO, CALLEE.RESULT->HI, false, false});
      std::vector<std::string> LIST{C.PAD() + RV + " := " + CALL};
      ++C.INDENT;
      LIST.push_back(STATEMENTS(C, LEFT, 2, static_cast<int>(R.BETWEEN(1, 2))));
      if (RT.ISFUNC) LIST.push_back(C.PAD() + RT.NAME + " := " + RESULTVALUE());
      --C.INDENT;
      TEXT += JOIN(LIST, C.PAD());
      // the result is set only on this branch, so it is readable only here
      C.LEAVES.pop_back();
      RELEASEPOOL(C, KEY);
    } else {
      TEXT += C.PAD() + CALL;
    }
    --C.INDENT;
    BODY.push_back(TEXT);
  }
  if (RT.ISFUNC && R.CHANCE(60)) BODY.push_back(C.PAD() + RT.NAME + " := " + RESULTVALUE());
  // Each pass is charged 20 steps on top of what was spent: 480 steps and four passes give (480 +
  // 20) * 4 = 2000.
  RT.COST = BUDGET{(START.STEPS - LEFT.STEPS + 20) * PASSES, (START.ALLOCS - LEFT.ALLOCS) * PASSES};

  // Assembled last, because generating the body may have changed the result type and added helper
  // variables to H.
  std::string TEXT = PAD + (COMPLETING ? (RT.ISFUNC ? "function " : "procedure ") + RT.NAME : HEADING(RT)) + ";\n";
  TEXT += CONSTSECTION(S.CONSTS, PAD);
  TEXT += VARSECTION(LOCALS, H.DECLS, PAD);
  TEXT += NESTED;
  TEXT += PAD + "begin\n";
  for (std::size_t I = 0; I < BODY.size(); ++I) TEXT += BODY[I] + (I + 1 < BODY.size() ? ";\n" : "\n");
  return TEXT + PAD + "end;\n";
}

// The value of every simple global, printed at the end.
std::string FINALDUMP(CTX& C) {
  std::vector<std::string> ITEMS;
  for (const VAR& V : C.CHAIN.front()->VARS) {
    const TYPE* F = FAMILY(V.T);
    if (F->FORM == INTF) ITEMS.push_back(V.NAME + ":7");
    if (F->FORM == CHARF) ITEMS.push_back(V.NAME);
    if (F->FORM == ENUMF) ITEMS.push_back("ord(" + V.NAME + "):3");
    if (F->FORM == STRF) ITEMS.push_back(V.NAME);
  }
  std::string TEXT;
  // Five items to a writeln, so 12 items make lines of 5, 5 and 2. Each statement starts with a
  // semicolon because the text is joined to the last statement of the main program.
  for (std::size_t I = 0; I < ITEMS.size(); I += 5) {
    TEXT += ";\n  writeln('=='";
    for (std::size_t K = I; K < ITEMS.size() && K < I + 5; ++K) TEXT += ", " + ITEMS[K];
    TEXT += ")";
  }
  for (const VAR& V : C.CHAIN.front()->VARS)
    if (V.T->FORM == BOOLF) TEXT += ";\n  if " + V.NAME + " then writeln('" + V.NAME + " true') else writeln('false')";
  return TEXT;
}

// Breaks lines longer than LINEWIDTH between symbols, never inside a string.
std::string SHORTLINES(const std::string& TEXT) {
  std::string OUT, LINE;
  auto FLUSH = [&OUT](const std::string& L) {
    std::string REST = L;
    while (REST.size() > LINEWIDTH) {
      // The last place to cut at or before LINEWIDTH, or failing that the first one after it. If
      // there is none, the rest stays long.
      std::size_t CUT = std::string::npos;
      bool QUOTED = false, ATSPACE = false, PLAINBEFORE = false;
      for (std::size_t I = 0; I < REST.size(); ++I) {
        // PLAINBEFORE: the character before I is outside any string
        const bool BEFORE = PLAINBEFORE;
        if (REST[I] == '\'') QUOTED = !QUOTED;
        PLAINBEFORE = !QUOTED && REST[I] != '\'';
        // Cutting at 9 or later removes at least nine characters while the new indent puts back
        // six, so the rest always gets shorter and the loop ends.
        if (QUOTED || I <= 8 || !BEFORE) continue;
        // at a blank, or after a bracket, a parenthesis or a comma
        const bool SPACE = REST[I] == ' ';
        if (SPACE || REST[I - 1] == '[' || REST[I - 1] == '(' || REST[I - 1] == ',') {
          if (I <= LINEWIDTH || CUT == std::string::npos) {
            CUT = I;
            ATSPACE = SPACE;
          }
          if (I > LINEWIDTH) break;
        }
      }
      if (CUT == std::string::npos) break;
      OUT += REST.substr(0, CUT) + "\n";
      REST = "      " + REST.substr(ATSPACE ? CUT + 1 : CUT);
    }
    OUT += REST + "\n";
  };
  for (char CH : TEXT) {
    if (CH == '\n') {
      FLUSH(LINE);
      LINE.clear();
    } else {
      LINE += CH;
    }
  }
  if (!LINE.empty()) FLUSH(LINE);
  return OUT;
}

}  // namespace

}  // namespace GEN

std::string RANDOMPROGRAM(std::uint64_t SEED) {
  using namespace GEN;
  PROGRAM P;
  // The multiplier is odd, so different seeds give different states modulo 2 to the 64; seed 0
  // gives state 1.
  P.R.STATE = SEED * 0x2545F4914F6CDD1DULL + 1;
  STANDARDTYPES(P);
  MAKECONSTANTS(P, P.CONSTS, {}, P.R.BETWEEN(0, 4), P.R.BETWEEN(0, 2), P.R.BETWEEN(0, 2));
  MAKETYPES(P);
  SCOPE* GLOBAL = NEWSCOPE(P, 0);
  MAKEVARS(P, *GLOBAL, P.R.BETWEEN(3, 9));
  const BUDGET TOTAL{400000, 30};
  P.MAXLIST = TOTAL.ALLOCS;
  if (P.LINK != nullptr) {
    P.HEAD = P.NEWNAME("hd");
    GLOBAL->VARS.push_back(VAR{P.HEAD, P.LINK, 0, false});
  }
  HIDDEN H;
  CTX C;
  C.P = &P;
  C.CHAIN.push_back(GLOBAL);
  C.H = &H;
  C.INDENT = 1;
  // sometimes one deep chain of nested routines
  const int LEVELS = P.R.CHANCE(6) ? 9 : static_cast<int>(P.R.BETWEEN(0, 3));
  std::string ROUTINETEXT = ROUTINES(C, LEVELS, P.R.BETWEEN(1, 6), BUDGET{20000, 6}, "");
  BUDGET LEFT = TOTAL;
  std::vector<std::string> BODY;
  for (const VAR& V : GLOBAL->VARS) BODY.push_back(INITIALIZE(C, V.NAME, V.T, LEFT));
  // the list starts with a few nodes
  if (P.LINK != nullptr)
    for (long K = P.R.BETWEEN(0, 4); K > 0; --K) BODY.push_back(PUSHLIST(C, LEFT));
  BODY.push_back(STATEMENTS(C, LEFT, 4, static_cast<int>(P.R.BETWEEN(6, 16))));
  for (const std::string& CALL : CALLEVERY(C, LEFT, GLOBAL->ROUTINES)) BODY.push_back(CALL);
  // A program that halts here prints neither the output of the statements after it nor the final
  // dump.
  if (P.R.CHANCE(4)) BODY.push_back("  if " + BOOLEXPR(C, 2, LEFT).TEXT + " then halt");
  BODY.push_back(STATEMENTS(C, LEFT, 4, static_cast<int>(P.R.BETWEEN(1, 6))));
  std::string MAIN;
  for (std::size_t I = 0; I < BODY.size(); ++I) MAIN += (I > 0 ? ";\n" : "") + BODY[I];
  MAIN += FINALDUMP(C);

  std::string TEXT = "{ random program " + std::to_string(SEED) + " }\nprogram rprog(output);\n";
  TEXT += DECLARATIONS(P);
  TEXT += VARSECTION(GLOBAL->VARS, H.DECLS, "");
  TEXT += ROUTINETEXT;
  TEXT += "begin\n" + MAIN + "\nend.\n";
  return SHORTLINES(TEXT);
}
