// korvalen-gensrc: writes a generated source to standard output, for the
// benchmark script and for looking at what the benchmarks compile.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "gen/sources.h"

namespace {

int USAGE() {
  std::cerr << "usage: korvalen-gensrc KIND LINES > file.pas\n"
               "  KIND: code, decls, comments, errors (LINES lines, at least the kind's minimum)\n"
               "        full (the full-size program; LINES is ignored)\n"
               "  shapes, N as LINES: caselabels (N labels), pointers (two chains of N types),\n"
               "        constants (N in random order), nesting (N nested functions)\n";
  return 2;
}

}  // namespace

// Names of the four kinds are tried first, through KINDBYNAME, then full and the shapes; a name
// that matches none ends in the usage text and status 2. The text is built whole in memory before
// anything is written.
int main(int ARGC, char** ARGV) {
  if (ARGC != 3) return USAGE();
  const std::string KIND = ARGV[1];
  char* END = nullptr;
  const long N = std::strtol(ARGV[2], &END, 10);
  // Refuses an argument without digits, with anything after the number, such as 10k, or below
  // zero. Even full needs a valid number here; 0 passes, and GENSOURCE raises it to the kind's
  // minimum.
  if (END == ARGV[2] || *END != '\0' || N < 0) return USAGE();
  SOURCEKIND K;
  std::string TEXT;
  if (KINDBYNAME(KIND, K)) TEXT = GENSOURCE(K, N);
  else if (KIND == "full") TEXT = GENFULLSIZE();
  else if (KIND == "caselabels") TEXT = GENCASELABELS(N);
  else if (KIND == "pointers") TEXT = GENPOINTERCHAINS(N);
  else if (KIND == "constants") TEXT = GENRANDOMCONSTANTS(N);
  else if (KIND == "nesting") TEXT = GENDEEPFUNCTIONS(static_cast<int>(N), NESTINGASSIGNMENTS);
  else return USAGE();
  std::fwrite(TEXT.data(), 1, TEXT.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
