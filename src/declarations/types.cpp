#include "declarations/types.h"

#include "symbols/stdenv.h"

bool ISSTRING(STRUCTPTR FSP) {
  if (FSP == nullptr || FSP->FORM != ARRAYS) return false;
  // Elements of char, of a char subrange of one byte, or of a type lost to an
  // error; a two-byte subrange of char would not hold one character a byte.
  STRUCTPTR ELEM = FSP->STYPE;
  if (ELEM == nullptr) return true;
  if (ELEM->SIZE != CHARSIZE) return false;
  return ELEM == CHARPTR || (ELEM->FORM == SUBRANGE && (ELEM->STYPE == CHARPTR || ELEM->STYPE == nullptr));
}
