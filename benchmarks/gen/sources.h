// Generated sources for the benchmarks: whole programs in the accepted
// language, of a given number of lines. Every kind but ERRORS is also a
// valid Free Pascal program (fpc -Mtp). Lines stay within the 120
// characters the compiler keeps, and generated names differ within their
// first 8 characters (up to 10 million lines: names carry 7 digits). The
// same arguments always give the same text.
#pragma once

#include <string>

enum class SOURCEKIND {
  CODE,          // routines with statements of every kind; past about 3 000
                 // lines the code no longer fits the code space (184)
  DECLARATIONS,  // constants and types, names in sorted order
  COMMENTS,      // nine lines of comments to every line of declaration
  ERRORS,        // every statement line has several diagnostics
};

constexpr SOURCEKIND ALLKINDS[] = {SOURCEKIND::CODE, SOURCEKIND::DECLARATIONS,
                                   SOURCEKIND::COMMENTS, SOURCEKIND::ERRORS};

// "code", "decls", "comments", "errors".
const char* KINDNAME(SOURCEKIND KIND);
bool KINDBYNAME(const std::string& NAME, SOURCEKIND& KIND);

// A source of exactly LINES lines, or of the kind's smallest program when
// LINES is below it (MINLINES).
std::string GENSOURCE(SOURCEKIND KIND, long LINES);
long MINLINES(SOURCEKIND KIND);

// The full-size program: the code kind at FULLSIZELINES lines, where its
// code nearly fills the 32767-byte code space and has no error.
constexpr long FULLSIZELINES = 3000;
std::string GENFULLSIZE();

// Input shapes that once grew faster than their size.
// A case statement of LABELS labels in random order, eight to an element;
// the values are 0..LABELS-1 up to 32768 labels, beyond that they run
// through the whole 16-bit range and repeat past 65536 labels.
std::string GENCASELABELS(long LABELS);
// Two chains of TYPES pointer types each (a1 = ^a0, a2 = ^a1, ...) and
// TYPES assignments between variables of the two deepest types, each of
// which compares the chains.
std::string GENPOINTERCHAINS(long TYPES);
// COUNT constants whose names come in random order.
std::string GENRANDOMCONSTANTS(long COUNT);
// DEPTH functions nested in one another (the level limit is 12), each of
// whose bodies assigns ASSIGNMENTS times to its own result and to the
// outermost function's.
std::string GENDEEPFUNCTIONS(int DEPTH, int ASSIGNMENTS);
constexpr int NESTINGASSIGNMENTS = 64;  // per body, as korvalen-gensrc writes them
