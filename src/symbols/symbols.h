// Records shared by every subsystem: identifiers, types and constants, the
// limits of the target machine, and the arenas the records come from.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>

#include "symbols/arena.h"

// Limits and sizes of the language and the target machine.
constexpr int DISPLIMIT = 15;
constexpr int MAXLEVEL = 12;
constexpr int MAXADDR = 32767;
constexpr int MAXINT = 32767;
constexpr int SETMAX = 63;
constexpr int MAXSTANDRD = 11;
constexpr int MAXFILES = 7;
constexpr int STRGLGTH = 8;
constexpr int ALPHALEN = 40;
constexpr int LCAFTERMARKSTACK = 6;
constexpr int ATAB = 9, AFORM = 12;  // tab and form-feed codes
constexpr int INTSIZE = 2, CHARSIZE = 1, BOOLSIZE = 1, SETSIZE = 8, PTRSIZE = 2;

// An identifier as the compiler holds it: lower case, blank-filled to 8.
using ALPHA = std::array<char, 8>;
// A message text or file name: 40 characters, blank-filled.
using ALPHASTRING = std::array<char, ALPHALEN>;
// One piece of a string constant: 8 character codes 0..255.
using STRNG = std::array<std::uint8_t, STRGLGTH>;
using INTSET = std::uint64_t;

using LEVRANGE = int;   // 0..MAXLEVEL
using ADDRRANGE = int;  // 0..MAXADDR, kept wide so overflow can be seen
using DISPRANGE = int;  // 0..DISPLIMIT

enum STRUCTFORM : std::uint8_t { SCALAR, SUBRANGE, POINTER, POWER, ARRAYS, RECORDS, FILES };
enum DECLKIND : std::uint8_t { STANDARD, DECLARED };
enum IDCLASS : std::uint8_t { TYPES, KONST, VARS, FIELD, PROC, FUNC };
enum IDKIND : std::uint8_t { ACTUAL, FORMAL };

struct CONSTANT;
struct STRUCTURE;
struct IDENTIFIER;
using CONSTPTR = CONSTANT*;
using STRUCTPTR = STRUCTURE*;
using IDENTPTR = IDENTIFIER*;

// A 32-bit value: an ordinal (IVAL) or a string or set constant (VALP).
struct VALU {
  std::int32_t IVAL = 0;
  CONSTPTR VALP = nullptr;
};

struct CONSTANT {
  // set constant
  INTSET PVAL = 0;
  // one piece of a string: SLGTH characters of SVAL count, SPTR is the next piece
  int SLGTH = 0;
  CONSTPTR SPTR = nullptr;
  STRNG SVAL{};
};

struct STRUCTURE {
  STRUCTPTR STYPE = nullptr;  // bound, element, pointed-to or related type by FORM
  // Each FORM has at most one of these: ARRAYS the index type (nil for a
  // string constant's type); SCALAR (declared) its last constant, RECORDS
  // the root of its field tree.
  union {
    IDENTPTR FSTFLD = nullptr;
    STRUCTPTR INDEXTYPE;
  };
  ADDRRANGE SIZE = 0;
  // SUBRANGE: the bounds, ordinal values
  std::int32_t MIN = 0, MAX = 0;
  STRUCTFORM FORM = SCALAR;
};

// What a lookup needs of a chain of namesakes, so that neither a lookup
// nor a further declaration walks the chain: its length, its latest record,
// and the first record of each class with the number of records before it.
constexpr int IDCLASSCOUNT = 6;
struct DUPINFO {
  std::int64_t COUNT = 0;
  IDENTPTR LAST = nullptr;
  std::array<IDENTPTR, IDCLASSCOUNT> FIRSTOF{};
  std::array<std::int64_t, IDCLASSCOUNT> BEFORE{};
};

