// Scope tests: entering names, finding them through the open scopes, record
// field trees and the ranges of ordinal types. Only results are checked, never
// the layout of the trees.

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "symtab_support.h"

using ERRS = std::vector<int>;

// ---------------------------------------------------------------- ENTERID

TEST_F(SymbolTable, DuplicateIsReportedOnceAndFirstDeclarationWins) {
  IDENTPTR FIRST = DECLARE("x", VARS);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
  IDENTPTR SECOND = DECLARE("x", VARS);
  EXPECT_EQ(TAKEERRORS(), (ERRS{101}));
  EXPECT_EQ(ERRTOT, 1);
  ASSERT_NE(FIRST, SECOND);

  EXPECT_EQ(LOOKUP("x", {VARS}), FIRST);
  EXPECT_EQ(DISX, 1);
  EXPECT_EQ(INSECTION(DISPLAY[1], "x"), FIRST);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}

// Every namesake of the wrong class met on the way is reported, in
// declaration order, and the later namesakes stay reachable.
TEST_F(SymbolTable, NamesakesAreSearchedInDeclarationOrder) {
  IDENTPTR V1 = DECLARE("x", VARS);
  IDENTPTR V2 = DECLARE("x", VARS);
  IDENTPTR T3 = DECLARE("x", TYPES);
  // The third declaration meets both earlier ones.
  EXPECT_EQ(TAKEERRORS(), (ERRS{101, 101, 101}));

  EXPECT_EQ(LOOKUP("x", {TYPES}), T3);
  EXPECT_EQ(TAKEERRORS(), (ERRS{103, 103}));
  EXPECT_EQ(DISX, 1);

  EXPECT_EQ(LOOKUP("x", {VARS}), V1);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
  EXPECT_NE(V1, V2);
}

// The 103s of the inner scope's namesakes come first, then the outer type.
TEST_F(SymbolTable, WrongClassNamesakesThenOuterScope) {
  IDENTPTR OUTER = DECLARE("x", TYPES, INTPTR);
  OPENSCOPE();
  DECLARE("x", VARS);
  DECLARE("x", KONST);
  EXPECT_EQ(TAKEERRORS(), (ERRS{101}));

  EXPECT_EQ(LOOKUP("x", {TYPES}), OUTER);
  EXPECT_EQ(TAKEERRORS(), (ERRS{103, 103}));
  EXPECT_EQ(DISX, 1);
}

// A variable x inside a routine, a type x outside: asking for a type
// reports 103 and still yields the outer type.
TEST_F(SymbolTable, InnerVariableHidesNothingFromATypeSearch) {
  IDENTPTR TYPEX = DECLARE("x", TYPES, INTPTR);
  OPENSCOPE();
  IDENTPTR VARX = DECLARE("x", VARS, INTPTR);
  EXPECT_EQ(TAKEERRORS(), ERRS{});  // a different scope is no duplicate

  EXPECT_EQ(LOOKUP("x", {TYPES}), TYPEX);
  EXPECT_EQ(TAKEERRORS(), (ERRS{103}));
  EXPECT_EQ(DISX, 1);

  EXPECT_EQ(LOOKUP("x", {VARS, FIELD}), VARX);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
  EXPECT_EQ(DISX, 2);
}

TEST_F(SymbolTable, InnermostScopeFirstAndDisxIsTheScopeIndex) {
  IDENTPTR OUTERA = DECLARE("a", VARS);
  IDENTPTR OUTERB = DECLARE("b", VARS);
  OPENSCOPE();
  IDENTPTR MIDA = DECLARE("a", VARS);
  OPENSCOPE();
  IDENTPTR INNERA = DECLARE("a", VARS);
  EXPECT_EQ(TAKEERRORS(), ERRS{});

  struct CASE {
    const char* NAME;
    IDENTPTR WANT;
    DISPRANGE DISX;
  };
  const std::vector<CASE> CASES = {{"a", INNERA, 3}, {"b", OUTERB, 1}};
  for (const CASE& C : CASES) {
    EXPECT_EQ(LOOKUP(C.NAME, {VARS}), C.WANT) << C.NAME;
    EXPECT_EQ(DISX, C.DISX) << C.NAME;
  }
  // A standard name is found in scope 0.
  IDENTPTR INTEGER = LOOKUP("integer", {TYPES});
  ASSERT_NE(INTEGER, nullptr);
  EXPECT_EQ(INTEGER->IDTYPE, INTPTR);
  EXPECT_EQ(DISX, 0);

  // Closing the innermost scope uncovers the middle one.
  TOP = 2;
  EXPECT_EQ(LOOKUP("a", {VARS}), MIDA);
  EXPECT_EQ(DISX, 2);
  TOP = 1;
  EXPECT_EQ(LOOKUP("a", {VARS}), OUTERA);
  EXPECT_EQ(DISX, 1);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}

