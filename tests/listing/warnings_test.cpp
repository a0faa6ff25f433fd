// Warnings: each one at its place on a minimal program and silent on a near
// miss; the lines and notes as editors read them; nothing else a run writes
// changing with them; and Free Pascal as the judge of unused variables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "driver/compiler.h"
#include "listing/warnings.h"
#include "support/files.h"
#include "support/running.h"

namespace fs = std::filesystem;

namespace {

struct PLACED {
  int LINE, COLUMN;
  std::string TEXT;
  bool operator==(const PLACED&) const = default;
};

std::ostream& operator<<(std::ostream& OS, const PLACED& P) {
  return OS << P.LINE << ":" << P.COLUMN << " " << P.TEXT;
}

// The warnings named NAME that SOURCE gives with every warning on.
std::vector<PLACED> WARNINGSNAMED(const std::string& SOURCE, const std::string& NAME) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.WARNINGSET = ALLWARNINGS;
  const COMPILATION C = COMPILESTRING(SOURCE, "t.pas", OPTIONS);
  std::vector<PLACED> FOUND;
  for (const DIAGNOSTIC& D : C.WARNINGS)
    if (D.KIND == SEVERITY::WARNING && D.NAME == NAME) FOUND.push_back({D.LINE, D.COLUMN, D.TEXT});
  return FOUND;
}

// What a compilation writes to standard error: errors and warnings on one
// stream, as korvalen gives them with --diagnostics=gnu.
std::string ERRORSTREAM(const std::string& SOURCE, WARNINGBITS SET, bool COLOR = false) {
  std::istringstream FROM(SOURCE);
  std::ostringstream OBJECT, LISTING, CONSOLE, ERR;
  COMPILEOPTIONS OPTIONS;
  OPTIONS.DIAGNOSTICS = &ERR;
  OPTIONS.WARNINGS = &ERR;
  OPTIONS.WARNINGSET = SET;
  OPTIONS.COLOR = COLOR;
  COMPILE(FROM, "t.pas", OBJECT, LISTING, CONSOLE, OPTIONS);
  return ERR.str();
}

std::string PADTO(std::string LINE, std::size_t WIDTH) {
  LINE.resize(WIDTH, ' ');
  return LINE;
}

struct FIXTURE {
  const char* NAME;  // the warning, as -WNAME names it
  std::string GIVES;
  std::vector<PLACED> EXPECTED;
  std::string NEARMISS;
};

