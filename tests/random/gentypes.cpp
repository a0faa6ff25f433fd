// The program's constants, types and variables, and their declaration text.
#include "random/gentypes.h"

#include <algorithm>

namespace GEN {

namespace {

// Makes the constants, types and variables of a random Pascal program and prints their declaration
// sections. STANDARDTYPES has to run first, since the rest uses P.INTT, P.CHART and P.BOOLT;
// MAKETYPES reads P.CONSTS for bounds, and MAKEVARS draws from P.DECLARED. Apart from the list
// pointer, new types are built from ones declared earlier, and DECLARE appends them in that order,
// so DECLARATIONS can print the list front to back. A type written in place is not in that list:
// its NAME is its own source text, such as 1..5.
const char* WORDS[] = {"red", "tan", "sky", "ink", "oak", "ivy", "sun", "fog", "jet", "elm", "ash", "bay"};

// Bounds are inclusive: 97 to 100 over char gives the name 'a'..'d'. The result is an unnamed type
// until DECLARE gives it a name.
TYPE* SUBRANGE(PROGRAM& P, const TYPE* BASE, long LO, long HI) {
  TYPE* T = P.NEWTYPE();
  T->FORM = SUBRF;
  T->BASE = BASE;
  T->LO = LO;
  T->HI = HI;
  if (BASE == P.CHART)
    T->NAME = ORDTEXT(BASE, LO) + ".." + ORDTEXT(BASE, HI);
  else
    T->NAME = std::to_string(LO) + ".." + std::to_string(HI);
  return T;
}

// Overwrites NAME, so a caller that wants the old text in DECL must take it beforehand, as
// SUBRANGETYPE does.
TYPE* DECLARE(PROGRAM& P, TYPE* T, const std::string& PREFIX, const std::string& DECL) {
  T->NAME = P.NEWNAME(PREFIX);
  T->DECL = DECL;
  P.DECLARED.push_back(T);
  return T;
}

const TYPE* PICKOF(PROGRAM& P, FORMKIND FORM, bool NOVARIANT = false) {
  std::vector<const TYPE*> FOUND;
  // Enumerations with HI above 63 are passed over, which keeps those of 257 or more constants out
  // of sets, tags and indexes.
  for (const TYPE* T : P.DECLARED)
    if (T->FORM == FORM && !(NOVARIANT && HASVARIANT(T)) && !(FORM == ENUMF && T->HI > 63)) FOUND.push_back(T);
  if (FOUND.empty()) return nullptr;
  return FOUND[P.R.BELOW(static_cast<long>(FOUND.size()))];
}

// A simple type for a field or element: an ordinal, sometimes a set.
const TYPE* SIMPLE(PROGRAM& P, bool SETS, bool STRINGS = true) {
  RNG& R = P.R;
  const long K = R.BELOW(12);
  const TYPE* T = nullptr;
  if (K < 4) return P.INTT;
  if (K == 4) return P.CHART;
  if (K == 5) return P.BOOLT;
  if (K == 6 || K == 7) T = PICKOF(P, ENUMF);
  if (K == 8 || K == 9) T = PICKOF(P, SUBRF);
  if (K == 10 && SETS) T = PICKOF(P, SETF);
  if (K == 11 && STRINGS) T = PICKOF(P, STRF);
  // A kind that is switched off or not declared yet ends as integer, so integers can come up more
  // often than 4 in 12.
  return T != nullptr ? T : P.INTT;
}

// An index type: a small subrange written in place, a declared one, an
// enumeration, a character window or boolean.
const TYPE* INDEXTYPE(PROGRAM& P, std::string& TEXT, bool BIG = false) {
  RNG& R = P.R;
  // BIG takes 0, which matches no case below and reaches the subrange at the end. A draw that
  // finds no enumeration or short subrange ends there too.
  const long K = BIG ? 0 : R.BELOW(10);
  if (K == 5 || K == 6) {
    const TYPE* E = PICKOF(P, ENUMF);
    if (E != nullptr) {
      TEXT = E->NAME;
      return E;
    }
  }
  if (K == 7) {
    // The highest start plus the longest reach is 'w' + 3, which is 'z', so the window stays among
    // the small letters.
    const long FIRST = R.BETWEEN('a', 'w');
    const TYPE* T = SUBRANGE(P, P.CHART, FIRST, FIRST + R.BETWEEN(1, 3));
    TEXT = T->NAME;
    return T;
  }
  if (K == 8) {
    TEXT = "boolean";
    return P.BOOLT;
  }
  if (K == 9)
    for (const TYPE* D : P.DECLARED)
      if (D->FORM == SUBRF && D->HI - D->LO < 6 && R.CHANCE(50)) {
        TEXT = D->NAME;
        return D;
      }
  const long LO = R.BETWEEN(-2, 3);
  const TYPE* T = SUBRANGE(P, P.INTT, LO, LO + (BIG ? R.BETWEEN(100, 160) : R.BETWEEN(1, 5)));
  TEXT = T->NAME;
  return T;
}

// Now and then one of more than 256 constants, two bytes on the target;
// such a one is no set's base, no tag's type and no index type.
void ENUMERATION(PROGRAM& P) {
  TYPE* T = P.NEWTYPE();
  T->FORM = ENUMF;
  const long N = P.R.CHANCE(3) ? P.R.BETWEEN(257, 300) : P.R.BETWEEN(2, 6);
  std::string DECL = "(";
  for (long I = 0; I < N; ++I) {
    T->CONSTS.push_back(P.NEWNAME(WORDS[P.R.BELOW(12)]));
    DECL += (I > 0 ? ", " : "") + T->CONSTS.back();
  }
  T->LO = 0;
  T->HI = N - 1;
  DECLARE(P, T, "en", DECL + ")");
}

// A subrange; its lower bound is sometimes a constant's name, which for a
// character constant makes it one byte on the target.
void SUBRANGETYPE(PROGRAM& P) {
  RNG& R = P.R;
  const bool CHARS = R.CHANCE(30);
  // Constants usable as a lower bound are kept low enough to leave room above. The highest
  // character is 'x', which with at least 2 added still gives 'x'..'z'; the highest integer, 60,
  // can reach 120.
  std::vector<const CONSTDEF*> NAMED;
  for (const CONSTDEF& K : P.CONSTS)
    if (K.T == (CHARS ? P.CHART : P.INTT) && K.VALUE >= (CHARS ? 'a' : -20) && K.VALUE <= (CHARS ? 'x' : 60))
      NAMED.push_back(&K);
  const CONSTDEF* FROM = !NAMED.empty() && R.CHANCE(50) ? NAMED[R.BELOW(static_cast<long>(NAMED.size()))] : nullptr;
  TYPE* T = nullptr;
  if (CHARS) {
    const long FIRST = FROM != nullptr ? FROM->VALUE : R.BETWEEN('a', 'p');
    T = SUBRANGE(P, P.CHART, FIRST, std::min<long>(FIRST + R.BETWEEN(2, 10), 'z'));
  } else {
    const long LO = FROM != nullptr ? FROM->VALUE : R.CHANCE(50) ? R.BETWEEN(0, 2) : R.BETWEEN(-20, 10);
    T = SUBRANGE(P, P.INTT, LO, LO + R.BETWEEN(3, 60));
  }
  std::string TEXT = T->NAME;
  // Only the text names the constant; T->LO already holds its value.
  if (FROM != nullptr) TEXT = FROM->NAME + ".." + ORDTEXT(T->BASE, T->HI);
  DECLARE(P, T, CHARS ? "cr" : "sr", TEXT);
}

void SETTYPE(PROGRAM& P) {
  RNG& R = P.R;
  TYPE* T = P.NEWTYPE();
  T->FORM = SETF;
  // All bases stay within 0..63: character windows run from the blank, 32, to at most '?', 63, and
  // PICKOF caps enumerations. Draws of 0 and 4, and a missing enumeration, give the full 0..63.
  const long K = R.BELOW(5);
  std::string OF;
  const TYPE* E = PICKOF(P, ENUMF);
  if (K == 1 && E != nullptr) {
    T->BASE = E;
    OF = E->NAME;
  } else if (K == 2) {
    const long FIRST = R.BETWEEN(' ', '0');
    T->BASE = SUBRANGE(P, P.CHART, FIRST, std::min<long>(FIRST + R.BETWEEN(5, 25), '?'));
    OF = T->BASE->NAME;
  } else if (K == 3) {
    T->BASE = SUBRANGE(P, P.INTT, 0, R.BETWEEN(7, 20));
    OF = T->BASE->NAME;
  } else {
    T->BASE = SUBRANGE(P, P.INTT, 0, 63);
    OF = "0..63";
  }
  DECLARE(P, T, "st", "set of " + OF);
}

void STRINGTYPE(PROGRAM& P) {
  TYPE* T = P.NEWTYPE();
  T->FORM = STRF;
  T->BASE = P.CHART;
  T->LO = 1;
  T->HI = P.R.CHANCE(75) ? P.R.BETWEEN(2, 9) : P.R.BETWEEN(10, 20);
  T->INDEX = SUBRANGE(P, P.INTT, 1, T->HI);
  DECLARE(P, T, "str", "packed array[1.." + std::to_string(T->HI) + "] of char");
}

void ARRAYTYPE(PROGRAM& P) {
  RNG& R = P.R;
  TYPE* T = P.NEWTYPE();
  T->FORM = ARRAYF;
  std::string ITEXT;
  // now and then one large enough to move later variables beyond 255 bytes
  const bool BIG = R.CHANCE(8);
  T->INDEX = INDEXTYPE(P, ITEXT, BIG);
  // packed is accepted and changes nothing here
  std::string DECL = std::string(R.CHANCE(15) ? "packed " : "") + "array[" + ITEXT;
  // A big array skips the nested kinds and holds plain integers, 101 to 161 of them.
  const long K = BIG ? 9 : R.BELOW(10);
  const TYPE* ELEM = nullptr;
  if (K == 0) ELEM = PICKOF(P, RECORDF);
  if (K == 1) ELEM = PICKOF(P, ARRAYF);
  if (K == 2 || K == 3) {
    // two dimensions in one declaration
    TYPE* INNER = P.NEWTYPE();
    INNER->FORM = ARRAYF;
    std::string JTEXT;
    INNER->INDEX = INDEXTYPE(P, JTEXT);
    INNER->BASE = SIMPLE(P, false);
    INNER->NAME = "array[" + JTEXT + "] of " + INNER->BASE->NAME;
    T->TWODIM = true;
    DECL += ", " + JTEXT;
    ELEM = INNER;
    DECLARE(P, T, "ar", DECL + "] of " + INNER->BASE->NAME);
    T->BASE = ELEM;
    return;
  }
  if (ELEM == nullptr) ELEM = BIG ? P.INTT : SIMPLE(P, true);
  T->BASE = ELEM;
  DECLARE(P, T, "ar", DECL + "] of " + ELEM->NAME);
}

// Neighbours with the same type object share one group: integers a and b and a char c give "a, b:
// integer; c: char". No semicolon follows the last group, so callers add what comes next.
std::string FIELDGROUPS(const std::vector<FIELD>& FIELDS) {
  std::string TEXT;
  for (std::size_t I = 0; I < FIELDS.size();) {
    std::size_t J = I + 1;
    while (J < FIELDS.size() && FIELDS[J].T == FIELDS[I].T) ++J;
    if (!TEXT.empty()) TEXT += "; ";
    for (std::size_t K = I; K < J; ++K) TEXT += (K > I ? ", " : "") + FIELDS[K].NAME;
    TEXT += ": " + FIELDS[I].T->NAME;
    I = J;
  }
  return TEXT;
}

void RECORDTYPE(PROGRAM& P) {
  RNG& R = P.R;
  TYPE* T = P.NEWTYPE();
  T->FORM = RECORDF;
  const long N = R.BETWEEN(1, 4);
  T->FIELDS.push_back(FIELD{P.NEWNAME("f"), P.INTT});
  for (long I = 1; I < N; ++I) {
    const TYPE* F = SIMPLE(P, true);
    if (R.CHANCE(15)) {
      const TYPE* A = PICKOF(P, ARRAYF);
      if (A != nullptr) F = A;
    }
    // the same type as the field before, so that groups appear
    if (R.CHANCE(30)) F = T->FIELDS.back().T;
    T->FIELDS.push_back(FIELD{P.NEWNAME("f"), F});
  }
  if (R.CHANCE(15)) std::swap(T->FIELDS.front(), T->FIELDS.back());
  std::string DECL = std::string(R.CHANCE(15) ? "packed " : "") + "record " + FIELDGROUPS(T->FIELDS);
  const TYPE* E = PICKOF(P, ENUMF);
  if (E != nullptr && R.CHANCE(50)) {
    T->TAG = P.NEWNAME("tg");
    T->TAGTYPE = E;
    DECL += "; case " + T->TAG + ": " + E->NAME + " of ";
    // The labels run through the tag's enumeration in order, one or two to a variant, so each
    // value appears exactly once. With three constants and a first draw of 2, the labels are 0 and
    // 1, and the cap leaves only 2 for the next variant.
    long NEXT = E->LO;
    while (NEXT <= E->HI) {
      VARIANT V;
      const long COUNT = std::min(R.BETWEEN(1, 2), E->HI - NEXT + 1);
      for (long I = 0; I < COUNT; ++I) V.LABELS.push_back(NEXT++);
      const long FN = R.BETWEEN(1, 2);
      for (long I = 0; I < FN; ++I) V.FIELDS.push_back(FIELD{P.NEWNAME("v"), SIMPLE(P, true, false)});
      if (!T->VARIANTS.empty()) DECL += "; ";
      for (std::size_t I = 0; I < V.LABELS.size(); ++I) DECL += (I > 0 ? ", " : "") + E->CONSTS[V.LABELS[I]];
      DECL += ": (" + FIELDGROUPS(V.FIELDS) + ")";
      T->VARIANTS.push_back(V);
    }
  }
  DECLARE(P, T, "rc", DECL + " end");
}

void POINTERTYPE(PROGRAM& P) {
  TYPE* T = P.NEWTYPE();
  T->FORM = PTRF;
  // The record must have no variant part; without such a record the pointer leads to an integer.
  const TYPE* TARGET = P.R.CHANCE(50) ? PICKOF(P, RECORDF, true) : nullptr;
  T->BASE = TARGET != nullptr ? TARGET : P.INTT;
  DECLARE(P, T, "pt", "^" + T->BASE->NAME);
}

}  // namespace

void STANDARDTYPES(PROGRAM& P) {
  TYPE* I = P.NEWTYPE();
  I->FORM = INTF;
  I->NAME = "integer";
  // Symmetric bounds, so the negation of an integer in range is in range too.
  I->LO = -LIM;
  I->HI = LIM;
  P.INTT = I;
  TYPE* CH = P.NEWTYPE();
  CH->FORM = CHARF;
  CH->NAME = "char";
  CH->LO = 32;
  CH->HI = 126;
  P.CHART = CH;
  TYPE* B = P.NEWTYPE();
  B->FORM = BOOLF;
  B->NAME = "boolean";
  B->LO = 0;
  B->HI = 1;
  P.BOOLT = B;
}

void MAKETYPES(PROGRAM& P) {
  RNG& R = P.R;
  for (long K = R.BETWEEN(0, 3); K > 0; --K) ENUMERATION(P);
  for (long K = R.BETWEEN(0, 2); K > 0; --K) SUBRANGETYPE(P);
  for (long K = R.BETWEEN(0, 2); K > 0; --K) SETTYPE(P);
  for (long K = R.BETWEEN(0, 2); K > 0; --K) STRINGTYPE(P);
  // arrays and records in a random order, so either may contain the other
  for (long K = R.BETWEEN(1, 5); K > 0; --K) {
    if (R.CHANCE(50))
      ARRAYTYPE(P);
    else
      RECORDTYPE(P);
  }
  for (long K = R.BETWEEN(0, 2); K > 0; --K) POINTERTYPE(P);
  if (R.CHANCE(60)) {
    TYPE* L = P.NEWTYPE();
    L->FORM = PTRF;
    L->NULLABLE = true;
    // The pointer is declared before its node, which Pascal allows for a pointer's target. NODE
    // stays out of P.DECLARED, so no variable or field is drawn with it, and its DECL waits until
    // DECLARE has given L its name.
    TYPE* NODE = P.NEWTYPE();
    NODE->FORM = RECORDF;
    NODE->NAME = P.NEWNAME("nd");
    P.VALF = P.NEWNAME("vl");
    P.NEXTF = P.NEWNAME("nx");
    L->BASE = NODE;
    DECLARE(P, L, "ln", "^" + NODE->NAME);
    NODE->DECL = "record " + P.VALF + ": integer; " + P.NEXTF + ": " + L->NAME + " end";
    P.LINK = L;
  }
}

// LIST may move its elements as it grows, so pointers into it are gathered anew for each integer
// constant, and VISIBLE must not hold any.
void MAKECONSTANTS(PROGRAM& P, std::vector<CONSTDEF>& LIST, const std::vector<const CONSTDEF*>& VISIBLE, long INTS,
                   long CHARS, long STRINGS) {
  RNG& R = P.R;
  for (long K = INTS; K > 0; --K) {
    CONSTDEF D;
    D.NAME = P.NEWNAME("k");
    D.T = P.INTT;
    D.VALUE = R.CHANCE(70) ? R.BETWEEN(0, 200) : R.BETWEEN(-60, -1);
    D.TEXT = std::to_string(D.VALUE);
    // a constant named by another, perhaps with a sign
    std::vector<const CONSTDEF*> NAMED;
    for (const CONSTDEF* E : VISIBLE)
      if (E->T == P.INTT) NAMED.push_back(E);
    for (const CONSTDEF& E : LIST)
      if (E.T == P.INTT) NAMED.push_back(&E);
    if (!NAMED.empty() && R.CHANCE(25)) {
      const CONSTDEF& E = *NAMED[R.BELOW(static_cast<long>(NAMED.size()))];
      const bool NEG = R.CHANCE(50);
      // With E at -12, the sign gives 12 and a text of minus E's name, so value and text agree.
      D.VALUE = NEG ? -E.VALUE : E.VALUE;
      D.TEXT = (NEG ? "-" : "") + E.NAME;
    }
    LIST.push_back(D);
  }
  for (long K = CHARS; K > 0; --K) {
    CONSTDEF D;
    D.NAME = P.NEWNAME("k");
    D.T = P.CHART;
    D.VALUE = R.BETWEEN('a', 'z');
    D.TEXT = ORDTEXT(P.CHART, D.VALUE);
    LIST.push_back(D);
  }
  for (long K = STRINGS; K > 0; --K) {
    // T stays unset, which is how ASSIGNSTRUCTURE tells a string constant. Only letters are drawn,
    // so LEN equals the characters between the quotes.
    CONSTDEF D;
    D.NAME = P.NEWNAME("k");
    D.LEN = R.CHANCE(70) ? R.BETWEEN(2, 9) : R.BETWEEN(10, 20);
    D.TEXT = "'";
    for (long I = 0; I < D.LEN; ++I) D.TEXT += static_cast<char>(R.BETWEEN('a', 'z'));
    D.TEXT += "'";
    LIST.push_back(D);
  }
}

std::string CONSTSECTION(const std::vector<CONSTDEF>& LIST, const std::string& PAD) {
  // A const heading with no definition is not valid Pascal. Below, the order of LIST is kept,
  // because a constant may name an earlier one.
  if (LIST.empty()) return "";
  std::string TEXT = PAD + "const\n";
  for (const CONSTDEF& K : LIST) TEXT += PAD + "  " + K.NAME + " = " + K.TEXT + ";\n";
  return TEXT;
}

const TYPE* VARTYPE(PROGRAM& P) {
  RNG& R = P.R;
  const long K = R.BELOW(20);
  if (K < 7) return P.INTT;
  if (K < 9) return P.CHART;
  if (K < 10) return P.BOOLT;
  if (P.DECLARED.empty()) return P.INTT;
  return P.DECLARED[R.BELOW(static_cast<long>(P.DECLARED.size()))];
}

void MAKEVARS(PROGRAM& P, SCOPE& S, long N) {
  for (long I = 0; I < N; ++I) {
    const TYPE* T = VARTYPE(P);
    S.VARS.push_back(VAR{P.NEWNAME(T->FORM == INTF ? "v" : "g"), T, S.DEPTH, false});
    // sometimes several of one type
    while (P.R.CHANCE(25) && I + 1 < N) {
      S.VARS.push_back(VAR{P.NEWNAME("v"), T, S.DEPTH, false});
      ++I;
    }
  }
}

std::string VARSECTION(const std::vector<VAR>& VARS, const std::vector<std::pair<std::string, const TYPE*>>& MORE,
                       const std::string& PAD) {
  // By-reference variables and those with a negative OWNER are left out, so VARS may hold more
  // than this section prints.
  std::vector<std::pair<std::string, const TYPE*>> ALL;
  for (const VAR& V : VARS)
    if (!V.BYREF && V.OWNER >= 0) ALL.emplace_back(V.NAME, V.T);
  ALL.insert(ALL.end(), MORE.begin(), MORE.end());
  if (ALL.empty()) return "";
  std::string TEXT = PAD + "var\n";
  for (std::size_t I = 0; I < ALL.size();) {
    std::size_t J = I + 1;
    while (J < ALL.size() && ALL[J].second == ALL[I].second) ++J;
    TEXT += PAD + "  ";
    for (std::size_t K = I; K < J; ++K) TEXT += (K > I ? ", " : "") + ALL[K].first;
    TEXT += ": " + ALL[I].second->NAME + ";\n";
    I = J;
  }
  return TEXT;
}

std::string DECLARATIONS(const PROGRAM& P) {
  std::string TEXT = CONSTSECTION(P.CONSTS, "");
  if (!P.DECLARED.empty()) {
    TEXT += "type\n";
    for (const TYPE* T : P.DECLARED) {
      TEXT += "  " + T->NAME + " = " + T->DECL + ";\n";
      // The list node follows its pointer at once, so its name is defined within the same type
      // section, as Pascal requires of a pointer's target.
      if (T == P.LINK) TEXT += "  " + T->BASE->NAME + " = " + T->BASE->DECL + ";\n";
    }
  }
  return TEXT;
}

}  // namespace GEN
