// Constants and the constant section: the type and value each kind of
// constant yields, and what is still declared after an error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration_support.h"
#include "declarations/constants.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

struct CONSTCASE {
  const char* WHAT;
  std::string DECLARATIONS;  // from line 2 on
  const char* NAME;
  STRUCTPTR* TYPE;  // the standard type it must have; nullptr: nil
  int IVAL;
  std::vector<ERR> ERRORS;
};

TEST(ConstantTest, DeclaredConstantsTypeAndValue) {
  const std::vector<CONSTCASE> CASES = {
      {"negative literal", "const a = -5;\n", "a", &INTPTR, -5, {}},
      {"minus before an integer constant", "const a = 5; b = -a;\n", "b", &INTPTR, -5, {}},
      {"plus before an integer constant", "const a = 5; b = +a;\n", "b", &INTPTR, 5, {}},
      // Only the integer type takes a sign; the value stays as it was.
      {"minus before a boolean constant", "const b = -true;\n", "b", &BOOLPTR, 1, {{2, 16, 105}}},
      {"minus before a char constant", "const c = 'x'; d = -c;\n", "d", &CHARPTR, 120,
       {{2, 22, 105}}},
      {"one-character string", "const c = 'x';\n", "c", &CHARPTR, 120, {}},
      // The name is entered after its value: the value is the outer true.
      {"same name declared outside", "const true = true;\n", "true", &BOOLPTR, 1, {}},
      {"same name, nothing outside", "const k = k;\n", "k", nullptr, 0, {{2, 12, 104}}},
      {"missing equals sign", "const c 5;\n", "c", &INTPTR, 5, {{2, 10, 16}}},
      {"nothing after the equals sign", "const c = ;\n", "c", nullptr, 0, {{2, 12, 50}}},
      // The skip after 50 stops at the literal, which is then the value.
      {"literal in parentheses", "const c = (1);\n", "c", &INTPTR, 1, {{2, 12, 50}, {2, 14, 6}}},
      {"sign before a string", "const c = -'a';\n", "c", nullptr, 0, {{2, 15, 106}}},
  };
  for (const CONSTCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(PROGRAM(C.DECLARATIONS));
    EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(C.ERRORS)) << R.LISTING;
    const IDENTPTR P = NAMED(C.NAME);
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(P->KLASS, KONST);
    EXPECT_EQ(P->IDTYPE, C.TYPE == nullptr ? nullptr : *C.TYPE);
    EXPECT_EQ(P->VALUES.IVAL, C.IVAL);
  }
}

// Every literal of more than one character gets a type of its own.
TEST(ConstantTest, LongerStringsGetFreshCharacterArrayTypes) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("const s = 'hello'; u = 'world'; l = 'abcdefghi';\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const STRUCTPTR S = TYPEOF("s"), U = TYPEOF("u"), L = TYPEOF("l");
  ASSERT_NE(S, nullptr);
  ASSERT_NE(U, nullptr);
  ASSERT_NE(L, nullptr);
  EXPECT_NE(S, U);
  for (STRUCTPTR T : {S, U, L}) {
    EXPECT_EQ(T->FORM, ARRAYS);
    EXPECT_EQ(T->STYPE, CHARPTR);
    EXPECT_EQ(T->INDEXTYPE, nullptr);
  }
  EXPECT_EQ(S->SIZE, 5);
  EXPECT_EQ(U->SIZE, 5);
  EXPECT_EQ(L->SIZE, 9);  // two chunks, 8 and 1

  // The value is the scanner's chunk chain.
  const CONSTPTR V = NAMED("s")->VALUES.VALP;
  ASSERT_NE(V, nullptr);
  EXPECT_EQ(STRINGSIZE(V), 5);
  EXPECT_EQ(std::string(V->SVAL.begin(), V->SVAL.begin() + 5), "hello");
  EXPECT_EQ(STRINGSIZE(NAMED("l")->VALUES.VALP), 9);
}

// A constant whose semicolon is missing before the next section: 14 where
// the next symbol was read, on the following line; both are declared.
TEST(ConstantTest, MissingSemicolonBeforeNextSectionKeepsBoth) {
  const COMPILATION R = COMPILETEXT(PROGRAM("const a = 1\ntype t = integer;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{3, 5, 14}})) << R.LISTING;
  ASSERT_NE(NAMED("a"), nullptr);
  EXPECT_EQ(NAMED("a")->IDTYPE, INTPTR);
  EXPECT_EQ(NAMED("a")->VALUES.IVAL, 1);
  EXPECT_EQ(TYPEOF("t"), INTPTR);
}

// CONSTANT on its own: it stops on the symbol after the constant, and after
// an error it returns nil and 0 whatever the value held before.
TEST(ConstantTest, ConstantDirectly) {
  const SETOFSYS FSYS = SETOFSYS{COLON, SEMICOLON} + BLOCKBEGSYS;
  STRUCTPTR FSP = nullptr;
  VALU FVALU;

  OPENTEXT("-7 .. x");
  INSYMBOL();
  CONSTANT(FSYS, FSP, FVALU);
  EXPECT_EQ(FSP, INTPTR);
  EXPECT_EQ(FVALU.IVAL, -7);
  EXPECT_EQ(SY, COLON);
  EXPECT_EQ(ERRINX, 0);

  OPENTEXT("; x");
  INSYMBOL();
  FSP = CHARPTR;
  FVALU.IVAL = 99;
  CONSTANT(FSYS, FSP, FVALU);
  EXPECT_EQ(FSP, nullptr);
  EXPECT_EQ(FVALU.IVAL, 0);
  EXPECT_EQ(SY, SEMICOLON);
  ASSERT_EQ(ERRINX, 1);
  EXPECT_EQ(ERRLIST[1].NMR, 50);
  EXPECT_EQ(ERRLIST[1].POS, 2);
}

}  // namespace