// Names are compared as whole 8-character words: a prefix is another name,
// and the first 8 characters are the whole name.
TEST_F(SymbolTable, NamesCompareAsWholeEightCharacterWords) {
  IDENTPTR ABC = DECLARE("abc", VARS);
  PRTERR = false;
  EXPECT_EQ(LOOKUP("abcd", {VARS}), nullptr);
  EXPECT_EQ(LOOKUP("ab", {VARS}), nullptr);
  PRTERR = true;

  IDENTPTR ABCD = DECLARE("abcd", VARS);
  IDENTPTR LONG = DECLARE("abcdefgh", VARS);
  IDENTPTR LONGER = DECLARE("abcdefgi", VARS);
  EXPECT_EQ(TAKEERRORS(), ERRS{});

  EXPECT_EQ(LOOKUP("abc", {VARS}), ABC);
  EXPECT_EQ(LOOKUP("abcd", {VARS}), ABCD);
  EXPECT_EQ(LOOKUP("abcdefgh", {VARS}), LONG);
  EXPECT_EQ(LOOKUP("abcdefgi", {VARS}), LONGER);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}

// ---------------------------------------------------------------- SEARCHID failures

struct PLACEHOLDERCASE {
  const char* WHAT;
  SETOFIDS FIDCLS;
  IDENTPTR* WANT;
};

TEST_F(SymbolTable, UndeclaredNameYieldsPlaceholderOfFirstWantedClass) {
  // Order of preference: types, variables, fields, constants, procedures,
  // and functions for anything else.
  const std::vector<PLACEHOLDERCASE> CASES = {
      {"types", {TYPES}, &UTYPPTR},
      {"vars", {VARS}, &UVARPTR},
      {"field", {FIELD}, &UFLDPTR},
      {"konst", {KONST}, &UCSPTR},
      {"proc", {PROC}, &UPRCPTR},
      {"func", {FUNC}, &UFCTPTR},
      {"konst vars func", {KONST, VARS, FUNC}, &UVARPTR},
      {"func types", {FUNC, TYPES}, &UTYPPTR},
      {"konst field", {KONST, FIELD}, &UFLDPTR},
      {"func konst proc", {FUNC, KONST, PROC}, &UCSPTR},
      {"func proc", {FUNC, PROC}, &UPRCPTR},
      {"none", {}, &UFCTPTR},
  };
  DECLARE("y", VARS);
  OPENSCOPE();
  for (const PLACEHOLDERCASE& C : CASES) {
    const std::int32_t BEFORE = ERRTOT;
    EXPECT_EQ(LOOKUP("unknown", C.FIDCLS), *C.WANT) << C.WHAT;
    EXPECT_EQ(TAKEERRORS(), (ERRS{104})) << C.WHAT;
    EXPECT_EQ(ERRTOT, BEFORE + 1) << C.WHAT;
    EXPECT_EQ(DISX, 0) << C.WHAT;
  }
}

// A namesake of the wrong class, then nothing: 103 for it, then 104.
TEST_F(SymbolTable, WrongClassOnlyGivesBoth103And104) {
  DECLARE("p", PROC);
  OPENSCOPE();
  EXPECT_EQ(LOOKUP("p", {VARS}), UVARPTR);
  EXPECT_EQ(TAKEERRORS(), (ERRS{103, 104}));
  EXPECT_EQ(DISX, 0);
}

TEST_F(SymbolTable, SilentSearchReturnsNilWithoutErrors) {
  DECLARE("p", PROC);
  DECLARE("p", VARS);
  TAKEERRORS();
  const std::int32_t BEFORE = ERRTOT;
  PRTERR = false;
  EXPECT_EQ(LOOKUP("unknown", {TYPES}), nullptr);
  EXPECT_EQ(LOOKUP("p", {TYPES}), nullptr);  // namesakes of other classes only
  EXPECT_EQ(LOOKUP("integer", {VARS}), nullptr);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
  EXPECT_EQ(ERRTOT, BEFORE);
}

// ---------------------------------------------------------------- many names

enum ENTRYORDER { SORTED, REVERSED, SHUFFLED };

