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
  ADDRRANGE SIZE = 0;
  STRUCTFORM FORM = SCALAR;
  STRUCTPTR STYPE = nullptr;  // bound, element, pointed-to or related type by FORM
  // SUBRANGE: the bounds
  VALU MIN, MAX;
  // ARRAYS: the index type (nil for a string constant's type)
  STRUCTPTR INDEXTYPE = nullptr;
  // SCALAR (declared): last constant; RECORDS: root of the field tree
  IDENTPTR FSTFLD = nullptr;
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
// scope walk reads comes first, then the pointers, the values, and the flags.
struct IDENTIFIER {
  ALPHA NAME{};
  // The scope tree, ordered by name and kept balanced (HEIGHT) so that names
  // declared in sorted order stay cheap to find. Later namesakes in the same
  // scope are not tree nodes: they hang off the first one through DUPLINK,
  // in declaration order; the first keeps their summary in DUPS.
  IDENTPTR LLINK = nullptr, RLINK = nullptr;
  int HEIGHT = 1;
  IDCLASS KLASS = TYPES;
  IDKIND VKIND = ACTUAL;         // VARS
  DECLKIND PFDECKIND = STANDARD; // PROC, FUNC
  IDENTPTR DUPLINK = nullptr;
  DUPINFO* DUPS = nullptr;
  STRUCTPTR IDTYPE = nullptr;
  IDENTPTR NEXT = nullptr;
  IDENTPTR PARAMSCOPE = nullptr;  // PROC, FUNC: root of its parameters' scope, reopened on completion
  // KONST
  VALU VALUES;
  // VARS (VADDR also FIELD: the offset in its record)
  LEVRANGE VLEV = 0;
  ADDRRANGE VADDR = 0;
  // PROC, FUNC: STANDARD ones by KEY; declared ones by the rest
  int KEY = 0;
  LEVRANGE PFLEV = 0;
  std::int32_t PFNAME = 0;
  // Where the name was declared (line 0: a standard name), and what the
  // warnings learn of its uses (USEBIT).
  std::int32_t DECLLINE = 0;
  // -Wuninitialized: a local's number among its routine's watched ones
  // (from 1; 0 when not watched), and whether an inner routine reaches it.
  std::int32_t LOCALNO = 0;
  bool OUTERUSE = false;
  std::uint16_t DECLCOL = 0;
  std::uint8_t USES = 0;
  bool FORWDECL = false;
  bool EXTERNL = false;
  bool CALLED = false;  // a call of it has been compiled
  bool OPEN = false;    // its block is being compiled: a frame of it is open
};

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
