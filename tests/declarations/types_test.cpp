// Type denoters and their storage layout, forward pointer types, and the
// type tests COMPTYPES and ISSTRING.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "declaration_support.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "declarations/variables.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

// A type by name: a standard one, nil for "", else one declared in the
// main program (a constant's type for a constant).
STRUCTPTR TYPENAMED(const std::string& NAME) {
  if (NAME.empty()) return nullptr;
  if (NAME == "integer") return INTPTR;
  if (NAME == "char") return CHARPTR;
  if (NAME == "boolean") return BOOLPTR;
  if (NAME == "nil") return NILPTR;
  const STRUCTPTR T = TYPEOF(NAME);
  EXPECT_NE(T, nullptr) << NAME << " not declared";
  return T;
}

// ---------------------------------------------------------------------------
// Sizes.

struct SIZECASE {
  const char* NAME;
  int SIZE;
};

TEST(TypeLayoutTest, ArraySizes) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type a1 = array[1..10] of integer;\n"
              "  a2 = array[1..10, 1..3] of char;\n"
              "  a3 = array[char] of boolean;\n"
              "  colour = (red, green, blue);\n"
              "  a4 = array[colour] of integer;\n"
              "  a5 = array[boolean] of char;\n"
              "  a6 = packed array[1..4] of char;\n"
              "  a7 = array[-2..2] of integer;\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const std::vector<SIZECASE> CASES = {
      {"a1", 20}, {"a2", 30}, {"a3", 128}, {"a4", 6}, {"a5", 2}, {"a6", 4}, {"a7", 10},
  };
  for (const SIZECASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    const STRUCTPTR T = TYPENAMED(C.NAME);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->FORM, ARRAYS);
    EXPECT_EQ(T->SIZE, C.SIZE);
  }
  // Two index types: an array of arrays, each dimension with its own bounds.
  const STRUCTPTR A2 = TYPENAMED("a2");
  ASSERT_NE(A2->INDEXTYPE, nullptr);
  EXPECT_EQ(A2->INDEXTYPE->MIN, 1);
  EXPECT_EQ(A2->INDEXTYPE->MAX, 10);
  const STRUCTPTR ROW = A2->STYPE;
  ASSERT_NE(ROW, nullptr);
  EXPECT_EQ(ROW->FORM, ARRAYS);
  EXPECT_EQ(ROW->SIZE, 3);
  EXPECT_EQ(ROW->STYPE, CHARPTR);
  ASSERT_NE(ROW->INDEXTYPE, nullptr);
  EXPECT_EQ(ROW->INDEXTYPE->MIN, 1);
  EXPECT_EQ(ROW->INDEXTYPE->MAX, 3);
  EXPECT_EQ(TYPENAMED("a4")->INDEXTYPE, TYPENAMED("colour"));
}

// A line of enumeration constants PREFIX0 .. PREFIX(N-1), 16 to a line.
std::string ENUMERATION(const std::string& NAME, const std::string& PREFIX, int N) {
  std::string TEXT = "  " + NAME + " = (";
  for (int K = 0; K < N; ++K) {
    TEXT += PREFIX + std::to_string(K);
    TEXT += K + 1 < N ? (K % 16 == 15 ? ",\n" : ", ") : ");\n";
  }
  return TEXT;
}

TEST(TypeLayoutTest, EnumerationSizeAndConstants) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type\n" + ENUMERATION("e256", "a", 256) + ENUMERATION("e257", "b", 257)));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const STRUCTPTR E256 = TYPENAMED("e256"), E257 = TYPENAMED("e257");
  ASSERT_NE(E256, nullptr);
  ASSERT_NE(E257, nullptr);
  EXPECT_EQ(E256->FORM, SCALAR);
  EXPECT_EQ(E256->SIZE, 1);
  EXPECT_EQ(E257->SIZE, 2);
  // Values 0, 1, 2 ... in order; the type holds the last, NEXT runs backwards.
  for (int K : {0, 1, 2, 255, 256}) {
    SCOPED_TRACE(K);
    const IDENTPTR C = NAMED("b" + std::to_string(K));
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->KLASS, KONST);
    EXPECT_EQ(C->IDTYPE, E257);
    EXPECT_EQ(C->VALUES.IVAL, K);
    EXPECT_EQ(C->NEXT, K == 0 ? nullptr : NAMED("b" + std::to_string(K - 1)));
  }
  EXPECT_EQ(E257->FSTFLD, NAMED("b256"));
  EXPECT_EQ(E256->FSTFLD, NAMED("a255"));
  EXPECT_EQ(NAMED("a255")->VALUES.IVAL, 255);
}

