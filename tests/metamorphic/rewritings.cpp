#include "metamorphic/rewritings.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "metamorphic/pieces.h"

namespace {

// A small deterministic stream of choices (xorshift).
struct CHOOSER {
  std::uint32_t STATE;
  explicit CHOOSER(std::uint32_t SEED) : STATE(SEED == 0 ? 0x9E3779B9u : SEED) {}
  std::uint32_t BELOW(std::uint32_t N) {
    STATE ^= STATE << 13;
    STATE ^= STATE >> 17;
    STATE ^= STATE << 5;
    return STATE % N;
  }
  template <typename T, std::size_t N>
  const T& ONEOF(const std::array<T, N>& CHOICES) {
    return CHOICES[BELOW(N)];
  }
};

std::vector<PIECE> SOURCEPIECES(const std::string& TEXT) { return PIECES(CUTLINES(TEXT)); }

// Whether A directly followed by B, with nothing between, still scans as A
// and then B.
bool CANTOUCH(const PIECE& A, const PIECE& B) {
  const std::vector<PIECE> BOTH = PIECES(A.TEXT + B.TEXT);
  return BOTH.size() == 2 && BOTH[0].KIND == A.KIND && BOTH[0].TEXT == A.TEXT && BOTH[1].KIND == B.KIND &&
         BOTH[1].TEXT == B.TEXT;
}

// The pieces other than blanks, with the blanks before each of them (and,
// last, those after the last one).
struct SPACED {
  std::vector<PIECE> ITEMS;
  std::vector<std::string> GAPS;  // GAPS[I] comes before ITEMS[I]; one more than ITEMS
};

SPACED SPACEOUT(const std::vector<PIECE>& PARTS) {
  SPACED S;
  S.GAPS.emplace_back();
  for (const PIECE& P : PARTS) {
    if (P.KIND == BLANKS) {
      S.GAPS.back() += P.TEXT;
    } else {
      S.ITEMS.push_back(P);
      S.GAPS.emplace_back();
    }
  }
  return S;
}

std::string SPACEDLAYOUT(const SPACED& S) {
  std::vector<PIECE> PARTS;
  for (std::size_t I = 0; I <= S.ITEMS.size(); ++I) {
    if (!S.GAPS[I].empty()) PARTS.push_back({BLANKS, S.GAPS[I]});
    if (I < S.ITEMS.size()) PARTS.push_back(S.ITEMS[I]);
  }
  return ::LAYOUT(PARTS);
}

// Comments of both kinds, some holding what would open or close the other
// kind, quotes or words, some over several lines; and blank lines.
constexpr std::array<const char*, 12> COMMENTS = {
    "{ a comment }",
    "(* another comment *)",
    "{}",
    "(**)",
    "(*)*)",
    "{ (* opens nothing here, nor ' or \" }",
    "(* { opens nothing } here ' \" *)",
    "(* stars ** and ( parentheses ) *)",
    "{ end. begin case x of else otherwise }",
    "{ over\n  two lines }",
    "(* over\n\n   three lines *)",
    "{ UPPER and lower; 'quote' }",
};
constexpr std::array<const char*, 4> BLANKLINES = {"\n\n", "\n\n\n", "\n \t\n\n", "\n\f\n"};

std::string WITHCOMMENTS(const std::string& TEXT, std::uint32_t SEED) {
  CHOOSER R(SEED);
  std::vector<PIECE> OUT = {{COMMENT, "{ a comment before everything }"},
                            {BLANKS, "\n"},
                            {COMMENT, "(* and a second one *)"},
                            {BLANKS, "\n\n"}};
  bool STARTED = false;  // only between symbols: nothing goes after the last one
  for (const PIECE& P : SOURCEPIECES(TEXT)) {
    if (P.KIND != BLANKS && STARTED) {
      if (R.BELOW(8) == 0) OUT.push_back({BLANKS, R.ONEOF(BLANKLINES)});
      if (R.BELOW(3) == 0) {
        if (R.BELOW(2) == 0) OUT.push_back({BLANKS, " "});
        OUT.push_back({COMMENT, R.ONEOF(COMMENTS)});
        const std::array<const char*, 3> AFTER = {"", " ", "\n"};
        const std::string GAP = R.ONEOF(AFTER);
        if (!GAP.empty()) OUT.push_back({BLANKS, GAP});
      }
    }
    OUT.push_back(P);
    if (P.KIND != BLANKS) STARTED = true;
  }
  return ::LAYOUT(OUT);
}

char UPPER(char C) { return C >= 'a' && C <= 'z' ? char(C - 32) : C; }
char LOWER(char C) { return C >= 'A' && C <= 'Z' ? char(C + 32) : C; }

std::string WITHLETTERCASE(const std::string& TEXT, std::uint32_t SEED) {
  std::vector<PIECE> PARTS = SOURCEPIECES(TEXT);
  std::uint32_t STYLE = SEED % 4;
  for (PIECE& P : PARTS) {
    if (P.KIND != WORD && P.KIND != IDENT) continue;
    for (std::size_t I = 0; I < P.TEXT.size(); ++I) {
      char& C = P.TEXT[I];
      switch (STYLE) {
        case 0: C = UPPER(C); break;                                   // ALL CAPITALS
        case 1: C = C >= 'a' && C <= 'z' ? UPPER(C) : LOWER(C); break;  // every letter turned
        case 2: C = I == 0 ? UPPER(C) : LOWER(C); break;                // Capitalised
        default: C = I % 2 == 0 ? UPPER(C) : LOWER(C); break;           // AlTeRnAtInG
      }
    }
    STYLE = (STYLE + 1) % 4;
  }
  return ::LAYOUT(PARTS);
}

std::string WITHLONGNAMES(const std::string& TEXT, std::uint32_t SEED) {
  // Each occurrence differs from the others past the 8th character.
  constexpr std::array<const char*, 6> TAILS = {"x", "Longer", "2", "q9Z", "0000000000", ""};
  std::vector<PIECE> PARTS = SOURCEPIECES(TEXT);
  std::uint32_t NEXT = SEED % TAILS.size();
  for (PIECE& P : PARTS) {
    // A name whose first 8 letters are a word is that word and stays.
    if (P.KIND != IDENT || P.TEXT.size() < 8) continue;
    const std::string TAIL = TAILS[NEXT];
    P.TEXT = TAIL.empty() ? P.TEXT.substr(0, 8) : P.TEXT + TAIL;  // the empty tail cuts to the 8 that count
    NEXT = (NEXT + 1) % TAILS.size();
  }
  return ::LAYOUT(PARTS);
}

std::string WITHOTHERWISE(const std::string& TEXT, std::uint32_t) {
  std::vector<PIECE> PARTS = SOURCEPIECES(TEXT);
  const std::vector<bool> CASEELSE = CASEELSES(PARTS);
  for (std::size_t I = 0; I < PARTS.size(); ++I)
    if (CASEELSE[I]) PARTS[I].TEXT = NAMEKEY(PARTS[I].TEXT) == "else" ? "otherwise" : "else";
  return ::LAYOUT(PARTS);
}

// Between two symbols nothing, or one blank where they would run together;
// line ends stay.
std::string WITHTIGHTSPACING(const std::string& TEXT, std::uint32_t) {
  SPACED S = SPACEOUT(SOURCEPIECES(TEXT));
  for (std::size_t I = 1; I < S.ITEMS.size(); ++I) {
    const auto BREAKS = std::count(S.GAPS[I].begin(), S.GAPS[I].end(), '\n');
    if (BREAKS > 0)
      S.GAPS[I] = std::string(static_cast<std::size_t>(BREAKS), '\n');
    else
      S.GAPS[I] = CANTOUCH(S.ITEMS[I - 1], S.ITEMS[I]) ? "" : " ";
  }
  return SPACEDLAYOUT(S);
}

// The whole program as few lines as fit: every line end between symbols
// goes, and lines break only where they reach the compiled width.
std::string WITHLINESREWRAPPED(const std::string& TEXT, std::uint32_t) {
  SPACED S = SPACEOUT(SOURCEPIECES(TEXT));
  for (std::size_t I = 1; I < S.ITEMS.size(); ++I) S.GAPS[I] = CANTOUCH(S.ITEMS[I - 1], S.ITEMS[I]) ? "" : " ";
  return SPACEDLAYOUT(S);
}

std::string WITHLOOSESPACING(const std::string& TEXT, std::uint32_t SEED) {
  constexpr std::array<const char*, 8> EXTRA = {" ", "   ", "\t", " \t ", "\n", "\n        ", "\n\n\t", "\t\t"};
  CHOOSER R(SEED);
  SPACED S = SPACEOUT(SOURCEPIECES(TEXT));
  for (std::size_t I = 1; I < S.ITEMS.size(); ++I)
    if (R.BELOW(2) == 0) S.GAPS[I] += R.ONEOF(EXTRA);
  return SPACEDLAYOUT(S);
}

std::string WITHALL(const std::string& TEXT, std::uint32_t SEED) {
  std::string OUT = TEXT;
  for (const REWRITING& R : REWRITINGS()) OUT = R.APPLY(OUT, SEED);
  return OUT;
}

}  // namespace

