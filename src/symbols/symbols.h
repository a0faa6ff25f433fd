// Records shared by every subsystem: identifiers, types and constants, the
// limits of the target machine, and the arenas the records come from.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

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
  STRUCTPTR STYPE = nullptr;  // bound, element, pointed-to or related type by FORM
  STRUCTFORM FORM = SCALAR;
  // SUBRANGE: the bounds
  VALU MIN, MAX;
  // ARRAYS: the index type (nil for a string constant's type)
  STRUCTPTR INDEXTYPE = nullptr;
  // SCALAR (declared): last constant; RECORDS: root of the field tree
  IDENTPTR FSTFLD = nullptr;
};

struct IDENTIFIER {
  ALPHA NAME{};
  IDENTPTR LLINK = nullptr, RLINK = nullptr;
  STRUCTPTR IDTYPE = nullptr;
  IDENTPTR NEXT = nullptr;
  IDCLASS KLASS = TYPES;
  // KONST
  VALU VALUES;
  // VARS (VADDR also FIELD: the offset in its record)
  IDKIND VKIND = ACTUAL;
  LEVRANGE VLEV = 0;
  ADDRRANGE VADDR = 0;
  // PROC, FUNC
  DECLKIND PFDECKIND = STANDARD;
  int KEY = 0;  // STANDARD: which routine
  // PROC, FUNC declared
  LEVRANGE PFLEV = 0;
  std::int32_t PFNAME = 0;
  bool FORWDECL = false;
  bool EXTERNL = false;
};

// Every record of a run comes from these arenas; INITIALIZE empties them, so
// nothing one compilation makes is seen by the next. A deque never moves its
// elements, so the pointers handed out stay valid while it grows.
extern std::deque<CONSTANT> CONSTARENA;
extern std::deque<STRUCTURE> STRUCTARENA;
extern std::deque<IDENTIFIER> IDENTARENA;

CONSTPTR NEWCONSTANT();
STRUCTPTR NEWSTRUCTURE();
IDENTPTR NEWIDENTIFIER();

// Eight blanks, the name of a program without a heading.
constexpr ALPHA BLANKALPHA = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
