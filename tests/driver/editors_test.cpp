// The diagnostics as the editors people use read them: every line the
// compiler writes with --diagnostics=gnu for every program under tests/ and
// the examples, and the machine's run-time form, must be taken apart by the
// patterns of three editors into the same file, line and column; and the
// column is that of the symbol's first character, counted with tab stops
// of 8, as gcc counts display columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compiler.h"
#include "support/files.h"
#include "support/sources.h"
#include "support/running.h"

namespace fs = std::filesystem;

namespace {

struct PLACE {
  std::string FILE;
  int LINE = 0;
  int COLUMN = 0;  // 0 when the line gives none
  std::string MESSAGE;
  bool operator==(const PLACE&) const = default;
};

std::ostream& operator<<(std::ostream& OS, const PLACE& P) {
  return OS << P.FILE << " line " << P.LINE << " column " << P.COLUMN << " '" << P.MESSAGE << "'";
}

// VS Code's $gcc problem matcher (the C/C++ extension's package.json):
// file 1, line 2, column 3, severity 4, message 5.
const std::regex VSCODEGCC(R"re(^(.*?):(\d+):(\d*):?\s+(?:fatal\s+)?(warning|error):\s+(.*)$)re");

std::optional<PLACE> VSCODE(const std::string& L) {
  std::smatch M;
  if (!std::regex_match(L, M, VSCODEGCC)) return std::nullopt;
  return PLACE{M[1], std::stoi(M[2]), M[3].length() > 0 ? std::stoi(M[3]) : 0, M[4].str() + ": " + M[5].str()};
}

// Emacs compilation-mode's gnu rule (compilation-error-regexp-alist-alist in
// compile.el), its \\( \\) groups written as ECMAScript ones: file 1, line 2,
// column 3.
const std::regex EMACSGNU(
    "^(?:[[:alpha:]][-[:alnum:].]+: ?|[ \t]+(?:in |from ))?"
    "([0-9]*[^0-9\n](?:[^\n :]| [^-/\n]|:[^ \n])*?): ?"
    "([0-9]+)(?:[.:]([0-9]+))?"
    "(?:-([0-9]+)?(?:\\.([0-9]+))?)?:"
    "(?: *((?:Future|Runtime)?[Ww]arning|W:)|"
    " *([Ii]nfo(?:\\b|rmationa?l?)|I:|instantiated from|[Nn]ote)|"
    " *[Ee]rror|[0-9]?(?:[^0-9\n]|$)|[0-9][0-9][0-9])");

std::optional<PLACE> EMACS(const std::string& L) {
  std::smatch M;
  // Emacs searches for the rule from the line's start; the message is the rest.
  if (!std::regex_search(L, M, EMACSGNU, std::regex_constants::match_continuous)) return std::nullopt;
  return PLACE{M[1], std::stoi(M[2]), M[3].length() > 0 ? std::stoi(M[3]) : 0, ""};
}

// Vim's default 'errorformat' on Unix, entry by entry in its order, each
// turned into the pattern Vim makes of it: %f followed by a character is
// .\{-1,}, %l and %c are \d\+, %m is .\+, %*\D is \D*, %*[^"] is [^"]*;
// the whole line is matched. %-G entries drop a line, the others take it.
struct VIMENTRY {
  std::regex PATTERN;
  int FILE, LINE, COLUMN, MESSAGE;  // group numbers, 0 for none
  bool IGNORE;
};

const std::vector<VIMENTRY>& VIMFORMAT() {
  static const std::vector<VIMENTRY> ENTRIES = {
      {std::regex(R"re(^[^"]*"(.+?)"\D*(\d+): (.+)$)re"), 1, 2, 0, 3, false},  // %*[^"]"%f"%*\D%l: %m
      {std::regex(R"re(^"(.+?)"\D*(\d+): (.+)$)re"), 1, 2, 0, 3, false},        // "%f"%*\D%l: %m
      {std::regex(R"re(^(.+?):(\d+): \(Each undeclared identifier is reported only once$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^(.+?):(\d+): for each function it appears in\.\)$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^In file included from (.+?):(\d+):(\d+):$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^In file included from (.+?):(\d+):(\d+),$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^In file included from (.+?):(\d+):(\d+)$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^In file included from (.+?):(\d+)$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^ *from (.+?):(\d+):(\d+)$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^ *from (.+?):(\d+):$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^ *from (.+?):(\d+),$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^ *from (.+?):(\d+)$)re"), 0, 0, 0, 0, true},
      {std::regex(R"re(^(.+?):(\d+):(\d+):(.+)$)re"), 1, 2, 3, 4, false},  // %f:%l:%c:%m
      {std::regex(R"re(^(.+?)\((\d+)\):(.+)$)re"), 1, 2, 0, 3, false},     // %f(%l):%m
      {std::regex(R"re(^(.+?):(\d+):(.+)$)re"), 1, 2, 0, 3, false},        // %f:%l:%m
  };
  return ENTRIES;
}

