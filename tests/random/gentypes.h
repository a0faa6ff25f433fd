// The declarations of a random program: constants, types and variables.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "random/genbase.h"

namespace GEN {

void STANDARDTYPES(PROGRAM& P);  // integer, char and boolean
void MAKETYPES(PROGRAM& P);      // the declared types, after the constants
// INTS, CHARS and STRINGS constants into LIST; an integer one may name one of
// VISIBLE or of LIST.
void MAKECONSTANTS(PROGRAM& P, std::vector<CONSTDEF>& LIST, const std::vector<const CONSTDEF*>& VISIBLE, long INTS,
                   long CHARS, long STRINGS);
std::string CONSTSECTION(const std::vector<CONSTDEF>& LIST, const std::string& PAD);
const TYPE* VARTYPE(PROGRAM& P);  // a type for a variable or parameter
void MAKEVARS(PROGRAM& P, SCOPE& S, long N);
// A var section for VARS and MORE, or nothing when both are empty.
std::string VARSECTION(const std::vector<VAR>& VARS, const std::vector<std::pair<std::string, const TYPE*>>& MORE,
                       const std::string& PAD);
std::string DECLARATIONS(const PROGRAM& P);  // the const and type sections

}  // namespace GEN
