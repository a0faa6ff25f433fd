// Scanner tests: source text in, symbols out. Expected values are worked out
// by hand from the scanning rules (NEXTCHAR, INSYMBOL and its sub-scanners).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "scanner/scanner.h"
#include "support/expect.h"
#include "support/harness.h"
#include "symbols/symbols.h"

using namespace std::string_literals;

// Readable failure messages for the one-byte enums (found by argument lookup).
static void PrintTo(SYMBOL S, std::ostream* OS) {
  static const char* const NAMES[] = {
      "IDENT",    "INTCONST", "REALCONST", "STRINGCONST", "NOTSY",    "MULOP",    "ADDOP",
      "RELOP",    "LPARENT",  "RPARENT",   "LBRACK",      "RBRACK",   "COMMA",    "SEMICOLON",
      "PERIOD",   "ARROW",    "COLON",     "BECOMES",     "CONSTSY",  "TYPESY",   "VARSY",
      "FUNCSY",   "PROGSY",   "PROCSY",    "SETSY",       "PACKEDSY", "ARRAYSY",  "RECORDSY",
      "EXTERNSY", "FORWARDSY", "BEGINSY",  "IFSY",        "CASESY",   "REPEATSY", "WHILESY",
      "FORSY",    "ENDSY",    "ELSESY",    "UNTILSY",     "OFSY",     "DOSY",     "TOSY",
      "DOWNTOSY", "THENSY",   "OTHERSY"};
  if (S <= OTHERSY)
    *OS << NAMES[S];
  else
    *OS << "SYMBOL(" << int(S) << ")";
}

static void PrintTo(OPERATOR O, std::ostream* OS) {
  static const char* const NAMES[] = {"MUL",  "ANDOP", "IDIV", "IMOD", "PLUS",
                                      "MINUS", "OROP", "LTOP", "LEOP", "GEOP",
                                      "GTOP", "NEOP",  "EQOP", "INOP", "NOOP"};
  if (O <= NOOP)
    *OS << NAMES[O];
  else
    *OS << "OPERATOR(" << int(O) << ")";
}

