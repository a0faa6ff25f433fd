// Rewritings of a program's text that keep its meaning: each yields another
// text of the same symbols, with every line within the compiled width, so
// both must compile to the same object file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct REWRITING {
  const char* NAME;
  // The rewritten TEXT; SEED picks where and how, the same seed the same way.
  std::string (*APPLY)(const std::string& TEXT, std::uint32_t SEED);
};

// One entry per kind of rewriting, in the order they are applied together.
const std::vector<REWRITING>& REWRITINGS();

// The rewritings of the table, then all of them applied one after another.
std::vector<REWRITING> REWRITINGSANDALL();

// A seed from a name, so that each program is rewritten its own way but the
// same way on every run.
std::uint32_t SEEDOF(const std::string& NAME);

// Why REWRITTEN is no faithful rewriting of ORIGINAL (a line too long, or
// symbols that differ), or empty: a fault of the rewriting, not of the
// compiler.
std::string REWRITINGFAULT(const std::string& ORIGINAL, const std::string& REWRITTEN);
