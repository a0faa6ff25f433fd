#include <algorithm>

#include "listing/diagnostics.h"
#include "scanner/scanner.h"
#include "symbols/stdenv.h"
#include "symbols/symbols.h"

std::array<IDENTPTR, DISPLIMIT + 1> DISPLAY;
DISPRANGE TOP;
LEVRANGE LEVEL;
DISPRANGE SAVETOP;
DISPRANGE DISX;
bool PRTERR;

namespace {

int HEIGHTOF(IDENTPTR P) { return P == nullptr ? 0 : P->HEIGHT; }

void FIXHEIGHT(IDENTPTR P) { P->HEIGHT = 1 + std::max(HEIGHTOF(P->LLINK), HEIGHTOF(P->RLINK)); }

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

// Inserts FCP below ROOT and returns the new root of that subtree. A namesake
// is reported and FCP queued behind it, so the earliest declaration is the
// one every lookup meets first.
IDENTPTR INSERT(IDENTPTR ROOT, IDENTPTR FCP) {
  if (ROOT == nullptr) return FCP;
  if (ROOT->NAME == FCP->NAME) {
    ERROR(101);
    (ROOT->DUPLAST == nullptr ? ROOT : ROOT->DUPLAST)->DUPLINK = FCP;
    ROOT->DUPLAST = FCP;
    return ROOT;
  }
  if (ROOT->NAME < FCP->NAME)
    ROOT->RLINK = INSERT(ROOT->RLINK, FCP);
  else
    ROOT->LLINK = INSERT(ROOT->LLINK, FCP);
  return BALANCE(ROOT);
}

IDENTPTR FIND(IDENTPTR P, const ALPHA& NAME) {
  while (P != nullptr && P->NAME != NAME) P = P->NAME < NAME ? P->RLINK : P->LLINK;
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

}  // namespace

void ENTERID(IDENTPTR FCP) {
  FCP->LLINK = FCP->RLINK = nullptr;
  FCP->HEIGHT = 1;
  FCP->DUPLINK = FCP->DUPLAST = nullptr;
  DISPLAY[TOP] = INSERT(DISPLAY[TOP], FCP);
}

void SEARCHSECTION(IDENTPTR FCP, IDENTPTR& FCP1) { FCP1 = FIND(FCP, ID); }

void SEARCHID(SETOFIDS FIDCLS, IDENTPTR& FCP) {
  FCP = nullptr;
  DISX = TOP + 1;
  while (DISX > 0 && FCP == nullptr) {
    DISX -= 1;
    for (IDENTPTR LCP = FIND(DISPLAY[DISX], ID); LCP != nullptr; LCP = LCP->DUPLINK) {
      if (IN(LCP->KLASS, FIDCLS)) {
        FCP = LCP;
        break;
      }
      if (PRTERR) ERROR(103);
    }
  }
  if (FCP == nullptr && PRTERR) {
    ERROR(104);
    FCP = PLACEHOLDER(FIDCLS);
    DISX = 0;
  }
}

void GETBOUNDS(STRUCTPTR FSP, std::int32_t& FMIN, std::int32_t& FMAX) {
  FMIN = 0;
  FMAX = 0;
  if (FSP == nullptr) return;
  if (FSP->FORM == SUBRANGE) {
    FMIN = FSP->MIN.IVAL;
    FMAX = FSP->MAX.IVAL;
  } else if (FSP == CHARPTR) {
    FMAX = 127;
  } else if (FSP == BOOLPTR) {
    FMAX = 1;
  } else if (FSP->FORM == SCALAR && FSP->FSTFLD != nullptr) {
    FMAX = FSP->FSTFLD->VALUES.IVAL;
  }
}