// Places counted by hand, from 1, the warnings at the first character of
// what they are about.
std::vector<FIXTURE> FIXTURES() {
  const std::string HEAD = "program p;\nvar x: integer;\nbegin\n";
  return {
      {"long-line", HEAD + PADTO("  x := 2;", 120) + "x := x * 3;\n  writeln(x)\nend.\n",
       {{4, 121, "text past column 120 is not compiled"}},
       HEAD + PADTO("  x := 2;", 120) + "{ x := x * 3 }   \n  writeln(x)\nend.\n"},
      {"long-line", HEAD + PADTO("  x := 2; { the rest", 122) + "}\n  } writeln(x)\nend.\n",
       {{4, 121, "the end of the comment past column 120 is not read: the comment goes on"}},
       HEAD + PADTO("  x := 2; { the rest", 119) + "}\n  writeln(x)\nend.\n"},
      {"pointer-binding",
       "program p;\ntype node = integer;\nprocedure q;\ntype ptr = ^node;\n     node = record v: integer end;\n"
       "var r: ptr;\nbegin new(r) end;\nbegin q end.\n",
       {{4, 12, "'^node' names the 'node' of line 2, not the one declared at line 5"}},
       "program p;\nprocedure q;\ntype ptr = ^node;\n     node = record v: integer end;\n"
       "var r: ptr;\nbegin new(r) end;\nbegin q end.\n"},
      {"name-length", "program p;\n\nvar counter10: integer;\nbegin\n  counter11 := 5\nend.\n",
       {{5, 3, "'counter11' is the same name as 'counter10' declared at 3:5: names count 8 characters"}},
       "program p;\nvar counter1, counter2: integer;\nbegin\n  counter1 := 1; counter2 := 2\nend.\n"},
      {"unused", "program p;\nvar a, b: integer;\nbegin\n  a := 1;\n  writeln(a)\nend.\n",
       {{2, 8, "variable 'b' is not used"}},
       "program p;\nvar a, b: integer;\nbegin\n  a := 1;\n  writeln(a, b)\nend.\n"},
      {"unused", "program p;\nvar v: integer;\nprocedure q(x: integer; var y: integer);\nbegin\nend;\nbegin\n  q(1, v)\nend.\n",
       {{3, 13, "parameter 'x' is not used"}},
       "program p;\nvar v: integer;\nprocedure q(x: integer; var y: integer);\nbegin writeln(x) end;\n"
       "begin\n  q(1, v)\nend.\n"},
      {"unused", "program p;\nconst k = 1; m = 2;\ntype t = integer; u = char;\nvar v: t;\nbegin\n  v := k;\n  writeln(v)\nend.\n",
       {{2, 14, "constant 'm' is not used"}, {3, 19, "type 'u' is not used"}},
       "program p;\ntype c = (r, g);\nvar v: c;\nbegin\n  v := r;\n  writeln(ord(v))\nend.\n"},
      {"unused", "program p;\nprocedure q;\nbegin\nend;\nfunction f: integer;\nbegin\n  f := 1\nend;\nbegin\n  writeln(f)\nend.\n",
       {{2, 11, "procedure 'q' is not used"}},
       "program p;\nprocedure q;\nbegin\nend;\nbegin\n  q\nend.\n"},
      {"unused-but-set", "program p;\nvar a, b: integer;\nbegin\n  a := 1;\n  read(b)\nend.\n",
       {{2, 5, "variable 'a' is assigned but never used"}, {2, 8, "variable 'b' is assigned but never used"}},
       "program p;\nvar a: integer; q: ^integer;\nbegin\n  read(a);\n  writeln(a);\n  new(q);\n  q^ := 1\nend.\n"},
      {"return", "program p;\nfunction f: integer;\nbegin\nend;\nbegin\n  writeln(f)\nend.\n",
       {{2, 10, "the result of function 'f' is never assigned"}},
       "program p;\nfunction f: integer;\nbegin\n  f := 1\nend;\nbegin\n  writeln(f)\nend.\n"},
      {"unreachable", "program p;\nbegin\n  writeln(1);\n  halt;\n  writeln(2);\n  writeln(3)\nend.\n",
       {{5, 3, "this statement is never reached: halt or exit comes before it"}},
       "program p;\nbegin\n  writeln(1);\n  if true then halt;\n  writeln(2)\nend.\n"},
      {"empty-body", HEAD + "  x := 3;\n  while x > 0 do ;\n  if x > 0 then ;\n  writeln(x)\nend.\n",
       {{5, 18, "the body of 'while' is empty: the ';' ends the statement"},
        {6, 17, "the body of 'then' is empty: the ';' ends the statement"}},
       HEAD + "  x := 3;\n  while x > 0 do x := x - 1;\n  if x > 0 then else writeln(x)\nend.\n"},
      // The second spans two lines, its target after a tab: the place is the target's.
      {"self-assign", HEAD + "  x := 1;\n  x := x;\n\tx :=\n    x;\n  writeln(x)\nend.\n",
       {{5, 3, "'x' is assigned to itself"}, {6, 9, "'x' is assigned to itself"}},
       HEAD + "  x := 1;\n  x := x + 1;\n  writeln(x)\nend.\n"},
      {"for-assign", "program p;\nvar i, j: integer;\nbegin\n  for i := 1 to 3 do\n    i := 5\nend.\n",
       {{5, 5, "'i' is assigned in the body of the for statement at line 4 that it controls"}},
       "program p;\nvar i, j: integer;\nbegin\n  for i := 1 to 3 do\n    j := i;\n  i := j;\n  writeln(i)\nend.\n"},
      {"case-range", "program p;\nvar s: 1..5;\nbegin\n  s := 1;\n  case s of\n    1: writeln(1);\n    7: writeln(7)\n  end\nend.\n",
       {{7, 5, "case label 7 is outside the selector's range 1..5"}},
       "program p;\nvar s: 1..5;\nbegin\n  s := 1;\n  case s of\n    1: writeln(1);\n    5: writeln(5)\n  end\nend.\n"},
      // A branch without the assignment, a loop's body that may not run, a
      // case whose selector no label names; once for each variable. The near
      // misses: a var argument, read, both branches, a repeat's body, a
      // branch that halts, a global, a local an inner routine sets.
      {"uninitialized",
       "program p;\nprocedure q;\nvar a, b: integer;\nbegin\n  if a > 0 then b := 1;\n  writeln(b, a)\nend;\n"
       "begin q end.\n",
       {{5, 6, "variable 'a' may be read before it is assigned"}, {6, 11, "variable 'b' may be read before it is assigned"}},
       "program p;\nvar g: integer;\nprocedure r(var v: integer);\nbegin v := 1 end;\nprocedure q;\n"
       "var a, b, c, d, e, f: integer;\n  procedure s;\n  begin f := 1 end;\nbegin\n  r(a); read(b); s;\n"
       "  if g > 0 then c := 1 else c := 2;\n  repeat d := 1 until d > 0;\n  if g > 0 then e := 1 else halt;\n"
       "  writeln(a, b, c, d, e, f, g)\nend;\nbegin q end.\n"},
      {"uninitialized",
       "program p;\nprocedure q;\nvar i, k, m, n: integer;\nbegin\n  for i := 1 to 3 do k := i;\n"
       "  while k > 0 do m := 1;\n  case 1 of 1: n := 1 end;\n  writeln(m, n, k + i)\nend;\nbegin q end.\n",
       {{6, 9, "variable 'k' may be read before it is assigned"},
        {8, 11, "variable 'm' may be read before it is assigned"},
        {8, 14, "variable 'n' may be read before it is assigned"}},
       "program p;\nprocedure q;\nvar i, k, m, n: integer;\nbegin\n  k := 0;\n  for i := 1 to 3 do k := k + i;\n"
       "  case k of 1: n := 1; 2: exit otherwise n := 2 end;\n  repeat if k > 0 then exit; m := 1 until true;\n"
       "  writeln(k, n, m, i)\nend;\nbegin q end.\n"},
      // Bounds counted by hand: the operator's place, the variable's range.
      {"tautological",
       "program p;\nvar b: 1..10; c: '0'..'9';\nbegin\n  read(b, c);\n  if b > 20 then writeln(1);\n"
       "  if c in ['+', '-'] then writeln(2);\n  if 0 < b then writeln(3);\n  if b in [1, 2, 3, 4, 5, 6, 7, 8, 9, 10] then writeln(4)\nend.\n",
       {{5, 8, "the comparison is always false: no value of 1..10 is > 20"},
        {6, 8, "'in' is always false: no element of the set lies in '0'..'9'"},
        {7, 8, "the comparison is always true: every value of 1..10 is > 0"},
        {8, 8, "'in' is always true: every value of 1..10 is in the set"}},
       "program p;\nvar b: 1..10; c: '0'..'9'; k: integer;\nbegin\n  read(b, c, k);\n  if b > 5 then writeln(1);\n"
       "  if c in ['0', '+'] then writeln(2);\n  if 1 > 2 then writeln(3);\n  if (b = 10) or (k > 20) or (b <= k) then writeln(4)\nend.\n"},
      // A frame of 2100 integers and the 6 bytes of its mark: 4206 bytes;
      // 2040 take 4086, under the 4096 of a quarter of 16 KiB.
      {"limits", "program p;\nprocedure q;\nvar a: array [1..2100] of integer;\nbegin a[1] := 1; writeln(a[1]) end;\nbegin q end.\n",
       {{2, 11, "the frame of 'q' takes 4206 bytes, more than 4096: a quarter of a small target's 16 KiB memory"}},
       "program p;\nprocedure q;\nvar a: array [1..2040] of integer;\nbegin a[1] := 1; writeln(a[1]) end;\nbegin q end.\n"},
  };
}

