// The predefined environment: standard types, the standard names of scope 0
// and the placeholders for undeclared names.

#include <string>
#include <vector>

#include "symtab_support.h"

namespace {

struct STDNAME {
  const char* NAME;
  IDCLASS KLASS;
  STRUCTPTR* TYPE;  // the global holding the type; nullptr for none
  int NUMBER;       // KEY of a routine, VADDR (file number) of a file, value of a constant
};

// clang-format off
const std::vector<STDNAME> STANDARDNAMES = {
    {"integer", TYPES, &INTPTR, 0},   {"char", TYPES, &CHARPTR, 0},
    {"boolean", TYPES, &BOOLPTR, 0},  {"text", TYPES, &FILEPTR, 0},
    {"false", KONST, &BOOLPTR, 0},    {"true", KONST, &BOOLPTR, 1},
    {"nil", KONST, &NILPTR, 0},
    {"read", PROC, nullptr, 1},       {"write", PROC, nullptr, 2},
    {"new", PROC, nullptr, 3},        {"release", PROC, nullptr, 4},
    {"readln", PROC, nullptr, 5},     {"writeln", PROC, nullptr, 6},
    {"reset", PROC, nullptr, 7},      {"rewrite", PROC, nullptr, 8},
    {"exit", PROC, nullptr, 9},       {"halt", PROC, nullptr, 10},
    {"close", PROC, nullptr, 11},
    {"ord", FUNC, nullptr, 1},        {"chr", FUNC, nullptr, 2},
    {"odd", FUNC, nullptr, 3},        {"succ", FUNC, nullptr, 4},
    {"pred", FUNC, nullptr, 5},       {"eoln", FUNC, nullptr, 6},
    {"eof", FUNC, nullptr, 7},        {"status", FUNC, nullptr, 8},
    {"input", VARS, &FILEPTR, 1},     {"output", VARS, &FILEPTR, 2},
    {"keyboard", VARS, &FILEPTR, 3},
};
// clang-format on

}  // namespace

TEST_F(SymbolTable, StandardNamesAreInScopeZero) {
  ASSERT_EQ(STANDARDNAMES.size(), 29u);
  IDENTPTR FALSEREC = INSECTION(DISPLAY[0], "false");
  ASSERT_NE(FALSEREC, nullptr);

  for (const STDNAME& S : STANDARDNAMES) {
    SCOPED_TRACE(S.NAME);
    IDENTPTR P = INSECTION(DISPLAY[0], S.NAME);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->NAME, PADDED(S.NAME));
    EXPECT_EQ(P->KLASS, S.KLASS);
    EXPECT_EQ(P->IDTYPE, S.TYPE == nullptr ? nullptr : *S.TYPE);
    EXPECT_EQ(P->NEXT, std::string(S.NAME) == "true" ? FALSEREC : nullptr);
    switch (S.KLASS) {
      case KONST:
        EXPECT_EQ(P->VALUES.IVAL, S.NUMBER);
        break;
      case PROC:
      case FUNC:
        EXPECT_EQ(P->PFDECKIND, STANDARD);
        EXPECT_EQ(P->KEY, S.NUMBER);
        break;
      case VARS:
        EXPECT_EQ(P->VKIND, ACTUAL);
        EXPECT_EQ(P->VLEV, 0);
        EXPECT_EQ(P->VADDR, S.NUMBER);
        break;
      default:
        break;
    }
    // Found the same way by a search through all scopes, in scope 0.
    EXPECT_EQ(LOOKUP(S.NAME, {S.KLASS}), P);
    EXPECT_EQ(DISX, 0);
  }
  // The standard names are all different and the program's scope is empty.
  EXPECT_EQ(ERRTOT, 0);
  EXPECT_EQ(DISPLAY[1], nullptr);
}

TEST_F(SymbolTable, StandardTypes) {
  struct CASE {
    const char* WHAT;
    STRUCTPTR TYPE;
    ADDRRANGE SIZE;
    STRUCTFORM FORM;
  };
  const std::vector<CASE> CASES = {
      {"integer", INTPTR, 2, SCALAR}, {"char", CHARPTR, 1, SCALAR},  {"boolean", BOOLPTR, 1, SCALAR},
      {"nil", NILPTR, 2, POINTER},    {"text", FILEPTR, 0, FILES},
  };
  for (std::size_t I = 0; I < CASES.size(); ++I) {
    const CASE& C = CASES[I];
    ASSERT_NE(C.TYPE, nullptr) << C.WHAT;
    EXPECT_EQ(C.TYPE->SIZE, C.SIZE) << C.WHAT;
    EXPECT_EQ(C.TYPE->FORM, C.FORM) << C.WHAT;
    EXPECT_EQ(C.TYPE->STYPE, nullptr) << C.WHAT;
    for (std::size_t J = 0; J < I; ++J) EXPECT_NE(C.TYPE, CASES[J].TYPE) << C.WHAT;
  }
}

