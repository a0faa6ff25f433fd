/*
 * Supplies the generator's random draws, type tests, size estimates, names and type nodes; draws
 * and names advance stored state, so call order affects the results.
 */
#include "random/genbase.h"

namespace GEN {

std::uint64_t RNG::NEXT() {
  STATE += 0x9E3779B97F4A7C15ULL;
  std::uint64_t Z = STATE;
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBULL;
  return Z ^ (Z >> 31);
}

// With N of 1 or less this returns 0 without calling NEXT, so a forced choice does not advance the
// sequence.
long RNG::BELOW(long N) { return N <= 1 ? 0 : static_cast<long>(NEXT() % static_cast<std::uint64_t>(N)); }

long RNG::BETWEEN(long LO, long HI) { return HI <= LO ? LO : LO + BELOW(HI - LO + 1); }

bool RNG::CHANCE(int PERCENT) { return BELOW(100) < PERCENT; }

bool ISORD(const TYPE* T) {
  return T != nullptr && (T->FORM == INTF || T->FORM == SUBRF || T->FORM == CHARF || T->FORM == BOOLF ||
                          T->FORM == ENUMF);
}

bool UNSIGNEDTYPE(const TYPE* T) {
  return T != nullptr && T->FORM == SUBRF && T->BASE != nullptr && T->BASE->FORM == INTF && T->LO >= 0;
}

const TYPE* FAMILY(const TYPE* T) { return T != nullptr && T->FORM == SUBRF ? T->BASE : T; }

long SIZEOF(const TYPE* T) {
  switch (T->FORM) {
    case INTF: case PTRF: return 2;
    case SUBRF: return 2;
    case CHARF: case BOOLF: case ENUMF: return 1;
    case SETF: return 8;
    case STRF: return T->HI;
    case ARRAYF: return SIZEOF(T->BASE) * (T->INDEX->HI - T->INDEX->LO + 1);
    case RECORDF: {
      long S = 0;
      for (const FIELD& F : T->FIELDS) S += SIZEOF(F.T);
      if (T->TAGTYPE != nullptr) S += 1;
      long MAXV = 0;
      // Only the largest variant counts: 4 bytes of fixed fields, a tag, and variants of 2 and 8
      // bytes give 4 + 1 + 8 = 13.
      for (const VARIANT& V : T->VARIANTS) {
        long VS = 0;
        for (const FIELD& F : V.FIELDS) VS += SIZEOF(F.T);
        if (VS > MAXV) MAXV = VS;
      }
      return S + MAXV;
    }
  }
  return 2;
}

std::string PROGRAM::NEWNAME(const std::string& PREFIX) { return PREFIX + std::to_string(++COUNTER); }

TYPE* PROGRAM::NEWTYPE() {
  // Each TYPE is its own heap object, so pointers returned earlier stay valid when ALLTYPES grows.
  ALLTYPES.push_back(std::make_unique<TYPE>());
  return ALLTYPES.back().get();
}

}  // namespace GEN