const std::vector<REWRITING>& REWRITINGS() {
  static const std::vector<REWRITING> TABLE = {
      {"otherwise for else", WITHOTHERWISE},
      {"long identifiers", WITHLONGNAMES},
      {"letter case", WITHLETTERCASE},
      {"tight spacing", WITHTIGHTSPACING},
      {"lines rewrapped", WITHLINESREWRAPPED},
      {"loose spacing", WITHLOOSESPACING},
      {"comments and blank lines", WITHCOMMENTS},
  };
  return TABLE;
}

std::vector<REWRITING> REWRITINGSANDALL() {
  std::vector<REWRITING> ALL = REWRITINGS();
  ALL.push_back({"all together", WITHALL});
  return ALL;
}

std::uint32_t SEEDOF(const std::string& NAME) {
  std::uint32_t H = 2166136261u;
  for (unsigned char C : NAME) H = (H ^ C) * 16777619u;
  return H;
}

std::string REWRITINGFAULT(const std::string& ORIGINAL, const std::string& REWRITTEN) {
  std::size_t LINE = 1, COLUMN = 0;
  for (char C : REWRITTEN) {
    if (C == '\n') {
      ++LINE;
      COLUMN = 0;
    } else if (++COLUMN > MAXLINE) {
      return "line " + std::to_string(LINE) + " is longer than " + std::to_string(MAXLINE) + " characters";
    }
  }
  const std::vector<std::string> BEFORE = SYMBOLKEYS(ORIGINAL), AFTER = SYMBOLKEYS(REWRITTEN);
  const std::size_t N = std::min(BEFORE.size(), AFTER.size());
  for (std::size_t I = 0; I < N; ++I)
    if (BEFORE[I] != AFTER[I])
      return "symbol " + std::to_string(I + 1) + " was " + BEFORE[I] + " and is " + AFTER[I];
  if (BEFORE.size() != AFTER.size())
    return std::to_string(BEFORE.size()) + " symbols before and " + std::to_string(AFTER.size()) + " after";
  return "";
}
