#include "declarations/types.h"

#include <vector>

#include "declarations/constants.h"
#include "declarations/fields.h"
#include "declarations/recovery.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "symbols/index.h"
#include "symbols/stdenv.h"

ADDRRANGE LC;
bool LCOVERFLOW;
std::map<std::pair<STRUCTPTR, STRUCTPTR>, bool> COMPVERDICTS;
std::vector<std::pair<STRUCTPTR, STRUCTPTR>> COMPPATH;
IDENTPTR FWPTR;
std::map<ALPHA, std::vector<IDENTPTR>> FWINDEX;
int FWCOUNT;
bool INTYPESECTION;
std::map<ALPHA, std::vector<OUTERPOINTER>> OUTERBOUND;

int CAPPEDSIZE(long long SIZE, bool& REPORTED) {
  if (SIZE <= MAXADDR) return static_cast<int>(SIZE);
  if (!REPORTED) ERROR(182);
  REPORTED = true;
  return MAXADDR;
}

void ADVANCELC(int SIZE) { LC = CAPPEDSIZE(static_cast<long long>(LC) + SIZE, LCOVERFLOW); }

namespace {  // this compiler's own helpers

// enumeration -> "(" identifier { "," identifier } ")"
// The constants belong to the block being declared, even inside a record.
STRUCTPTR ENUMERATION(SETOFSYS FSYS) {
  const DISPRANGE TTOP = TOP;
  TOP = SAVETOP;
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = SCALAR;
  IDENTPTR LCP = nullptr;
  int LCNT = 0;
  do {
    INSYMBOL();
    if (SY == IDENT) {
      IDENTPTR LCP1 = NEWNAMED(KONST, LCP);
      LCP1->USES |= ENUMCONST;
      LCP1->IDTYPE = LSP;
      LCP1->VALUES.IVAL = LCNT;
      ENTERID(LCP1);
      LCNT += 1;
      LCP = LCP1;
      INSYMBOL();
    } else {
      ERROR(2);
    }
    TEST1(SETOFSYS{RPARENT, COMMA} + FSYS, 6);
  } while (SY == COMMA);
  LSP->FSTFLD = LCP;
  TOP = TTOP;
  LSP->SIZE = LCNT <= 256 ? 1 : 2;
  INTEST(RPARENT, 4);
  return LSP;
}

// The upper bound of a subrange whose lower bound is already in LSP.
void UPPERBOUND(SETOFSYS FSYS, STRUCTPTR LSP) {
  INTEST(COLON, 5);
  STRUCTPTR LSP1;
  VALU LVALU;
  CONSTANT(FSYS, LSP1, LVALU);
  LSP->MAX = LVALU.IVAL;
  if (LSP1 != LSP->STYPE) ERROR(107);
}

// array -> ARRAY "[" simpletype { "," simpletype } "]" OF type
// Several index types make nested arrays, sized from the last index back.
STRUCTPTR ARRAYTYPE(SETOFSYS FSYS) {
  INSYMBOL();
  INTEST(LBRACK, 11);
  std::vector<STRUCTPTR> DIMENSIONS;
  bool MORE;
  do {
    STRUCTPTR LSP1 = NEWSTRUCTURE();
    LSP1->FORM = ARRAYS;
    LSP1->INDEXTYPE = nullptr;
    STRUCTPTR LSP2;
    int LSIZE;
    SIMPLETYPE(SETOFSYS{RBRACK, COMMA, OFSY} + FSYS, LSP2, LSIZE);
    LSP1->SIZE = LSIZE;
    if (LSP2 != nullptr) {
      if (LSP2 == INTPTR)
        ERROR(149);
      else if (LSP2->FORM <= SUBRANGE)
        LSP1->INDEXTYPE = LSP2;
      else
        ERROR(113);
    }
    DIMENSIONS.push_back(LSP1);
    MORE = SY == COMMA;
    if (MORE) INSYMBOL();
  } while (MORE);
  INTEST(RBRACK, 12);
  INTEST(OFSY, 8);
  STRUCTPTR LSP;
  int LSIZE;
  TYP(FSYS, LSP, LSIZE);
  bool REPORTED = false;
  long long SIZE = LSIZE;
  for (auto DIM = DIMENSIONS.rbegin(); DIM != DIMENSIONS.rend(); ++DIM) {
    (*DIM)->STYPE = LSP;
    if ((*DIM)->INDEXTYPE != nullptr) {
      std::int32_t LMIN, LMAX;
      GETBOUNDS((*DIM)->INDEXTYPE, LMIN, LMAX);
      const long long COUNT = std::max<long long>(0, static_cast<long long>(LMAX) - LMIN + 1);
      SIZE = CAPPEDSIZE(SIZE * COUNT, REPORTED);
      (*DIM)->SIZE = static_cast<int>(SIZE);
    }
    LSP = *DIM;
  }
  return LSP;
}

// record -> RECORD fieldlist END, its fields in a scope of their own
STRUCTPTR RECORDTYPE(SETOFSYS FSYS) {
  INSYMBOL();
  const DISPRANGE OLDTOP = TOP;
  if (TOP < DISPLIMIT) {
    TOP += 1;
    DISPLAY[TOP] = nullptr;
  } else {
    ERROR(172);
  }
  RECORDLAYOUT REC;
  FIELDLIST((FSYS - SETOFSYS{SEMICOLON}) + SETOFSYS{ENDSY}, REC);
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = RECORDS;
  LSP->STYPE = nullptr;
  LSP->FSTFLD = DISPLAY[TOP];
  LSP->SIZE = REC.DISPL;
  TOP = OLDTOP;
  INTEST(ENDSY, 13);
  return LSP;
}

// set -> SET OF simpletype, of elements 0..63
STRUCTPTR SETTYPE(SETOFSYS FSYS) {
  INSYMBOL();
  INTEST(OFSY, 8);
  STRUCTPTR LSP1;
  int LSIZE;
  SIMPLETYPE(FSYS, LSP1, LSIZE);
  if (LSP1 != nullptr) {
    if (LSP1->FORM > SUBRANGE) {
      ERROR(115);
      LSP1 = nullptr;
    } else {
      std::int32_t LMIN, LMAX;
      GETBOUNDS(LSP1, LMIN, LMAX);
      if (LMIN < 0 || LMAX > SETMAX) ERROR(169);
    }
  }
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = POWER;
  LSP->STYPE = LSP1;
  LSP->SIZE = SETSIZE;
  return LSP;
}


// A type declared by LCP in this section that pointers before it did not mean.
void CHECKOUTERBOUND(IDENTPTR LCP) {
  const auto POINTERS = OUTERBOUND.find(LCP->NAME);
  if (POINTERS == OUTERBOUND.end()) return;
  const std::string NAME = SPELLINGOF(LCP);
  for (const OUTERPOINTER& P : POINTERS->second) {
    const std::string BOUND = P.BOUND->DECLLINE > 0 ? "the '" + SPELLINGOF(P.BOUND) + "' of line " + std::to_string(P.BOUND->DECLLINE)
                                                    : "the standard '" + SPELLINGOF(P.BOUND) + "'";
    WARNING(WPOINTERBINDING, P.LINE, P.COLUMN,
            "'^" + NAME + "' names " + BOUND + ", not the one declared at line " + std::to_string(LCP->DECLLINE));
  }
  OUTERBOUND.erase(POINTERS);
}

// pointer -> "^" identifier; a name not yet declared waits on FWPTR
STRUCTPTR POINTERTYPE() {
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = POINTER;
  LSP->STYPE = nullptr;
  LSP->SIZE = PTRSIZE;
  const int ARROWLINE = LINECOUNT;
  const int ARROWCOL = WARNS(WPOINTERBINDING) ? PLACECOLUMN(SYMSTART) : 0;
  INSYMBOL();
  if (SY != IDENT) {
    ERROR(2);
    return LSP;
  }
  IDENTPTR LCP;
  SEARCHIDQUIET(SETOFIDS{TYPES}, LCP);
  if (LCP != nullptr) {
    LSP->STYPE = LCP->IDTYPE;
    // A type of an outer block: a later one of this section is not the one meant.
    if (INTYPESECTION && DISX < SAVETOP && WARNS(WPOINTERBINDING)) OUTERBOUND[ID].push_back({ARROWLINE, ARROWCOL, LCP});
  } else {
    FWPTR = NEWNAMED(TYPES, FWPTR);
    FWPTR->IDTYPE = LSP;
    FWINDEX[ID].push_back(FWPTR);
    if (INDEX != nullptr) INDEXWAIT(FWPTR);
    FWCOUNT += 1;
  }
  INSYMBOL();
  return LSP;
}

}  // namespace

