// Random statements: the choice among them, and the simple ones.
#include <stdexcept>

#include "random/genbase.h"

namespace GEN {

namespace {

// Writes random Pascal statements as text, drawing choices from the context's random numbers and
// charging an estimated cost to a BUDGET. STATEMENT draws a kind and calls its builder; a builder
// that finds nothing suitable in scope returns an empty string, and STATEMENT draws again.
// STATEMENTS joins several with semicolons, and COMPOUND calls it back with DEPTH one lower, which
// bounds the nesting. A builder's text starts with C.PAD() and ends without a semicolon, so
// whoever joins statements adds the separators.
const TYPE* PICKTYPE(CTX& C, bool (*PRED)(const TYPE*)) {
  std::vector<const TYPE*> FOUND;
  for (const TYPE* T : C.P->DECLARED)
    if (PRED(T)) FOUND.push_back(T);
  if (FOUND.empty()) return nullptr;
  return FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
}

// LEN counts characters of the string's value, not of the text: a doubled quote is one of them.
// With LEN 2, a quote followed by a gives '''a', five characters of source.
std::string STRINGLITERAL(RNG& R, long LEN) {
  // The table leaves out the quote, which has to be doubled. Its sizeof includes the closing NUL,
  // hence the minus one in the draw.
  static const char CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,;:-+*=<>()[]!?#";
  std::string TEXT = "'";
  for (long I = 0; I < LEN; ++I) {
    if (R.CHANCE(3))
      TEXT += "''";
    else
      TEXT += CHARS[R.BELOW(static_cast<long>(sizeof CHARS) - 1)];
  }
  return TEXT + "'";
}

std::string ASSIGNORDINAL(CTX& C, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const TYPE* T = P.INTT;
  long PICK = R.BELOW(10);
  if (PICK == 6 || PICK == 7) T = P.CHART;
  if (PICK == 8) T = P.BOOLT;
  if (PICK == 9) T = PICKTYPE(C, [](const TYPE* X) { return X->FORM == ENUMF; });
  if (T == nullptr) return "";
  EXPR TARGET;
  if (!ACCESS(C, T, true, true, 2, LEFT, TARGET)) return "";
  // Built for TARGET.T, not for T: the place found may have a narrower range, and the value has to
  // fit the place.
  EXPR V = ORDINAL(C, TARGET.T, 3, LEFT);
  SPEND(LEFT, 10);
  return C.PAD() + TARGET.TEXT + " := " + V.TEXT;
}

std::string ASSIGNSTRUCTURE(CTX& C, BUDGET& LEFT) {
  RNG& R = C.R();
  std::vector<const TYPE*> FOUND;
  // TARGET is filled below without testing ACCESS, which relies on this HASACCESS filter. While
  // C.INARM is set, types with a variant part are left out, since assigning a whole record
  // replaces its tag too.
  for (const TYPE* T : C.P->DECLARED)
    if ((T->FORM == ARRAYF || T->FORM == RECORDF || T->FORM == SETF || T->FORM == PTRF || T->FORM == STRF) &&
        !(C.INARM && HASVARIANT(T)) && HASACCESS(C, T, false, true))
      FOUND.push_back(T);
  if (FOUND.empty()) return "";
  const TYPE* T = FOUND[R.BELOW(static_cast<long>(FOUND.size()))];
  EXPR TARGET, V;
  ACCESS(C, T, false, true, 2, LEFT, TARGET);
  // CALLPOINTER fills V inside its condition, so its branch is empty; when it fails, control falls
  // to the last condition, which copies another place of type T.
  if (T->FORM == SETF) {
    V = SETEXPR(C, T, 3, LEFT);
  } else if (T->FORM == STRF && R.CHANCE(50)) {
    // A constant with a null T is a string. It must have exactly the length of the target, which
    // for a string type is HI.
    std::vector<const CONSTDEF*> SAME;
    for (const CONSTDEF* K : VISIBLECONSTS(C))
      if (K->T == nullptr && K->LEN == T->HI) SAME.push_back(K);
    V.TEXT = !SAME.empty() && R.CHANCE(40) ? SAME[R.BELOW(static_cast<long>(SAME.size()))]->NAME
                                            : STRINGLITERAL(R, T->HI);
  } else if (T->FORM == PTRF && T->NULLABLE && R.CHANCE(30)) {
    V.TEXT = "nil";
  } else if (T->FORM == PTRF && R.CHANCE(40) && CALLPOINTER(C, T, 2, LEFT, V)) {
  } else if (!ACCESS(C, T, false, false, 2, LEFT, V)) {
    return "";
  }
  SPEND(LEFT, 10 + SIZEOF(T) / 2);
  return C.PAD() + TARGET.TEXT + " := " + V.TEXT;
}

std::string WIDTH(CTX& C, BUDGET& LEFT) {
  if (C.R().CHANCE(85)) return std::to_string(C.R().BETWEEN(1, 7));
  return INTIN(C, 1, 8, 1, LEFT).TEXT;
}

std::string WRITESTATEMENT(CTX& C, BUDGET& LEFT) {
  if (!C.OUTPUTOK()) return "";
  RNG& R = C.R();
  if (R.CHANCE(8)) {
    SPEND(LEFT, 5);
    return C.PAD() + "writeln";
  }
  std::vector<std::string> ITEMS;
  const long N = R.BETWEEN(1, 4);
  for (long I = 0; I < N; ++I) {
    std::string ITEM;
    switch (R.BELOW(10)) {
      case 0: case 1: case 2: case 3: case 4: {
        EXPR E = INTEXPR(C, 3, LEFT);
        // The explicit width keeps the output independent of a compiler's default field width for
        // integers.
        ITEM = PLAINTEXT(E) + ":" + WIDTH(C, LEFT);
        break;
      }
      case 5: case 6:
        ITEM = ORDINAL(C, C.P->CHART, 2, LEFT).TEXT;
        break;
      case 7:
        ITEM = STRINGLITERAL(R, R.CHANCE(80) ? R.BETWEEN(1, 10) : R.BETWEEN(11, 24));
        break;
      case 8: {
        EXPR E;
        const TYPE* T = PICKTYPE(C, [](const TYPE* X) { return X->FORM == STRF; });
        if (T != nullptr && ACCESS(C, T, false, false, 2, LEFT, E))
          ITEM = E.TEXT;
        else
          ITEM = STRINGLITERAL(R, R.BETWEEN(2, 6));
        break;
      }
      default: {
        const TYPE* T = PICKTYPE(C, [](const TYPE* X) { return X->FORM == ENUMF; });
        if (T == nullptr) {
          ITEM = "' '";
          break;
        }
        // Standard Pascal cannot write an enumeration value, so its ordinal is printed.
        ITEM = "ord(" + ORDINAL(C, T, 2, LEFT).TEXT + "):" + WIDTH(C, LEFT);
      }
    }
    ITEMS.push_back(ITEM);
    SPEND(LEFT, 25);
  }
  std::string TEXT = C.PAD() + (R.CHANCE(60) ? "writeln(" : "write(");
  for (std::size_t I = 0; I < ITEMS.size(); ++I) TEXT += (I > 0 ? ", " : "") + ITEMS[I];
  return TEXT + ")";
}

// Truth values are printed through a choice between two texts.
std::string WRITETRUTH(CTX& C, BUDGET& LEFT) {
  if (!C.OUTPUTOK()) return "";
  static const char* WORDS[][2] = {{"'T'", "'F'"}, {"'yes '", "'no '"}, {"'+'", "'-'"}};
  const auto& W = WORDS[C.R().BELOW(3)];
  EXPR B = BOOLEXPR(C, 3, LEFT);
  SPEND(LEFT, 30);
  const char* HOW = C.R().CHANCE(70) ? "write(" : "writeln(";
  return C.PAD() + "if " + B.TEXT + " then " + HOW + W[0] + ") else " + HOW + W[1] + ")";
}

std::string CALLSTATEMENT(CTX& C, BUDGET& LEFT) {
  std::vector<const ROUTINE*> FOUND;
  for (const ROUTINE* R : VISIBLEROUTINES(C))
    if (!R->ISFUNC && CALLABLE(C, *R, LEFT)) FOUND.push_back(R);
  if (FOUND.empty()) return "";
  const ROUTINE& R = *FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
  // Charged before ARGUMENTS runs, so that expressions inside the arguments are built from what
  // the call itself leaves.
  SPEND(LEFT, R.COST.STEPS + 10, R.COST.ALLOCS);
  return C.PAD() + R.NAME + ARGUMENTS(C, R, 2, LEFT, "");
}

// succ of the last constant and pred of the first have no value, so the text tests for that end
// and wraps round: with constants a, b, c a step up takes c to a.
std::string ENUMSTEP(CTX& C, BUDGET& LEFT) {
  const TYPE* T = PICKTYPE(C, [](const TYPE* X) { return X->FORM == ENUMF; });
  EXPR V;
  if (T == nullptr || !ACCESS(C, T, false, true, 1, LEFT, V)) return "";
  SPEND(LEFT, 15);
  const std::string& FIRST = T->CONSTS.front();
  const std::string& LAST = T->CONSTS.back();
  if (C.R().CHANCE(50))
    return C.PAD() + "if " + V.TEXT + " < " + LAST + " then " + V.TEXT + " := succ(" + V.TEXT + ") else " +
           V.TEXT + " := " + FIRST;
  return C.PAD() + "if " + V.TEXT + " <> " + FIRST + " then " + V.TEXT + " := pred(" + V.TEXT + ") else " +
         V.TEXT + " := " + LAST;
}

std::string EXITSTATEMENT(CTX& C, BUDGET& LEFT) {
  if (C.SELF == nullptr) return "";
  EXPR B = BOOLEXPR(C, 2, LEFT);
  SPEND(LEFT, 8);
  return C.PAD() + "if " + B.TEXT + " then exit";
}

// Rare: it ends the whole run.
std::string HALTSTATEMENT(CTX& C, BUDGET& LEFT) {
  if (!C.OUTPUTOK()) return "";
  EXPR B = BOOLEXPR(C, 2, LEFT);
  return C.PAD() + "if " + B.TEXT + " then halt";
}

std::string COMPOUND(CTX& C, BUDGET& LEFT, int DEPTH) {
  // Taken before INDENT grows, so begin and end line up while the body sits one level deeper.
  const std::string PAD = C.PAD();
  ++C.INDENT;
  std::string BODY = STATEMENTS(C, LEFT, DEPTH - 1, static_cast<int>(C.R().BETWEEN(1, 4)));
  --C.INDENT;
  return PAD + "begin\n" + BODY + "\n" + PAD + "end";
}

}  // namespace

// Looks through record fields and array elements to any depth. Pointers are not followed: copying
// a pointer copies no record, and the walk cannot circle through a list node.
bool HASVARIANT(const TYPE* T) {
  switch (T->FORM) {
    case RECORDF:
      if (T->TAGTYPE != nullptr) return true;
      for (const FIELD& F : T->FIELDS)
        if (HASVARIANT(F.T)) return true;
      return false;
    case ARRAYF: return HASVARIANT(T->BASE);
    default: return false;
  }
}

// V is an ordinal of T's family, so a subrange is written like its base: 97 as a char gives 'a'.
// For an enumeration V indexes CONSTS from 0 and must be below their number.
std::string ORDTEXT(const TYPE* T, long V) {
  const TYPE* F = FAMILY(T);
  switch (F->FORM) {
    case INTF: return std::to_string(V);
    case CHARF: return V == '\'' ? "''''" : std::string("'") + static_cast<char>(V) + "'";
    case BOOLF: return V != 0 ? "true" : "false";
    case ENUMF: return F->CONSTS[static_cast<std::size_t>(V)];
    default: throw std::logic_error("generator: no constant of " + T->NAME);
  }
}

std::string JOIN(const std::vector<std::string>& LIST, const std::string& PAD) {
  if (LIST.size() == 1) return LIST[0];
  std::string TEXT = PAD + "begin";
  for (std::size_t I = 0; I < LIST.size(); ++I) TEXT += (I > 0 ? ";\n" : "\n") + LIST[I];
  return TEXT + "\n" + PAD + "end";
}

// Under each KEY the first USE names are taken and the rest are free. Two nested uses make two
// names, and a later use after both releases gets the first again. T and PREFIX count only on
// creation, so one KEY must keep to one type.
std::string POOLVAR(CTX& C, const std::string& KEY, const TYPE* T, const std::string& PREFIX) {
  std::size_t& USE = C.H->USE[KEY];
  std::vector<std::string>& NAMES = C.H->NAMES[KEY];
  if (USE == NAMES.size()) {
    NAMES.push_back(C.P->NEWNAME(PREFIX));
    C.H->DECLS.emplace_back(NAMES.back(), T);
  }
  return NAMES[USE++];
}

// Frees the name handed out last, so uses of one KEY must end in reverse order, one release for
// each POOLVAR.
void RELEASEPOOL(CTX& C, const std::string& KEY) { --C.H->USE[KEY]; }

std::string FRESHVAR(CTX& C, const TYPE* T, const std::string& PREFIX) {
  C.H->DECLS.emplace_back(C.P->NEWNAME(PREFIX), T);
  return C.H->DECLS.back().first;
}

// Routines that CALLABLE rejects are skipped, procedure calls stand alone, and function results
// are printed or assigned. A result that finds no place adds no statement.
std::vector<std::string> CALLEVERY(CTX& C, BUDGET& LEFT, const std::vector<const ROUTINE*>& ROUTINES) {
  std::vector<std::string> LIST;
  for (const ROUTINE* R : ROUTINES) {
    if (!CALLABLE(C, *R, LEFT)) continue;
    SPEND(LEFT, R->COST.STEPS + 10, R->COST.ALLOCS);
    const std::string CALL = R->NAME + ARGUMENTS(C, *R, 2, LEFT, "");
    if (!R->ISFUNC) {
      LIST.push_back(C.PAD() + CALL);
      continue;
    }
    const TYPE* F = FAMILY(R->RESULT);
    if (C.OUTPUTOK() && F->FORM != PTRF) {
      if (F->FORM == INTF) LIST.push_back(C.PAD() + "writeln(" + CALL + ":7)");
      if (F->FORM == CHARF) LIST.push_back(C.PAD() + "writeln(" + CALL + ")");
      if (F->FORM == ENUMF) LIST.push_back(C.PAD() + "writeln(ord(" + CALL + "):3)");
      if (F->FORM == BOOLF) LIST.push_back(C.PAD() + "if " + CALL + " then writeln('T') else writeln('F')");
      continue;
    }
    // stored where every value of the result fits
    for (int TRY = 0; TRY < 4; ++TRY) {
      // ACCESS may offer a subrange of the family, so the bounds are compared: a result of 0..10
      // is refused by a target of 1..5 and taken by a plain integer. Pointers need the very same
      // type.
      EXPR TARGET;
      if (!ACCESS(C, F, F->FORM != PTRF, true, 1, LEFT, TARGET)) break;
      if (F->FORM == PTRF ? TARGET.T == F : TARGET.LO <= R->RESULT->LO && TARGET.HI >= R->RESULT->HI) {
        LIST.push_back(C.PAD() + TARGET.TEXT + " := " + CALL);
        break;
      }
    }
  }
  return LIST;
}

std::string STATEMENT(CTX& C, BUDGET& LEFT, int DEPTH) {
  RNG& R = C.R();
  for (int TRY = 0; TRY < 12; ++TRY) {
    // The limits add up, so a kind's weight is the gap to the limit before: 24 in 100 for ordinal
    // assignments, 6 for structures. At DEPTH 0 the guarded kinds leave S empty and use up a try.
    const long K = R.BELOW(100);
    std::string S;
    if (K < 24) S = ASSIGNORDINAL(C, LEFT);
    else if (K < 30) S = ASSIGNSTRUCTURE(C, LEFT);
    else if (K < 43) S = WRITESTATEMENT(C, LEFT);
    else if (K < 46) S = WRITETRUTH(C, LEFT);
    else if (K < 54) { if (DEPTH > 0) S = IFSTATEMENT(C, LEFT, DEPTH); }
    else if (K < 59) { if (DEPTH > 0) S = CASESTATEMENT(C, LEFT, DEPTH); }
    else if (K < 65) { if (DEPTH > 0) S = FORSTATEMENT(C, LEFT, DEPTH); }
    else if (K < 69) { if (DEPTH > 0) S = WHILESTATEMENT(C, LEFT, DEPTH); }
    else if (K < 73) { if (DEPTH > 0) S = REPEATSTATEMENT(C, LEFT, DEPTH); }
    else if (K < 76) { if (DEPTH > 0) S = COMPOUND(C, LEFT, DEPTH); }
    else if (K < 85) S = CALLSTATEMENT(C, LEFT);
    else if (K < 87) S = SWITCHVARIANT(C, LEFT);
    else if (K < 89) { if (DEPTH > 0) S = CASEVARIANT(C, LEFT, DEPTH); }
    else if (K < 90) S = NEWPOINTER(C, LEFT);
    else if (K < 92) S = PUSHLIST(C, LEFT);
    else if (K < 94) { if (DEPTH > 0) S = WALKLIST(C, LEFT, DEPTH); }
    else if (K < 96) S = SHOWSET(C, LEFT);
    else if (K < 98) S = ENUMSTEP(C, LEFT);
    else if (K < 99) S = R.CHANCE(95) ? EXITSTATEMENT(C, LEFT) : HALTSTATEMENT(C, LEFT);
    else S = C.PAD();
    if (!S.empty()) return S;
  }
  std::string S = ASSIGNORDINAL(C, LEFT);
  return S.empty() ? C.PAD() : S;
}

std::string STATEMENTS(CTX& C, BUDGET& LEFT, int DEPTH, int COUNT) {
  std::string TEXT;
  for (int I = 0; I < COUNT && AFFORD(LEFT, 20); ++I) {
    if (I > 0) TEXT += ";\n";
    TEXT += STATEMENT(C, LEFT, DEPTH);
  }
  // With no statement made, because COUNT is 0 or the budget is short, the padding alone stands
  // for an empty one, which is valid between begin and end.
  return TEXT.empty() ? C.PAD() : TEXT;
}

}  // namespace GEN
