// The source map beside an object file (korvalen -g): which source line each
// stretch of code comes from, and the number, level and name of each
// routine. A text file of one record a line, words separated by one blank,
// code addresses as four hexadecimal digits counted as in the object file:
//
//   korvalen map 1                 first line: format and version
//   source prog.pas                the source name given to the compiler
//   routine 1 2 0000 fib           number, level of its body, entry address, name
//   line 0000 0007 3               code from 0000 up to (not including) 0007 is line 3
//   checksum 5A0C33E1              CRC-32 of the code as loaded, fix-ups applied
//   code 0040                      last line: the size of the code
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

struct SOURCEMAP {
  std::string SOURCE;
  std::vector<MAPROUTINE> ROUTINES;
  std::vector<MAPLINES> LINES;  // ascending and not overlapping
  int CODESIZE = 0;
  bool HASCHECKSUM = false;
  std::uint32_t CHECKSUM = 0;
};

// A map that cannot be read; RECORDNO is the record at fault (1-based).
struct MAPFORMATERROR : std::runtime_error {
  int RECORDNO;
  MAPFORMATERROR(int FRECORDNO, const std::string& WHAT);
};

// The writer's records, one line each.
void WRITEMAPHEAD(std::ostream& OUT, const std::string& SOURCE);
void WRITEMAPROUTINE(std::ostream& OUT, int NUMBER, int LEVEL, int ADDRESS, const std::string& NAME);
void WRITEMAPLINES(std::ostream& OUT, int FROM, int TO, int LINE);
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
// Whether the map was written with this object file: the same code size,
// the same routines under the same names at the same entry addresses, and
// the same checksum of the code. A stale map would name wrong lines.
bool MAPFITS(const SOURCEMAP& MAP, const OBJIMAGE& IMAGE);
