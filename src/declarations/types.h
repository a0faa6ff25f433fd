// Type tests shared by the statement and expression compilers.
#pragma once

#include "symbols/symbols.h"

// A character array: a string constant's type or a variable that can hold one.
bool ISSTRING(STRUCTPTR FSP);
