#include <algorithm>
#include <string>
#include <vector>

#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "scanner/scanner.h"
#include "symbols/index.h"
#include "symbols/stdenv.h"
#include "symbols/symbols.h"

std::array<IDENTPTR, DISPLIMIT + 1> DISPLAY;
DISPRANGE TOP;
LEVRANGE LEVEL;
DISPRANGE SAVETOP;
DISPRANGE DISX;
bool PRTERR;
std::uint8_t LASTUSES;
int SUGGESTIONS;

namespace {  // this compiler's own helpers

int HEIGHTOF(IDENTPTR P) { return P == nullptr ? 0 : P->HEIGHT; }

// A tree of 2^32 nodes is less than 50 high: the height fits a byte.
void FIXHEIGHT(IDENTPTR P) { P->HEIGHT = static_cast<std::uint8_t>(1 + std::max(HEIGHTOF(P->LLINK), HEIGHTOF(P->RLINK))); }

IDENTPTR ROTATERIGHT(IDENTPTR P) {
  IDENTPTR L = P->LLINK;
  P->LLINK = L->RLINK;
  L->RLINK = P;
  FIXHEIGHT(P);
  FIXHEIGHT(L);
  return L;
}

IDENTPTR ROTATELEFT(IDENTPTR P) {
  IDENTPTR R = P->RLINK;
  P->RLINK = R->LLINK;
  R->LLINK = P;
  FIXHEIGHT(P);
  FIXHEIGHT(R);
  return R;
}

IDENTPTR BALANCE(IDENTPTR P) {
  FIXHEIGHT(P);
  const int SKEW = HEIGHTOF(P->LLINK) - HEIGHTOF(P->RLINK);
  if (SKEW > 1) {
    if (HEIGHTOF(P->LLINK->LLINK) < HEIGHTOF(P->LLINK->RLINK)) P->LLINK = ROTATELEFT(P->LLINK);
    return ROTATERIGHT(P);
  }
  if (SKEW < -1) {
    if (HEIGHTOF(P->RLINK->RLINK) < HEIGHTOF(P->RLINK->LLINK)) P->RLINK = ROTATERIGHT(P->RLINK);
    return ROTATELEFT(P);
  }
  return P;
}

// Queues FCP behind the namesakes headed by FIRST, keeping their summary.
void APPENDNAMESAKE(IDENTPTR FIRST, IDENTPTR FCP) {
  DUPINFO* DUPS = FIRST->DUPS;
  if (DUPS == nullptr) {
    DUPS = FIRST->DUPS = &DUPARENA.emplace_back();
    DUPS->COUNT = 1;
    DUPS->LAST = FIRST;
    DUPS->FIRSTOF[FIRST->KLASS] = FIRST;
  }
  DUPS->LAST->DUPLINK = FCP;
  DUPS->LAST = FCP;
  if (DUPS->FIRSTOF[FCP->KLASS] == nullptr) {
    DUPS->FIRSTOF[FCP->KLASS] = FCP;
    DUPS->BEFORE[FCP->KLASS] = DUPS->COUNT;
  }
  DUPS->COUNT += 1;
}

// Inserts FCP below ROOT and returns the new root of that subtree. Each
// earlier namesake met is reported, and FCP is queued behind them, so the
// earliest declaration is the one every lookup meets first.
IDENTPTR INSERT(IDENTPTR ROOT, IDENTPTR FCP, std::uint64_t KEY) {
  if (ROOT == nullptr) return FCP;
  const std::uint64_t ROOTKEY = NAMEKEY(ROOT->NAME);
  if (ROOTKEY == KEY) {
    ERRORS(101, ROOT->DUPS == nullptr ? 1 : ROOT->DUPS->COUNT);
    APPENDNAMESAKE(ROOT, FCP);
    return ROOT;
  }
  IDENTPTR& CHILD = ROOTKEY < KEY ? ROOT->RLINK : ROOT->LLINK;
  const int BEFORE = HEIGHTOF(CHILD);
  CHILD = INSERT(CHILD, FCP, KEY);
  // A subtree of the same height changes nothing above it: the walk back up
  // ends there, without touching the nodes beside the path.
  if (HEIGHTOF(CHILD) == BEFORE) return ROOT;
  return BALANCE(ROOT);
}

IDENTPTR FIND(IDENTPTR P, const ALPHA& NAME) {
  const std::uint64_t KEY = NAMEKEY(NAME);
  while (P != nullptr) {
    const std::uint64_t PKEY = NAMEKEY(P->NAME);
    if (PKEY == KEY) break;
    P = PKEY < KEY ? P->RLINK : P->LLINK;
  }
  return P;
}

// The placeholder for an undeclared name, by the first wanted class in the
// order types, variables, fields, constants, procedures, functions.
IDENTPTR PLACEHOLDER(SETOFIDS FIDCLS) {
  if (IN(TYPES, FIDCLS)) return UTYPPTR;
  if (IN(VARS, FIDCLS)) return UVARPTR;
  if (IN(FIELD, FIDCLS)) return UFLDPTR;
  if (IN(KONST, FIDCLS)) return UCSPTR;
  if (IN(PROC, FIDCLS)) return UPRCPTR;
  return UFCTPTR;
}

// The edit distance of A and B (insertions, deletions, changes), or
// LIMIT + 1 when it is above LIMIT.
int DISTANCE(const std::string& A, const std::string& B, int LIMIT) {
  const int N = static_cast<int>(A.size()), M = static_cast<int>(B.size());
  if (N - M > LIMIT || M - N > LIMIT) return LIMIT + 1;
  std::vector<int> ROW(static_cast<std::size_t>(M) + 1);
  for (int J = 0; J <= M; ++J) ROW[static_cast<std::size_t>(J)] = J;
  for (int I = 1; I <= N; ++I) {
    int DIAGONAL = ROW[0];
    ROW[0] = I;
    int LOWEST = ROW[0];
    for (int J = 1; J <= M; ++J) {
      const int ABOVE = ROW[static_cast<std::size_t>(J)];
      const int CHANGE = DIAGONAL + (A[static_cast<std::size_t>(I - 1)] != B[static_cast<std::size_t>(J - 1)]);
      ROW[static_cast<std::size_t>(J)] = std::min({CHANGE, ABOVE + 1, ROW[static_cast<std::size_t>(J - 1)] + 1});
      DIAGONAL = ABOVE;
      LOWEST = std::min(LOWEST, ROW[static_cast<std::size_t>(J)]);
    }
    if (LOWEST > LIMIT) return LIMIT + 1;
  }
  return std::min(ROW[static_cast<std::size_t>(M)], LIMIT + 1);
}

// The nearest name to WRITTEN of a class in FIDCLS in the tree P, its
// distance in BEST; a nearer one replaces it, the first of equals stays.
void NEAREST(IDENTPTR P, SETOFIDS FIDCLS, const std::string& WRITTEN, std::uint64_t KEY, IDENTPTR& FOUND, int& BEST) {
  if (P == nullptr) return;
  NEAREST(P->LLINK, FIDCLS, WRITTEN, KEY, FOUND, BEST);
  for (IDENTPTR LCP = P; LCP != nullptr; LCP = LCP->DUPLINK) {
    if (!IN(LCP->KLASS, FIDCLS) || LCP->NAME == BLANKALPHA) continue;
    // The same first 8 characters: one name to the compiler, nearest of all.
    // Otherwise at most 2 edits, and fewer for short names, so that a name
    // of one or two letters is not taken for any other (a third of the
    // longer name's length, rounded up, one for up to three letters).
    const std::string SPELLING = SPELLINGOF(LCP);
    const int LONGER = static_cast<int>(std::max(WRITTEN.size(), SPELLING.size()));
    const int LIMIT = std::min(2, LONGER <= 1 ? 0 : LONGER <= 3 ? 1 : (LONGER + 2) / 3);
    const int D = NAMEKEY(LCP->NAME) == KEY ? 0 : DISTANCE(WRITTEN, SPELLING, LIMIT);
    if (D <= LIMIT && D < BEST) {
      BEST = D;
      FOUND = LCP;
    }
    if (P->DUPS == nullptr) break;
  }
  NEAREST(P->RLINK, FIDCLS, WRITTEN, KEY, FOUND, BEST);
}

// Only so many notes are sought, each a walk of every visible name: a
// source of many undeclared names costs no more than one of a few.
constexpr int MAXSUGGESTIONS = 64;

// After error 104, for the error lines: a note naming the nearest visible
// name of a wanted class, if one is at distance 2 or less.
void SUGGEST(SETOFIDS FIDCLS) {
  if (SY != IDENT || SYMSTART < 1 || SUGGESTIONS >= MAXSUGGESTIONS) return;
  SUGGESTIONS += 1;
  const std::string WRITTEN = SPELLINGAT(SYMSTART, IDLENGTH);
  IDENTPTR FOUND = nullptr;
  int BEST = 3;
  for (int X = TOP; X >= 0; --X) NEAREST(DISPLAY[X], FIDCLS, WRITTEN, NAMEKEY(ID), FOUND, BEST);
  if (FOUND != nullptr)
    NOTETOERROR({LINECOUNT, PLACECOLUMN(SYMSTART), "did you mean '" + SPELLINGOF(FOUND) + "'?", true});
}

}  // namespace

