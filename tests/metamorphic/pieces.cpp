#include "metamorphic/pieces.h"

#include <algorithm>
#include <array>

namespace {

bool ISLETTER(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool ISDIGIT(char C) { return C >= '0' && C <= '9'; }
bool ISHEX(char C) { return ISDIGIT(C) || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); }
// A line end reads as a blank, and so do a tab and a form feed.
bool ISBLANK(char C) { return C == ' ' || C == '\t' || C == '\f' || C == '\n'; }

// The words in the 8-character form the scanner compares them in.
constexpr std::array<const char*, 33> WORDS = {
    "if",    "do",     "of",     "in",     "or",      "to",      "end",      "for",      "var",
    "div",   "mod",    "set",    "and",    "not",     "then",    "else",     "type",     "case",
    "begin", "until",  "while",  "array",  "const",   "repeat",  "record",   "packed",   "extern",
    "downto", "forward", "program", "function", "procedur", "otherwis"};

// One open bracket of the statement and declaration structure: begin,
// repeat, case or record, with the thens of the current case element or
// statement that no else has taken yet.
struct OPENER {
  std::string WORD;
  int THENS = 0;
};

}  // namespace

std::string CUTLINES(const std::string& TEXT) {
  std::string OUT;
  std::size_t COLUMN = 0;
  for (char C : TEXT) {
    if (C == '\n') {
      OUT += C;
      COLUMN = 0;
    } else if (COLUMN < MAXLINE) {
      OUT += C;
      ++COLUMN;
    }
  }
  return OUT;
}

std::string NAMEKEY(const std::string& NAME) {
  std::string KEY;
  for (std::size_t I = 0; I < NAME.size() && I < 8; ++I)
    KEY += NAME[I] >= 'A' && NAME[I] <= 'Z' ? char(NAME[I] + 32) : NAME[I];
  return KEY;
}

bool ISWORD(const std::string& NAME) {
  const std::string KEY = NAMEKEY(NAME);
  return std::find(WORDS.begin(), WORDS.end(), KEY) != WORDS.end();
}

std::vector<PIECE> PIECES(const std::string& TEXT) {
  std::vector<PIECE> OUT;
  const std::size_t N = TEXT.size();
  std::size_t I = 0;
  while (I < N) {
    const std::size_t FROM = I;
    const char C = TEXT[I];
    PIECEKIND KIND = SYMBOL;
    if (ISBLANK(C)) {
      while (I < N && ISBLANK(TEXT[I])) ++I;
      KIND = BLANKS;
    } else if (C == '{') {
      const std::size_t CLOSE = TEXT.find('}', I + 1);
      I = CLOSE == std::string::npos ? N : CLOSE + 1;
      KIND = COMMENT;
    } else if (C == '(' && I + 1 < N && TEXT[I + 1] == '*') {
      // The search starts after the opening pair, so "(*)" is no comment.
      const std::size_t CLOSE = TEXT.find("*)", I + 2);
      I = CLOSE == std::string::npos ? N : CLOSE + 2;
      KIND = COMMENT;
    } else if (ISLETTER(C)) {
      while (I < N && (ISLETTER(TEXT[I]) || ISDIGIT(TEXT[I]))) ++I;
      KIND = ISWORD(TEXT.substr(FROM, I - FROM)) ? WORD : IDENT;
    } else if (ISDIGIT(C)) {
      while (I < N && ISDIGIT(TEXT[I])) ++I;
      KIND = NUMBER;
    } else if (C == '$') {
      ++I;
      while (I < N && ISHEX(TEXT[I])) ++I;
      KIND = NUMBER;
    } else if (C == '\'' || C == '"') {
      // A doubled quote stands for one inside the literal.
      ++I;
      for (;;) {
        const std::size_t CLOSE = TEXT.find(C, I);
        if (CLOSE == std::string::npos) {
          I = N;
          break;
        }
        I = CLOSE + 1;
        if (I < N && TEXT[I] == C)
          ++I;
        else
          break;
      }
      KIND = STRING;
    } else {
      const std::string PAIR = TEXT.substr(I, 2);
      I += PAIR == ":=" || PAIR == ".." || PAIR == "<=" || PAIR == ">=" || PAIR == "<>" ? 2 : 1;
    }
    OUT.push_back({KIND, TEXT.substr(FROM, I - FROM)});
  }
  return OUT;
}

