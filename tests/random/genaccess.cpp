// Variable accesses: a visible variable, then index, field and pointer
// selectors down to a part of the wanted type.
#include <stdexcept>

#include "random/genbase.h"

namespace GEN {

namespace {

bool MATCHES(const TYPE* X, const TYPE* T, bool FAM) {
  return FAM ? ISORD(X) && FAMILY(X) == FAMILY(T) : X == T;
}

// Whether a part of type T can be selected from a value of type X; DEREF
// allows going through pointers (never through list links, which may be nil,
// and never into variant fields, which only a case on the tag may reach).
bool CONTAINS(const TYPE* X, const TYPE* T, bool FAM, bool DEREF) {
  if (MATCHES(X, T, FAM)) return true;
  switch (X->FORM) {
    case ARRAYF: case STRF:
      return CONTAINS(X->BASE, T, FAM, DEREF);
    case RECORDF:
      for (const FIELD& F : X->FIELDS)
        if (CONTAINS(F.T, T, FAM, DEREF)) return true;
      return false;
    case PTRF:
      return DEREF && !X->NULLABLE && CONTAINS(X->BASE, T, FAM, DEREF);
    default:
      return false;
  }
}

struct ROOT {
  const VAR* V = nullptr;
  const LOCALLEAF* L = nullptr;
  bool DEREF = false;
};

std::vector<ROOT> ROOTS(const CTX& C, const TYPE* T, bool FAM, bool FORWRITE) {
  std::vector<ROOT> FOUND;
  if (!C.INIT)
    for (const SCOPE* S : C.CHAIN)
      for (const VAR& V : S->VARS) {
        if (FORWRITE && V.OWNER < C.FLOOR) continue;
        const bool DEREF = !FORWRITE || C.FLOOR == 0;
        if (CONTAINS(V.T, T, FAM, DEREF)) FOUND.push_back(ROOT{&V, nullptr, DEREF});
      }
  for (const LOCALLEAF& L : C.LEAVES) {
    if (!MATCHES(L.T, T, FAM)) continue;
    if (FORWRITE && (!L.WRITABLE || (L.HEAP && C.FLOOR != 0) || C.INIT)) continue;
    FOUND.push_back(ROOT{nullptr, &L, false});
  }
  return FOUND;
}

// An index; with FIXEDINDEX one that no statement can change: a constant or
// an unchanging leaf, so the access names the same element every time.
EXPR INDEXVALUE(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT) {
  if (!C.FIXEDINDEX) return ORDINAL(C, T, DEPTH, LEFT);
  CTX F = C;
  F.INIT = true;
  F.FIXEDINDEX = false;
  F.LEAVES.clear();
  for (const LOCALLEAF& L : C.LEAVES)
    if (!L.WRITABLE) F.LEAVES.push_back(L);
  return ORDINAL(F, T, DEPTH, LEFT);
}

}  // namespace

bool HASACCESS(const CTX& C, const TYPE* T, bool FAMILYONLY, bool FORWRITE) {
  return !ROOTS(C, T, FAMILYONLY, FORWRITE).empty();
}

bool ACCESS(CTX& C, const TYPE* T, bool FAMILYONLY, bool FORWRITE, int DEPTH, BUDGET& LEFT, EXPR& OUT) {
  std::vector<ROOT> FOUND = ROOTS(C, T, FAMILYONLY, FORWRITE);
  if (FOUND.empty()) return false;
  RNG& R = C.R();
  const ROOT& PICK = FOUND[R.BELOW(static_cast<long>(FOUND.size()))];
  if (PICK.L != nullptr) {
    OUT = EXPR{PICK.L->TEXT, PICK.L->T, PICK.L->LO, PICK.L->HI, 3, false};
    OUT.USGN = UNSIGNEDTYPE(PICK.L->T);
    if (PICK.L->T->FORM == SUBRF) OUT.FPCSUB = PICK.L->T;
    return true;
  }
  std::string TEXT = PICK.V->NAME;
  const TYPE* X = PICK.V->T;
  while (true) {
    const bool HERE = MATCHES(X, T, FAMILYONLY);
    bool DEEPER = false;
    if (X->FORM == ARRAYF || X->FORM == STRF) DEEPER = CONTAINS(X->BASE, T, FAMILYONLY, PICK.DEREF);
    if (X->FORM == RECORDF)
      for (const FIELD& F : X->FIELDS) DEEPER = DEEPER || CONTAINS(F.T, T, FAMILYONLY, PICK.DEREF);
    if (X->FORM == PTRF) DEEPER = PICK.DEREF && !X->NULLABLE && CONTAINS(X->BASE, T, FAMILYONLY, PICK.DEREF);
    if (HERE && (!DEEPER || R.CHANCE(50))) break;
    if (!DEEPER) throw std::logic_error("generator: lost the way in " + TEXT);
    if (X->FORM == STRF) {
      TEXT += "[" + INDEXVALUE(C, X->INDEX, DEPTH - 1, LEFT).TEXT + "]";
      X = X->BASE;
    } else if (X->FORM == ARRAYF) {
      std::string FIRST = INDEXVALUE(C, X->INDEX, DEPTH - 1, LEFT).TEXT;
      const TYPE* INNER = X->BASE;
      if (X->TWODIM && (INNER->FORM == ARRAYF) && CONTAINS(INNER->BASE, T, FAMILYONLY, PICK.DEREF) &&
          R.CHANCE(60)) {
        TEXT += "[" + FIRST + ", " + INDEXVALUE(C, INNER->INDEX, DEPTH - 1, LEFT).TEXT + "]";
        X = INNER->BASE;
      } else {
        TEXT += "[" + FIRST + "]";
        X = INNER;
      }
    } else if (X->FORM == RECORDF) {
      std::vector<const FIELD*> FIELDS;
      for (const FIELD& F : X->FIELDS)
        if (CONTAINS(F.T, T, FAMILYONLY, PICK.DEREF)) FIELDS.push_back(&F);
      const FIELD& F = *FIELDS[R.BELOW(static_cast<long>(FIELDS.size()))];
      TEXT += "." + F.NAME;
      X = F.T;
    } else {
      TEXT += "^";
      X = X->BASE;
    }
  }
  OUT = EXPR{TEXT, X, X->LO, X->HI, 3, false};
  OUT.USGN = UNSIGNEDTYPE(X);
  if (X->FORM == SUBRF) OUT.FPCSUB = X;
  return true;
}

}  // namespace GEN