// simpletype -> identifier | "(" identifier { "," identifier } ")" | constant ".." constant
void SIMPLETYPE(SETOFSYS FSYS, STRUCTPTR& FSP, int& FSIZE) {
  FSIZE = 1;
  FSP = nullptr;
  TEST2(SIMPTYPEBEGSYS, 1, FSYS);
  if (!IN(SY, SIMPTYPEBEGSYS)) return;
  STRUCTPTR LSP = nullptr;
  if (SY == LPARENT) {
    LSP = ENUMERATION(FSYS);
  } else if (SY == IDENT) {
    IDENTPTR LCP;
    SEARCHID(SETOFIDS{TYPES, KONST}, LCP);
    INSYMBOL();
    if (LCP->KLASS == KONST) {
      // A subrange from a constant identifier takes the size of its type.
      LSP = NEWSTRUCTURE();
      LSP->FORM = SUBRANGE;
      LSP->STYPE = LCP->IDTYPE;
      if (ISSTRING(LSP->STYPE)) {
        ERROR(148);
        LSP->STYPE = nullptr;
      }
      LSP->MIN = LCP->VALUES.IVAL;
      LSP->SIZE = LCP->IDTYPE != nullptr ? LCP->IDTYPE->SIZE : INTSIZE;
      UPPERBOUND(FSYS, LSP);
    } else {
      LSP = LCP->IDTYPE;
    }
  } else {
    // A subrange from a literal or signed bound takes two bytes.
    LSP = NEWSTRUCTURE();
    LSP->FORM = SUBRANGE;
    STRUCTPTR LSP1;
    VALU LVALU;
    CONSTANT(SETOFSYS{COLON} + FSYS, LSP1, LVALU);
    LSP->MIN = LVALU.IVAL;
    if (ISSTRING(LSP1)) {
      ERROR(148);
      LSP1 = nullptr;
    }
    LSP->STYPE = LSP1;
    LSP->SIZE = INTSIZE;
    UPPERBOUND(FSYS, LSP);
  }
  if (LSP != nullptr && LSP->FORM == SUBRANGE && LSP->MIN > LSP->MAX) ERROR(102);
  FSP = LSP;
  TEST1(FSYS, 6);
  if (LSP != nullptr) FSIZE = LSP->SIZE;
}

