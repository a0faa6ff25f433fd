// Variable declarations: addresses in the main program's data area, file
// numbers, the frame size they give, and pointer types to undeclared names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "declaration_support.h"
#include "declarations/types.h"
#include "declarations/variables.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

struct PLACE {
  const char* NAME;
  STRUCTPTR* TYPE;
  int VADDR;  // address, or file number for a text variable
  const char* NEXT;  // the name written before it in its declaration, "" for none
};

TEST(VariableTest, WorkedLayout) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("var a, b: integer;\n"
              "  c: char;\n"
              "  f, g: text;\n"));
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  const std::vector<PLACE> PLACES = {
      {"b", &INTPTR, 8, "a"}, {"a", &INTPTR, 10, ""}, {"c", &CHARPTR, 11, ""},
      {"g", &FILEPTR, 4, "f"}, {"f", &FILEPTR, 5, ""},
  };
  for (const PLACE& P : PLACES) {
    SCOPED_TRACE(P.NAME);
    const IDENTPTR V = NAMED(P.NAME);
    ASSERT_NE(V, nullptr);
    EXPECT_EQ(V->KLASS, VARS);
    EXPECT_EQ(V->VKIND, ACTUAL);
    EXPECT_EQ(V->VLEV, 1);
    EXPECT_EQ(V->IDTYPE, *P.TYPE);
    EXPECT_EQ(V->VADDR, P.VADDR);
    EXPECT_EQ(V->NEXT, *P.NEXT == '\0' ? nullptr : NAMED(P.NEXT));
  }
  // Files take no storage: LC ends at 11, the frame beyond the mark stack is 5.
  EXPECT_EQ(FRAMESIZE(R), 5);
  EXPECT_EQ(FILENUMBER, 6);
}

// A missing type is reported and the variable still takes one byte.
TEST(VariableTest, MissingTypeTakesOneByte) {
  const COMPILATION R = COMPILETEXT(PROGRAM("var x: ;\n  y: integer;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 9, 10}})) << R.LISTING;
  ASSERT_NE(NAMED("x"), nullptr);
  EXPECT_EQ(NAMED("x")->IDTYPE, nullptr);
  EXPECT_EQ(NAMED("x")->VADDR, 7);
  EXPECT_EQ(NAMED("y")->VADDR, 9);
  EXPECT_EQ(FRAMESIZE(R), 3);
}

// A pointer to a name no type has: 118 at the section's end and one
// "type-id " line without a leading blank; pointers to visible types, of
// an earlier section or the standard scope, resolve at once.
TEST(VariableTest, PointerToUndeclaredTypeIsListed) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("type node = record v: integer end;\n"
              "var x: ^thing;\n"
              "  y: ^node;\n"
              "  z: ^integer;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{6, 6, 118}})) << R.LISTING;
  EXPECT_NE(R.LISTING.find("    6: begin end.\n"
                           "\n"
                           "type-id thing   \n"
                           " ****      ^118\n"),
            std::string::npos)
      << R.LISTING;
  EXPECT_TRUE(HASEMPTYLINEBEFORE(R.CONSOLE, "type-id thing   \n")) << R.CONSOLE;
  EXPECT_EQ(FWPTR, nullptr);
  for (const char* NAME : {"x", "y", "z"}) {
    ASSERT_NE(TYPEOF(NAME), nullptr) << NAME;
    EXPECT_EQ(TYPEOF(NAME)->FORM, POINTER) << NAME;
  }
  EXPECT_EQ(TYPEOF("x")->STYPE, nullptr);
  EXPECT_EQ(TYPEOF("y")->STYPE, TYPEOF("node"));
  EXPECT_EQ(TYPEOF("z")->STYPE, INTPTR);
  EXPECT_EQ(NAMED("z")->VADDR, 12);
}

// The data area passing 32767: 182 once, where it first passes, and the
// counter stays at 32767.
TEST(VariableTest, DataAreaTooLargeIsReportedOnceAndCapped) {
  const COMPILATION R = COMPILETEXT(
      PROGRAM("var a: array[1..16000] of integer;\n"
              "  b: array[1..1000] of integer;\n"
              "  c: integer;\n"));
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{3, 32, 182}})) << R.LISTING;
  ASSERT_NE(NAMED("c"), nullptr);
  EXPECT_EQ(NAMED("a")->VADDR, 32006);
  EXPECT_EQ(NAMED("b")->VADDR, MAXADDR);
  EXPECT_EQ(NAMED("c")->VADDR, MAXADDR);
  EXPECT_EQ(FRAMESIZE(R), MAXADDR - 6);
}

}  // namespace
