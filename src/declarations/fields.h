// Record field lists.
#pragma once

#include "scanner/scanner.h"

// The record being laid out: its running offset, and whether its size has
// already been reported as too large.
struct RECORDLAYOUT {
  int DISPL = 0;
  bool TOOLARGE = false;
};

// fieldlist -> [ fixedpart ] [ CASE [ identifier ":" ] typeid OF variant { ";" variant } ]
// variant -> constant { "," constant } ":" "(" fieldlist ")"
void FIELDLIST(SETOFSYS FSYS, RECORDLAYOUT& FREC);