class ManyNames : public SymbolTable, public ::testing::WithParamInterface<ENTRYORDER> {
 protected:
  // Names of 2 to 5 characters ("v0", "v2", ... "v3998"), so their order by
  // character code mixes lengths; the odd numbers fall between them.
  static std::vector<std::string> ENTERED(int COUNT) {
    std::vector<std::string> NAMES;
    for (int I = 0; I < COUNT; ++I) NAMES.push_back("v" + std::to_string(2 * I));
    return NAMES;
  }
  static void ARRANGE(std::vector<std::string>& NAMES, ENTRYORDER ORDER) {
    auto BYCODE = [](const std::string& A, const std::string& B) { return PADDED(A) < PADDED(B); };
    std::sort(NAMES.begin(), NAMES.end(), BYCODE);
    if (ORDER == REVERSED) std::reverse(NAMES.begin(), NAMES.end());
    if (ORDER == SHUFFLED) std::shuffle(NAMES.begin(), NAMES.end(), std::mt19937(20240611));
  }
};

TEST_P(ManyNames, EveryNameIsFoundAndNoOtherIs) {
  std::vector<std::string> NAMES = ENTERED(2000);
  ARRANGE(NAMES, GetParam());
  std::vector<IDENTPTR> RECORDS;
  for (const std::string& N : NAMES) RECORDS.push_back(DECLARE(N, VARS));
  EXPECT_EQ(ERRTOT, 0);

  for (std::size_t I = 0; I < NAMES.size(); ++I) {
    ASSERT_EQ(LOOKUP(NAMES[I], {VARS}), RECORDS[I]) << NAMES[I];
    ASSERT_EQ(DISX, 1) << NAMES[I];
    ASSERT_EQ(INSECTION(DISPLAY[1], NAMES[I]), RECORDS[I]) << NAMES[I];
  }
  EXPECT_EQ(ERRTOT, 0);

  std::vector<std::string> ABSENT = {"a", "v", "v1", "v3999", "v4000", "w", "zzzzzzzz"};
  for (int I = 0; I < 2000; I += 7) ABSENT.push_back("v" + std::to_string(2 * I + 1));
  PRTERR = false;
  for (const std::string& N : ABSENT) {
    EXPECT_EQ(LOOKUP(N, {VARS}), nullptr) << N;
    EXPECT_EQ(INSECTION(DISPLAY[1], N), nullptr) << N;
  }
}

// Namesakes entered in three passes over a growing scope keep their order
// of declaration, whatever the entry order does to the tree.
TEST_P(ManyNames, NamesakesKeepTheirOrder) {
  std::vector<std::string> NAMES = ENTERED(300);
  std::vector<std::string> PASS1 = NAMES, PASS2 = NAMES, PASS3 = NAMES;
  ARRANGE(PASS1, GetParam());
  ARRANGE(PASS2, REVERSED);
  ARRANGE(PASS3, SHUFFLED);
  struct DECLS {
    IDENTPTR VAR, TYPE, KONSTANT;
  };
  std::map<std::string, DECLS> BYNAME;
  for (const std::string& N : PASS1) BYNAME[N].VAR = DECLARE(N, VARS);
  EXPECT_EQ(ERRTOT, 0);
  for (const std::string& N : PASS2) BYNAME[N].TYPE = DECLARE(N, TYPES);
  for (const std::string& N : PASS3) BYNAME[N].KONSTANT = DECLARE(N, KONST);
  EXPECT_EQ(ERRTOT, 300 * (1 + 2));
  TAKEERRORS();

  for (const auto& [N, D] : BYNAME) {
    ASSERT_EQ(LOOKUP(N, {KONST}), D.KONSTANT) << N;
    ASSERT_EQ(TAKEERRORS(), (ERRS{103, 103})) << N;
    ASSERT_EQ(LOOKUP(N, {TYPES}), D.TYPE) << N;
    ASSERT_EQ(TAKEERRORS(), (ERRS{103})) << N;
    ASSERT_EQ(LOOKUP(N, {VARS, KONST}), D.VAR) << N;
    ASSERT_EQ(INSECTION(DISPLAY[1], N), D.VAR) << N;
    ASSERT_EQ(TAKEERRORS(), ERRS{}) << N;
  }
}

std::string ORDERNAME(const ::testing::TestParamInfo<ENTRYORDER>& INFO) {
  return INFO.param == SORTED ? "Sorted" : INFO.param == REVERSED ? "Reversed" : "Shuffled";
}

INSTANTIATE_TEST_SUITE_P(EntryOrders, ManyNames, ::testing::Values(SORTED, REVERSED, SHUFFLED), ORDERNAME);

// ---------------------------------------------------------------- record fields