struct SUBRANGECASE {
  const char* NAME;
  int SIZE;
  STRUCTPTR* BASE;
  int MIN, MAX;
};

TEST(TypeLayoutTest, SubrangeSizeFollowsHowTheLowerBoundIsWritten) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("const c = 'a'; n = 1; f = false;\n"
              "type s1 = 'a'..'z';\n"
              "  s2 = c..'z';\n"
              "  s3 = -1..5;\n"
              "  s4 = n..5;\n"
              "  s5 = f..true;\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const std::vector<SUBRANGECASE> CASES = {
      {"s1", 2, &CHARPTR, 97, 122},  // a literal bound: always 2
      {"s2", 1, &CHARPTR, 97, 122},  // a constant identifier: the size of its type
      {"s3", 2, &INTPTR, -1, 5},
      {"s4", 2, &INTPTR, 1, 5},
      {"s5", 1, &BOOLPTR, 0, 1},
  };
  for (const SUBRANGECASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    const STRUCTPTR T = TYPENAMED(C.NAME);
    ASSERT_NE(T, nullptr);
    EXPECT_EQ(T->FORM, SUBRANGE);
    EXPECT_EQ(T->SIZE, C.SIZE);
    EXPECT_EQ(T->STYPE, *C.BASE);
    EXPECT_EQ(T->MIN, C.MIN);
    EXPECT_EQ(T->MAX, C.MAX);
  }
}

// The lower bound is a constant whose type was lost to an error.
TEST(TypeLayoutTest, SubrangeFromUntypedConstantHasSizeTwo) {
  const COMPILATION R = COMPILETEXT(PROGRAM("const c = d;\ntype t = c..5;\nvar v: t; w: integer;\n"));
  const STRUCTPTR T = TYPENAMED("t");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->FORM, SUBRANGE);
  EXPECT_EQ(T->SIZE, 2);
  ASSERT_NE(NAMED("w"), nullptr);
  EXPECT_EQ(NAMED("v")->VADDR, 8);
  EXPECT_EQ(NAMED("w")->VADDR, 10);
}

// ---------------------------------------------------------------------------
// Sizes past 32767: reported once per type where first passed, then capped.

TEST(TypeLayoutTest, ArrayTooLargeIsReportedOnceAndCapped) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type big = array[1..20000] of integer;\n"
              "  wide = array[1..2, 1..20000] of integer;\n"
              "  huge = array[-16384..16384] of integer;\n"));
  // huge has 32769 elements: 65538 bytes, which a 16-bit product makes 2.
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 39, 182}, {3, 43, 182}, {4, 42, 182}}))
      << R.LISTING;
  EXPECT_EQ(MESSAGECOUNT(R.LISTING, 182), 3);
  EXPECT_NE(R.LISTING.find("182 = Size exceeds 32767 bytes"), std::string::npos);
  for (const char* NAME : {"big", "wide", "huge"}) {
    SCOPED_TRACE(NAME);
    ASSERT_NE(TYPENAMED(NAME), nullptr);
    EXPECT_EQ(TYPENAMED(NAME)->SIZE, MAXADDR);
  }
  ASSERT_NE(TYPENAMED("wide")->STYPE, nullptr);
  EXPECT_EQ(TYPENAMED("wide")->STYPE->SIZE, MAXADDR);
}

TEST(TypeLayoutTest, RecordTooLargeIsReportedOnceAndCapped) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type r = record\n"
              "  a: array[1..10000] of integer;\n"
              "  b: array[1..10000] of integer;\n"
              "  c: integer\n"
              "end;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{4, 33, 182}})) << R.LISTING;
  const STRUCTPTR T = TYPENAMED("r");
  ASSERT_NE(T, nullptr);
  EXPECT_EQ(T->SIZE, MAXADDR);
  ASSERT_NE(FIELDOF(T, "c"), nullptr);
  EXPECT_EQ(FIELDOF(T, "a")->VADDR, 0);
  EXPECT_EQ(FIELDOF(T, "b")->VADDR, 20000);
  EXPECT_EQ(FIELDOF(T, "c")->VADDR, MAXADDR);
}