TEST(Warnings, EachAtItsPlaceAndNotOnItsNearMiss) {
  std::set<std::string> COVERED;
  for (const FIXTURE& F : FIXTURES()) {
    SCOPED_TRACE(F.NAME);
    COVERED.insert(F.NAME);
    EXPECT_EQ(WARNINGSNAMED(F.GIVES, F.NAME), F.EXPECTED) << F.GIVES;
    EXPECT_EQ(WARNINGSNAMED(F.NEARMISS, F.NAME), std::vector<PLACED>{}) << F.NEARMISS;
  }
  // Every warning has its fixture.
  for (const char* NAME : WARNINGNAMES) EXPECT_TRUE(COVERED.contains(NAME)) << NAME;
}

// -Wlimits at the program's end, at its final ".": one warning with the
// figures once one of them passes 90 % (229.5 of 255 routines, 29490.3 of
// 32767 bytes); the code's own figure is matched, not counted.
TEST(Warnings, LimitsAtTheProgramsEnd) {
  auto ROUTINES = [](int N) {
    std::string SOURCE = "program p;\n";
    for (int I = 0; I < N; ++I) SOURCE += "procedure q" + std::to_string(I) + ";\nbegin end;\n";
    SOURCE += "begin\n";
    for (int I = 0; I < N; ++I) SOURCE += "  q" + std::to_string(I) + ";\n";
    return SOURCE + "end.\n";
  };
  const struct {
    std::string SOURCE;
    int LINE, COLUMN;  // 0: no warning
    std::string FIGURES;
  } CASES[] = {
      {ROUTINES(229), 0, 0, ""},
      {ROUTINES(230), 2 * 230 + 2 + 230 + 1, 4, R"(230 of 255 routines \(90 %\), largest data area 6 of 32767 bytes \(0 %\), the frame of 'q0')"},
      {"program p;\nvar g: array [1..15000] of integer;\nbegin g[1] := 1; writeln(g[1])\nend.\n", 4, 4,
       R"(0 of 255 routines \(0 %\), largest data area 30006 of 32767 bytes \(91 %\), the program's globals)"},
      {"program p;\nvar g: array [1..14700] of integer;\nbegin g[1] := 1; writeln(g[1])\nend.\n", 0, 0, ""},
  };
  for (const auto& C : CASES) {
    std::vector<PLACED> FOUND = WARNINGSNAMED(C.SOURCE, "limits");
    if (C.LINE == 0) {
      EXPECT_EQ(FOUND, std::vector<PLACED>{}) << C.SOURCE;
      continue;
    }
    ASSERT_EQ(FOUND.size(), 1u) << C.SOURCE;
    EXPECT_EQ(FOUND[0].LINE, C.LINE);
    EXPECT_EQ(FOUND[0].COLUMN, C.COLUMN);
    EXPECT_TRUE(std::regex_match(FOUND[0].TEXT, std::regex(R"(the program is near the target's limits: code \d+ of 32767 bytes \(\d %\), )" + C.FIGURES)))
        << FOUND[0].TEXT;
  }
}