std::optional<PLACE> VIM(const std::string& L) {
  for (const VIMENTRY& E : VIMFORMAT()) {
    std::smatch M;
    if (!std::regex_match(L, M, E.PATTERN)) continue;
    if (E.IGNORE) return std::nullopt;
    return PLACE{M[E.FILE], std::stoi(M[E.LINE]), E.COLUMN > 0 ? std::stoi(M[E.COLUMN]) : 0, M[E.MESSAGE]};
  }
  return std::nullopt;
}

// Where all three editors place L; a failure when any of them does not, or
// when they disagree.
std::optional<PLACE> PLACEOF(const std::string& L) {
  const auto A = VSCODE(L), B = EMACS(L), C = VIM(L);
  EXPECT_TRUE(A) << "VS Code's $gcc misses: " << L;
  EXPECT_TRUE(B) << "Emacs' gnu rule misses: " << L;
  EXPECT_TRUE(C) << "Vim's errorformat misses: " << L;
  if (!A || !B || !C) return std::nullopt;
  EXPECT_EQ(A->FILE, B->FILE) << L;
  EXPECT_EQ(A->FILE, C->FILE) << L;
  EXPECT_EQ(A->LINE, B->LINE) << L;
  EXPECT_EQ(A->LINE, C->LINE) << L;
  EXPECT_EQ(A->COLUMN, B->COLUMN) << L;
  EXPECT_EQ(A->COLUMN, C->COLUMN) << L;
  // Vim's message is the text after the column's colon.
  EXPECT_EQ(" " + A->MESSAGE, C->MESSAGE) << L;
  return A;
}

struct DIAGNOSED {
  std::vector<std::string> LINES;
  std::string LISTING;
};

DIAGNOSED DIAGNOSE(const std::string& TEXT, const std::string& NAME) {
  std::istringstream SOURCE(TEXT);
  std::ostringstream OBJECT, LISTING, CONSOLE, ERRORS;
  COMPILEOPTIONS OPTIONS;
  OPTIONS.DIAGNOSTICS = &ERRORS;
  COMPILE(SOURCE, NAME, OBJECT, LISTING, CONSOLE, OPTIONS);
  DIAGNOSED D;
  std::istringstream FROM(ERRORS.str());
  for (std::string L; std::getline(FROM, L);) D.LINES.push_back(L);
  D.LISTING = LISTING.str();
  return D;
}

// The messages the listing shows, one line " NNN = text" each.
int LISTEDMESSAGES(const std::string& LISTING) {
  static const std::regex MESSAGE(R"re(^ {13}[ 0-9]{3} = .*$)re");
  int N = 0;
  std::istringstream FROM(LISTING);
  for (std::string L; std::getline(FROM, L);) N += std::regex_match(L, MESSAGE) ? 1 : 0;
  return N;
}

std::vector<std::string> SOURCELINES(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::istringstream FROM(TEXT);
  for (std::string L; std::getline(FROM, L);) LINES.push_back(L);
  return LINES;
}

// The display columns of a line's text, as the compiler keeps it (its
// first 120 characters).
int DISPLAYWIDTH(std::string L) {
  if (!L.empty() && L.back() == '\r') L.pop_back();
  L = L.substr(0, 120);
  int COLUMN = 1;
  for (unsigned char C : L) COLUMN = C == '\t' ? (COLUMN - 1) / 8 * 8 + 9 : (C & 0xC0) == 0x80 ? COLUMN : COLUMN + 1;
  return COLUMN - 1;
}


// The byte of L that stands at display column COLUMN, and the one before
// it (-1 for none).
std::pair<int, int> BYTESAT(const std::string& L, int COLUMN) {
  int AT = 1, BEFORE = -1;
  for (unsigned char C : L) {
    if (AT == COLUMN && (C & 0xC0) != 0x80) return {C, BEFORE};
    if (AT > COLUMN) break;
    AT = C == '\t' ? (AT - 1) / 8 * 8 + 9 : (C & 0xC0) == 0x80 ? AT : AT + 1;
    BEFORE = C;
  }
  return {-1, BEFORE};
}

bool ISALNUM(int C) { return C >= 0 && std::isalnum(C) != 0; }