namespace {

// One expected symbol. TEXT is the identifier or word as kept in ID (lower
// case, at most 8 characters) or the characters of a string literal; IVAL is
// checked for integer literals.
struct EXPECT {
  SYMBOL SY;
  OPERATOR OP = NOOP;
  std::int32_t IVAL = 0;
  std::string TEXT;
  std::vector<int> ERRS;  // error numbers reported while scanning this symbol
};

EXPECT Id(const std::string& T) { return {IDENT, NOOP, 0, T, {}}; }
EXPECT Word(SYMBOL S, const std::string& T, OPERATOR O = NOOP) { return {S, O, 0, T, {}}; }
EXPECT Int(std::int32_t V, std::vector<int> E = {}) { return {INTCONST, NOOP, V, "", E}; }
EXPECT Str(const std::string& T, std::vector<int> E = {}) { return {STRINGCONST, NOOP, 0, T, E}; }
EXPECT Sym(SYMBOL S, OPERATOR O = NOOP) { return {S, O, 0, "", {}}; }
EXPECT Other() { return {OTHERSY, NOOP, 0, "", {176}}; }

struct CASE {
  std::string NAME;
  std::string TEXT;
  std::vector<EXPECT> SYMS;
};

std::string ASTEXT(const ALPHA& A) { return std::string(A.begin(), A.end()); }

std::vector<CONSTPTR> CHUNKS(CONSTPTR P) {
  std::vector<CONSTPTR> R;
  for (; P != nullptr && R.size() < 1000; P = P->SPTR) R.push_back(P);
  return R;
}

// Checks the chunk chain of a literal of more than one character: every
// chunk but the last is full, the last ends the chain, and together they
// hold exactly TEXT.
void CHECKCHUNKS(CONSTPTR FIRST, const std::string& TEXT) {
  std::vector<CONSTPTR> C = CHUNKS(FIRST);
  ASSERT_EQ(C.size(), (TEXT.size() + STRGLGTH - 1) / STRGLGTH) << "number of chunks";
  std::string GOT;
  for (std::size_t I = 0; I < C.size(); ++I) {
    int WANT = I + 1 < C.size() ? STRGLGTH : int(TEXT.size() - STRGLGTH * (C.size() - 1));
    EXPECT_EQ(C[I]->SLGTH, WANT) << "chunk " << I + 1;
    for (int J = 0; J < C[I]->SLGTH && J < STRGLGTH; ++J) GOT.push_back(char(C[I]->SVAL[J]));
  }
  EXPECT_EQ(C.back()->SPTR, nullptr);
  EXPECT_EQ(GOT, TEXT);
  EXPECT_EQ(STRINGSIZE(FIRST), int(TEXT.size()));
}

void CHECKSYMBOL(const EXPECT& E) {
  std::size_t ARENABEFORE = CONSTARENA.size();
  int ERRSBEFORE = ERRINX;
  std::int32_t TOTBEFORE = ERRTOT;
  int LINEBEFORE = LINECOUNT;
  ASSERT_NO_THROW(INSYMBOL());
  EXPECT_EQ(SY, E.SY);
  EXPECT_EQ(OP, E.OP);
  if (E.SY == INTCONST) {
    EXPECT_EQ(VAL.IVAL, E.IVAL);
  }
  if (E.SY == STRINGCONST) {
    EXPECT_EQ(LGTH, int(E.TEXT.size()));
    if (E.TEXT.size() == 1) {
      // A one-character literal is a character value without any chunk.
      EXPECT_EQ(VAL.IVAL, int(static_cast<unsigned char>(E.TEXT[0])));
      EXPECT_EQ(CONSTARENA.size(), ARENABEFORE) << "a chunk was allocated";
    } else {
      CHECKCHUNKS(VAL.VALP, E.TEXT);
    }
  } else if (!E.TEXT.empty()) {
    EXPECT_EQ(ASTEXT(ID), ASTEXT(PADDED(E.TEXT)));
    EXPECT_EQ(KK, int(E.TEXT.size()));
  }
  EXPECT_EQ(ERRTOT - TOTBEFORE, std::int32_t(E.ERRS.size())) << "errors reported";
  // ENDLINE empties the list at a line change, so the numbers can be read
  // back only when every error of this symbol was recorded on the new line.
  int FIRST = LINECOUNT == LINEBEFORE ? ERRSBEFORE + 1 : 1;
  if (ERRINX - FIRST + 1 == ERRTOT - TOTBEFORE) {
    std::vector<int> GOT;
    for (int K = FIRST; K <= ERRINX; ++K) GOT.push_back(ERRLIST[K].NMR);
    EXPECT_EQ(GOT, E.ERRS);
  }
}

void RUNCASES(const std::vector<CASE>& CASES) {
  for (const CASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    OPENTEXT(C.TEXT);
    for (std::size_t I = 0; I < C.SYMS.size(); ++I) {
      SCOPED_TRACE("symbol " + std::to_string(I + 1));
      CHECKSYMBOL(C.SYMS[I]);
      if (::testing::Test::HasFatalFailure()) break;
    }
  }
}

// The error marker line printed under each source line, keyed by line number.
// ENDLINE is called first so the current line's errors are printed too.
std::map<int, std::string> MARKERS() {
  ENDLINE();
  return LISTEDMARKERS(OPENEDLISTING());
}

TEST(Scanner, WordsAndIdentifiers) {
  RUNCASES({
      {"case is ignored", "Count COUNT count X1Y2",
       {Id("count"), Id("count"), Id("count"), Id("x1y2")}},
      {"eight significant characters", "abcdefgh1 abcdefgh2 ABCDEFGHIJKLMNOP+q",
       {Id("abcdefgh"), Id("abcdefgh"), Id("abcdefgh"), Sym(ADDOP, PLUS), Id("q")}},
      {"every word symbol",
       "if do of to end for var set then else type case begin until while array const "
       "repeat\nrecord packed extern downto forward program function procedur otherwis",
       {Word(IFSY, "if"),         Word(DOSY, "do"),         Word(OFSY, "of"),
        Word(TOSY, "to"),         Word(ENDSY, "end"),       Word(FORSY, "for"),
        Word(VARSY, "var"),       Word(SETSY, "set"),       Word(THENSY, "then"),
        Word(ELSESY, "else"),     Word(TYPESY, "type"),     Word(CASESY, "case"),
        Word(BEGINSY, "begin"),   Word(UNTILSY, "until"),   Word(WHILESY, "while"),
        Word(ARRAYSY, "array"),   Word(CONSTSY, "const"),   Word(REPEATSY, "repeat"),
        Word(RECORDSY, "record"), Word(PACKEDSY, "packed"), Word(EXTERNSY, "extern"),
        Word(DOWNTOSY, "downto"), Word(FORWARDSY, "forward"), Word(PROGSY, "program"),
        Word(FUNCSY, "function"), Word(PROCSY, "procedur"), Word(ELSESY, "otherwis")}},
      {"word operators", "in or div mod and not",
       {Word(RELOP, "in", INOP), Word(ADDOP, "or", OROP), Word(MULOP, "div", IDIV),
        Word(MULOP, "mod", IMOD), Word(MULOP, "and", ANDOP), Word(NOTSY, "not")}},
      {"upper-case words", "BEGIN End ProGram DIV",
       {Word(BEGINSY, "begin"), Word(ENDSY, "end"), Word(PROGSY, "program"),
        Word(MULOP, "div", IDIV)}},
      {"long forms cut to eight", "procedure procedures functional otherwise OTHERWISE",
       {Word(PROCSY, "procedur"), Word(PROCSY, "procedur"), Word(FUNCSY, "function"),
        Word(ELSESY, "otherwis"), Word(ELSESY, "otherwis")}},
      {"near misses are identifiers", "programs forwards functio ends iff e en",
       {Id("programs"), Id("forwards"), Id("functio"), Id("ends"), Id("iff"), Id("e"),
        Id("en")}},
      {"predefined and plain names", "nil true false goto label with file",
       {Id("nil"), Id("true"), Id("false"), Id("goto"), Id("label"), Id("with"),
        Id("file")}},
      {"underscore is no identifier character", "x_1",
       {Id("x"), Other(), Int(1)}},
      {"digits end a number, letters start a word", "1abc a1",
       {Int(1), Id("abc"), Id("a1")}},
      {"digits keep their case-free form among letters", "Z9z9Z9z9Z A0",
       {Id("z9z9z9z9"), Id("a0")}},
      {"a short name takes nothing of a longer line before it", "qwertyuiop\nab\nx",
       {Id("qwertyui"), Id("ab"), Id("x")}},
      {"a name ending a full line", std::string(116, ' ') + "abcd\nEF",
       {Id("abcd"), Id("ef")}},
  });
}

TEST(Scanner, OperatorsAndPunctuation) {
  RUNCASES({
      {"assignment and colon", "a:=b : = :",
       {Id("a"), Sym(BECOMES), Id("b"), Sym(COLON), Sym(RELOP, EQOP), Sym(COLON)}},
      {"subrange", "1..5", {Int(1), Sym(COLON), Int(5)}},
      {"no real numbers", "3.14", {Int(3), Sym(PERIOD), Int(14)}},
      {"three periods", "... x.y", {Sym(COLON), Sym(PERIOD), Id("x"), Sym(PERIOD), Id("y")}},
      {"relational pairs", "<> <= >= < > = =< ><",
       {Sym(RELOP, NEOP), Sym(RELOP, LEOP), Sym(RELOP, GEOP), Sym(RELOP, LTOP),
        Sym(RELOP, GTOP), Sym(RELOP, EQOP), Sym(RELOP, EQOP), Sym(RELOP, LTOP),
        Sym(RELOP, GTOP), Sym(RELOP, LTOP)}},
      {"arithmetic operators", "+-*/",
       {Sym(ADDOP, PLUS), Sym(ADDOP, MINUS), Sym(MULOP, MUL), Sym(MULOP, IDIV)}},
      // Each symbol after an operator must carry NOOP again.
      {"punctuation", "+( )*[ ] , ; ^ a-5",
       {Sym(ADDOP, PLUS), Sym(LPARENT), Sym(RPARENT), Sym(MULOP, MUL), Sym(LBRACK),
        Sym(RBRACK), Sym(COMMA), Sym(SEMICOLON), Sym(ARROW), Id("a"), Sym(ADDOP, MINUS),
        Int(5)}},
      {"parenthesis then asterisk apart", "( * )",
       {Sym(LPARENT), Sym(MULOP, MUL), Sym(RPARENT)}},
      // Two lines, as a line lists only nine errors with their own numbers.
      {"characters without a symbol", "! ? } ~ @ #\n& % \\ ` |",
       {Other(), Other(), Other(), Other(), Other(), Other(), Other(), Other(), Other(),
        Other(), Other()}},
      {"codes 128 and above outside literals", "a\xC8" "b \xFF \x80",
       {Id("a"), Other(), Id("b"), Other(), Other()}},
      {"NUL is an ordinary character", "a\0b"s, {Id("a"), Other(), Id("b")}},
      {"tab and form feed separate symbols", "a\tb\fc", {Id("a"), Id("b"), Id("c")}},
      // The line end is a blank, so pairs split across lines are two symbols.
      {"pairs split by a line end", ":\n=<\n>.\n.",
       {Sym(COLON), Sym(RELOP, EQOP), Sym(RELOP, LTOP), Sym(RELOP, GTOP), Sym(PERIOD),
        Sym(PERIOD)}},
      {"CR LF ends a line", "a\r\nb\r\n", {Id("a"), Id("b")}},
  });
}

TEST(Scanner, Numbers) {
  RUNCASES({
      {"decimal range", "0 007 32767 32768",
       {Int(0), Int(7), Int(32767), Int(32768, {171})}},
      // Once K exceeds 32767 the remaining digits are consumed and dropped.
      {"decimal overflow keeps the first exceeding prefix",
       "327680 99999 4000000 3276799 000032768 65536;",
       {Int(32768, {171}), Int(99999, {171}), Int(40000, {171}), Int(327679, {171}),
        Int(32768, {171}), Int(65536, {171}), Sym(SEMICOLON)}},
      {"hexadecimal", "$FFFF $ff $aBcD $0 $8000 $0000FFFF",
       {Int(65535), Int(255), Int(0xABCD), Int(0), Int(0x8000), Int(65535)}},
      // Past 16 bits: 188, and the low 16 bits go on.
      {"hexadecimal past $FFFF", "$10000 $7fffffff $FFFFFFFF $80000000 $123456789 $100000000",
       {Int(0, {188}), Int(0xFFFF, {188}), Int(0xFFFF, {188}), Int(0, {188}), Int(0x6789, {188}),
        Int(0, {188})}},
      {"dollar without digits", "$; $$1 $g $ 5",
       {Int(0), Sym(SEMICOLON), Int(0), Int(1), Int(0), Id("g"), Int(0), Int(5)}},
      {"hex digits stop at G", "$1G $12.", {Int(1), Id("g"), Int(0x12), Sym(PERIOD)}},
  });
}

TEST(Scanner, Comments) {
  RUNCASES({
      {"empty comments", "(**)a{}b", {Id("a"), Id("b")}},
      {"three asterisks", "(***)x", {Id("x")}},
      {"(*) does not close", "(*) x *) y", {Id("y")}},
      {"closed after a doubled asterisk", "(* a **) b", {Id("b")}},
      {"asterisk blank parenthesis does not close", "(* a ** ) b *) c", {Id("c")}},
      {"brace closed only by brace", "{ *) x } y", {Id("y")}},
      {"parenthesis comment not closed by brace", "(* } x *) y", {Id("y")}},
      {"no nesting with parentheses", "(* (* *) x *)",
       {Id("x"), Sym(MULOP, MUL), Sym(RPARENT)}},
      {"no nesting with braces", "{ { } z }", {Id("z"), Other()}},
      {"comment between symbols", "a(*c*)b{d}c", {Id("a"), Id("b"), Id("c")}},
      {"high codes and quotes inside comments", "{\xC8 ' \"} (*\xFF '*) x", {Id("x")}},
      {"comments spanning lines", "(* a\nb *) x {\n\n} y", {Id("x"), Id("y")}},
  });
}

TEST(Scanner, StringLiterals) {
  RUNCASES({
      {"one character", "'a' \"b\"", {Str("a"), Str("b")}},
      {"doubled quotes", "'''' \"\"\"\" 'a''b' ''''''",
       {Str("'"), Str("\""), Str("a'b"), Str("''")}},
      {"the other quote is ordinary", "\"it's\" 'say \"hi\"' \"'\"",
       {Str("it's"), Str("say \"hi\""), Str("'")}},
      {"chunk boundaries", "'ab' 'abcdefgh' 'abcdefghi' 'abcdefghijklmnop' 'abcdefghijklmnopq'",
       {Str("ab"), Str("abcdefgh"), Str("abcdefghi"), Str("abcdefghijklmnop"),
        Str("abcdefghijklmnopq")}},
      {"a doubled quote on a chunk boundary", "'abcdefg''h'", {Str("abcdefg'h")}},
      {"high codes stay unsigned", "'\xC8' '\xFF" "bcdefghi' \"\x80\"",
       {Str("\xC8"), Str("\xFF" "bcdefghi"), Str("\x80")}},
      {"NUL inside a literal", "'\0' 'a\0b'"s, {Str("\0"s), Str("a\0b"s)}},
      {"tab and form feed become blanks", "'a\tb' '\f'", {Str("a b"), Str(" ")}},
      // An empty literal is reported and stands for a blank.
      {"empty literal", "'' \"\" x", {Str(" ", {181}), Str(" ", {181}), Id("x")}},
      {"literal after symbols", "x:='ab';", {Id("x"), Sym(BECOMES), Str("ab"), Sym(SEMICOLON)}},
  });
}

// NEXTCHAR step by step: the look-ahead, its code, the columns and the line
// changes, including a tab, a form feed, a NUL, a CR LF and an empty line.
TEST(Scanner, NextCharSteps) {
  OPENTEXT("\xC8\t\f"s + '\0' + "\r\n\nz");
  struct STEP {
    char CH;
    int ICH, LINPOS, CHCNT, LINECOUNT;
  };
  const std::vector<STEP> STEPS = {
      {char(0xC8), 200, 1, 1, 1}, {' ', 32, 9, 2, 1},  {' ', 32, 10, 3, 1},
      {'\0', 0, 11, 4, 1},        {' ', 32, 12, 5, 1},  // the end-of-line blank
      {' ', 32, 1, 1, 2},                                // the empty line's blank
      {'z', 122, 1, 1, 3}};
  EXPECT_EQ(LINELENGTH, 4) << "CR must not be part of the line";
  for (std::size_t I = 0; I < STEPS.size(); ++I) {
    SCOPED_TRACE("step " + std::to_string(I + 1));
    ASSERT_NO_THROW(NEXTCHAR());
    EXPECT_EQ(CH, STEPS[I].CH);
    EXPECT_EQ(ICH, STEPS[I].ICH);
    EXPECT_EQ(LINPOS, STEPS[I].LINPOS);
    EXPECT_EQ(CHCNT, STEPS[I].CHCNT);
    EXPECT_EQ(LINECOUNT, STEPS[I].LINECOUNT);
    // The form feed asks for a new listing page at the next counted line.
    if (I == 2) {
      EXPECT_EQ(LISTLINES, 57);
    }
  }
  EXPECT_EQ(ERRTOT, 0);
}

// The next line is read only when a character after the end-of-line blank is
// wanted, so a symbol ending a line leaves the scanner on that line.
TEST(Scanner, LineEndIsOneBlankBeforeTheNextLine) {
  OPENTEXT("ab\ncd");
  INSYMBOL();
  EXPECT_EQ(ASTEXT(ID), ASTEXT(PADDED("ab")));
  EXPECT_EQ(LINECOUNT, 1);
  EXPECT_EQ(CH, ' ');
  EXPECT_EQ(CHCNT, LINELENGTH + 1);
  INSYMBOL();
  EXPECT_EQ(SY, IDENT);
  EXPECT_EQ(ASTEXT(ID), ASTEXT(PADDED("cd")));
  EXPECT_EQ(LINECOUNT, 2);
}

// Characters after the 120th of a line are dropped before scanning.
TEST(Scanner, LongLineIsCutAt120) {
  OPENTEXT("x" + std::string(118, ' ') + "ab+cd\ny");
  EXPECT_EQ(LINELENGTH, 120);
  CHECKSYMBOL(Id("x"));
  CHECKSYMBOL(Id("a"));
  CHECKSYMBOL(Id("y"));
  EXPECT_EQ(LINECOUNT, 2);
}

// ERROR takes LINPOS of the look-ahead, which is already past the faulty
// symbol; a tab counts 8 columns wherever it stands.
TEST(Scanner, ErrorColumns) {
  struct POSCASE {
    std::string TEXT;
    int SYMBOLS, NMR, POS;
  };
  const std::vector<POSCASE> CASES = {
      {"_", 1, 176, 2},        {" x_1", 2, 176, 4},    {"\tx_1", 2, 176, 11},
      {"x\t_1", 2, 176, 11},   {"\t\t_", 1, 176, 18},  {"32768;", 1, 171, 6},
      {"\t99999", 1, 171, 14}, {"ab \xC8", 2, 176, 5},
  };
  for (const POSCASE& C : CASES) {
    SCOPED_TRACE(C.TEXT);
    OPENTEXT(C.TEXT);
    for (int I = 0; I < C.SYMBOLS; ++I) ASSERT_NO_THROW(INSYMBOL());
    ASSERT_EQ(ERRINX, 1);
    EXPECT_EQ(ERRLIST[1].NMR, C.NMR);
    EXPECT_EQ(ERRLIST[1].POS, C.POS);
  }
}

// An open literal reports 170 on each line it leaves, at the end-of-line
// blank, which becomes one character of the literal.
TEST(Scanner, LiteralCrossingLineEnds) {
  OPENTEXT("'ab\n\ncd' x");
  CHECKSYMBOL(Str("ab  cd", {170, 170}));
  CHECKSYMBOL(Id("x"));
  EXPECT_EQ(LINECOUNT, 3);
  std::map<int, std::string> M = MARKERS();
  EXPECT_EQ(M[1], " ****    ^170");
  EXPECT_EQ(M[2], " **** ^170");
  EXPECT_EQ(M.count(3), 0u);

  OPENTEXT("\t'ab\ncd'");
  CHECKSYMBOL(Str("ab cd", {170}));
  M = MARKERS();
  EXPECT_EQ(M[1], " **** " + std::string(11, ' ') + "^170");
  EXPECT_EQ(M.size(), 1u);
}

// A source that ends inside a comment or a literal, or before the symbol
// that is asked for, ends the run from BEGINLINE.
TEST(Scanner, PrematureEnd) {
  for (const std::string TEXT : {"(* never closed", "(* a\n *", "(*)", "{ open\n",
                                  "x { open", "x", "x\n", "'abc"}) {
    SCOPED_TRACE(TEXT);
    OPENTEXT(TEXT);
    bool THROWN = false;
    try {
      for (int I = 0; I < 3; ++I) INSYMBOL();
    } catch (const PREMATUREEND&) {
      THROWN = true;
    }
    EXPECT_TRUE(THROWN);
  }
  // The literal still reports its one line end before the source runs out;
  // a one-line source ending in a newline has no second line.
  OPENTEXT("'abc");
  EXPECT_THROW(INSYMBOL(), PREMATUREEND);
  EXPECT_EQ(ERRTOT, 1);
  OPENTEXT("x\n");
  INSYMBOL();
  EXPECT_THROW(INSYMBOL(), PREMATUREEND);
  EXPECT_EQ(LINECOUNT, 1);
}

}  // namespace
