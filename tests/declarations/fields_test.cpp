// Record field lists: offsets of fixed parts, tags and variants, the size of
// the record, the field chains, and where enumeration constants go.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration_support.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

struct OFFSET {
  const char* NAME;
  int VADDR;
};

struct LAYOUTCASE {
  const char* WHAT;
  std::string RECORD;  // the type denoter of r
  std::vector<OFFSET> FIELDS;
  int SIZE;
};

TEST(FieldListTest, Layouts) {
  const std::vector<LAYOUTCASE> CASES = {
      {"fixed field, tag, two variants",
       "record a: integer; case b: boolean of true: (c: char); false: (d, e: integer) end",
       {{"a", 0}, {"b", 2}, {"c", 3}, {"e", 3}, {"d", 5}},
       7},
      // The last name of a group is laid out first.
      {"one group", "record x, y: integer end", {{"y", 0}, {"x", 2}}, 4},
      {"two groups", "record a, b: char; c: integer end", {{"b", 0}, {"a", 1}, {"c", 2}}, 4},
      // A type name as selector: no tag field, no storage for it.
      {"selector without tag field",
       "record a: char; case boolean of true: (x: integer); false: (y: char) end",
       {{"a", 0}, {"x", 1}, {"y", 1}},
       3},
      // The size is the longest variant, also when it is not the last.
      {"longest variant first",
       "record case b: boolean of true: (x: integer; y: integer); false: (z: char) end",
       {{"b", 0}, {"x", 1}, {"y", 3}, {"z", 1}},
       5},
      // The inner variant part has its own tag type: the outer label false
      // after it is still checked against boolean, with no error.
      {"nested variant parts",
       "record case k: boolean of\n"
       "  true: (case c: char of 'a': (x: integer); 'b': (w: char));\n"
       "  false: (y: char) end",
       {{"k", 0}, {"c", 1}, {"x", 2}, {"w", 2}, {"y", 1}},
       4},
  };
  for (const LAYOUTCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(PROGRAM("type r = " + C.RECORD + ";\nvar v: r; after: char;\n"));
    EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
    const STRUCTPTR T = TYPEOF("r");
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->FORM, RECORDS);
    EXPECT_EQ(T->SIZE, C.SIZE);
    for (const OFFSET& F : C.FIELDS) {
      SCOPED_TRACE(F.NAME);
      const IDENTPTR P = FIELDOF(T, F.NAME);
      ASSERT_NE(P, nullptr);
      EXPECT_EQ(P->KLASS, FIELD);
      EXPECT_EQ(P->VADDR, F.VADDR);
    }
    // A variable of the record takes exactly its size.
    EXPECT_EQ(NAMED("after")->VADDR, 6 + C.SIZE + 1);
  }
}

// The fixed part of each field list is chained in declaration order; the
// tag field stands alone.
TEST(FieldListTest, FieldChainsAndTypes) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type r = record a, b: char; c: integer;\n"
              "  case t: boolean of true: (d, e: integer; f: char); false: () end;\n"));
  // Only the empty variant: look-ahead after the ")" of "()", column 63.
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{3, 63, 19}})) << R.LISTING;
  const STRUCTPTR T = TYPEOF("r");
  ASSERT_NE(T, nullptr);
  const IDENTPTR A = FIELDOF(T, "a"), B = FIELDOF(T, "b"), C = FIELDOF(T, "c"),
                 TAG = FIELDOF(T, "t"), D = FIELDOF(T, "d"), E = FIELDOF(T, "e"),
                 F = FIELDOF(T, "f");
  for (IDENTPTR P : {A, B, C, TAG, D, E, F}) ASSERT_NE(P, nullptr);
  EXPECT_EQ(A->NEXT, B);
  EXPECT_EQ(B->NEXT, C);
  EXPECT_EQ(C->NEXT, nullptr);
  EXPECT_EQ(TAG->NEXT, nullptr);
  EXPECT_EQ(D->NEXT, E);
  EXPECT_EQ(E->NEXT, F);
  EXPECT_EQ(F->NEXT, nullptr);
  EXPECT_EQ(A->IDTYPE, CHARPTR);
  EXPECT_EQ(C->IDTYPE, INTPTR);
  EXPECT_EQ(TAG->IDTYPE, BOOLPTR);
  // b 0, a 1, c 2, t 4, then e 5, d 7, f 9: size 10.
  EXPECT_EQ(TAG->VADDR, 4);
  EXPECT_EQ(F->VADDR, 9);
  EXPECT_EQ(T->SIZE, 10);
}

// Enumeration constants in a field's type belong to the block, also from a
// record nested in a variant.
TEST(FieldListTest, EnumerationInAFieldDeclaresConstantsInTheBlock) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type r = record k: (lo, hi); n: integer;\n"
              "  case b: boolean of true: (q: record w: (up, down) end) end;\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const STRUCTPTR T = TYPEOF("r");
  ASSERT_NE(T, nullptr);
  ASSERT_NE(FIELDOF(T, "k"), nullptr);
  const STRUCTPTR K = FIELDOF(T, "k")->IDTYPE;
  ASSERT_NE(K, nullptr);
  EXPECT_EQ(K->FORM, SCALAR);
  for (const char* NAME : {"lo", "hi"}) {
    SCOPED_TRACE(NAME);
    EXPECT_EQ(FIELDOF(T, NAME), nullptr);
    ASSERT_NE(NAMED(NAME), nullptr);
    EXPECT_EQ(NAMED(NAME)->KLASS, KONST);
    EXPECT_EQ(NAMED(NAME)->IDTYPE, K);
  }
  EXPECT_EQ(NAMED("hi")->VALUES.IVAL, 1);
  ASSERT_NE(NAMED("down"), nullptr);
  EXPECT_EQ(NAMED("down")->KLASS, KONST);
  const STRUCTPTR Q = FIELDOF(T, "q")->IDTYPE;
  EXPECT_EQ(FIELDOF(Q, "up"), nullptr);
  // k 0 (1 byte), n 1, b 3, q 4 (1 byte): size 5.
  EXPECT_EQ(FIELDOF(T, "n")->VADDR, 1);
  EXPECT_EQ(FIELDOF(T, "q")->VADDR, 4);
  EXPECT_EQ(T->SIZE, 5);
}

// All fields of a record share one scope: a name in two variants is 101,
// and both are laid out.
TEST(FieldListTest, FieldNameRepeatedInTwoVariants) {
  const COMPILATION R = COMPILETEXT(PROGRAM(
      "type r = record case b: boolean of true: (x: char); false: (x: integer) end;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 62, 101}})) << R.LISTING;
  const STRUCTPTR T = TYPEOF("r");
  ASSERT_NE(FIELDOF(T, "x"), nullptr);
  EXPECT_EQ(FIELDOF(T, "x")->IDTYPE, CHARPTR);  // the first one is found
  EXPECT_EQ(FIELDOF(T, "x")->VADDR, 1);
  EXPECT_EQ(T->SIZE, 3);
}

}  // namespace
