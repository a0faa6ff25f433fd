#include "symbols/symbols.h"

std::deque<CONSTANT> CONSTARENA;
std::deque<STRUCTURE> STRUCTARENA;
std::deque<IDENTIFIER> IDENTARENA;

CONSTPTR NEWCONSTANT() { return &CONSTARENA.emplace_back(); }
STRUCTPTR NEWSTRUCTURE() { return &STRUCTARENA.emplace_back(); }
IDENTPTR NEWIDENTIFIER() { return &IDENTARENA.emplace_back(); }
