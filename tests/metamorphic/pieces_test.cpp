// The test's own tools held to the scanning rules: the pieces a text is cut
// into, which else opens a case statement's else part, and rewritings that
// keep every symbol and the line width even on awkward text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "metamorphic/pieces.h"
#include "metamorphic/rewritings.h"

namespace {

const char* KINDNAME(PIECEKIND K) {
  switch (K) {
    case BLANKS: return "BLANKS";
    case COMMENT: return "COMMENT";
    case WORD: return "WORD";
    case IDENT: return "IDENT";
    case NUMBER: return "NUMBER";
    case STRING: return "STRING";
    case SYMBOL: return "SYMBOL";
  }
  return "?";
}

// The pieces as "KIND text" joined by "|"; blanks without their text.
std::string DESCRIBE(const std::vector<PIECE>& PARTS) {
  std::string OUT;
  for (const PIECE& P : PARTS) {
    if (!OUT.empty()) OUT += "|";
    OUT += KINDNAME(P.KIND);
    if (P.KIND != BLANKS) OUT += " " + P.TEXT;
  }
  return OUT;
}

struct PIECESCASE {
  const char* TEXT;
  const char* EXPECTED;
};

TEST(Pieces, CutAsTheScannerCuts) {
  const PIECESCASE CASES[] = {
      {"x_1", "IDENT x|SYMBOL _|NUMBER 1"},
      {"1..5", "NUMBER 1|SYMBOL ..|NUMBER 5"},
      {"3.14", "NUMBER 3|SYMBOL .|NUMBER 14"},
      {"a:=b<>c<=d>=e=<f", "IDENT a|SYMBOL :=|IDENT b|SYMBOL <>|IDENT c|SYMBOL <=|IDENT d|SYMBOL >=|IDENT e|SYMBOL "
                           "=|SYMBOL <|IDENT f"},
      {"(**)x", "COMMENT (**)|IDENT x"},
      {"(*)x*)y", "COMMENT (*)x*)|IDENT y"},
      {"{ (* }x*)", "COMMENT { (* }|IDENT x|SYMBOL *|SYMBOL )"},
      {"(* { *)}", "COMMENT (* { *)|SYMBOL }"},
      {"( *x", "SYMBOL (|BLANKS|SYMBOL *|IDENT x"},
      {"f(*x*)", "IDENT f|COMMENT (*x*)"},
      {"'it''s'x", "STRING 'it''s'|IDENT x"},
      {"\"a'b\"\"c\"", "STRING \"a'b\"\"c\""},
      {"''''", "STRING ''''"},
      {"'{'\"(*\"", "STRING '{'|STRING \"(*\""},
      {"$1Fend $", "NUMBER $1Fe|IDENT nd|BLANKS|NUMBER $"},
      {"procedures Otherwisely programs otherwis", "WORD procedures|BLANKS|WORD Otherwisely|BLANKS|IDENT "
                                                   "programs|BLANKS|WORD otherwis"},
      {"abcdefgh1 BEGIN\tx\fy", "IDENT abcdefgh1|BLANKS|WORD BEGIN|BLANKS|IDENT x|BLANKS|IDENT y"},
      {"x\n:\n=", "IDENT x|BLANKS|SYMBOL :|BLANKS|SYMBOL ="},
      {"*\n)(*", "SYMBOL *|BLANKS|SYMBOL )|COMMENT (*"},
      {"{ left open", "COMMENT { left open"},
  };
  for (const PIECESCASE& C : CASES) {
    const std::vector<PIECE> PARTS = PIECES(C.TEXT);
    EXPECT_EQ(DESCRIBE(PARTS), C.EXPECTED) << C.TEXT;
    std::string BACK;
    for (const PIECE& P : PARTS) BACK += P.TEXT;
    EXPECT_EQ(BACK, C.TEXT);
  }
}

TEST(Pieces, LinesCutAtTheCompiledWidth) {
  const std::string LONG(MAXLINE + 9, 'a');
  EXPECT_EQ(CUTLINES(LONG + "\nb\n" + LONG), LONG.substr(0, MAXLINE) + "\nb\n" + LONG.substr(0, MAXLINE));
  const std::string FULL(MAXLINE, 'c');
  EXPECT_EQ(CUTLINES(FULL + "\n\n"), FULL + "\n\n");
}

TEST(Pieces, LayoutBreaksBetweenPiecesOnly) {
  // A string and a comment too long for what is left of the line move to
  // the next one whole; blanks beyond the width are dropped.
  const std::string STRINGTEXT = "'" + std::string(100, 's') + "'";
  const std::string COMMENTTEXT = "{" + std::string(60, 'c') + "\n" + std::string(30, 'd') + "}";
  const std::vector<PIECE> PARTS = {{IDENT, std::string(30, 'x')},
                                    {SYMBOL, ":="},
                                    {STRING, STRINGTEXT},
                                    {BLANKS, std::string(150, ' ') + "\n"},
                                    {COMMENT, COMMENTTEXT},
                                    {SYMBOL, ";"}};
  EXPECT_EQ(LAYOUT(PARTS), std::string(30, 'x') + ":=\n" + STRINGTEXT + std::string(MAXLINE - STRINGTEXT.size(), ' ') +
                               "\n" + COMMENTTEXT + ";");
}

// The roles of the else and otherwise words of each text in order: C for
// the else part of a case statement, I for the else of an if statement.
TEST(Pieces, CaseElsesTold) {
  const PIECESCASE CASES[] = {
      {"case x of 1: if a then b else c; 2: d else e end", "IC"},
      {"case x of 1: if a then b else c else d end", "IC"},
      {"case x of 1: if a then b; otherwise c end", "C"},
      {"case x of 1: if a then if b then c else d else e else f end", "IIC"},
      {"case x of 1: case y of 2: a else b end else c end", "CC"},
      {"case x of 1: if a then case y of 2: b else c end else d end", "CI"},
      {"if a then case x of 1: b end else c", "I"},
      {"if a then case x of 1: b else c end else d", "CI"},
      {"case x of 1: if a then begin if b then c end else d; 2: repeat if a then b else c until d else e end", "IIC"},
      {"case x of 1: while a do if b then c else d otherwise e end", "IC"},
      {"case x of 1: begin if a then b else c end else if d then e else f end", "ICI"},
      {"type r = record a: integer; case t: boolean of true: (b: char); false: (c: integer) end;\n"
       "begin if p then q else case x of 1: y otherwise z end end.",
       "IC"},
  };
  for (const PIECESCASE& C : CASES) {
    const std::vector<PIECE> PARTS = PIECES(C.TEXT);
    const std::vector<bool> CASEELSE = CASEELSES(PARTS);
    std::string ROLES;
    for (std::size_t I = 0; I < PARTS.size(); ++I) {
      const std::string KEY = NAMEKEY(PARTS[I].TEXT);
      if (PARTS[I].KIND == WORD && (KEY == "else" || KEY == "otherwis")) ROLES += CASEELSE[I] ? 'C' : 'I';
      EXPECT_TRUE(!CASEELSE[I] || PARTS[I].KIND == WORD) << C.TEXT;
    }
    EXPECT_EQ(ROLES, C.EXPECTED) << C.TEXT;
  }
}

// Texts that make the rewritings work hard: lines close to the width, long
// strings, names running into numbers, comments over lines, every else.
TEST(Rewritings, KeepEverySymbolAndTheWidth) {
  const std::string NEARFULL = "  abcdefghijkl := " + std::string(90, '1') + "+abcdefghij;";
  const std::vector<std::string> TEXTS = {
      "program p(output);\nvar abcdefghijkl, abcdefghij: integer;\nbegin\n" + NEARFULL + "\n" + NEARFULL +
          "\nend.\n",
      "begin writeln('" + std::string(100, 'q') + "', 'it''s', \"a{b}c(*d*)\", '''') end.",
      "begin a:=$1F and b;c:=$ff div d1;e:=1..5;f:=x<>y;g:=(x)*(y);h:=[1..3] end.",
      "(* head\n" + std::string(110, '*') + "\n*) begin{x}a{y}:=(**)b(*)*)end.",
      "begin case x of 1: if a then b else c; 2: case y of 3: d otherwise e end else f end end.",
      "type r = record abcdefghi: integer; case t: boolean of true: (c: char) end; begin end.",
  };
  for (const std::string& TEXT : TEXTS)
    for (const REWRITING& R : REWRITINGSANDALL())
      for (std::uint32_t SEED : {1u, 2u, 3u, SEEDOF(TEXT)}) {
        const std::string NEW = R.APPLY(TEXT, SEED);
        EXPECT_EQ(REWRITINGFAULT(TEXT, NEW), "") << R.NAME << ", seed " << SEED << ", of:\n"
                                                 << TEXT << "\ngives:\n"
                                                 << NEW;
      }
}

// The check of a rewriting itself tells a changed symbol and a long line.
TEST(Rewritings, FaultsAreFound) {
  const std::string TEXT = "begin case x of 1: if a then b else c end end.";
  EXPECT_EQ(REWRITINGFAULT(TEXT, TEXT), "");
  EXPECT_NE(REWRITINGFAULT(TEXT, "begin case x of 1: if a then b otherwise c end end."), "");
  EXPECT_NE(REWRITINGFAULT(TEXT, "begin case x of 1: if a then b else c end end"), "");
  EXPECT_NE(REWRITINGFAULT(TEXT, "begin case x of 1: if a then b else 'c' end end."), "");
  EXPECT_NE(REWRITINGFAULT(TEXT, "begin case x of 1: if a then b else c end end." + std::string(MAXLINE, ' ')), "");
  EXPECT_EQ(REWRITINGFAULT(TEXT, "BEGIN case X of 1:if a then b{}else c End end ."), "");
}

}  // namespace