// The flags choose: a default-on warning without any flag, none with the
// set empty, a -Wall one only when asked for.
TEST(Warnings, OnlyTheChosenOnesAreGiven) {
  const std::string SOURCE = "program p;\nvar counter10, unused: integer;\nbegin\n  counter11 := 5\nend.\n";
  for (const WARNINGBITS SET : {DEFAULTWARNINGS, WARNINGBITS{0}, ALLWARNINGS, ALLWARNINGS & ~WARNINGBIT(WNAMELENGTH)}) {
    TEXTOPTIONS OPTIONS;
    OPTIONS.WARNINGSET = SET;
    std::set<std::string> NAMES;
    for (const DIAGNOSTIC& D : COMPILESTRING(SOURCE, "t.pas", OPTIONS).WARNINGS) NAMES.insert(D.NAME);
    std::set<std::string> EXPECTED;
    if ((SET & WARNINGBIT(WNAMELENGTH)) != 0) EXPECTED.insert("name-length");
    if ((SET & WARNINGBIT(WUNUSED)) != 0) EXPECTED.insert("unused");
    if ((SET & WARNINGBIT(WUNUSEDBUTSET)) != 0) EXPECTED.insert("unused-but-set");
    EXPECT_EQ(NAMES, EXPECTED) << SET;
  }
}

// The editors' form: the gnu line, "-WNAME" in brackets, a note right after
// the error it belongs to, and gcc's colours.
TEST(Warnings, LinesAndNotesInTheEditorsForm) {
  EXPECT_EQ(ERRORSTREAM("program p;\n\nvar counter10: integer;\nbegin\n  counter11 := 5\nend.\n", DEFAULTWARNINGS),
            "t.pas:5:3: warning: 'counter11' is the same name as 'counter10' declared at 3:5: names count 8 "
            "characters [-Wname-length]\n");
  // A name read as a word: the note follows the first error after it.
  const std::string WORD = ERRORSTREAM("program p;\nvar functions: integer;\nbegin\nend.\n", DEFAULTWARNINGS);
  EXPECT_TRUE(WORD.starts_with("t.pas:2:5: error: Syntax: identifier expected [2]\n"
                               "t.pas:2:5: note: 'functions' is read as the word 'function': names and words "
                               "count 8 characters\n"))
      << WORD;
  EXPECT_EQ(ERRORSTREAM("program p;\nvar functions: integer;\nbegin\nend.\n", 0).find("note"), std::string::npos);
  // "otherwise" and "procedure" are the words themselves, whole.
  EXPECT_EQ(ERRORSTREAM("program p;\nprocedure q;\nbegin\n  case 1 of 1: otherwise q end\nend;\nbegin q end.\n",
                        ALLWARNINGS),
            "");
  EXPECT_EQ(ERRORSTREAM("program p;\nvar x: integer;\nbegin\n  x := x\nend.\n", WARNINGBIT(WSELFASSIGN), true),
            "\33[01m\33[Kt.pas:4:3: \33[m\33[K\33[01;35m\33[Kwarning:\33[m\33[K 'x' is assigned to itself "
            "[\33[01;35m\33[K-Wself-assign\33[m\33[K]\n");
}