void ENTERID(IDENTPTR FCP) {
  FCP->LLINK = FCP->RLINK = nullptr;
  FCP->HEIGHT = 1;
  FCP->DUPLINK = nullptr;
  FCP->DUPS = nullptr;
  DISPLAY[TOP] = INSERT(DISPLAY[TOP], FCP, NAMEKEY(FCP->NAME));
  if (INDEX != nullptr) INDEXDECLARE(FCP);
}

void SEARCHSECTION(IDENTPTR FCP, IDENTPTR& FCP1) { FCP1 = FIND(FCP, ID); }

void SEARCHID(SETOFIDS FIDCLS, IDENTPTR& FCP) {
  // The walk keeps its place and its find in locals, DISX and FCP being set
  // once: stores to them in every round would hold up the loads of the next.
  IDENTPTR FOUND = nullptr;
  DISPRANGE X = TOP + 1;
  while (X > 0 && FOUND == nullptr) {
    X -= 1;
    const IDENTPTR FIRST = FIND(DISPLAY[X], ID);
    if (FIRST == nullptr) continue;
    // Every namesake before the first one of a wanted class is of another.
    std::int64_t BEFORE = 1;
    if (FIRST->DUPS == nullptr) {
      if (IN(FIRST->KLASS, FIDCLS)) {
        FOUND = FIRST;
        BEFORE = 0;
      }
    } else {
      BEFORE = FIRST->DUPS->COUNT;
      for (int K = 0; K < IDCLASSCOUNT; ++K) {
        const IDENTPTR LCP = FIRST->DUPS->FIRSTOF[K];
        if (LCP != nullptr && IN(static_cast<IDCLASS>(K), FIDCLS) && FIRST->DUPS->BEFORE[K] < BEFORE) {
          FOUND = LCP;
          BEFORE = FIRST->DUPS->BEFORE[K];
        }
      }
    }
    if (PRTERR) ERRORS(103, BEFORE);
  }
  FCP = FOUND;
  DISX = X;
  if (FOUND != nullptr) {
    if (NOTEFOUND) {
      if (WATCHESUSES()) {
        LASTUSES = FOUND->USES;
        FOUND->USES |= REFERENCED;
      }
      if (((FOUND->USES & LONGNAME) != 0 || IDLENGTH > 8) && WARNS(WNAMELENGTH)) CHECKSPELLING(FOUND);
      if (INDEX != nullptr) INDEXUSEOF(FOUND);
    }
    return;
  }
  if (PRTERR) {
    ERROR(104);
    if (DIAGNOSTICS.STREAM != nullptr) SUGGEST(FIDCLS);
    FCP = PLACEHOLDER(FIDCLS);
    DISX = 0;
  }
  if (INDEX != nullptr) INDEXUSEOF(nullptr);
}

void SEARCHIDQUIET(SETOFIDS FIDCLS, IDENTPTR& FCP) {
  PRTERR = false;
  SEARCHID(FIDCLS, FCP);
  PRTERR = true;
}

void GETBOUNDS(STRUCTPTR FSP, std::int32_t& FMIN, std::int32_t& FMAX) {
  FMIN = 0;
  FMAX = 0;
  if (FSP == nullptr) return;
  if (FSP->FORM == SUBRANGE) {
    FMIN = FSP->MIN;
    FMAX = FSP->MAX;
  } else if (FSP == CHARPTR) {
    FMAX = 127;
  } else if (FSP == BOOLPTR) {
    FMAX = 1;
  } else if (FSP->FORM == SCALAR && FSP->FSTFLD != nullptr) {
    FMAX = FSP->FSTFLD->VALUES.IVAL;
  }
}
