// Random expressions with known value bounds, variable accesses and calls.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "random/genbase.h"

namespace GEN {

// E as a signed value for Free Pascal: adding 0 does that in both systems.
EXPR TOSIGNED(const EXPR& E) {
  EXPR S = E;
  S.TEXT = "(" + E.TEXT + " + 0)";
  S.PREC = 3;
  S.SIGNED = false;
  S.USGN = false;
  S.FPCSUB = nullptr;
  return S;
}

namespace {

long MAXABS(const EXPR& E) { return std::max(std::labs(E.LO), std::labs(E.HI)); }

// A generator fault, not a fault of what is tested: stop loudly.
void CHECK(const EXPR& E) {
  if (E.LO < -SAFE || E.HI > SAFE || E.LO > E.HI) throw std::logic_error("generator bounds: " + E.TEXT);
}

// The right operand needs one level more than the left, so a - b - c stays bare while a - (b - c)
// keeps its parentheses. LO, HI and VALUE are left to the caller; UNKNOWN says VALUE must not be
// used until then.
EXPR BIN(const std::string& OP, int PREC, const EXPR& L, const EXPR& R, const TYPE* T) {
  EXPR E;
  E.TEXT = WRAP(L, PREC) + " " + OP + " " + WRAP(R, PREC + 1);
  E.PREC = PREC;
  // The text starts with a minus sign if the left one does and was not put in parentheses.
  E.SIGNED = L.SIGNED && L.PREC >= PREC;
  E.T = T;
  E.CONST = L.CONST && R.CONST;
  E.UNKNOWN = true;
  return E;
}

// Both operands are wrapped at level 1, so a relation inside a relation gets parentheses. Two
// constants keep CONST but the value is not worked out, hence UNKNOWN.
EXPR RELATION(const std::string& OP, const EXPR& L, const EXPR& R, const TYPE* BOOLT) {
  EXPR E;
  E.TEXT = WRAP(L, 1) + " " + OP + " " + WRAP(R, 1);
  E.PREC = 0;
  E.T = BOOLT;
  E.LO = 0;
  E.HI = 1;
  E.CONST = L.CONST && R.CONST;
  E.UNKNOWN = true;
  return E;
}


// A folded constant takes the smallest type that holds it: 128..255 is an
// unsigned byte.
EXPR FOLDED(EXPR E) {
  // Thus 100 + 50 becomes unsigned as 150, and 150 - 50 becomes signed again as 100. Unknown
  // constants keep the flag they have.
  if (E.CONST && !E.UNKNOWN && (E.T == nullptr || FAMILY(E.T)->FORM == INTF))
    E.USGN = E.VALUE >= 128 && E.VALUE <= 255;
  return E;
}

// Two unsigned operands: one made signed. A constant stays unsigned however
// it is written (Free Pascal folds it to the smallest type), so the other
// operand is chosen; two constants are folded whole, with no wrap.
void SIGNEDPAIR(EXPR& L, EXPR& R) {
  if (!L.USGN || !R.USGN) return;
  if (!L.CONST)
    L = TOSIGNED(L);
  else if (!R.CONST)
    R = TOSIGNED(R);
}

EXPR ORDOF(const EXPR& A) {
  // Bounds and value carry over unchanged, as they are ordinal numbers already. T stays null, so
  // the caller has to set the integer type.
  EXPR E{"ord(" + A.TEXT + ")", nullptr, A.LO, A.HI, 3, false, A.CONST, A.VALUE, A.UNKNOWN};
  const TYPE* F = FAMILY(A.T);
  E.USGN = F->FORM == CHARF || F->FORM == BOOLF || (F->FORM == INTF && A.USGN);
  E.FPCSUB = A.FPCSUB;
  return E;
}

EXPR ADDSUB(bool ADD, const EXPR& L0, const EXPR& R0) {
  EXPR L = L0, R = R0;
  SIGNEDPAIR(L, R);
  EXPR E = BIN(ADD ? "+" : "-", 1, L, R, R.T);
  // A difference is smallest when the least L meets the greatest R: 2..5 minus 1..3 gives -1..4.
  E.LO = ADD ? L.LO + R.LO : L.LO - R.HI;
  E.HI = ADD ? L.HI + R.HI : L.HI - R.LO;
  E.CONST = L.CONST && R.CONST;
  E.VALUE = ADD ? L.VALUE + R.VALUE : L.VALUE - R.VALUE;
  E.UNKNOWN = L.UNKNOWN || R.UNKNOWN;
  CHECK(E);
  return FOLDED(E);
}

EXPR MULTIPLY(const EXPR& L0, const EXPR& R0) {
  EXPR L = L0, R = R0;
  SIGNEDPAIR(L, R);
  EXPR E = BIN("*", 2, L, R, R.T);
  // Negative factors can turn the order round, so all four corners are tried: -3..2 times 4..5
  // gives -12, -15, 8 and 10, so -15..10.
  const long A[4] = {L.LO * R.LO, L.LO * R.HI, L.HI * R.LO, L.HI * R.HI};
  E.LO = *std::min_element(A, A + 4);
  E.HI = *std::max_element(A, A + 4);
  E.CONST = L.CONST && R.CONST;
  E.VALUE = L.VALUE * R.VALUE;
  E.UNKNOWN = L.UNKNOWN || R.UNKNOWN;
  // Free Pascal folds a product with a constant 0 to 0
  if ((L.CONST && !L.UNKNOWN && L.VALUE == 0) || (R.CONST && !R.UNKNOWN && R.VALUE == 0)) {
    E.CONST = true;
    E.UNKNOWN = false;
    E.VALUE = 0;
  }
  CHECK(E);
  return FOLDED(E);
}

// R's bounds exclude 0. Division truncates toward zero on both systems.
EXPR DIVIDE(const EXPR& L0, const EXPR& R0) {
  EXPR L = L0, R = R0;
  SIGNEDPAIR(L, R);
  EXPR E = BIN("div", 2, L, R, R.T);
  // The divisor keeps one sign, so the extremes lie at the corners: 7..20 div 2..5 gives 3, 1, 10
  // and 4, so 1..10. A divisor range with 0 as a bound would make this line itself divide by zero.
  const long A[4] = {L.LO / R.LO, L.LO / R.HI, L.HI / R.LO, L.HI / R.HI};
  E.LO = *std::min_element(A, A + 4);
  E.HI = *std::max_element(A, A + 4);
  E.CONST = L.CONST && R.CONST;
  // Divides only for two constants; VALUE of any other divisor means nothing and may be 0.
  E.VALUE = E.CONST ? L.VALUE / R.VALUE : 0;
  E.UNKNOWN = L.UNKNOWN || R.UNKNOWN;
  CHECK(E);
  return FOLDED(E);
}

// The remainder takes the dividend's sign and stays below the divisor.
EXPR MODULO(const EXPR& L0, const EXPR& R0) {
  EXPR L = L0, R = R0;
  SIGNEDPAIR(L, R);
  EXPR E = BIN("mod", 2, L, R, R.T);
  const long M = MAXABS(R);
  // For -10..100 mod 7, M is 7, so the result lies in -6..6. A dividend that is never negative
  // gives a LO of 0, and a small one such as 0..3 keeps its own HI.
  E.LO = L.LO >= 0 ? 0 : std::max(L.LO, -(M - 1));
  E.HI = L.HI <= 0 ? 0 : std::min(L.HI, M - 1);
  E.CONST = L.CONST && R.CONST;
  E.VALUE = E.CONST ? L.VALUE % R.VALUE : 0;
  E.UNKNOWN = L.UNKNOWN || R.UNKNOWN;
  CHECK(E);
  return FOLDED(E);
}

// E with every value strictly inside -K..K.
EXPR SHRINK(PROGRAM& P, const EXPR& E, long K) {
  if (MAXABS(E) < K) return E;
  return MODULO(E, LITERAL(P, K));
}

// Exactly 0..M-1 when E may be negative, else 0..min(E.HI, M-1).
EXPR REDUCE(PROGRAM& P, const EXPR& E, long LO, long HI) {
  const long M = HI - LO + 1;
  if (M == 1) return LITERAL(P, LO);
  EXPR T = MODULO(E, LITERAL(P, M));
  // To bring -20..50 into 3..7, M is 5: the first mod gives -4..4, adding 5 gives 1..9, the second
  // mod 0..4, and adding 3 gives 3..7. Without the middle step negative remainders would stay
  // below LO.
  if (E.LO < 0) T = MODULO(ADDSUB(true, T, LITERAL(P, M)), LITERAL(P, M));
  if (LO > 0) T = ADDSUB(true, T, LITERAL(P, LO));
  if (LO < 0) T = ADDSUB(false, T, LITERAL(P, -LO));
  return T;
}

// A quote would end a Pascal string and braces enclose comments, so these are refused, as are
// codes outside printable ASCII.
bool SAFECHAR(long CODE) { return CODE >= 32 && CODE <= 126 && CODE != '{' && CODE != '}' && CODE != '\''; }

long RANDOMCHAR(RNG& R, long LO, long HI) {
  for (int TRY = 0; TRY < 20; ++TRY) {
    long CODE = R.BETWEEN(LO, HI);
    if (SAFECHAR(CODE)) return CODE;
  }
  // The range has no usable character, or 20 draws missed it. Callers must test for -1 unless
  // their range is all letters, as 'a'..'z' is.
  return -1;
}

// A local leaf of the family of T (or of exactly T) whose bounds lie in LO..HI.
bool LOCALLEAFOF(CTX& C, const TYPE* T, long LO, long HI, EXPR& OUT) {
  std::vector<const LOCALLEAF*> FOUND;
  for (const LOCALLEAF& L : C.LEAVES)
    if (ISORD(L.T) && FAMILY(L.T) == FAMILY(T) && L.LO >= LO && L.HI <= HI) FOUND.push_back(&L);
  if (FOUND.empty()) return false;
  const LOCALLEAF& L = *FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
  OUT = EXPR{L.TEXT, L.T, L.LO, L.HI, 3, false};
  OUT.USGN = UNSIGNEDTYPE(L.T);
  // Remembers the subrange behind the text, because SUCCPRED and SETEXPR treat operands of a
  // subrange type differently.
  if (L.T->FORM == SUBRF) OUT.FPCSUB = L.T;
  return true;
}

// A call of a visible function whose result is of T's family and lies in LO..HI.
bool CALLFUNC(CTX& C, const TYPE* T, long LO, long HI, int DEPTH, BUDGET& LEFT, EXPR& OUT) {
  // Arguments are generated at DEPTH - 1, so calls nested in arguments run out of depth and the
  // generation ends.
  if (DEPTH < 1) return false;
  std::vector<const ROUTINE*> FOUND;
  for (const ROUTINE* R : VISIBLEROUTINES(C))
    if (R->ISFUNC && ISORD(R->RESULT) && FAMILY(R->RESULT) == FAMILY(T) && R->RESULT->LO >= LO &&
        R->RESULT->HI <= HI && CALLABLE(C, *R, LEFT))
      FOUND.push_back(R);
  if (FOUND.empty()) return false;
  const ROUTINE& R = *FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
  // Paid before the arguments are generated, so calls inside the arguments can only use what
  // remains.
  SPEND(LEFT, R.COST.STEPS + 6, R.COST.ALLOCS);
  OUT = EXPR{R.NAME + ARGUMENTS(C, R, DEPTH - 1, LEFT, ""), R.RESULT, R.RESULT->LO, R.RESULT->HI, 3, false};
  OUT.USGN = UNSIGNEDTYPE(R.RESULT);
  if (R.RESULT->FORM == SUBRF) OUT.FPCSUB = R.RESULT;
  return true;
}

// ACCESS is not told LO and HI, so up to three picks are tested against them. During
// initialization no variable is offered, since it might not have a value yet.
bool VARLEAF(CTX& C, const TYPE* T, long LO, long HI, int DEPTH, BUDGET& LEFT, EXPR& OUT) {
  if (C.INIT || DEPTH < -1) return false;
  for (int TRY = 0; TRY < 3; ++TRY) {
    EXPR E;
    if (!ACCESS(C, T, true, false, DEPTH, LEFT, E)) return false;
    if (E.LO >= LO && E.HI <= HI) {
      OUT = E;
      return true;
    }
  }
  return false;
}

EXPR INTLEAF(CTX& C, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  // A leaf can still build other expressions, such as ord of a character, each one level deeper;
  // DEPTH goes below 0 and this literal is where that ends.
  if (DEPTH < -2) return LITERAL(P, R.BETWEEN(0, 9));
  for (int TRY = 0; TRY < 6; ++TRY) {
    EXPR E;
    switch (R.BELOW(9)) {
      case 0: case 1: {
        // About 65 in 100 are single digits, 24 lie in 10..300 and the remaining 10 or so are
        // negative.
        long V = R.CHANCE(65) ? R.BETWEEN(0, 9) : R.CHANCE(70) ? R.BETWEEN(10, 300) : R.BETWEEN(-50, -1);
        return LITERAL(P, V);
      }
      case 2: {
        std::vector<const CONSTDEF*> INTS;
        for (const CONSTDEF* K : VISIBLECONSTS(C))
          if (K->T == P.INTT) INTS.push_back(K);
        if (INTS.empty()) break;
        const CONSTDEF& K = *INTS[R.BELOW(static_cast<long>(INTS.size()))];
        EXPR E{K.NAME, P.INTT, K.VALUE, K.VALUE, 3, false, true, K.VALUE};
        E.USGN = K.VALUE >= 128 && K.VALUE <= 255;
        return E;
      }
      case 3: case 4:
        if (VARLEAF(C, P.INTT, -SAFE, SAFE, DEPTH, LEFT, E)) return E;
        break;
      case 5: case 6:
        if (LOCALLEAFOF(C, P.INTT, -SAFE, SAFE, E)) return E;
        break;
      case 7:
        if (!C.INIT && CALLFUNC(C, P.INTT, -SAFE, SAFE, DEPTH, LEFT, E)) return E;
        break;
      case 8: {
        // ord of a character, a truth value or an enumeration value
        const TYPE* T = nullptr;
        long PICK = R.BELOW(3);
        if (PICK == 0) T = P.CHART;
        if (PICK == 1) T = P.BOOLT;
        if (PICK == 2) {
          std::vector<const TYPE*> ENUMS;
          for (const TYPE* D : P.DECLARED)
            if (D->FORM == ENUMF) ENUMS.push_back(D);
          if (ENUMS.empty()) break;
          T = ENUMS[R.BELOW(static_cast<long>(ENUMS.size()))];
        }
        EXPR E = ORDOF(ORDINAL(C, T, DEPTH - 1, LEFT));
        E.T = P.INTT;
        return E;
      }
    }
  }
  return LITERAL(P, R.BETWEEN(0, 20));
}

// A divisor whose bounds exclude 0. Free Pascal turns a subrange operand
// mod 1 into a constant 0 of the subrange's type and then refuses it, so a
// divisor for mod is never 1 or -1.
EXPR DIVISOR(CTX& C, int DEPTH, BUDGET& LEFT, bool FORMOD) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  const long LEAST = FORMOD ? 2 : 1;
  long PICK = R.BELOW(6);
  if (PICK == 0) return LITERAL(P, -R.BETWEEN(LEAST, 9));
  if (PICK <= 2) return LITERAL(P, R.BETWEEN(LEAST, 25));
  EXPR E = INTEXPR(C, DEPTH - 1, LEFT);
  if (!(E.LO > 0 || E.HI < 0)) {
    const long K = R.BETWEEN(2, 12);
    // SHRINK leaves at most -(K - 1)..K - 1 and adding K lifts that to 1..2K - 1: with K = 5,
    // -4..4 becomes 1..9.
    E = ADDSUB(true, SHRINK(P, E, K), LITERAL(P, K));
  }
  // Only constants are replaced; a divisor such as 1..9 may still turn out to be 1 when the
  // program runs.
  if (FORMOD && E.CONST && (E.VALUE == 1 || E.VALUE == -1))
    return LITERAL(P, R.BETWEEN(2, 25));
  return E;
}

EXPR SUCCPRED(bool SUCC, const EXPR& A0) {
  // An unsigned byte or word would wrap at its ends; a constant one is
  // stepped by adding instead.
  const bool WRAPS = A0.USGN && FAMILY(A0.T)->FORM == INTF && ((SUCC && A0.HI >= 254) || (!SUCC && A0.LO <= 0));
  if (WRAPS && A0.CONST) {
    // The constant 255 becomes (255 + 1) with value 256, and FOLDED then sees that it no longer
    // fits a byte.
    EXPR E = A0;
    E.TEXT = "(" + A0.TEXT + (SUCC ? " + 1)" : " - 1)");
    E.LO += SUCC ? 1 : -1;
    E.HI += SUCC ? 1 : -1;
    E.VALUE += SUCC ? 1 : -1;
    E.USGN = false;
    E.PREC = 3;
    return FOLDED(E);
  }
  EXPR A = WRAPS ? TOSIGNED(A0) : A0;
  // At the end of its subrange, one more step would leave the type. The operand is first turned
  // into a value of the whole type, as chr(ord(c)) for a character and (n + 0) for an integer.
  if (A.FPCSUB != nullptr && (SUCC ? A.HI >= A.FPCSUB->HI : A.LO <= A.FPCSUB->LO)) {
    if (FAMILY(A.T)->FORM == CHARF) {
      A.TEXT = "chr(ord(" + A.TEXT + "))";
      A.FPCSUB = nullptr;
    } else {
      A = TOSIGNED(A);
    }
  }
  EXPR E{std::string(SUCC ? "succ(" : "pred(") + A.TEXT + ")", A.T, A.LO, A.HI, 3, false, A.CONST, A.VALUE, A.UNKNOWN};
  E.VALUE += SUCC ? 1 : -1;
  E.LO += SUCC ? 1 : -1;
  E.HI += SUCC ? 1 : -1;
  E.USGN = A.USGN;
  E.FPCSUB = A.FPCSUB;
  return FOLDED(E);
}

EXPR CHAREXPR(CTX& C, long LO, long HI, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  if (DEPTH < -2) {
    long CODE = RANDOMCHAR(R, LO, HI);
    if (CODE >= 0) return CHARLIT(P, CODE);
  }
  for (int TRY = 0; TRY < 6; ++TRY) {
    EXPR E;
    switch (R.BELOW(DEPTH > 0 ? 9 : 5)) {
      case 0: case 1: {
        long CODE = RANDOMCHAR(R, LO, HI);
        if (CODE >= 0) return CHARLIT(P, CODE);
        break;
      }
      case 2: {
        std::vector<const CONSTDEF*> CHARS;
        for (const CONSTDEF* K : VISIBLECONSTS(C))
          if (K->T == P.CHART && K->VALUE >= LO && K->VALUE <= HI) CHARS.push_back(K);
        if (CHARS.empty()) break;
        const CONSTDEF& K = *CHARS[R.BELOW(static_cast<long>(CHARS.size()))];
        return EXPR{K.NAME, P.CHART, K.VALUE, K.VALUE, 3, false, true, K.VALUE};
      }
      case 3:
        if (VARLEAF(C, P.CHART, LO, HI, DEPTH, LEFT, E)) return E;
        if (LOCALLEAFOF(C, P.CHART, LO, HI, E)) return E;
        break;
      case 4: case 5: {
        EXPR I = PLAININT(P, INTIN(C, LO, HI, DEPTH - 1, LEFT));
        return EXPR{"chr(" + I.TEXT + ")", P.CHART, I.LO, I.HI, 3, false, I.CONST, I.VALUE, I.UNKNOWN};
      }
      case 6: {
        bool SUCC = R.CHANCE(50);
        // The operand is asked for in a range moved one back: succ into 98..101 needs 97..100.
        EXPR A = CHAREXPR(C, SUCC ? LO - 1 : LO + 1, SUCC ? HI - 1 : HI + 1, DEPTH - 1, LEFT);
        if (A.LO < 32 || A.HI > 126) break;
        return SUCCPRED(SUCC, A);
      }
      case 7: {
        // a character some distance from another
        EXPR A = CHAREXPR(C, 32, 126, DEPTH - 1, LEFT);
        // Any D in DLO..DHI keeps the whole range inside: for a target 97..122 and A in 100..105,
        // D may be -3..17. If A's range is wider than the target, DLO exceeds DHI and no distance
        // works.
        long DLO = LO - A.LO, DHI = HI - A.HI;
        if (DLO > DHI) break;
        long D = R.BETWEEN(DLO, DHI);
        EXPR O = ORDOF(A);
        O.T = P.INTT;
        EXPR S = D >= 0 ? ADDSUB(true, O, LITERAL(P, D)) : ADDSUB(false, O, LITERAL(P, -D));
        return EXPR{"chr(" + S.TEXT + ")", P.CHART, S.LO, S.HI, 3, false, S.CONST, S.VALUE, S.UNKNOWN};
      }
      case 8:
        if (!C.INIT && CALLFUNC(C, P.CHART, LO, HI, DEPTH, LEFT, E)) return E;
        break;
    }
  }
  long CODE = RANDOMCHAR(R, LO, HI);
  if (CODE >= 0) return CHARLIT(P, CODE);
  // For a range with no plain character, such as the quote alone, the code is written as a number
  // inside chr.
  EXPR I = LITERAL(P, R.BETWEEN(LO, HI));
  return EXPR{"chr(" + I.TEXT + ")", P.CHART, I.LO, I.HI, 3, false, I.CONST, I.VALUE, I.UNKNOWN};
}

EXPR ENUMEXPR(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT) {
  RNG& R = C.R();
  for (int TRY = 0; TRY < 6; ++TRY) {
    EXPR E;
    switch (R.BELOW(DEPTH > 0 ? 6 : 3)) {
      case 0: {
        long K = R.BETWEEN(T->LO, T->HI);
        return EXPR{T->CONSTS[static_cast<std::size_t>(K)], T, K, K, 3, false, true, K};
      }
      case 1:
        if (VARLEAF(C, T, T->LO, T->HI, DEPTH, LEFT, E) && E.T == T) return E;
        break;
      case 2:
        if (LOCALLEAFOF(C, T, T->LO, T->HI, E)) return E;
        break;
      case 3: case 4: {
        EXPR A = ENUMEXPR(C, T, DEPTH - 1, LEFT);
        bool SUCC = R.CHANCE(50);
        // The whole range of A must have room, not just one value, because the actual value may be
        // known only at run time.
        if (SUCC && A.HI < T->HI) return SUCCPRED(true, A);
        if (!SUCC && A.LO > T->LO) return SUCCPRED(false, A);
        break;
      }
      case 5:
        if (!C.INIT && CALLFUNC(C, T, T->LO, T->HI, DEPTH, LEFT, E)) return E;
        break;
    }
  }
  long K = R.BETWEEN(T->LO, T->HI);
  return EXPR{T->CONSTS[static_cast<std::size_t>(K)], T, K, K, 3, false, true, K};
}

const TYPE* PICKDECLARED(CTX& C, const std::function<bool(const TYPE*)>& PRED) {
  std::vector<const TYPE*> FOUND;
  for (const TYPE* T : C.P->DECLARED)
    if (PRED(T)) FOUND.push_back(T);
  if (FOUND.empty()) return nullptr;
  return FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
}

const char* RELOP(RNG& R) {
  static const char* OPS[] = {"=", "<>", "<", "<=", ">", ">="};
  return OPS[R.BELOW(6)];
}

EXPR BOOLLEAF(CTX& C, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  EXPR E;
  // a literal seldom, so that few conditions are decided before the run
  for (int TRY = 0; TRY < 4 && !R.CHANCE(8); ++TRY) {
    switch (R.BELOW(5)) {
      case 0:
        if (VARLEAF(C, P.BOOLT, 0, 1, DEPTH, LEFT, E)) return E;
        break;
      case 1:
        if (LOCALLEAFOF(C, P.BOOLT, 0, 1, E)) return E;
        break;
      case 2:
        if (!C.INIT && CALLFUNC(C, P.BOOLT, 0, 1, DEPTH, LEFT, E)) return E;
        break;
      case 3: {
        EXPR I = PLAININT(P, INTEXPR(C, DEPTH - 1, LEFT));
        if (I.CONST) break;
        return EXPR{"odd(" + I.TEXT + ")", P.BOOLT, 0, 1, 3, false, I.CONST, I.VALUE % 2 != 0, I.UNKNOWN};
      }
      default: {
        EXPR L = INTEXPR(C, DEPTH - 1, LEFT);
        if (L.CONST) break;
        return RELATION(RELOP(R), L, LITERAL(P, R.BETWEEN(L.LO, L.HI)), P.BOOLT);
      }
    }
  }
  bool V = R.CHANCE(50);
  return EXPR{V ? "true" : "false", P.BOOLT, V ? 1 : 0, V ? 1 : 0, 3, false, true, V ? 1 : 0};
}

}  // namespace

