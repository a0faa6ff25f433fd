#include "expressions/variables.h"

#include <algorithm>
#include <limits>

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/expressions.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "symbols/index.h"
#include "symbols/stdenv.h"

IDENTPTR LASTVARIABLE;
std::uint8_t LASTVARREAD;
bool LASTSELECTED, LASTDEREF;
std::vector<std::pair<IDENTPTR, int>> FORLOOPS;

namespace {  // this compiler's own helpers

// The identifier itself: a small variable stays direct, anything else has
// its address pushed at once.
void HEAD(IDENTPTR FCP) {
  GATTR.TYPTR = FCP->IDTYPE;
  GATTR.KIND = VARBL;
  GATTR.ACCESS = DRCT;
  GATTR.LEVEL = 0;
  GATTR.DPLMT = 0;
  if (FCP->KLASS == VARS) {
    if (GATTR.TYPTR == nullptr) return;
    const int LD = LEVEL - FCP->VLEV;
    if (FCP->VKIND == ACTUAL && FCP->VADDR < SHORTDPLMT && GATTR.TYPTR->SIZE <= INTSIZE) {
      GATTR.LEVEL = FCP->VLEV;
      GATTR.DPLMT = FCP->VADDR;
      return;
    }
    GATTR.ACCESS = INDRCT;
    if (FCP->VKIND == ACTUAL)
      LDAGEN(LD, FCP->VADDR);
    else
      LOADWORDGEN(LD, FCP->VADDR);  // a variable parameter's slot holds the variable's address
  } else if (FCP->KLASS == FUNC) {
    if (FCP->PFDECKIND == STANDARD) {
      ERROR(150);
      GATTR.TYPTR = nullptr;
    } else if (!FCP->OPEN) {
      // The result lives in the function's own frame, which is open only
      // in its body and the routines nested in it.
      ERROR(187);
      GATTR.TYPTR = nullptr;
    } else {
      // The body runs one level in, or at the deepest level when none was left.
      GATTR.LEVEL = std::min(FCP->PFLEV + 1, MAXLEVEL);
      GATTR.DPLMT = 0;
    }
  }
}

// index -> "[" expression { "," expression } "]": each index adds its
// byte offset to the array's address.
void INDEXLIST(SETOFSYS FSYS) {
  do {
    ATTR LATTR = GATTR;
    if (LATTR.TYPTR != nullptr && LATTR.TYPTR->FORM != ARRAYS) {
      ERROR(138);
      LATTR.TYPTR = nullptr;
    }
    LOADADDRESS();
    INSYMBOL();
    EXPRESSION(FSYS + SETOFSYS{COMMA, RBRACK});
    // Only an ordinal constant is folded into the offset.
    const bool FOLD = GATTR.KIND == CST && (GATTR.TYPTR == nullptr || GATTR.TYPTR->FORM <= SUBRANGE);
    if (!FOLD) LOAD();
    if (GATTR.TYPTR != nullptr && GATTR.TYPTR->FORM > SUBRANGE) ERROR(113);
    if (LATTR.TYPTR == nullptr) {
      // No array to index (138, or an operand already in error): what is
      // left is the index, which must not be taken for a variable.
      GATTR.TYPTR = nullptr;
    } else {
      long long OFFSET = GATTR.CVAL.IVAL;
      const STRUCTPTR INDEXTYPE = LATTR.TYPTR->INDEXTYPE;
      if (!COMPTYPES(INDEXTYPE, GATTR.TYPTR)) {
        ERROR(139);
      } else if (INDEXTYPE != nullptr) {
        std::int32_t LMIN, LMAX;
        GETBOUNDS(INDEXTYPE, LMIN, LMAX);
        if (FOLD) {
          if (OFFSET < LMIN || OFFSET > LMAX) ERROR(174);
          OFFSET -= LMIN;
        } else {
          INCGEN(-static_cast<std::int64_t>(LMIN));
        }
      }
      GATTR.TYPTR = LATTR.TYPTR->STYPE;
      if (GATTR.TYPTR != nullptr) {
        const int SIZE = GATTR.TYPTR->SIZE;
        if (FOLD) {
          OFFSET = std::clamp<long long>(OFFSET * SIZE, std::numeric_limits<std::int32_t>::min(),
                                         std::numeric_limits<std::int32_t>::max());
          LDCIGEN(static_cast<std::int32_t>(OFFSET));
        } else if (SIZE != 1) {
          LDCIGEN(SIZE);
          BYTEGEN(MPI);
        }
      }
      BYTEGEN(ADI);
      GATTR.KIND = VARBL;
      GATTR.ACCESS = INDRCT;
      GATTR.DPLMT = 0;
    }
  } while (SY == COMMA);
  INTEST(RBRACK, 12);
}

// field -> "." identifier: a direct record counts down from its displacement,
// one reached by address adds the offset.
void FIELDSELECTION() {
  if (GATTR.TYPTR != nullptr && GATTR.TYPTR->FORM != RECORDS) {
    ERROR(140);
    GATTR.TYPTR = nullptr;
  }
  INSYMBOL();
  if (SY != IDENT) {
    ERROR(2);
    return;
  }
  if (GATTR.TYPTR != nullptr) {
    IDENTPTR LCP;
    SEARCHSECTION(GATTR.TYPTR->FSTFLD, LCP);
    if (INDEX != nullptr) INDEXUSEOF(LCP);
    if (LCP == nullptr) {
      ERROR(152);
      GATTR.TYPTR = nullptr;
    } else {
      if (((LCP->USES & LONGNAME) != 0 || IDLENGTH > 8) && WARNS(WNAMELENGTH)) CHECKSPELLING(LCP);
      GATTR.TYPTR = LCP->IDTYPE;
      // A record declared past the display's depth (172) has its fields in
      // the block's scope, among names of every class: the others have no
      // offset.
      const ADDRRANGE OFFSET = LCP->KLASS == FIELD || LCP->KLASS == VARS ? LCP->VADDR : 0;
      if (GATTR.ACCESS == INDRCT)
        GATTR.DPLMT += OFFSET;
      else
        GATTR.DPLMT -= OFFSET;
    }
  }
  INSYMBOL();
}

// dereference -> "^"
void DEREFERENCE() {
  if (GATTR.TYPTR != nullptr) {
    if (GATTR.TYPTR->FORM == POINTER) {
      LOAD();
      GATTR.TYPTR = GATTR.TYPTR->STYPE;
      GATTR.KIND = VARBL;
      GATTR.ACCESS = INDRCT;
      GATTR.DPLMT = 0;
    } else {
      ERROR(141);
    }
  }
  INSYMBOL();
}

}  // namespace