TEST(Editors, ReadEveryDiagnosticOfTheSuite) {
  std::vector<fs::path> SOURCES;
  for (const fs::path& ROOT : {fs::path(KORVALEN_SOURCE_DIR) / "tests", fs::path(KORVALEN_EXAMPLES)})
    for (const auto& E : fs::recursive_directory_iterator(ROOT))
      if (E.is_regular_file() && E.path().extension() == ".pas") SOURCES.push_back(E.path());
  std::sort(SOURCES.begin(), SOURCES.end());
  ASSERT_GT(SOURCES.size(), 20u);
  int DIAGNOSTICS = 0;
  for (const fs::path& FILE : SOURCES) {
    const std::string NAME = fs::relative(FILE, KORVALEN_SOURCE_DIR).string();
    SCOPED_TRACE(NAME);
    for (const std::string& TEXT : {READFILE(FILE), WITHERRORS(READFILE(FILE))}) {
      const std::vector<std::string> LINES = SOURCELINES(TEXT);
      const DIAGNOSED D = DIAGNOSE(TEXT, NAME);
      int ERRORS = 0;
      for (const std::string& L : D.LINES) {
        // A note ("did you mean") follows its error; VS Code's $gcc takes
        // no notes, gcc's own neither, and the other two read it.
        if (L.find(": note: ") != std::string::npos) {
          EXPECT_TRUE(EMACS(L)) << L;
          EXPECT_TRUE(VIM(L)) << L;
          continue;
        }
        const auto P = PLACEOF(L);
        if (!P) continue;
        EXPECT_EQ(P->FILE, NAME) << L;
        ASSERT_GE(P->LINE, 1) << L;
        ASSERT_LE(P->LINE, static_cast<int>(std::max<std::size_t>(LINES.size(), 1))) << L;
        const std::string SOURCELINE = LINES.empty() ? "" : LINES[static_cast<std::size_t>(P->LINE - 1)];
        EXPECT_GE(P->COLUMN, 1) << L;
        EXPECT_LE(P->COLUMN, DISPLAYWIDTH(SOURCELINE) + 1) << L;
        if (P->MESSAGE != "error: Premature END of source file") {
          EXPECT_TRUE(std::regex_match(P->MESSAGE, std::regex(R"re(error: .* \[\d{1,3}\])re"))) << L;
          ++ERRORS;
        }
        // A symbol starts there: no blank, and no letter or digit before a
        // name's or number's first one (a string carried over from the line
        // before starts anywhere).
        if (P->MESSAGE.find("[170]") == std::string::npos && P->MESSAGE.find("Premature") == std::string::npos) {
          const auto [HERE, BEFORE] = BYTESAT(SOURCELINE, P->COLUMN);
          EXPECT_TRUE(HERE >= 0 && HERE != ' ' && HERE != '\t') << L << "\n" << SOURCELINE;
          EXPECT_FALSE(ISALNUM(HERE) && ISALNUM(BEFORE)) << L << "\n" << SOURCELINE;
        }
        ++DIAGNOSTICS;
      }
      // One line for every message the listing shows.
      EXPECT_EQ(ERRORS, LISTEDMESSAGES(D.LISTING));
    }
  }
  EXPECT_GT(DIAGNOSTICS, 2000);
}

// Columns worked out by hand: tabs to the next stop of 8, a character of
// several UTF-8 bytes as one column, a string left open carried on from the
// next line's first column, and a premature end after the last character.
TEST(Editors, ColumnsAreThoseOfTheSymbolsFirstCharacter) {
  const struct {
    const char* WHAT;
    const char* SOURCE;
    std::vector<std::string> LINES;
  } CASES[] = {
      {"tabs", "program p;\nbegin\n\tx := 1;\n  y\t:= zz\t+ 1\nend.\n",
       {"t.pas:3:9: error: Identifier not declared [104]", "t.pas:4:3: error: Identifier not declared [104]",
        "t.pas:4:12: error: Identifier not declared [104]"}},
      {"a name of several characters, after UTF-8 in a comment",
       "program p;\nbegin { \xC3\xA9t\xC3\xA9 }  zeta := 1\nend.\n",
       {"t.pas:2:16: error: Identifier not declared [104]"}},
      {"a string left open", "program p;\nbegin\n  write('abc\n  )\nend.\n",
       {"t.pas:3:9: error: String constant must not exceed one line [170]",
        "t.pas:4:1: error: String constant must not exceed one line [170]",
        "t.pas:5:1: error: String constant must not exceed one line [170]",
        "t.pas:5:5: error: Premature END of source file"}},
      {"a premature end", "program p;\nbegin\n  x := 1\n",
       {"t.pas:3:3: error: Identifier not declared [104]", "t.pas:3:9: error: Premature END of source file"}},
      {"an empty source", "", {"t.pas:1:1: error: Premature END of source file"}},
  };
  for (const auto& C : CASES) {
    const DIAGNOSED D = DIAGNOSE(C.SOURCE, "t.pas");
    EXPECT_EQ(D.LINES, C.LINES) << C.WHAT;
    for (const std::string& L : D.LINES) PLACEOF(L);
  }
}

// The machine's run-time errors with a map, and the line without a column.
TEST(Editors, ReadRunTimeErrors) {
  RUNOPTIONS OPTIONS = TESTOPTIONS();
  OPTIONS.GNUFORM = true;
  const PROGRAMRUN R = RUNSOURCE("program z(output);\nvar i: integer;\nbegin\n  i := 0;\n  i := 10 div i\nend.\n", "",
                                 "dir/z.pas", OPTIONS);
  EXPECT_EQ(R.REPORT.MESSAGE, "dir/z.pas:5: error: run-time error: division by zero");
  const auto P = PLACEOF(R.REPORT.MESSAGE);
  ASSERT_TRUE(P);
  EXPECT_EQ(*P, (PLACE{"dir/z.pas", 5, 0, "error: run-time error: division by zero"}));
}

}  // namespace