// Levels run from 0 for relations through 1 for sums and signs and 2 for products to 3 for single
// operands. A sum inside a product is at level 1 where 2 is needed, so it gets parentheses.
std::string WRAP(const EXPR& E, int PREC) { return E.PREC >= PREC ? E.TEXT : "(" + E.TEXT + ")"; }

std::string PLAINTEXT(const EXPR& E) { return E.SIGNED ? "(" + E.TEXT + ")" : E.TEXT; }

EXPR LITERAL(PROGRAM& P, long V) {
  // A negative number counts as a signed sum, level 1, so a product shows it as (-5).
  EXPR E{std::to_string(V), P.INTT, V, V, V < 0 ? 1 : 3, V < 0, true, V};
  E.USGN = V >= 128 && V <= 255;
  return E;
}

EXPR CHARLIT(PROGRAM& P, long CODE) {
  std::string TEXT = CODE == '\'' ? "''''" : std::string("'") + static_cast<char>(CODE) + "'";
  return EXPR{TEXT, P.CHART, CODE, CODE, 3, false, true, CODE};
}

EXPR PLAININT(PROGRAM& P, const EXPR& E) {
  if (E.T == P.INTT) return E;
  EXPR O = ORDOF(E);
  O.T = P.INTT;
  return O;
}