// The fields are laid out so that no padding falls between them: what a
// scope walk reads comes first, then the pointers, the fields of one class
// only, and the flags. A field of one class shares its bytes with those of
// the others (the unions below): it is read and written only on a record
// of its class, which SETCLASS gives that class's start values.
struct IDENTIFIER {
  ALPHA NAME{};
  // The scope tree, ordered by name and kept balanced (HEIGHT) so that names
  // declared in sorted order stay cheap to find. Later namesakes in the same
  // scope are not tree nodes: they hang off the first one through DUPLINK,
  // in declaration order; the first keeps their summary in DUPS.
  IDENTPTR LLINK = nullptr, RLINK = nullptr;
  std::uint8_t HEIGHT = 1;
  IDCLASS KLASS = TYPES;
  std::uint8_t USES = 0;
  union {
    std::uint8_t VLEV = 0;  // VARS: static level, 0..MAXLEVEL
    std::uint8_t PFLEV;     // PROC, FUNC: static level of its declaration
  };
  // Where the name was declared (line 0: a standard name), and what the
  // warnings learn of its uses (USEBIT).
  std::int32_t DECLLINE = 0;
  IDENTPTR DUPLINK = nullptr;
  DUPINFO* DUPS = nullptr;
  STRUCTPTR IDTYPE = nullptr;
  IDENTPTR NEXT = nullptr;
  union {
    VALU VALUES{};          // KONST
    ADDRRANGE VADDR;        // VARS; FIELD: the offset in its record
    IDENTPTR PARAMSCOPE;    // PROC, FUNC: root of its parameters' scope, reopened on completion
  };
  union {
    // VARS, for -Wuninitialized: a local's number among its routine's
    // watched ones (from 1; 0 when not watched).
    std::int32_t LOCALNO = 0;
    std::int32_t PFNAME;    // PROC, FUNC declared: the routine's number
  };
  std::uint16_t DECLCOL = 0;
  std::uint8_t KEY = 0;     // PROC, FUNC standard: which one
  IDKIND VKIND : 1 = ACTUAL;          // VARS
  DECLKIND PFDECKIND : 1 = STANDARD;  // PROC, FUNC
  bool OUTERUSE : 1 = false;  // VARS: an inner routine reaches it (-Wuninitialized)
  // PROC, FUNC
  bool FORWDECL : 1 = false;
  bool EXTERNL : 1 = false;
  bool CALLED : 1 = false;  // a call of it has been compiled
  bool OPEN : 1 = false;    // its block is being compiled: a frame of it is open
};

// Gives FCP the class KLASS and the start values of the fields only that
// class has, so that none of them holds what another class left there.
inline void SETCLASS(IDENTPTR FCP, IDCLASS KLASS) {
  FCP->KLASS = KLASS;
  switch (KLASS) {
    case TYPES:
      break;
    case KONST:
      FCP->VALUES = VALU{};
      break;
    case VARS:
      FCP->VLEV = 0;
      FCP->VADDR = 0;
      FCP->LOCALNO = 0;
      break;
    case FIELD:
      FCP->VADDR = 0;
      break;
    case PROC:
    case FUNC:
      FCP->PFLEV = 0;
      FCP->PARAMSCOPE = nullptr;
      FCP->PFNAME = 0;
      break;
  }
}

// The bits of IDENTIFIER::USES.
enum USEBIT : std::uint8_t {
  USEDREAD = 1,      // a variable's value is taken
  USEDSET = 2,       // a variable is assigned, read into or passed for a var parameter
  REFERENCED = 4,    // the name was found by a lookup
  LONGNAME = 8,      // declared with more than 8 characters; the spelling is kept
  PARAMETER = 16,    // a parameter
  ENUMCONST = 32,    // a constant of an enumeration
  FORCONTROL = 64,   // a for statement's control variable, its body being compiled
  RESULTSET = 128,   // a function whose result is assigned
};

// A set over an unscoped enumeration, one bit per ordinal: symbol sets and
// identifier-class sets. Passed by value, combined by union and difference.
template <class E>
struct SETOF {
  std::uint64_t BITS = 0;
  constexpr SETOF() = default;
  constexpr SETOF(std::initializer_list<E> MEMBERS) {
    for (E M : MEMBERS) BITS |= std::uint64_t{1} << M;
  }
  friend constexpr SETOF operator+(SETOF A, SETOF B) {
    A.BITS |= B.BITS;
    return A;
  }
  friend constexpr SETOF operator-(SETOF A, SETOF B) {
    A.BITS &= ~B.BITS;
    return A;
  }
  friend constexpr bool operator==(SETOF A, SETOF B) = default;
};

