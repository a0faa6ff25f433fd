// Routine bodies: entry record, frame, value copies, statements, return.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

// High-water mark of the frame of the body being compiled.
extern ADDRRANGE LCMAX;

// body -> statement { ";" statement } END, for the routine FPROCP.
void BODY(SETOFSYS FSYS, IDENTPTR FPROCP);
