// Source text cut into the pieces the scanner sees (blanks, comments, words,
// identifiers, numbers, strings and symbols), so that a test can rewrite a
// program and still know which symbols it compiles to.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Only this many characters of a source line are compiled.
constexpr std::size_t MAXLINE = 120;

enum PIECEKIND { BLANKS, COMMENT, WORD, IDENT, NUMBER, STRING, SYMBOL };

struct PIECE {
  PIECEKIND KIND;
  std::string TEXT;
};

// TEXT with every line cut to its first MAXLINE characters: what the
// compiler reads of it.
std::string CUTLINES(const std::string& TEXT);

// The pieces of TEXT in order; their texts put together give TEXT again.
// Blanks are runs of blanks, tabs, form feeds and line ends; a comment or
// string left open runs to the end of TEXT.
std::vector<PIECE> PIECES(const std::string& TEXT);

// The pieces' texts put together, with a line break put in before a piece
// that would reach past MAXLINE (never inside a piece: strings and comments
// stay whole), and blanks past MAXLINE dropped.
std::string LAYOUT(const std::vector<PIECE>& PARTS);

// What the scanner keeps of a name: its first 8 letters and digits, lower case.
std::string NAMEKEY(const std::string& NAME);
bool ISWORD(const std::string& NAME);

// For every piece: whether it is an else or otherwise that opens the else
// part of a case statement (and not the else of an if statement).
std::vector<bool> CASEELSES(const std::vector<PIECE>& PARTS);

// The symbols TEXT compiles to, one key each (kind and value; comments and
// blanks left out); the else part of a case statement has one key whichever
// of its two words it is written with.
std::vector<std::string> SYMBOLKEYS(const std::string& TEXT);
