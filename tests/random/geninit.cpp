// Initial values of whole variables, the statements on variant records,
// pointers and the linked list, and printing a set.
#include <algorithm>

#include "random/genbase.h"

namespace GEN {

namespace {

std::string LITERALSTRING(RNG& R, long LEN) {
  std::string TEXT = "'";
  for (long I = 0; I < LEN; ++I) TEXT += static_cast<char>('a' + R.BELOW(26));
  return TEXT + "'";
}

const TYPE* PICK(CTX& C, bool (*PRED)(const CTX&, const TYPE*)) {
  // PRED is a plain function pointer, so the lambdas passed in capture nothing and get the context
  // as an argument. With no match the result is null, which callers answer with an empty string.
  std::vector<const TYPE*> FOUND;
  for (const TYPE* T : C.P->DECLARED)
    if (PRED(C, T)) FOUND.push_back(T);
  if (FOUND.empty()) return nullptr;
  return FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
}

const VARIANT& ANYVARIANT(RNG& R, const TYPE* T) {
  return T->VARIANTS[static_cast<std::size_t>(R.BELOW(static_cast<long>(T->VARIANTS.size())))];
}

long ANYLABEL(RNG& R, const VARIANT& V) {
  return V.LABELS[static_cast<std::size_t>(R.BELOW(static_cast<long>(V.LABELS.size())))];
}

// The value of a variant field, or of a field being initialised.
std::string VALUEOF(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT) {
  if (T->FORM == SETF) return SETEXPR(C, T, DEPTH, LEFT).TEXT;
  return ORDINAL(C, T, DEPTH, LEFT).TEXT;
}

// Follows the type: ordinals, sets and strings become one assignment, while arrays, records and
// non-nullable pointers recurse with a longer path. A nullable pointer becomes nil, which ends the
// descent there.
std::string INITPART(CTX& C, const std::string& PATH, const TYPE* T, BUDGET& LEFT) {
  RNG& R = C.R();
  const std::string PAD = C.PAD();
  SPEND(LEFT, 8);
  switch (T->FORM) {
    case INTF: case SUBRF: case CHARF: case BOOLF: case ENUMF: case SETF:
      return PAD + PATH + " := " + VALUEOF(C, T, 1, LEFT);
    case STRF:
      return PAD + PATH + " := " + LITERALSTRING(R, T->HI);
    case PTRF: {
      if (T->NULLABLE) return PAD + PATH + " := nil";
      SPEND(LEFT, 10, 1);
      ++C.INDENT;
      // new must come first, since the second entry already assigns through the pointer.
      std::vector<std::string> LIST{C.PAD() + "new(" + PATH + ")", INITPART(C, PATH + "^", T->BASE, LEFT)};
      --C.INDENT;
      return JOIN(LIST, PAD);
    }
    case ARRAYF: {
      const TYPE* I = T->INDEX;
      const TYPE* F = FAMILY(I);
      const std::string K = FRESHVAR(C, F, "k");
      const long N = I->HI - I->LO + 1;
      C.LEAVES.push_back(LOCALLEAF{K, F, I->LO, I->HI, false, false});
      ++C.INDENT;
      // The element's code is generated once but runs N times, so it gets an N-th of the budget.
      // For an index of 3..7 and 500 steps, N is 5 and INNER 100; if the element uses 20, LEFT
      // pays (20 + 10) * 5 = 150. The index range must not be empty.
      BUDGET INNER{LEFT.STEPS / N, LEFT.ALLOCS / N};
      const BUDGET START = INNER;
      std::string BODY = INITPART(C, PATH + "[" + K + "]", T->BASE, INNER);
      SPEND(LEFT, (START.STEPS - INNER.STEPS + 10) * N, (START.ALLOCS - INNER.ALLOCS) * N);
      --C.INDENT;
      C.LEAVES.pop_back();
      return PAD + "for " + K + " := " + ORDTEXT(I, I->LO) + " to " + ORDTEXT(I, I->HI) + " do\n" + BODY;
    }
    case RECORDF: {
      std::vector<std::string> LIST;
      ++C.INDENT;
      for (const FIELD& F : T->FIELDS) LIST.push_back(INITPART(C, PATH + "." + F.NAME, F.T, LEFT));
      if (T->TAGTYPE != nullptr) {
        const VARIANT& V = ANYVARIANT(R, T);
        // The tag is set before the variant's fields, and only the chosen variant's fields get
        // values.
        LIST.push_back(C.PAD() + PATH + "." + T->TAG + " := " + ORDTEXT(T->TAGTYPE, ANYLABEL(R, V)));
        for (const FIELD& F : V.FIELDS) LIST.push_back(INITPART(C, PATH + "." + F.NAME, F.T, LEFT));
      }
      --C.INDENT;
      return JOIN(LIST, PAD);
    }
  }
  return PAD;
}

}  // namespace

std::string INITIALIZE(CTX& C, const std::string& PATH, const TYPE* T, BUDGET& LEFT) {
  // The old flag is put back, not cleared, so a caller that was itself initialising stays in that
  // state.
  const bool SAVE = C.INIT;
  C.INIT = true;
  std::string TEXT = INITPART(C, PATH, T, LEFT);
  C.INIT = SAVE;
  return TEXT;
}

std::string SWITCHVARIANT(CTX& C, BUDGET& LEFT) {
  // Changing a tag inside an arm made by CASEVARIANT could deactivate the variant fields that the
  // arm offers as leaves.
  if (C.INARM) return "";
  const TYPE* T = PICK(C, [](const CTX& X, const TYPE* Y) {
    return Y->FORM == RECORDF && Y->TAGTYPE != nullptr && HASACCESS(X, Y, false, true);
  });
  if (T == nullptr) return "";
  RNG& R = C.R();
  EXPR TARGET;
  ACCESS(C, T, false, true, 2, LEFT, TARGET);
  const VARIANT& V = ANYVARIANT(R, T);
  const std::string PAD = C.PAD();
  ++C.INDENT;
  // The tag goes first, then each field of the new variant, so that later statements find them
  // defined.
  std::vector<std::string> LIST{C.PAD() + TARGET.TEXT + "." + T->TAG + " := " + ORDTEXT(T->TAGTYPE, ANYLABEL(R, V))};
  for (const FIELD& F : V.FIELDS)
    LIST.push_back(C.PAD() + TARGET.TEXT + "." + F.NAME + " := " + VALUEOF(C, F.T, 2, LEFT));
  --C.INDENT;
  SPEND(LEFT, 10 * static_cast<long>(LIST.size()));
  return JOIN(LIST, PAD);
}

std::string CASEVARIANT(CTX& C, BUDGET& LEFT, int DEPTH) {
  const TYPE* T = PICK(C, [](const CTX& X, const TYPE* Y) {
    return Y->FORM == RECORDF && Y->TAGTYPE != nullptr && HASACCESS(X, Y, false, false);
  });
  if (T == nullptr) return "";
  EXPR REC;
  const bool SAVEFIXED = C.FIXEDINDEX;
  // REC.TEXT is copied into the selector and into the leaf of each variant field, so it has to
  // name the same record throughout; the flag is on while ACCESS builds it.
  C.FIXEDINDEX = true;
  const bool WRITABLE = HASACCESS(C, T, false, true) && C.R().CHANCE(70);
  ACCESS(C, T, false, WRITABLE, 2, LEFT, REC);
  C.FIXEDINDEX = SAVEFIXED;
  const std::string PAD = C.PAD();
  std::string TEXT = PAD + "case " + REC.TEXT + "." + T->TAG + " of\n";
  const bool SAVEARM = C.INARM;
  C.INARM = true;
  C.INDENT += 2;
  std::vector<BUDGET> AFTER;
  for (std::size_t I = 0; I < T->VARIANTS.size(); ++I) {
    const VARIANT& V = T->VARIANTS[I];
    TEXT += (I > 0 ? ";\n" : "") + PAD + "  ";
    for (std::size_t K = 0; K < V.LABELS.size(); ++K) TEXT += (K > 0 ? ", " : "") + ORDTEXT(T->TAGTYPE, V.LABELS[K]);
    // A variant's fields are usable only under its own labels: cutting LEAVES back to MARK removes
    // them before the next arm is built.
    const std::size_t MARK = C.LEAVES.size();
    for (const FIELD& F : V.FIELDS)
      C.LEAVES.push_back(LOCALLEAF{REC.TEXT + "." + F.NAME, F.T, F.T->LO, F.T->HI, WRITABLE, false});
    BUDGET ARM = LEFT;
    TEXT += ":\n" + STATEMENT(C, ARM, DEPTH - 1);
    AFTER.push_back(ARM);
    C.LEAVES.resize(MARK);
  }
  C.INDENT -= 2;
  C.INARM = SAVEARM;
  // One arm runs, so LEFT drops to the least that an arm left over.
  for (const BUDGET& B : AFTER) {
    LEFT.STEPS = std::min(LEFT.STEPS, B.STEPS);
    LEFT.ALLOCS = std::min(LEFT.ALLOCS, B.ALLOCS);
  }
  SPEND(LEFT, 15);
  return TEXT + "\n" + PAD + "end";
}

std::string NEWPOINTER(CTX& C, BUDGET& LEFT) {
  if (!AFFORD(LEFT, 100, 1)) return "";
  const TYPE* T = PICK(C, [](const CTX& X, const TYPE* Y) {
    return Y->FORM == PTRF && !Y->NULLABLE && HASACCESS(X, Y, false, true);
  });
  if (T == nullptr) return "";
  EXPR P;
  ACCESS(C, T, false, true, 1, LEFT, P);
  const std::string PAD = C.PAD();
  ++C.INDENT;
  SPEND(LEFT, 10, 1);
  // The new cell is filled straight after new, before a later statement can read it.
  std::vector<std::string> LIST{C.PAD() + "new(" + P.TEXT + ")", INITIALIZE(C, P.TEXT + "^", T->BASE, LEFT)};
  --C.INDENT;
  return JOIN(LIST, PAD);
}

std::string PUSHLIST(CTX& C, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  if (P.LINK == nullptr || C.FLOOR != 0 || !AFFORD(LEFT, 60, 1)) return "";
  const std::string PAD = C.PAD(), PAD1 = PAD + "  ";
  const std::string T = POOLVAR(C, "cursor", P.LINK, "t");
  ++C.INDENT;
  // The value is kept within -LIM..LIM, the range WALKLIST states for the field it offers.
  EXPR V = INTIN(C, -LIM, LIM, 2, LEFT);
  --C.INDENT;
  RELEASEPOOL(C, "cursor");
  SPEND(LEFT, 30, 1);
  // The new cell must take over HEAD before HEAD moves, or the old list would be lost: pushing 7
  // onto 5, 3 links 7 to 5 and then makes 7 the head.
  return PAD + "begin\n" + PAD1 + "new(" + T + ");\n" + PAD1 + T + "^." + P.VALF + " := " + V.TEXT + ";\n" + PAD1 +
         T + "^." + P.NEXTF + " := " + P.HEAD + ";\n" + PAD1 + P.HEAD + " := " + T + "\n" + PAD + "end";
}

std::string WALKLIST(CTX& C, BUDGET& LEFT, int DEPTH) {
  PROGRAM& P = *C.P;
  if (P.LINK == nullptr || !AFFORD(LEFT, (P.MAXLIST + 1) * 60)) return "";
  const std::string PAD = C.PAD(), PAD1 = PAD + "  ", PAD2 = PAD1 + "  ";
  const std::string T = POOLVAR(C, "cursor", P.LINK, "t");
  // The body may read and assign the cell's value; the cursor itself is not offered by this leaf,
  // as the walk depends on it.
  C.LEAVES.push_back(LOCALLEAF{T + "^." + P.VALF, P.INTT, -LIM, LIM, true, true});
  C.INDENT += 2;
  const long N = P.MAXLIST + 1;
  // The length at run time isn't known here, so MAXLIST + 1 stands for the passes. With MAXLIST 9
  // the check above asks for 600 steps, which leaves the body at least 600 / 10 - 15 = 45.
  BUDGET INNER{LEFT.STEPS / N - 15, LEFT.ALLOCS / N};
  const BUDGET START = INNER;
  std::string BODY = STATEMENTS(C, INNER, DEPTH - 1, static_cast<int>(C.R().BETWEEN(1, 2)));
  SPEND(LEFT, (START.STEPS - INNER.STEPS + 15) * N, (START.ALLOCS - INNER.ALLOCS) * N);
  C.INDENT -= 2;
  C.LEAVES.pop_back();
  RELEASEPOOL(C, "cursor");
  return PAD + "begin\n" + PAD1 + T + " := " + P.HEAD + ";\n" + PAD1 + "while " + T + " <> nil do\n" + PAD1 +
         "begin\n" + BODY + ";\n" + PAD2 + T + " := " + T + "^." + P.NEXTF + "\n" + PAD1 + "end\n" + PAD + "end";
}

std::string SHOWSET(CTX& C, BUDGET& LEFT) {
  if (!C.OUTPUTOK()) return "";
  const TYPE* S = PICK(C, [](const CTX&, const TYPE* Y) { return Y->FORM == SETF; });
  if (S == nullptr) return "";
  const TYPE* B = S->BASE;
  const long N = B->HI - B->LO + 1;
  if (!AFFORD(LEFT, N * 40)) return "";
  const TYPE* F = FAMILY(B);
  EXPR E = SETEXPR(C, S, 2, LEFT);
  // K is made after E and isn't pushed onto LEAVES, so the set expression can't mention it.
  const std::string K = FRESHVAR(C, F, "k");
  SPEND(LEFT, N * 40);
  std::string ITEM = F->FORM == INTF ? K + ":3" : F->FORM == CHARF ? K : "ord(" + K + "):2";
  // Testing the base type's values in turn prints the members in ascending order, however the set
  // was built.
  return C.PAD() + "for " + K + " := " + ORDTEXT(B, B->LO) + " to " + ORDTEXT(B, B->HI) + " do if " + K + " in " +
         WRAP(E, 1) + " then write(" + ITEM + ")";
}

}  // namespace GEN
