// The source map beside an object file (korvalen -g): which source line each
// stretch of code comes from, and the number, level and name of each
// routine. A text file of one record a line, words separated by one blank,
// code addresses as four hexadecimal digits counted as in the object file:
//
//   korvalen map 2                 first line: format and version (1 or 2)
//   source prog.pas                the source name given to the compiler
//   routine 1 2 0000 fib           number, level of its body, entry address, name
//   line 0000 0007 3               code from 0000 up to (not including) 0007 is line 3
//   checksum 5A0C33E1              CRC-32 of the code as loaded, fix-ups applied
//   code 0040                      last line: the size of the code
//
// Version 2 adds, after the line records and before the checksum, what a
// debugger needs to show a program in its own terms:
//
//   type 3 enum red green blue     a type: number (from 1), kind, details
//   field 7 0 1 next               a field of record type 7: offset, type, name
//   var 1 value 8 1 n              a variable of routine 1: kind, displacement, type, name
//   stmt 0003 4                    a statement starts at 0003, on line 4
//
// The kinds of type: integer, char, boolean, text; enum NAME...; subrange
// BASE MIN MAX; array INDEX ELEMENT SIZE; record SIZE (its fields follow
// it); set BASE; pointer TARGET (0 when it was never declared). A type is
// numbered when it is first met, before its parts, so that a record may
// hold a pointer to itself: a type may name types written after it. The kinds
// of variable: local, value, var (the slot holds the address) and result
// (a function's, at displacement 0); the main program's locals are the
// globals. Fields of a record's variant parts overlap in offset.
//
// Routine and line records come in code order; the name of a routine without
// one (a main program without a heading) is empty, so its record ends after
// the address and a blank. A map written before the checksum record was
// added has none, and is matched to its object file without it. A record
// may end in CR LF, as after a copy through another system.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "objfile/objreader.h"

struct MAPROUTINE {
  int NUMBER;
  int LEVEL;
  int ADDRESS;
  std::string NAME;
};

struct MAPLINES {
  int FROM;  // first code address
  int TO;    // one past the last
  int LINE;
};

// Version 2: the types of the program's variables, by number.
enum MAPTYPEKIND { TINTEGER, TCHAR, TBOOLEAN, TTEXT, TENUM, TSUBRANGE, TARRAY, TRECORD, TSET, TPOINTER };
struct MAPFIELD {
  int OFFSET;
  int TYPE;
  std::string NAME;
};
struct MAPTYPE {
  MAPTYPEKIND KIND = TINTEGER;
  int BASE = 0;     // SUBRANGE, SET: the base type; ARRAY: the index type; POINTER: the target (0: none)
  int ELEMENT = 0;  // ARRAY
  int MIN = 0, MAX = 0;  // SUBRANGE
  int SIZE = 0;     // ARRAY, RECORD: bytes
  std::vector<std::string> NAMES;  // ENUM: the constants by value
  std::vector<MAPFIELD> FIELDS;    // RECORD, ascending offset
};
enum MAPVARKIND { VLOCAL, VVALUE, VVAR, VRESULT };
struct MAPVAR {
  int ROUTINE;
  MAPVARKIND KIND;
  int DISPLACEMENT;
  int TYPE;
  std::string NAME;
};
struct MAPSTATEMENT {
  int ADDRESS;
  int LINE;
};

struct SOURCEMAP {
  int VERSION = 1;
  std::string SOURCE;
  std::vector<MAPROUTINE> ROUTINES;
  std::vector<MAPLINES> LINES;  // ascending and not overlapping
  std::vector<MAPTYPE> TYPES;   // version 2; TYPES[N - 1] is type N
  std::vector<MAPVAR> VARS;     // by routine in the order written: parameters, then locals
  std::vector<MAPSTATEMENT> STATEMENTS;  // ascending addresses
  int CODESIZE = 0;
  bool HASCHECKSUM = false;
  std::uint32_t CHECKSUM = 0;
};

// A map that cannot be read; RECORDNO is the record at fault (1-based).
struct MAPFORMATERROR : std::runtime_error {
  int RECORDNO;
  MAPFORMATERROR(int FRECORDNO, const std::string& WHAT);
};

// The writer's records, one line each. A map of version 2 (the one the
// compiler writes) adds the records of WRITEMAPDEBUG before its end.
void WRITEMAPHEAD(std::ostream& OUT, const std::string& SOURCE, int VERSION = 2);
void WRITEMAPROUTINE(std::ostream& OUT, int NUMBER, int LEVEL, int ADDRESS, const std::string& NAME);
void WRITEMAPLINES(std::ostream& OUT, int FROM, int TO, int LINE);
// Version 2's records of types, variables and statement starts.
void WRITEMAPDEBUG(std::ostream& OUT, const SOURCEMAP& MAP);
// The last records: the code's checksum and size.
void WRITEMAPEND(std::ostream& OUT, int CODESIZE, std::uint32_t CHECKSUM);

// CRC-32 of N code bytes (the polynomial of zip and PNG), going on from the
// checksum of the bytes before them (0 before the first).
std::uint32_t CODECHECKSUM(const std::uint8_t* CODE, std::size_t N, std::uint32_t BEFORE = 0);

// Parses a whole map; throws MAPFORMATERROR.
SOURCEMAP READMAP(std::istream& FROM);
SOURCEMAP READMAP(const std::string& TEXT);

// The source line of a code address, 0 when the map has none for it.
int LINEOF(const SOURCEMAP& MAP, int ADDRESS);
// The routine of MAP at index I's static parent: the first routine after
// it in code order one level further out (a body follows the bodies of the
// routines declared in it); -1 for the main program.
int MAPPARENT(const SOURCEMAP& MAP, std::size_t I);
// Whether the map was written with this object file: the same code size,
// the same routines under the same names at the same entry addresses, and
// the same checksum of the code. A stale map would name wrong lines.
bool MAPFITS(const SOURCEMAP& MAP, const OBJIMAGE& IMAGE);