std::string LAYOUT(const std::vector<PIECE>& PARTS) {
  std::string OUT;
  std::size_t COLUMN = 0;
  for (const PIECE& P : PARTS) {
    if (P.KIND == BLANKS) {
      for (char C : P.TEXT) {
        if (C == '\n') {
          OUT += C;
          COLUMN = 0;
        } else if (COLUMN < MAXLINE) {
          OUT += C;
          ++COLUMN;
        }
      }
      continue;
    }
    const std::size_t FIRSTLINE = std::min(P.TEXT.find('\n'), P.TEXT.size());
    if (COLUMN > 0 && COLUMN + FIRSTLINE > MAXLINE) {
      while (!OUT.empty() && (OUT.back() == ' ' || OUT.back() == '\t' || OUT.back() == '\f')) OUT.pop_back();
      OUT += '\n';
      COLUMN = 0;
    }
    OUT += P.TEXT;
    const std::size_t LASTBREAK = P.TEXT.rfind('\n');
    COLUMN = LASTBREAK == std::string::npos ? COLUMN + P.TEXT.size() : P.TEXT.size() - LASTBREAK - 1;
  }
  return OUT;
}

std::vector<bool> CASEELSES(const std::vector<PIECE>& PARTS) {
  std::vector<bool> MARKS(PARTS.size(), false);
  // The bottom entry stands for everything outside any bracket.
  std::vector<OPENER> OPEN(1);
  for (std::size_t I = 0; I < PARTS.size(); ++I) {
    const PIECE& P = PARTS[I];
    if (P.KIND == SYMBOL && P.TEXT == ";") {
      // A semicolon ends the if statements open at its level, and so the
      // current case element.
      OPEN.back().THENS = 0;
      continue;
    }
    if (P.KIND != WORD) continue;
    const std::string KEY = NAMEKEY(P.TEXT);
    if (KEY == "begin" || KEY == "repeat" || KEY == "record") {
      OPEN.push_back({KEY});
    } else if (KEY == "case") {
      // The variant part of a record has no end of its own: the record's
      // end closes it.
      if (OPEN.back().WORD != "record") OPEN.push_back({KEY});
    } else if (KEY == "end") {
      if (OPEN.size() > 1 && OPEN.back().WORD != "repeat") OPEN.pop_back();
    } else if (KEY == "until") {
      if (OPEN.back().WORD == "repeat") OPEN.pop_back();
    } else if (KEY == "then") {
      ++OPEN.back().THENS;
    } else if (KEY == "else" || KEY == "otherwis") {
      // An else takes the innermost then still open in its element; with
      // none left it can only be the case statement's own.
      if (OPEN.back().THENS > 0)
        --OPEN.back().THENS;
      else if (OPEN.back().WORD == "case")
        MARKS[I] = true;
    }
  }
  return MARKS;
}

std::vector<std::string> SYMBOLKEYS(const std::string& TEXT) {
  const std::vector<PIECE> PARTS = PIECES(CUTLINES(TEXT));
  const std::vector<bool> CASEELSE = CASEELSES(PARTS);
  std::vector<std::string> KEYS;
  for (std::size_t I = 0; I < PARTS.size(); ++I) {
    const PIECE& P = PARTS[I];
    if (P.KIND == BLANKS || P.KIND == COMMENT) continue;
    if (CASEELSE[I])
      KEYS.push_back("case else");
    else if (P.KIND == WORD || P.KIND == IDENT)
      KEYS.push_back((P.KIND == WORD ? "word " : "identifier ") + NAMEKEY(P.TEXT));
    else
      KEYS.push_back((P.KIND == NUMBER ? "number " : P.KIND == STRING ? "string " : "symbol ") + P.TEXT);
  }
  return KEYS;
}