// variable -> identifier { selector }, where only a variable may stand.
void VARIABLE(SETOFSYS FSYS) {
  IDENTPTR LCP;
  if (SY == IDENT) {
    SEARCHID(SETOFIDS{VARS}, LCP);
    INSYMBOL();
  } else {
    ERROR(2);
    LCP = UVARPTR;
  }
  SELECTOR(FSYS, LCP);
}

// selector -> "[" expression { "," expression } "]" | "." identifier | "^"
void SELECTOR(SETOFSYS FSYS, IDENTPTR FCP) {
  const bool WATCHED = WATCHESUSES();
  // Taken for a read; an assignment takes that back (ASSIGNEDVARIABLE).
  const std::uint8_t READBEFORE = FCP->USES & USEDREAD;
  if (WATCHED) {
    FCP->USES |= USEDREAD;
    // A variable of an outer routine reached from an inner one may be set by
    // a call: its own routine does not watch it (-Wuninitialized). A
    // function named for its result has neither field.
    if (WARNS(WUNINITIALIZED) && FCP->KLASS == VARS && FCP->VLEV < LEVEL) FCP->OUTERUSE = true;
  }
  HEAD(FCP);
  TEST1(SELECTSYS + FSYS, 59);
  bool SELECTED = false, DEREF = false;
  while (IN(SY, SELECTSYS)) {
    SELECTED = true;
    if (SY == LBRACK) {
      INDEXLIST(FSYS);
    } else if (SY == PERIOD) {
      FIELDSELECTION();
    } else {
      DEREF = true;
      DEREFERENCE();
    }
    TEST1(FSYS + SELECTSYS, 6);
  }
  if (!WATCHED) return;
  LASTVARIABLE = FCP;
  LASTVARREAD = READBEFORE;
  LASTSELECTED = SELECTED;
  LASTDEREF = DEREF;
}

void TARGETHERE() {
  if ((WARNINGSET & (WARNINGBIT(WSELFASSIGN) | WARNINGBIT(WFORASSIGN))) == 0 || SYMSTART < 1) return;
  TARGETLINE = LINECOUNT;
  TARGETINDEX = SYMSTART;
  TARGETCOL = 0;
}

void ASSIGNEDVARIABLE() {
  // Through a pointer, the variable itself is only read.
  if (LASTDEREF || !WATCHESUSES()) return;
  IDENTPTR LCP = LASTVARIABLE;
  LCP->USES = static_cast<std::uint8_t>((LCP->USES & ~USEDREAD) | LASTVARREAD | USEDSET);
  if ((LCP->USES & FORCONTROL) != 0 && WARNS(WFORASSIGN)) {
    int LOOPLINE = 0;
    for (auto LOOP = FORLOOPS.rbegin(); LOOP != FORLOOPS.rend() && LOOPLINE == 0; ++LOOP)
      if (LOOP->first == LCP) LOOPLINE = LOOP->second;
    WARNING(WFORASSIGN, TARGETLINE, TARGETCOLUMN(),
            "'" + SPELLINGOF(LCP) + "' is assigned in the body of the for statement at line " +
                std::to_string(LOOPLINE) + " that it controls");
  }
}
