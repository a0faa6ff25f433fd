// Calls of procedures and functions, declared and standard.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// The KEY of each standard procedure and function.
enum : int { READKEY = 1, WRITEKEY, NEWKEY, RELEASEKEY, READLNKEY, WRITELNKEY, RESETKEY, REWRITEKEY,
             EXITKEY, HALTKEY, CLOSEKEY };
enum : int { ORDKEY = 1, CHRKEY, ODDKEY, SUCCKEY, PREDKEY, EOLNKEY, EOFKEY, STATUSKEY };

// call -> identifier [ "(" arguments ")" ], FCP read past. For a function,
// GATTR.TYPTR is its result type afterwards.
void CALL(SETOFSYS FSYS, IDENTPTR FCP);
// The calling sequence of a declared routine: mark, arguments, call.
void CALLNONSTANDARD(SETOFSYS FSYS, IDENTPTR FCP);

// The standard routines, by what they compile. LKEY tells the variants apart.
void READPROC(SETOFSYS FSYS, int LKEY);
void WRITEPROC(SETOFSYS FSYS, int LKEY);
void RESETREWRITEPROC(SETOFSYS FSYS, int LKEY);
void CLOSEPROC();
void EOFEOLNSTATUSFUNC(int LKEY);
void NEWSTATEMENT(SETOFSYS FSYS);
void RELEASESTATEMENT(SETOFSYS FSYS);
void ORDFUNC();
void CHRFUNC();
void ODDFUNC();
void SUCCFUNC();
void PREDFUNC();
// A file variable as the argument at SY: its number, or 0 (nothing read).
void CHECKFILEADDRESS(int& FILEADDR);