// 100000 nested array types: one 185, and the declarations after it are
// compiled as usual.
TEST(TypeLayoutTest, DeepNestingIsReportedNotFatal) {
  std::string TEXT = "type t =\n";
  const std::string LEVEL = "array[1..1] of ";
  for (int LINE = 0; LINE < 100000 / 8; ++LINE) {
    for (int K = 0; K < 8; ++K) TEXT += LEVEL;  // 120 characters, the longest line kept
    TEXT += "\n";
  }
  TEXT += "integer;\nvar z: integer;\n";
  const COMPILATION R = COMPILETEXT(PROGRAM(TEXT));
  EXPECT_EQ(MESSAGECOUNT(R.LISTING, 185), 1);
  EXPECT_NE(R.LISTING.find("185 = Nesting too deep"), std::string::npos);
  EXPECT_EQ(ERRTOT, 1);
  ASSERT_NE(NAMED("z"), nullptr);
  EXPECT_EQ(NAMED("z")->VADDR, 8);
  EXPECT_EQ(FRAMESIZE(R), 2);
}

// ---------------------------------------------------------------------------
// Forward pointer types.

TEST(ForwardPointerTest, ResolvedWithinTheSection) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type p = ^node;\n"
              "  node = record v: integer; next: p end;\n"
              "  a = ^later; b = ^later;\n"
              "  later = integer;\n"
              "  s = ^s;\n"
              "  integer = ^integer;\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECT_EQ(FWPTR, nullptr);
  const STRUCTPTR P = TYPENAMED("p"), NODE = TYPENAMED("node");
  ASSERT_NE(P, nullptr);
  ASSERT_NE(NODE, nullptr);
  EXPECT_EQ(P->FORM, POINTER);
  EXPECT_EQ(P->SIZE, 2);
  EXPECT_EQ(P->STYPE, NODE);
  ASSERT_NE(FIELDOF(NODE, "next"), nullptr);
  EXPECT_EQ(FIELDOF(NODE, "next")->IDTYPE, P);
  EXPECT_EQ(NODE->SIZE, 4);
  // Both waiting pointers get the one declaration.
  EXPECT_EQ(TYPENAMED("a")->STYPE, INTPTR);
  EXPECT_EQ(TYPENAMED("b")->STYPE, INTPTR);
  // A pointer to itself.
  EXPECT_EQ(TYPENAMED("s")->STYPE, TYPENAMED("s"));
  // Inside its own definition the name is the outer (standard) integer.
  ASSERT_NE(TYPEOF("integer"), nullptr);
  EXPECT_EQ(TYPEOF("integer")->FORM, POINTER);
  EXPECT_EQ(TYPEOF("integer")->STYPE, INTPTR);
}

// Unresolved names after the section: 117 where the section ended, then an
// empty line and one " type-id " line per name, most recent first, written
// before the marker line of the source line they stand under.
TEST(ForwardPointerTest, UnresolvedAtSectionEndAreListed) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type a = ^node;\n"
              "  b = ^other;\n"
              "var x: integer;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{4, 4, 117}})) << R.LISTING;
  EXPECT_NE(R.LISTING.find("    4: var x: integer;\n"
                           "\n"
                           " type-id other   \n"
                           " type-id node    \n"
                           " ****    ^117\n"),
            std::string::npos)
      << R.LISTING;
  EXPECT_TRUE(HASEMPTYLINEBEFORE(R.CONSOLE, " type-id other   \n type-id node    \n")) << R.CONSOLE;
  EXPECT_EQ(FWPTR, nullptr);
  ASSERT_NE(TYPENAMED("a"), nullptr);
  EXPECT_EQ(TYPENAMED("a")->STYPE, nullptr);
  EXPECT_EQ(TYPENAMED("b")->STYPE, nullptr);
  EXPECT_EQ(NAMED("x")->VADDR, 8);
}