// After error 104, with the error lines, the nearest visible name of a
// wanted kind at an edit distance of 2 or less.
TEST(Warnings, DidYouMeanAfterAnUndeclaredName) {
  const struct {
    const char* WHAT;
    std::string SOURCE;
    std::string NOTE;  // empty for none
  } CASES[] = {
      {"one letter dropped", "program p;\nvar counter: integer;\nbegin\n  countr := 1\nend.\n",
       "t.pas:4:3: note: did you mean 'counter'?\n"},
      {"two changes", "program p;\nvar counter: integer;\nbegin\n  cuonter := 1\nend.\n",
       "t.pas:4:3: note: did you mean 'counter'?\n"},
      {"three are too many", "program p;\nvar counter: integer;\nbegin\n  kntr := 1\nend.\n", ""},
      {"a standard name", "program p;\nbegin\n  wrteln('x')\nend.\n", "t.pas:3:3: note: did you mean 'writeln'?\n"},
      {"a type is no variable", "program p;\ntype counter = integer;\nbegin\n  countr := 1\nend.\n", ""},
      {"the nearest of two", "program p;\nvar countxr, counter: integer;\nbegin\n  writeln(countr)\nend.\n",
       "t.pas:4:11: note: did you mean 'counter'?\n"},
      {"another routine's local is not visible",
       "program p;\nprocedure q;\nvar counter: integer;\nbegin counter := 1 end;\nbegin\n  countr := 1\nend.\n", ""},
  };
  for (const auto& C : CASES) {
    const std::string ERR = ERRORSTREAM(C.SOURCE, 0);
    const std::size_t AT = ERR.find(": error: Identifier not declared [104]\n");
    ASSERT_NE(AT, std::string::npos) << C.WHAT << "\n" << ERR;
    const std::string AFTER = ERR.substr(ERR.find('\n', AT) + 1);
    if (C.NOTE.empty())
      EXPECT_EQ(AFTER.find("note:"), std::string::npos) << C.WHAT << "\n" << ERR;
    else
      EXPECT_TRUE(AFTER.starts_with(C.NOTE)) << C.WHAT << "\n" << ERR;
  }
  // Without the error lines no note is sought.
  EXPECT_TRUE(COMPILESTRING("program p;\nvar counter: integer;\nbegin\n  countr := 1\nend.\n", "t.pas").WARNINGS.empty());
}

std::vector<fs::path> SUITESOURCES() {
  std::vector<fs::path> SOURCES;
  for (const fs::path& ROOT : {fs::path(KORVALEN_SOURCE_DIR) / "tests", fs::path(KORVALEN_EXAMPLES)})
    for (const auto& E : fs::recursive_directory_iterator(ROOT))
      if (E.is_regular_file() && E.path().extension() == ".pas") SOURCES.push_back(E.path());
  std::sort(SOURCES.begin(), SOURCES.end());
  return SOURCES;
}

