// The code buffer and the records of the object file.
#pragma once

#include <array>
#include <cstdint>

#include "listing/listing.h"
#include "symbols/symbols.h"

constexpr int MAXCODE = 29;  // last index of the code buffer

extern TEXTOUT OUTFILE;  // the object file
extern std::array<std::uint8_t, MAXCODE + 1> CODEBUF;
extern int ICN;  // bytes in CODEBUF
extern int IC;   // code address of CODEBUF[0]; wide, so a passed limit shows
extern int SUMCHECK;
extern bool CODEOVERFLOW;  // the code has passed MAXADDR (reported once)

void BYTEGEN(int BYTE);
void ADDRGEN(int ADDR);
void GENUJPENT(int FOP, int WORD);
void PLANTADDRESS(int LOCATION, int VALUE);
void WRITEOUT();
void HEXOUT(int WORD);
// This compiler's own helper: the entry record that announces routine
// ENTNAME, named NAME, at IC.
void ENTRYOUT(int ENTNAME, const ALPHA& NAME);
