// Routine declarations: headings, parameter lists, directives and blocks.
#pragma once

#include "scanner/scanner.h"
#include "symbols/symbols.h"

extern int NPROC;  // the number the next routine gets
extern bool ROUTINEOVERFLOW;  // a routine number past one byte has been reported

// routine -> heading ";" ( FORWARD ";" | EXTERN "=" integer ";" | block ";" )
// FSY: PROCSY or FUNCSY, already read past. Returns the routine's record.
IDENTPTR PROCDECLARATION(SETOFSYS FSYS, SYMBOL FSY);
// parameters -> "(" group { ";" group } ")", group -> [ VAR ] identifier { "," identifier } ":" typeid
// FPAR: the first parameter, in declaration order; FORW: the heading completes a forward one.
void PARAMETERLIST(SETOFSYS FSYS, SETOFSYS FSY, IDENTPTR& FPAR, bool FORW);
// This compiler's own helper: the bytes a parameter's slot takes in its
// routine's frame, the one rule for parameters, bodies and calls. A value
// parameter of an unstructured type other than one byte is passed whole;
// everything else (var parameters, structures, a lost type) by 2 bytes.
int SLOTSIZE(IDKIND KIND, STRUCTPTR TYPE);