EXPR INTEXPR(CTX& C, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  // Each level passes DEPTH - 1 on, so the tree ends in leaves at depth 0 at the latest; one in
  // four ends earlier.
  if (DEPTH <= 0 || R.CHANCE(25)) return INTLEAF(C, DEPTH, LEFT);
  switch (R.BELOW(11)) {
    case 0: case 1: case 2: {
      bool ADD = R.CHANCE(55);
      EXPR L = INTEXPR(C, DEPTH - 1, LEFT), RR = INTEXPR(C, DEPTH - 1, LEFT);
      // Each side is brought strictly below half of SAFE, so neither the sum nor the difference
      // can pass SAFE.
      if (MAXABS(L) + MAXABS(RR) > SAFE) {
        L = SHRINK(P, L, SAFE / 2);
        RR = SHRINK(P, RR, SAFE / 2);
      }
      return ADDSUB(ADD, L, RR);
    }
    case 3: case 4: {
      EXPR L = INTEXPR(C, DEPTH - 1, LEFT), RR = INTEXPR(C, DEPTH - 1, LEFT);
      if (MAXABS(L) * MAXABS(RR) > SAFE) {
        // The right factor is cut first and the left one gets the room that is left. If SAFE were
        // 1000 and RR at most 9, K would be 112, L at most 111 and the product at most 999. A
        // factor of 0 needs no limit and must not be divided by.
        RR = SHRINK(P, RR, R.BETWEEN(2, 40));
        if (MAXABS(RR) > 0) L = SHRINK(P, L, SAFE / MAXABS(RR) + 1);
      }
      return MULTIPLY(L, RR);
    }
    case 5:
      return DIVIDE(INTEXPR(C, DEPTH - 1, LEFT), DIVISOR(C, DEPTH, LEFT, false));
    case 6:
      return MODULO(INTEXPR(C, DEPTH - 1, LEFT), DIVISOR(C, DEPTH, LEFT, true));
    case 7: {
      EXPR A = INTEXPR(C, DEPTH - 1, LEFT);
      // Negation swaps the bounds, 3..10 becoming -10..-3. WRAP at level 2 puts a signed operand
      // in parentheses, so two minus signs never meet.
      EXPR E{"-" + WRAP(A, 2), A.T, -A.HI, -A.LO, 1, true, A.CONST, -A.VALUE, A.UNKNOWN};
      return FOLDED(E);
    }
    case 8: {
      // of a leaf only: Free Pascal 3.2.2 stops with internal error 200306031
      // on a product with pred of a difference, as in w * pred(1 - w)
      EXPR A = INTLEAF(C, DEPTH - 1, LEFT);
      return SUCCPRED(R.CHANCE(50), A);
    }
    case 9: {
      EXPR A = INTEXPR(C, DEPTH - 1, LEFT);
      A.TEXT = "(" + A.TEXT + ")";
      A.PREC = 3;
      A.SIGNED = false;
      return A;
    }
    default:
      return INTLEAF(C, DEPTH, LEFT);
  }
}