// type -> simpletype | "^" identifier | [ PACKED ] ( array | record | set )
void TYP(SETOFSYS FSYS, STRUCTPTR& FSP, int& FSIZE) {
  FSP = nullptr;
  FSIZE = 1;
  TEST2(TYPEBEGSYS, 10, FSYS);
  if (!IN(SY, TYPEBEGSYS)) return;
  const NESTINGGUARD GUARD(FSYS - TYPEBEGSYS);
  if (GUARD.TOODEEP) return;
  STRUCTPTR LSP = nullptr;
  if (IN(SY, SIMPTYPEBEGSYS)) {
    int LSIZE;
    SIMPLETYPE(FSYS, LSP, LSIZE);
  } else if (SY == ARROW) {
    LSP = POINTERTYPE();
  } else {
    if (SY == PACKEDSY) {
      INSYMBOL();
      TEST2(TYPEDELS, 10, FSYS);
    }
    if (SY == ARRAYSY)
      LSP = ARRAYTYPE(FSYS);
    else if (SY == RECORDSY)
      LSP = RECORDTYPE(FSYS);
    else if (SY == SETSY)
      LSP = SETTYPE(FSYS);
  }
  TEST1(FSYS, 6);
  FSP = LSP;
  if (LSP != nullptr) FSIZE = LSP->SIZE;
}

// typedecls -> identifier "=" type ";" { identifier "=" type ";" }
void TYPEDECLARATION(SETOFSYS FSYS) {
  TEST2(SETOFSYS{IDENT}, 2, FSYS);
  INTYPESECTION = true;
  while (SY == IDENT) {
    IDENTPTR LCP = NEWNAMED(TYPES, nullptr);
    INSYMBOL();
    EQUALSIGN();
    STRUCTPTR LSP;
    int LSIZE;
    // An identifier may follow: the next declaration, its ";" missing (14).
    TYP(SETOFSYS{SEMICOLON, IDENT} + FSYS, LSP, LSIZE);
    ENTERID(LCP);
    LCP->IDTYPE = LSP;
    if (!OUTERBOUND.empty()) CHECKOUTERBOUND(LCP);
    // Every pointer waiting for this name now points to the new type.
    if (const auto WAITING = FWINDEX.find(LCP->NAME); WAITING != FWINDEX.end()) {
      LCP->USES |= REFERENCED;
      for (IDENTPTR LCP1 : WAITING->second) {
        if (INDEX != nullptr) INDEXBIND(LCP1, LCP);
        LCP1->IDTYPE->STYPE = LSP;
        LCP1->IDTYPE = nullptr;
      }
      FWCOUNT -= static_cast<int>(WAITING->second.size());
      FWINDEX.erase(WAITING);
    }
    DECLARATIONEND(FSYS);
  }
  INTYPESECTION = false;
  OUTERBOUND.clear();
  if (FWCOUNT > 0) ERROR(117);
  LISTUNRESOLVED(" type-id ");
}