// Every program of the suite, and the same with its ";" dropped for many
// errors: object file, listing, console, map, errors and result the same
// without warnings and with all of them.
TEST(Warnings, NothingElseChangesWithThem) {
  const std::vector<fs::path> SOURCES = SUITESOURCES();
  ASSERT_GT(SOURCES.size(), 20u);
  for (const fs::path& FILE : SOURCES) {
    SCOPED_TRACE(FILE.string());
    const std::string TEXT = READFILE(FILE);
    std::string NOSEMICOLONS = TEXT;
    std::erase(NOSEMICOLONS, ';');
    for (const std::string& SOURCE : {TEXT, NOSEMICOLONS}) {
      TEXTOPTIONS NONE, ALL;
      NONE.MAP = ALL.MAP = true;
      NONE.WARNINGSET = 0;
      ALL.WARNINGSET = ALLWARNINGS;
      const COMPILATION A = COMPILESTRING(SOURCE, FILE.filename().string(), NONE);
      const COMPILATION B = COMPILESTRING(SOURCE, FILE.filename().string(), ALL);
      EXPECT_TRUE(A.WARNINGS.empty());
      EXPECT_EQ(A.OBJECT, B.OBJECT);
      EXPECT_EQ(A.LISTING, B.LISTING);
      EXPECT_EQ(A.CONSOLE, B.CONSOLE);
      EXPECT_EQ(A.MAP, B.MAP);
      EXPECT_EQ(A.DIAGNOSTICS, B.DIAGNOSTICS);
      EXPECT_EQ(A.RESULT.STATUS, B.RESULT.STATUS);
      EXPECT_EQ(A.RESULT.ERRORS, B.RESULT.ERRORS);
      EXPECT_EQ(A.RESULT.PREMATURE, B.RESULT.PREMATURE);
    }
  }
}

// What the clean programs warn of under -Wall: nothing but these, each
// meant by its program.
TEST(Warnings, CleanProgramsGiveOnlyTheListedOnes) {
  const std::set<std::string> LISTED = {
      // The Free Pascal judge gives these too (below): the programs keep a
      // constant and a variable they no longer need, and a few variables
      // declared for nothing.
      "bignum.pas:3:7 unused", "bignum.pas:7:6 unused-but-set", "calendar.pas:8:9 unused",
      "calendar.pas:8:15 unused", "charsub.pas:10:5 unused", "insort.pas:13:6 unused", "varparams.pas:13:6 unused",
      // fill sets four locals only to leave values in the stack the next
      // routine's frame takes: the program shows that a frame is not cleared.
      "charsub.pas:18:5 unused-but-set", "charsub.pas:18:8 unused-but-set", "charsub.pas:18:11 unused-but-set",
      "charsub.pas:18:14 unused-but-set",
      // The program shows that halt ends the run: its last line is never reached.
      "m_mutual.pas:13:3 unreachable",
  };
  std::set<std::string> GIVEN;
  for (const fs::path& DIR : {fs::path(KORVALEN_PROGRAMS), fs::path(KORVALEN_EXAMPLES)})
    for (const auto& E : fs::directory_iterator(DIR)) {
      if (E.path().extension() != ".pas") continue;
      TEXTOPTIONS OPTIONS;
      OPTIONS.WARNINGSET = ALLWARNINGS;
      const std::string NAME = E.path().filename().string();
      for (const DIAGNOSTIC& D : COMPILESTRING(READFILE(E.path()), NAME, OPTIONS).WARNINGS)
        GIVEN.insert(NAME + ":" + std::to_string(D.LINE) + ":" + std::to_string(D.COLUMN) + " " + D.NAME);
    }
  EXPECT_EQ(GIVEN, LISTED);
}