EXPR INTIN(CTX& C, long LO, long HI, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  if (R.CHANCE(20)) return LITERAL(P, R.BETWEEN(LO, HI));
  EXPR E = INTEXPR(C, DEPTH, LEFT);
  // The expression is kept if its bounds already fit; otherwise REDUCE maps it into LO..HI, which
  // must not be empty.
  if (E.LO >= LO && E.HI <= HI) return E;
  return REDUCE(P, E, LO, HI);
}

EXPR ORDINAL(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT) {
  // The family picks the generator, but integers and characters are asked for within T's own
  // bounds, so a subrange gets only values it can hold.
  const TYPE* F = FAMILY(T);
  switch (F->FORM) {
    case INTF: return INTIN(C, T->LO, T->HI, DEPTH, LEFT);
    case CHARF: return CHAREXPR(C, T->LO, T->HI, DEPTH, LEFT);
    case BOOLF: return BOOLEXPR(C, DEPTH, LEFT);
    case ENUMF: return ENUMEXPR(C, T, DEPTH, LEFT);
    default: throw std::logic_error("generator: no ordinal of " + T->NAME);
  }
}

EXPR BOOLEXPR(CTX& C, int DEPTH, BUDGET& LEFT) {
  PROGRAM& P = *C.P;
  RNG& R = C.R();
  if (DEPTH <= 0 || R.CHANCE(20)) return BOOLLEAF(C, DEPTH, LEFT);
  for (int TRY = 0; TRY < 6; ++TRY) {
    switch (R.BELOW(16)) {
      case 0: case 1: case 2: case 3:
        return RELATION(RELOP(R), INTEXPR(C, DEPTH - 1, LEFT), INTEXPR(C, DEPTH - 1, LEFT), P.BOOLT);
      case 4:
        return RELATION(RELOP(R), CHAREXPR(C, 32, 126, DEPTH - 1, LEFT), CHAREXPR(C, 32, 126, DEPTH - 1, LEFT),
                        P.BOOLT);
      case 5: {
        const TYPE* T = PICKDECLARED(C, [](const TYPE* X) { return X->FORM == ENUMF; });
        if (T == nullptr) break;
        return RELATION(RELOP(R), ENUMEXPR(C, T, DEPTH - 1, LEFT), ENUMEXPR(C, T, DEPTH - 1, LEFT), P.BOOLT);
      }
      case 6:
        return RELATION(RELOP(R), BOOLEXPR(C, DEPTH - 1, LEFT), BOOLEXPR(C, DEPTH - 1, LEFT), P.BOOLT);
      case 7: {
        EXPR A = BOOLEXPR(C, DEPTH - 1, LEFT);
        // In Pascal not binds tighter than the binary operators, so its operand needs level 3.
        return EXPR{"not " + WRAP(A, 3), P.BOOLT, 0, 1, 3, false, A.CONST, A.VALUE == 0, A.UNKNOWN};
      }
      case 8: case 9: {
        bool AND = R.CHANCE(50);
        // In Pascal these two operators bind tighter than relations, so BIN must put parentheses
        // round a relation used as an operand.
        EXPR E = BIN(AND ? "and" : "or", AND ? 2 : 1, BOOLEXPR(C, DEPTH - 1, LEFT), BOOLEXPR(C, DEPTH - 1, LEFT),
                     P.BOOLT);
        E.LO = 0;
        E.HI = 1;
        return E;
      }
      case 10: {
        EXPR I = PLAININT(P, INTEXPR(C, DEPTH - 1, LEFT));
        return EXPR{"odd(" + I.TEXT + ")", P.BOOLT, 0, 1, 3, false, I.CONST, I.VALUE % 2 != 0, I.UNKNOWN};
      }
      case 11: case 12: {
        const TYPE* S = PICKDECLARED(C, [](const TYPE* X) { return X->FORM == SETF; });
        if (S == nullptr) break;
        if (R.CHANCE(60)) {
          EXPR ELEM = ORDINAL(C, S->BASE, DEPTH - 1, LEFT);
          return RELATION("in", ELEM, SETEXPR(C, S, DEPTH - 1, LEFT), P.BOOLT);
        }
        // Sets are compared by equality and inclusion only; Pascal has no < or > for them.
        static const char* SETOPS[] = {"=", "<>", "<=", ">="};
        return RELATION(SETOPS[R.BELOW(4)], SETEXPR(C, S, DEPTH - 1, LEFT), SETEXPR(C, S, DEPTH - 1, LEFT), P.BOOLT);
      }
      case 13: {
        if (C.INIT) break;
        const TYPE* T = PICKDECLARED(C, [&C](const TYPE* X) {
          return X->FORM == PTRF && HASACCESS(C, X, false, false);
        });
        if (T == nullptr) break;
        EXPR A, B;
        // If no pointer function can be called, a variable serves. The predicate above has made
        // sure that one exists.
        if (!(R.CHANCE(30) && CALLPOINTER(C, T, DEPTH - 1, LEFT, A))) ACCESS(C, T, false, false, DEPTH - 1, LEFT, A);
        if (T->NULLABLE && R.CHANCE(50))
          B = EXPR{"nil", T, 0, 0, 3, false};
        else
          ACCESS(C, T, false, false, DEPTH - 1, LEFT, B);
        if (R.CHANCE(50)) std::swap(A, B);
        return RELATION(R.CHANCE(50) ? "=" : "<>", A, B, P.BOOLT);
      }
      case 14: {
        if (C.INIT) break;
        const TYPE* T = PICKDECLARED(C, [&C](const TYPE* X) {
          return X->FORM == STRF && HASACCESS(C, X, false, false);
        });
        if (T == nullptr) break;
        EXPR A, B;
        ACCESS(C, T, false, false, DEPTH - 1, LEFT, A);
        if (R.CHANCE(50)) {
          std::string TEXT = "'";
          for (long I = 0; I < T->HI; ++I) TEXT += static_cast<char>(RANDOMCHAR(R, 'a', 'e'));
          B = EXPR{TEXT + "'", T, 0, 0, 3, false};
        } else {
          ACCESS(C, T, false, false, DEPTH - 1, LEFT, B);
        }
        if (R.CHANCE(30)) std::swap(A, B);
        if (A.TEXT[0] == '\'' && B.TEXT[0] == '\'') break;
        return RELATION(RELOP(R), A, B, P.BOOLT);
      }
      case 15: {
        EXPR E;
        if (!C.INIT && CALLFUNC(C, P.BOOLT, 0, 1, DEPTH, LEFT, E)) return E;
        break;
      }
    }
  }
  return BOOLLEAF(C, DEPTH, LEFT);
}

