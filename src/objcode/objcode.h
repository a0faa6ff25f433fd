// The code buffer and the records of the object file.
#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "listing/listing.h"
#include "symbols/symbols.h"

constexpr int MAXCODE = 29;  // last index of the code buffer

extern TEXTOUT OUTFILE;  // the object file
extern std::array<std::uint8_t, MAXCODE + 1> CODEBUF;
extern int ICN;  // bytes in CODEBUF
extern int IC;   // code address of CODEBUF[0]; wide, so a passed limit shows
extern int SUMCHECK;
extern bool CODEOVERFLOW;  // the code has passed MAXADDR (reported once)

// The source map (korvalen -g), or nullptr when none is written.
extern std::ostream* MAPFILE;
// The line the code generated from now on comes from: the line of the last
// symbol the scanner read past, since a construct's code follows its text.
extern int SOURCELINE;
// The line range being mapped: from code address MAPSTART on, code of
// MAPLINE (0 before the first byte).
extern int MAPSTART;
extern int MAPLINE;
// With a map: the code written out so far, fix-ups applied, for the map's
// checksum of the code as the loader will hold it.
extern std::vector<std::uint8_t> CODEIMAGE;

// The emit primitives of the code buffer.
// One code byte at IC + ICN; past the code space, 184 once.
void BYTEGEN(int BYTE);
// A 2-byte operand, high byte first.
void ADDRGEN(int ADDR);
// An instruction with a 2-byte operand: FOP, then WORD.
void GENUJPENT(int FOP, int WORD);
// VALUE into the operand at LOCATION: in the buffer while it is there, else
// by a fix-up record.
void PLANTADDRESS(int LOCATION, int VALUE);
// The buffer's bytes as one data record; IC moves past them.
void WRITEOUT();
// One record value as two hexadecimal digits, added to SUMCHECK.
void HEXOUT(int WORD);
// This compiler's own helper: the entry record that announces routine
// ENTNAME, named NAME, at IC.
void ENTRYOUT(int ENTNAME, const ALPHA& NAME);
// The first records of the map and, after the last code byte, the rest.
void MAPBEGIN(const std::string& SOURCENAME);
void MAPEND();
