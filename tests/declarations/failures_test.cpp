// Declaration errors that change what is compiled after them: where each is
// reported, and what the declarations then hold.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "declaration_support.h"
#include "declarations/variables.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

struct FAILURECASE {
  const char* WHAT;
  std::string DECLARATIONS;  // from line 2 on
  std::vector<ERR> ERRORS;
  std::function<void(const COMPILATION&)> CHECK;
};

// Fifteen records nested one in the next, one per line from line 3 on,
// then a variable declared after them.
std::string NESTEDRECORDS() {
  std::string TEXT = "type t =\n";
  for (char C = 'a'; C <= 'o'; ++C) TEXT += std::string("record f") + C + ":\n";
  TEXT += "integer\n";
  for (int K = 0; K < 15; ++K) TEXT += "end ";
  return TEXT + ";\nvar z: integer;\n";
}

TEST(DeclarationFailureTest, ErrorsAndWhatFollows) {
  const std::vector<FAILURECASE> CASES = {
      {"101: duplicate variable still allocated", "var x: integer;\n  x: char;\n",
       {{3, 4, 101}},
       [](const COMPILATION& R) {
         EXPECT_EQ(NAMED("x")->IDTYPE, INTPTR);  // the first is found
         EXPECT_EQ(NAMED("x")->VADDR, 8);
         EXPECT_EQ(FRAMESIZE(R), 3);
       }},
      {"16: missing equals sign in a type declaration", "type t integer;\nvar v: t;\n",
       {{2, 15, 16}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("t"), INTPTR);
         EXPECT_EQ(NAMED("v")->VADDR, 8);
       }},
      // 14 is recorded with the look-ahead after BEGIN, on line 3.
      {"14: missing semicolon after the last variable", "var x: integer\n", {{3, 6, 14}},
       [](const COMPILATION& R) {
         EXPECT_EQ(NAMED("x")->VADDR, 8);
         EXPECT_EQ(FRAMESIZE(R), 2);
       }},
      // The type named in the index reports 102 again; no index values: size 0.
      {"102: low bound above high bound",
       "type t = 10..1;\nvar v: array[t] of integer;\n  w: integer;\n",
       {{2, 16, 102}, {3, 16, 102}},
       [](const COMPILATION& R) {
         EXPECT_EQ(TYPEOF("t")->MIN, 10);
         EXPECT_EQ(TYPEOF("t")->MAX, 1);
         EXPECT_EQ(TYPEOF("v")->SIZE, 0);
         EXPECT_EQ(NAMED("v")->VADDR, 6);
         EXPECT_EQ(NAMED("w")->VADDR, 8);
         EXPECT_EQ(FRAMESIZE(R), 2);
       }},
      {"107: bounds of different types", "type t = 1..'z';\n", {{2, 17, 107}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("t")->STYPE, INTPTR);
         EXPECT_EQ(TYPEOF("t")->MAX, 122);
         EXPECT_EQ(TYPEOF("t")->SIZE, 2);
       }},
      // The string bound is dropped, so the upper bound's type differs too.
      {"148: string as a bound", "type t = 'ab'..'z';\nvar v: t;\n",
       {{2, 16, 148}, {2, 20, 107}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("t")->FORM, SUBRANGE);
         EXPECT_EQ(TYPEOF("t")->STYPE, nullptr);
         EXPECT_EQ(NAMED("v")->VADDR, 8);
       }},
      // The refused dimension keeps the size of the index type.
      {"149: integer as index type", "var a: array[integer] of char;\n  b: char;\n",
       {{2, 22, 149}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("a")->INDEXTYPE, nullptr);
         EXPECT_EQ(TYPEOF("a")->STYPE, CHARPTR);
         EXPECT_EQ(TYPEOF("a")->SIZE, 2);
         EXPECT_EQ(NAMED("b")->VADDR, 9);
       }},
      {"113: set as index type", "type s = set of 0..3;\nvar a: array[s] of char;\n",
       {{3, 16, 113}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("a")->INDEXTYPE, nullptr);
         EXPECT_EQ(TYPEOF("a")->SIZE, 8);
         EXPECT_EQ(NAMED("a")->VADDR, 14);
       }},
      {"115: pointer as set base type", "type pt = ^integer;\nvar s: set of pt;\n",
       {{3, 18, 115}},
       [](const COMPILATION&) {
         EXPECT_EQ(TYPEOF("s")->FORM, POWER);
         EXPECT_EQ(TYPEOF("s")->STYPE, nullptr);
         EXPECT_EQ(NAMED("s")->VADDR, 14);
       }},
      // integer's bounds are 0..0, so a set of it passes.
      {"169: set base types outside 0..63",
       "var a: set of 0..64;\n  b: set of char;\n  c: set of integer;\n  d: set of 0..63;\n",
       {{2, 21, 169}, {3, 18, 169}},
       [](const COMPILATION& R) {
         EXPECT_EQ(TYPEOF("b")->STYPE, CHARPTR);
         EXPECT_EQ(TYPEOF("c")->STYPE, INTPTR);
         EXPECT_EQ(NAMED("d")->VADDR, 38);
         EXPECT_EQ(FRAMESIZE(R), 32);
       }},
      // The fifteenth record finds no free scope; its field joins the
      // fourteenth record's, and the scopes are closed right afterwards.
      {"172: records nested too deep", NESTEDRECORDS(), {{17, 10, 172}},
       [](const COMPILATION&) {
         EXPECT_EQ(TOP, 1);
         ASSERT_NE(NAMED("z"), nullptr);
         EXPECT_EQ(NAMED("z")->VADDR, 8);
         STRUCTPTR REC = TYPEOF("t");
         for (char C = 'a'; C < 'n' && REC != nullptr; ++C) {
           const IDENTPTR F = FIELDOF(REC, std::string("f") + C);
           ASSERT_NE(F, nullptr) << C;
           REC = F->IDTYPE;
         }
         ASSERT_NE(REC, nullptr);  // the fourteenth record
         EXPECT_NE(FIELDOF(REC, "fn"), nullptr);
         EXPECT_NE(FIELDOF(REC, "fo"), nullptr);
         EXPECT_EQ(TYPEOF("t")->SIZE, 2);
       }},
      // Allocated last to first: d is the fifth file and gets number 8.
      {"180: fifth text variable", "var a, b: text;\n  c: text;\n  d, e: text;\n",
       {{4, 14, 180}},
       [](const COMPILATION& R) {
         EXPECT_EQ(NAMED("b")->VADDR, 4);
         EXPECT_EQ(NAMED("a")->VADDR, 5);
         EXPECT_EQ(NAMED("c")->VADDR, 6);
         EXPECT_EQ(NAMED("e")->VADDR, 7);
         EXPECT_EQ(NAMED("d")->VADDR, 8);
         EXPECT_EQ(FILENUMBER, 9);
         EXPECT_EQ(FRAMESIZE(R), 0);
       }},
      {"19: empty record, semicolon before end, empty variant",
       "type r = record end;\n"
       "  s = record a: integer; end;\n"
       "  v = record case b: boolean of true: (); false: (x: char) end;\n"
       "var x: r; y: s;\n",
       {{2, 20, 19}, {3, 29, 19}, {4, 41, 19}},
       [](const COMPILATION& R) {
         EXPECT_EQ(TYPEOF("r")->SIZE, 0);
         EXPECT_EQ(TYPEOF("s")->SIZE, 2);
         EXPECT_EQ(TYPEOF("v")->SIZE, 2);
         EXPECT_EQ(FIELDOF(TYPEOF("v"), "x")->VADDR, 1);
         EXPECT_EQ(NAMED("x")->VADDR, 6);
         EXPECT_EQ(NAMED("y")->VADDR, 8);
         EXPECT_EQ(FRAMESIZE(R), 2);
       }},
      // The tag keeps no type but its size is counted; the record type is
      // still the tag type, so the integer label does not match it.
      {"110: record as tag type",
       "type r = record a: integer end;\n  v = record case t: r of 1: (x: char) end;\n",
       {{3, 26, 110}, {3, 29, 111}},
       [](const COMPILATION&) {
         const IDENTPTR T = FIELDOF(TYPEOF("v"), "t");
         ASSERT_NE(T, nullptr);
         EXPECT_EQ(T->IDTYPE, nullptr);
         EXPECT_EQ(T->VADDR, 0);
         EXPECT_EQ(FIELDOF(TYPEOF("v"), "x")->VADDR, 2);
         EXPECT_EQ(TYPEOF("v")->SIZE, 3);
       }},
      {"111: label of another type",
       "type r = record case b: boolean of 1: (x: char); true: (y: integer) end;\n",
       {{2, 38, 111}},
       [](const COMPILATION&) {
         EXPECT_EQ(FIELDOF(TYPEOF("r"), "x")->VADDR, 1);
         EXPECT_EQ(FIELDOF(TYPEOF("r"), "y")->VADDR, 1);
         EXPECT_EQ(TYPEOF("r")->SIZE, 3);
       }},
      {"177: character array as tag type",
       "type s = packed array[1..4] of char;\n"
       "  r = record case t: s of 'abcd': (x: char) end;\n",
       {{3, 26, 177}},
       [](const COMPILATION&) {
         EXPECT_EQ(FIELDOF(TYPEOF("r"), "t")->IDTYPE, TYPEOF("s"));
         EXPECT_EQ(FIELDOF(TYPEOF("r"), "x")->VADDR, 4);
         EXPECT_EQ(TYPEOF("r")->SIZE, 5);
       }},
      // A declaration starting with ARRAY: no name, no colon, the type is
      // parsed and nothing allocated.
      {"2 and 5: variable declaration without names",
       "var array[1..2] of char; x: integer;\n", {{2, 10, 2}, {2, 10, 5}},
       [](const COMPILATION& R) {
         EXPECT_EQ(NAMED("x")->VADDR, 8);
         EXPECT_EQ(FRAMESIZE(R), 2);
       }},
  };
  for (const FAILURECASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(PROGRAM(C.DECLARATIONS));
    EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(C.ERRORS)) << R.LISTING;
    C.CHECK(R);
  }
}

}  // namespace