EXPR SETEXPR(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT) {
  RNG& R = C.R();
  if (DEPTH <= 0 || R.CHANCE(35)) {
    EXPR E;
    if (!C.INIT && R.CHANCE(50) && ACCESS(C, T, false, false, DEPTH, LEFT, E)) return E;
    // Free Pascal refuses a constructor with two equal constant elements.
    std::string TEXT = "[";
    std::vector<long> CONSTANTS;
    bool ALLCONST = true;
    const long N = R.BELOW(5);
    for (long I = 0; I < N; ++I) {
      EXPR E = ORDINAL(C, T->BASE, DEPTH - 1, LEFT);
      auto CLASH = [&CONSTANTS](const EXPR& X) {
        // An unknown constant counts as a clash, because nothing shows that it differs from the
        // others.
        return X.CONST && (X.UNKNOWN || std::count(CONSTANTS.begin(), CONSTANTS.end(), X.VALUE) > 0);
      };
      for (int TRY = 0; TRY < 4 && CLASH(E); ++TRY) E = ORDINAL(C, T->BASE, DEPTH - 1, LEFT);
      // After four more draws the element is dropped, so the constructor can be shorter than N or
      // even empty.
      if (CLASH(E)) continue;
      // Free Pascal gives a constructor with an element of a subrange type a
      // set of that subrange, held in 32 bits when it is small, and then
      // tests e in it for e of 32 and more on bit e mod 32; an element of
      // the whole type avoids that.
      if ((E.T != nullptr && E.T->FORM == SUBRF) || E.FPCSUB != nullptr) {
        if (FAMILY(E.T)->FORM == INTF) E = TOSIGNED(E);
        if (FAMILY(E.T)->FORM == CHARF) E.TEXT = "chr(ord(" + E.TEXT + "))";
      }
      if (E.CONST) CONSTANTS.push_back(E.VALUE);
      ALLCONST = ALLCONST && E.CONST;
      // Tests the text rather than I, because earlier elements may have been dropped.
      TEXT += (TEXT.size() > 1 ? ", " : "") + E.TEXT;
    }
    return EXPR{TEXT + "]", T, 0, 0, 3, false, ALLCONST, 0, true};
  }
  switch (R.BELOW(3)) {
    case 0: return BIN("+", 1, SETEXPR(C, T, DEPTH - 1, LEFT), SETEXPR(C, T, DEPTH - 1, LEFT), T);
    case 1: return BIN("-", 1, SETEXPR(C, T, DEPTH - 1, LEFT), SETEXPR(C, T, DEPTH - 1, LEFT), T);
    default: return BIN("*", 2, SETEXPR(C, T, DEPTH - 1, LEFT), SETEXPR(C, T, DEPTH - 1, LEFT), T);
  }
}