// Free Pascal's notes "Local variable "x" not used" against -Wunused on
// every program under tests/programs: the same variables at the same lines.
// No program differs; a difference would be listed here with its reason.
TEST(Warnings, UnusedVariablesAsFreePascalFindsThem) {
  if (!FPCAVAILABLE()) GTEST_SKIP() << "Free Pascal (fpc) is not installed";
  const std::set<std::string> JUSTIFIED = {};
  const std::regex NOTUSED(R"re(t\.pas\((\d+),\d+\) Note: Local variable "(\w+)" not used)re");
  const std::regex OURS(R"re(variable '(\w+)' is not used)re");
  std::string TEMPLATE = (fs::temp_directory_path() / "korvalen-judge-XXXXXX").string();
  ASSERT_NE(::mkdtemp(TEMPLATE.data()), nullptr);
  const fs::path DIR = TEMPLATE;
  int JUDGED = 0;
  for (const auto& E : fs::directory_iterator(KORVALEN_PROGRAMS)) {
    if (E.path().extension() != ".pas") continue;
    const std::string NAME = E.path().filename().string();
    WRITEFILE(DIR / "t.pas", READFILE(E.path()));
    ASSERT_EQ(std::system(("cd '" + DIR.string() + "' && fpc -Mtp -vn -FE. t.pas >fpc.log 2>&1").c_str()), 0) << NAME;
    const std::string LOG = READFILE(DIR / "fpc.log");
    std::set<std::string> THEIRS, MINE;
    for (auto M = std::sregex_iterator(LOG.begin(), LOG.end(), NOTUSED); M != std::sregex_iterator(); ++M) {
      std::string VAR = (*M)[2];
      std::transform(VAR.begin(), VAR.end(), VAR.begin(), [](unsigned char C) { return std::tolower(C); });
      THEIRS.insert(NAME + ":" + (*M)[1].str() + " " + VAR);
    }
    TEXTOPTIONS OPTIONS;
    OPTIONS.WARNINGSET = ALLWARNINGS;
    for (const DIAGNOSTIC& D : COMPILESTRING(READFILE(E.path()), NAME, OPTIONS).WARNINGS) {
      std::smatch M;
      if (D.NAME == "unused" && std::regex_match(D.TEXT, M, OURS))
        MINE.insert(NAME + ":" + std::to_string(D.LINE) + " " + M[1].str());
    }
    std::set<std::string> DIFFERENT;
    std::set_symmetric_difference(THEIRS.begin(), THEIRS.end(), MINE.begin(), MINE.end(),
                                  std::inserter(DIFFERENT, DIFFERENT.end()));
    for (const std::string& D : DIFFERENT) EXPECT_TRUE(JUSTIFIED.contains(D)) << D;
    JUDGED += 1;
  }
  fs::remove_all(DIR);
  EXPECT_GT(JUDGED, 40);
}

// The executable: warnings on standard error, the outputs and the status
// the same with and without them; -Werror makes the status 1, -w silences,
// an unknown warning is a wrong call.
TEST(Warnings, TheCommandLineFlags) {
  SCRATCHFOLDER SCRATCH;
  WRITEFILE("w.pas", "program p;\nvar counter10, unused: integer;\nbegin\n  counter11 := 5\nend.\n");
  const std::string BIN = std::string("'") + KORVALEN_BIN + "' ";
  auto RUN = [&](const std::string& FLAGS) {
    const int STATUS = std::system((BIN + FLAGS + " w.pas >out.txt 2>err.txt").c_str());
    return WEXITSTATUS(STATUS);
  };
  ASSERT_EQ(RUN("-w"), 0);
  const std::string OUT = READFILE("out.txt"), OBJECT = READFILE("w.obp"), LISTING = READFILE("w.lst");
  EXPECT_EQ(READFILE("err.txt"), "");
  EXPECT_EQ(RUN("-Wall"), 0);
  EXPECT_EQ(READFILE("out.txt"), OUT);
  EXPECT_EQ(READFILE("w.obp"), OBJECT);
  EXPECT_EQ(READFILE("w.lst"), LISTING);
  EXPECT_EQ(READFILE("err.txt"),
            "w.pas:4:3: warning: 'counter11' is the same name as 'counter10' declared at 2:5: names count 8 "
            "characters [-Wname-length]\n"
            "w.pas:2:5: warning: variable 'counter10' is assigned but never used [-Wunused-but-set]\n"
            "w.pas:2:16: warning: variable 'unused' is not used [-Wunused]\n");
  EXPECT_EQ(RUN("-Wall -Wno-name-length -Wno-unused -Wno-unused-but-set -Werror"), 0);
  EXPECT_EQ(READFILE("err.txt"), "");
  EXPECT_EQ(RUN("-Werror"), 1);
  EXPECT_EQ(READFILE("out.txt"), OUT);
  EXPECT_EQ(READFILE("w.obp"), OBJECT);
  EXPECT_EQ(RUN("-Werror -w"), 0);
  EXPECT_EQ(RUN("-Wno-unused -Wunused -Wno-name-length"), 0);
  EXPECT_EQ(READFILE("err.txt"), "w.pas:2:16: warning: variable 'unused' is not used [-Wunused]\n");
  EXPECT_EQ(RUN("-Wbogus"), 2);
  EXPECT_TRUE(READFILE("err.txt").starts_with("korvalen: unknown warning -Wbogus\nusage:")) << READFILE("err.txt");
  // After "--" a name that looks like a flag is the file.
  WRITEFILE("-Wall.pas", "program p;\nbegin\nend.\n");
  EXPECT_EQ(WEXITSTATUS(std::system((BIN + "-- -Wall.pas >out.txt 2>err.txt").c_str())), 0);
  EXPECT_TRUE(fs::exists("-Wall.obp"));
}

}  // namespace