// A record's fields live in a scope of their own that is closed after the
// record; its tree root is all that is kept, and must still lead to every
// field while other scopes come and go.
TEST_F(SymbolTable, FieldsStayReachableFromTheRootOfAClosedScope) {
  DECLARE("outer", VARS);
  OPENSCOPE();
  std::vector<IDENTPTR> FIELDS;
  for (int I = 0; I < 40; ++I) {
    IDENTPTR F = MAKEID("f" + std::to_string(100 + I), FIELD, INTPTR);
    F->VADDR = 2 * I;
    ENTERID(F);
    FIELDS.push_back(F);
  }
  IDENTPTR AGAIN = MAKEID("f100", FIELD, CHARPTR);
  ENTERID(AGAIN);
  EXPECT_EQ(TAKEERRORS(), (ERRS{101}));
  IDENTPTR ROOT = DISPLAY[TOP];
  TOP -= 1;

  // The next scope opened at the same index reuses its display entry.
  OPENSCOPE();
  for (int I = 0; I < 40; ++I) DECLARE("g" + std::to_string(100 + I), VARS);
  TOP -= 1;

  for (int I = 0; I < 40; ++I) {
    const std::string N = "f" + std::to_string(100 + I);
    IDENTPTR F = INSECTION(ROOT, N);
    ASSERT_EQ(F, FIELDS[I]) << N;
    EXPECT_EQ(F->VADDR, 2 * I) << N;
  }
  EXPECT_EQ(INSECTION(ROOT, "outer"), nullptr);
  EXPECT_EQ(INSECTION(ROOT, "g100"), nullptr);
  EXPECT_EQ(INSECTION(ROOT, "f"), nullptr);
  EXPECT_EQ(INSECTION(nullptr, "f100"), nullptr);
  // The closed scope is out of sight of SEARCHID.
  PRTERR = false;
  EXPECT_EQ(LOOKUP("f100", {FIELD}), nullptr);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}

// SEARCHSECTION does not look at the class.
TEST_F(SymbolTable, SearchSectionIgnoresClass) {
  IDENTPTR P = DECLARE("p", PROC);
  IDENTPTR T = DECLARE("t", TYPES);
  EXPECT_EQ(INSECTION(DISPLAY[1], "p"), P);
  EXPECT_EQ(INSECTION(DISPLAY[1], "t"), T);
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}

// ---------------------------------------------------------------- GETBOUNDS

TEST_F(SymbolTable, BoundsOfOrdinalTypes) {
  STRUCTPTR SUB = NEWSTRUCTURE();
  SUB->FORM = SUBRANGE;
  SUB->STYPE = INTPTR;
  SUB->MIN = -5;
  SUB->MAX = 10;
  SUB->SIZE = INTSIZE;

  STRUCTPTR LETTERS = NEWSTRUCTURE();
  LETTERS->FORM = SUBRANGE;
  LETTERS->STYPE = CHARPTR;
  LETTERS->MIN = 'a';
  LETTERS->MAX = 'z';

  // (red, green, blue): chained from the last to the first.
  STRUCTPTR COLOUR = NEWSTRUCTURE();
  COLOUR->FORM = SCALAR;
  COLOUR->SIZE = 1;
  IDENTPTR LAST = nullptr;
  for (int V = 0; V < 3; ++V) {
    IDENTPTR C = MAKEID(V == 0 ? "red" : V == 1 ? "green" : "blue", KONST, COLOUR);
    C->VALUES.IVAL = V;
    C->NEXT = LAST;
    LAST = C;
  }
  COLOUR->FSTFLD = LAST;

  STRUCTPTR EMPTYENUM = NEWSTRUCTURE();
  EMPTYENUM->FORM = SCALAR;

  struct CASE {
    const char* WHAT;
    STRUCTPTR TYPE;
    std::int32_t MIN, MAX;
  };
  const std::vector<CASE> CASES = {
      {"subrange -5..10", SUB, -5, 10},
      {"subrange 'a'..'z'", LETTERS, 97, 122},
      {"char", CHARPTR, 0, 127},
      {"boolean", BOOLPTR, 0, 1},
      {"enumeration of three", COLOUR, 0, 2},
      {"enumeration without constants", EMPTYENUM, 0, 0},
      {"integer", INTPTR, 0, 0},
  };
  for (const CASE& C : CASES) {
    std::int32_t LO = 999, HI = -999;
    GETBOUNDS(C.TYPE, LO, HI);
    EXPECT_EQ(LO, C.MIN) << C.WHAT;
    EXPECT_EQ(HI, C.MAX) << C.WHAT;
  }
  EXPECT_EQ(TAKEERRORS(), ERRS{});
}