// The type-id lines count on the listing page, the empty line before them
// does not: with 55 lines on the page the first name is the 56th, the second
// opens page 2.
TEST(ForwardPointerTest, TypeIdLinesAreCountedOnThePage) {
  OPENTEXT("x = ^a; y = ^b; begin\n");
  INSYMBOL();
  LISTLINES = 55;
  const std::string BEFORE = OPENEDLISTING();
  TYPEDECLARATION(BLOCKBEGSYS + STATBEGSYS);
  EXPECT_EQ(SY, BEGINSY);
  ASSERT_EQ(ERRINX, 1);
  EXPECT_EQ(ERRLIST[1].NMR, 117);
  EXPECT_EQ(ERRLIST[1].POS, 22);
  const std::string HEADER = "Korvalen V1.4 Source listing     " + std::string("test.pas") +
                             std::string(12, ' ') + "               Page " + "   2";
  EXPECT_EQ(OPENEDLISTING(), BEFORE + "\n" + " type-id b       \n" + "\f\n\n" + HEADER + "\n\n\n" +
                                 " type-id a       \n");
  EXPECT_EQ(LISTLINES, 3);
  EXPECT_EQ(FWPTR, nullptr);
}

// ---------------------------------------------------------------------------
// COMPTYPES and ISSTRING.

struct COMPCASE {
  const char* A;
  const char* B;
  bool COMPATIBLE;
};

TEST(TypeTestsTest, Comptypes) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("const sa = 'abcd'; sb = 'wxyz'; sc = 'abcde';\n"
              "type e1 = (a, b); e2 = (c, d);\n"
              "  sub = 1..5; csub = 'a'..'z';\n"
              "  s4a = packed array[1..4] of char; s4b = array[11..14] of char;\n"
              "  s5 = array[1..5] of char; i2 = array[1..2] of integer;\n"
              "  r1 = record x: integer end; r2 = record x: integer end;\n"
              "  pi = ^integer; ps = ^sub; pc = ^char;\n"
              "  st1 = set of sub; st2 = set of 0..9; st3 = set of e1;\n"
              "  ps1 = ^ps1; ps2 = ^ps2; m = ^n; n = ^m;\n"
              "  pa = ^pa; pb = ^pcc; pcc = ^char;\n"));
  ASSERT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const std::vector<COMPCASE> CASES = {
      {"e1", "e1", true},
      {"r1", "r1", true},
      {"", "r1", true},
      {"integer", "", true},
      {"e1", "e2", false},
      {"integer", "char", false},
      {"sub", "integer", true},
      {"integer", "sub", true},
      {"sub", "char", false},
      {"csub", "char", true},
      {"sub", "csub", false},
      // Character arrays: equal sizes, index types ignored.
      {"sa", "sb", true},
      {"sa", "sc", false},
      {"s4a", "s4b", true},
      {"sa", "s4a", true},
      {"s4a", "s5", false},
      {"s4a", "i2", false},  // same size, other element type
      {"r1", "r2", false},
      {"pi", "ps", true},
      {"pi", "pc", false},
      {"nil", "pc", true},
      {"pc", "nil", true},
      {"st1", "st2", true},
      {"st1", "st3", false},
      // Pointer cycles end: a pair met again counts as compatible, and a
      // cycle against a chain that ends gives the chain's answer.
      {"ps1", "ps2", true},
      {"m", "n", true},
      {"ps1", "m", true},
      {"pa", "pb", false},
      {"ps1", "pc", false},
  };
  for (const COMPCASE& C : CASES) {
    SCOPED_TRACE(std::string(C.A) + " / " + C.B);
    EXPECT_EQ(COMPTYPES(TYPENAMED(C.A), TYPENAMED(C.B)), C.COMPATIBLE);
  }
}

struct STRINGCASE {
  const char* NAME;
  bool ISSTR;
};

TEST(TypeTestsTest, Isstring) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("const c = 'a'; lit = 'abc';\n"
              "type t1 = array[1..3] of char;\n"
              "  t2 = packed array[1..4] of char;\n"
              "  t3 = array[1..3] of 'a'..'z';\n"
              "  t4 = array[1..3] of c..'z';\n"
              "  t5 = array[1..3] of integer;\n"
              "  t6 = record x: char end;\n"
              "  t7 = array[1..3] of zzz;\n"));
  // Only the undeclared element type, looked up with the look-ahead on ";".
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{9, 26, 104}})) << R.LISTING;
  const std::vector<STRINGCASE> CASES = {
      {"t1", true},
      {"t2", true},
      {"t3", false},  // elements of 2 bytes
      {"t4", true},   // a character subrange of 1 byte
      {"t5", false},
      {"t6", false},
      {"t7", true},   // erroneous element type
      {"lit", true},
      {"char", false},
      {"", false},
  };
  for (const STRINGCASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    EXPECT_EQ(ISSTRING(TYPENAMED(C.NAME)), C.ISSTR);
  }
}

}  // namespace