template <class E>
constexpr bool IN(E MEMBER, SETOF<E> S) {
  return (S.BITS >> MEMBER) & 1;
}

using SETOFIDS = SETOF<IDCLASS>;

// Every record of a run comes from these arenas; INITIALIZE empties them, so
// nothing one compilation makes is seen by the next.
extern ARENA<CONSTANT> CONSTARENA;
extern ARENA<STRUCTURE> STRUCTARENA;
extern ARENA<IDENTIFIER> IDENTARENA;
extern ARENA<DUPINFO> DUPARENA;

// This compiler's own helpers: a new record from its arena.
// This compiler's own helpers: how full the arenas of literal records are,
// and giving back everything made since. A statement's string and set
// constants and their types are dead once it is compiled, so a long body
// does not make the arenas grow.
struct ARENAMARK {
  std::size_t CONSTANTS, STRUCTURES;
};
ARENAMARK MARKARENAS();
void RELEASEARENAS(const ARENAMARK& MARK);
CONSTPTR NEWCONSTANT();
STRUCTPTR NEWSTRUCTURE();
IDENTPTR NEWIDENTIFIER();
// A new record of class KLASS named by the scanner's ID, no type yet.
IDENTPTR NEWNAMED(IDCLASS KLASS, IDENTPTR NEXT);

// Eight blanks, the name of a program without a heading.
constexpr ALPHA BLANKALPHA = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
// This compiler's own helper: TEXT as a name is held, blank-filled or cut to
// 8 characters.
ALPHA PADDED(std::string_view TEXT);
// This compiler's own helper: a name as one number, in the names' order, so
// that comparing two names is comparing two numbers.
inline std::uint64_t NAMEKEY(const ALPHA& NAME) {
  std::uint64_t KEY;
  std::memcpy(&KEY, NAME.data(), sizeof KEY);
  if constexpr (std::endian::native == std::endian::little) KEY = __builtin_bswap64(KEY);
  return KEY;
}

// This compiler's own helper: the list from FIRST through LINK, reversed.
template <class T>
T* REVERSELIST(T* FIRST, T* T::*LINK) {
  T* DONE = nullptr;
  while (FIRST != nullptr) {
    T* NXT = FIRST->*LINK;
    FIRST->*LINK = DONE;
    DONE = FIRST;
    FIRST = NXT;
  }
  return DONE;
}

// Scopes: DISPLAY[0] holds the standard names, DISPLAY[TOP] the innermost.
extern std::array<IDENTPTR, DISPLIMIT + 1> DISPLAY;
extern DISPRANGE TOP;
extern LEVRANGE LEVEL;    // static level of the routine being compiled
extern DISPRANGE SAVETOP; // scope of the routine whose declarations are compiled
extern DISPRANGE DISX;    // where SEARCHID found its name
extern bool PRTERR;       // false: SEARCHID reports nothing and may return nil
extern std::uint8_t LASTUSES;  // the USES of the name SEARCHID found last, before it was found
extern int SUGGESTIONS;        // "did you mean" notes sought in the run

// Enters FCP (NAME set) into the innermost scope; a namesake there is 101.
void ENTERID(IDENTPTR FCP);
// The first record named ID in the tree FCP, class unchecked, or nil.
void SEARCHSECTION(IDENTPTR FCP, IDENTPTR& FCP1);
// The innermost record named ID of a class in FIDCLS; a namesake of another
// class met first is 103, none at all 104 and a placeholder of the class.
void SEARCHID(SETOFIDS FIDCLS, IDENTPTR& FCP);
// This compiler's own helper: SEARCHID with PRTERR off, so nothing is
// reported and nil means not found.
void SEARCHIDQUIET(SETOFIDS FIDCLS, IDENTPTR& FCP);
// The value range of an ordinal type.
void GETBOUNDS(STRUCTPTR FSP, std::int32_t& FMIN, std::int32_t& FMAX);