// nil: a constant of the pointer type that points to nothing, value 0, size 2.
TEST_F(SymbolTable, NilIsAPointerConstant) {
  IDENTPTR NIL = LOOKUP("nil", {KONST});
  ASSERT_NE(NIL, nullptr);
  EXPECT_EQ(DISX, 0);
  EXPECT_EQ(NIL->KLASS, KONST);
  EXPECT_EQ(NIL->VALUES.IVAL, 0);
  ASSERT_NE(NIL->IDTYPE, nullptr);
  EXPECT_EQ(NIL->IDTYPE, NILPTR);
  EXPECT_EQ(NIL->IDTYPE->FORM, POINTER);
  EXPECT_EQ(NIL->IDTYPE->SIZE, 2);
  EXPECT_EQ(NIL->IDTYPE->STYPE, nullptr);
}

TEST_F(SymbolTable, NameTableOfStandardRoutinesAndConstants) {
  const std::vector<std::string> WANT = {"false", "true",    "read", "write", "new",  "release", "readln",
                                         "writeln", "reset", "rewrite", "exit", "halt", "close", "ord",
                                         "chr",   "odd",     "succ", "pred",  "eoln", "eof",     "status"};
  ASSERT_EQ(WANT.size(), NA.size());
  for (std::size_t I = 0; I < WANT.size(); ++I) EXPECT_EQ(NA[I], PADDED(WANT[I])) << I;
}

TEST_F(SymbolTable, PlaceholdersStandInForUndeclaredNames) {
  struct CASE {
    const char* WHAT;
    IDENTPTR RECORD;
    IDCLASS KLASS;
  };
  const std::vector<CASE> CASES = {
      {"UTYPPTR", UTYPPTR, TYPES}, {"UCSPTR", UCSPTR, KONST},   {"UVARPTR", UVARPTR, VARS},
      {"UFLDPTR", UFLDPTR, FIELD}, {"UPRCPTR", UPRCPTR, PROC}, {"UFCTPTR", UFCTPTR, FUNC},
  };
  for (std::size_t I = 0; I < CASES.size(); ++I) {
    const CASE& C = CASES[I];
    SCOPED_TRACE(C.WHAT);
    IDENTPTR P = C.RECORD;
    ASSERT_NE(P, nullptr);
    for (std::size_t J = 0; J < I; ++J) EXPECT_NE(P, CASES[J].RECORD);
    EXPECT_EQ(P->KLASS, C.KLASS);
    EXPECT_EQ(P->NAME, BLANKALPHA);
    EXPECT_EQ(P->IDTYPE, nullptr);
    EXPECT_EQ(P->NEXT, nullptr);
    switch (C.KLASS) {
      case KONST:
        EXPECT_EQ(P->VALUES.IVAL, 0);
        break;
      case VARS:
        EXPECT_EQ(P->VKIND, ACTUAL);
        EXPECT_EQ(P->VLEV, 0);
        EXPECT_EQ(P->VADDR, 0);
        break;
      case FIELD:
        EXPECT_EQ(P->VADDR, 0);
        break;
      case PROC:
      case FUNC:
        EXPECT_EQ(P->PFDECKIND, DECLARED);
        EXPECT_EQ(P->PFLEV, 0);
        EXPECT_EQ(P->PFNAME, 0);
        EXPECT_FALSE(P->FORWDECL);
        EXPECT_FALSE(P->EXTERNL);
        break;
      default:
        break;
    }
  }
  // They belong to no scope.
  EXPECT_EQ(INSECTION(DISPLAY[0], "        "), nullptr);
}

// The program may redeclare a standard name; its own hides the standard one
// only where it is visible.
TEST_F(SymbolTable, StandardNamesCanBeHidden) {
  IDENTPTR STDINPUT = INSECTION(DISPLAY[0], "input");
  IDENTPTR STDEOF = INSECTION(DISPLAY[0], "eof");
  ASSERT_NE(STDINPUT, nullptr);
  ASSERT_NE(STDEOF, nullptr);

  IDENTPTR MYEOF = DECLARE("eof", VARS, BOOLPTR);
  OPENSCOPE();
  IDENTPTR MYINPUT = DECLARE("input", VARS, INTPTR);
  EXPECT_EQ(ERRTOT, 0);  // no duplicates: scope 0 is another scope

  EXPECT_EQ(LOOKUP("input", {VARS}), MYINPUT);
  EXPECT_EQ(DISX, 2);
  EXPECT_EQ(LOOKUP("eof", {VARS}), MYEOF);
  EXPECT_EQ(DISX, 1);
  EXPECT_EQ(ERRTOT, 0);
  // Asking for the function passes the variable with a 103.
  EXPECT_EQ(LOOKUP("eof", {FUNC}), STDEOF);
  EXPECT_EQ(DISX, 0);
  EXPECT_EQ(TAKEERRORS(), std::vector<int>{103});

  // Outside the scope of the own input the standard file is seen again.
  TOP = 1;
  EXPECT_EQ(LOOKUP("input", {VARS}), STDINPUT);
  EXPECT_EQ(DISX, 0);
  EXPECT_EQ(STDINPUT->VADDR, 1);
  EXPECT_EQ(TAKEERRORS(), std::vector<int>{});
}