void LISTUNRESOLVED(const char* PREFIX) {
  if (FWCOUNT > 0) {
    PUTCHAR(CONSOLE, '\n');
    PUTCHAR(LISTFILE, '\n');
    for (IDENTPTR LCP = FWPTR; LCP != nullptr; LCP = LCP->NEXT) {
      if (LCP->IDTYPE == nullptr) continue;  // its type was declared
      const std::string_view NAME(LCP->NAME.data(), LCP->NAME.size());
      PUTTEXT(CONSOLE, PREFIX);
      PUTTEXT(CONSOLE, NAME);
      PUTCHAR(CONSOLE, '\n');
      ENDLINELIST();
      PUTTEXT(LISTFILE, PREFIX);
      PUTTEXT(LISTFILE, NAME);
      PUTCHAR(LISTFILE, '\n');
    }
  }
  FWPTR = nullptr;
  FWINDEX.clear();
  FWCOUNT = 0;
}

namespace {  // this compiler's own helpers

// The walk of COMPTYPES from FSP1 and FSP2: its verdict.
bool COMPAREWALK(STRUCTPTR FSP1, STRUCTPTR FSP2) {
  // Every step decides, or moves on to one pair of related types: the test is
  // a walk along pairs. A walk that comes back to a pair already compared (a
  // pointer type that leads to itself) has met nothing incompatible, so the
  // types are compatible. The repeat is found without memory by comparing
  // with a pair saved at doubling intervals.
  STRUCTPTR SAVED1 = FSP1, SAVED2 = FSP2;
  long long STEPS = 0, INTERVAL = 1;
  for (;;) {
    if (FSP1 == FSP2 || FSP1 == nullptr || FSP2 == nullptr) return true;
    // Pairs of pointer types are declared ones, which live the whole run:
    // every pair on a walk has the walk's verdict, kept so that long chains
    // are walked once.
    if (FSP1->FORM == POINTER && FSP2->FORM == POINTER) {
      const auto KNOWN = COMPVERDICTS.find({FSP1, FSP2});
      if (KNOWN != COMPVERDICTS.end()) return KNOWN->second;
      COMPPATH.push_back({FSP1, FSP2});
    }
    if (FSP1->FORM == FSP2->FORM) {
      switch (FSP1->FORM) {
        case SCALAR:
        case RECORDS:
        case FILES:
          return false;
        case ARRAYS:
          if (FSP1->SIZE != FSP2->SIZE) return false;
          [[fallthrough]];
        case SUBRANGE:
        case POINTER:
        case POWER:
          FSP1 = FSP1->STYPE;
          FSP2 = FSP2->STYPE;
          break;
      }
    } else if (FSP1->FORM == SUBRANGE) {
      FSP1 = FSP1->STYPE;
    } else if (FSP2->FORM == SUBRANGE) {
      FSP2 = FSP2->STYPE;
    } else {
      return false;
    }
    if (FSP1 == SAVED1 && FSP2 == SAVED2) return true;
    if (++STEPS == INTERVAL) {
      SAVED1 = FSP1;
      SAVED2 = FSP2;
      INTERVAL *= 2;
      STEPS = 0;
    }
  }
}

}  // namespace

bool COMPTYPES(STRUCTPTR FSP1, STRUCTPTR FSP2) {
  if (FSP1 == FSP2 || FSP1 == nullptr || FSP2 == nullptr) return true;  // most tests
  COMPPATH.clear();
  const bool SAME = COMPAREWALK(FSP1, FSP2);
  for (const auto& STEP : COMPPATH) COMPVERDICTS[STEP] = SAME;
  return SAME;
}

bool ISSTRING(STRUCTPTR FSP) {
  if (FSP == nullptr || FSP->FORM != ARRAYS) return false;
  // A string holds one character a byte: elements of a two-byte char
  // subrange do not make one.
  const STRUCTPTR ELEM = FSP->STYPE;
  return COMPTYPES(ELEM, CHARPTR) && (ELEM == nullptr || ELEM->SIZE == CHARSIZE);
}