// Outermost scope first. A routine enters its scope after its text is finished, so a body sees
// only routines declared before it.
std::vector<const ROUTINE*> VISIBLEROUTINES(const CTX& C) {
  std::vector<const ROUTINE*> ALL;
  for (const SCOPE* S : C.CHAIN) ALL.insert(ALL.end(), S->ROUTINES.begin(), S->ROUTINES.end());
  return ALL;
}

std::vector<const CONSTDEF*> VISIBLECONSTS(const CTX& C) {
  // The pointers lead into the CONSTS vectors and are good only until one of these grows.
  std::vector<const CONSTDEF*> ALL;
  for (const CONSTDEF& K : C.P->CONSTS) ALL.push_back(&K);
  for (const SCOPE* S : C.CHAIN)
    for (const CONSTDEF& K : S->CONSTS) ALL.push_back(&K);
  return ALL;
}

// CALLFUNC passes over pointer functions, as their results are no ordinals. Here the type must be
// exactly T, not just one of its family.
bool CALLPOINTER(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT, EXPR& OUT) {
  if (DEPTH < 1) return false;
  std::vector<const ROUTINE*> FOUND;
  for (const ROUTINE* R : VISIBLEROUTINES(C))
    if (R->ISFUNC && R->RESULT == T && CALLABLE(C, *R, LEFT)) FOUND.push_back(R);
  if (FOUND.empty()) return false;
  const ROUTINE& R = *FOUND[C.R().BELOW(static_cast<long>(FOUND.size()))];
  SPEND(LEFT, R.COST.STEPS + 6, R.COST.ALLOCS);
  OUT = EXPR{R.NAME + ARGUMENTS(C, R, DEPTH - 1, LEFT, ""), T, 0, 0, 3, false};
  return true;
}

