// Blocks: the declaration sections and the bodies of one routine.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// block -> declarations, then the statement part, for the routine FPROCP.
// FSY must follow the block; it is checked, not consumed. While the block is
// compiled, FPROCP is marked open (OPEN): its frame exists wherever the code
// then compiled runs.
void BLOCK(SETOFSYS FSYS, SYMBOL FSY, IDENTPTR FPROCP);
