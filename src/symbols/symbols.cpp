/*
 * Hands out the compiler's records from growing arenas, and gives literal records back in bulk by
 * cutting an arena to an earlier size.
 */
#include "symbols/symbols.h"

#include "listing/warnings.h"
#include "scanner/scanner.h"
#include "symbols/index.h"

ARENA<CONSTANT> CONSTARENA;
ARENA<STRUCTURE> STRUCTARENA;
ARENA<IDENTIFIER> IDENTARENA;
ARENA<DUPINFO> DUPARENA;

ALPHA PADDED(std::string_view TEXT) {
  ALPHA A = BLANKALPHA;
  for (std::size_t I = 0; I < TEXT.size() && I < A.size(); ++I) A[I] = TEXT[I];
  return A;
}

ARENAMARK MARKARENAS() { return {CONSTARENA.size(), STRUCTARENA.size()}; }

// Identifiers are not covered by the mark, so none that stays in use may point at a constant or
// structure made after it.
void RELEASEARENAS(const ARENAMARK& MARK) {
  // The look-ahead symbol may be a literal read past the statement's end.
  if (!(SY == STRINGCONST && VAL.VALP != nullptr)) CONSTARENA.truncate(MARK.CONSTANTS);
  STRUCTARENA.truncate(MARK.STRUCTURES);
}

CONSTPTR NEWCONSTANT() { return &CONSTARENA.emplace_back(); }
STRUCTPTR NEWSTRUCTURE() { return &STRUCTARENA.emplace_back(); }
IDENTPTR NEWIDENTIFIER() { return &IDENTARENA.emplace_back(); }

IDENTPTR NEWNAMED(IDCLASS KLASS, IDENTPTR NEXT) {
  IDENTPTR LCP = NEWIDENTIFIER();
  LCP->NAME = ID;
  SETCLASS(LCP, KLASS);
  LCP->IDTYPE = nullptr;
  LCP->NEXT = NEXT;
  // Comes last, when name and class are already set.
  if (WARNINGSET != 0 || INDEX != nullptr) DECLAREDHERE(LCP);
  return LCP;
}