bool CALLABLE(const CTX& C, const ROUTINE& R, const BUDGET& LEFT) {
  if (C.INIT) return false;
  // Asks for 10 steps beyond the routine's cost, though CALLFUNC and CALLPOINTER charge 6, so a
  // call leaves a little over.
  if (!AFFORD(LEFT, R.COST.STEPS + 10, R.COST.ALLOCS)) return false;
  if (!R.ISFUNC && (R.FLOOR < C.FLOOR || C.INARM)) return false;
  for (const PARAM& A : R.PARAMS) {
    if (A.BYREF) {
      if (!HASACCESS(C, A.T, false, true)) return false;
    } else if (A.T->FORM == ARRAYF || A.T->FORM == RECORDF || A.T->FORM == PTRF) {
      // Arrays, records and pointers have no literal here, so a variable must supply the value.
      // Ordinals, sets and strings can be built anywhere.
      if (!HASACCESS(C, A.T, false, false)) return false;
    }
  }
  return true;
}

// FIRST, when not empty, is used as the first argument unchanged; the recursive call passes n - 1
// this way. An empty FIRST has every argument generated.
std::string ARGUMENTS(CTX& C, const ROUTINE& R, int DEPTH, BUDGET& LEFT, const std::string& FIRST) {
  if (R.PARAMS.empty()) return "";
  std::string TEXT = "(";
  for (std::size_t I = 0; I < R.PARAMS.size(); ++I) {
    const PARAM& A = R.PARAMS[I];
    if (I > 0) TEXT += ", ";
    EXPR E;
    if (I == 0 && !FIRST.empty()) {
      TEXT += FIRST;
      continue;
    }
    if (I == 0 && R.RECLIMIT >= 0) {
      // A call from outside starts the recursion no higher than RECLIMIT, the number of levels its
      // cost was worked out for.
      E = INTIN(C, 0, R.RECLIMIT, DEPTH, LEFT);
    } else if (A.BYREF) {
      if (!ACCESS(C, A.T, false, true, DEPTH, LEFT, E)) throw std::logic_error("generator: no variable for " + A.NAME);
    } else if (ISORD(A.T)) {
      E = ORDINAL(C, A.T, DEPTH, LEFT);
    } else if (A.T->FORM == SETF) {
      E = SETEXPR(C, A.T, DEPTH, LEFT);
    } else if (A.T->FORM == STRF && (C.R().CHANCE(40) || !ACCESS(C, A.T, false, false, DEPTH, LEFT, E))) {
      E.TEXT = "'";
      // Letters only, so RANDOMCHAR cannot return -1 here and no quote needs doubling. The text is
      // filled to T->HI characters.
      for (long K = 0; K < A.T->HI; ++K) E.TEXT += static_cast<char>(RANDOMCHAR(C.R(), 'a', 'z'));
      E.TEXT += "'";
    } else if (A.T->FORM != STRF) {
      // A string that ACCESS supplied has its text in E already and skips this branch.
      if (!ACCESS(C, A.T, false, false, DEPTH, LEFT, E)) throw std::logic_error("generator: no value for " + A.NAME);
    }
    TEXT += E.TEXT;
  }
  return TEXT + ")";
}

}  // namespace GEN
