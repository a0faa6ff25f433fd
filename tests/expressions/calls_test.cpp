// Calls of declared routines: the stack mark, the arguments by slot width,
// CUP against CUPS, the 1-byte result adjustment, and the parameter checks.
// Expected bytes are worked out by hand from the instruction encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/routines_support.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using rtest::JOIN;

// Main program variables: i at 8, c at 9, v at 11, s (a set) at 19, so the
// main frame is 13 bytes. Routines are numbered as commented.
const std::string DECLARATIONS =
    "program p;\n"
    "type st = set of 0..7;\n"
    "var i: integer; c: char; v: integer; s: st;\n"
    "procedure pp; begin end;\n"                                // 1
    "procedure q(a: integer; b: char); begin end;\n"            // 2
    "procedure r(var x: integer); begin end;\n"                 // 3
    "function g(a: integer): integer; begin g := a end;\n"      // 4
    "function h(a: integer): integer; begin h := a end;\n"      // 5
    "function f(a: integer): integer; begin f := a end;\n"      // 6
    "function cf: char; begin cf := 'a' end;\n"                 // 7
    "procedure ps(t: st; b: boolean); begin end;\n"             // 8
    "function bf(a: integer): boolean; begin bf := a > 0 end;\n"  // 9
    "procedure one(a: integer); begin end;\n"                   // 10
    "begin\n";

// STATEMENT is one line, a ";" and "end." follow; CODE is the statement's
// code in the main program; an error's LINE 0 is the statement's line.
using CALLCASE = STATEMENTCASE;

class Calls : public ::testing::TestWithParam<CALLCASE> {};

TEST_P(Calls, CodeAndErrors) {
  const CALLCASE& C = GetParam();
  const int LINE = rtest::NEXTLINE(DECLARATIONS);
  std::vector<ERR> ERRORS = C.ERRORS;
  for (ERR& E : ERRORS) E.LINE += LINE;
  EXPECTMAINCODE(DECLARATIONS + C.STATEMENT + ";\nend.\n", JOIN({"B5 00 0D", C.CODE, "A1"}), ERRORS);
}

INSTANTIATE_TEST_SUITE_P(
    Declared, Calls,
    ::testing::Values(
        CALLCASE{"NoParameters", "pp", "30 BE 01", {}},
        // integer slot 2, char slot 2: LOCPAR 4, visible once a call inside
        // the arguments makes the call the long form
        CALLCASE{"ValueParameters", "q(i, c)", "30 60 08 50 09 BE 02", {}},
        CALLCASE{"ArgumentCountPushed", "q(g(i), c)", "30 40 02 60 08 BE 04 50 09 04 BF 02", {}},
        CALLCASE{"VarParameter", "r(v)", "30 10 0B BE 03", {}},
        CALLCASE{"CallInsideArguments", "i := g(h(1))", "40 02 40 02 01 BE 05 02 BF 04 80 08", {}},
        CALLCASE{"StandardFunctionInsideArguments", "i := f(ord(c))", "40 02 50 09 BE 06 80 08", {}},
        // the flag starts afresh for each call
        CALLCASE{"TwoCallsInOneExpression", "i := g(i) + h(i)",
                 "40 02 60 08 BE 04 40 02 60 08 BE 05 A2 80 08", {}},
        CALLCASE{"CharResult", "c := cf", "40 01 BE 07 C0 70 09", {}},
        // set slot 8, boolean slot 2: 10 argument bytes
        CALLCASE{"SetAndBooleanSlots", "ps(s, bf(i))", "30 10 13 9C 40 01 60 08 BE 09 C0 0A BF 08", {}},
        CALLCASE{"Halt", "halt", "BD 0B", {}},
        // the extra actual is compiled but not passed
        CALLCASE{"TooManyArguments", "one(1, i)", "30 01 BE 0A", {{0, 11, 126}}},
        CALLCASE{"NoArguments", "one", "30 BE 0A", {{0, 5, 126}}},
        CALLCASE{"ConstantForVar", "r(5)", "30 BE 03", {{0, 5, 154}}},
        CALLCASE{"WrongTypeForVar", "r(c)", "30 10 09 BE 03", {{0, 5, 142}}},
        CALLCASE{"WrongTypeForValue", "one(c)", "30 50 09 BE 0A", {{0, 7, 142}}},
        CALLCASE{"ConstantOfWrongTypeForVar", "r('x')", "30 BE 03", {{0, 7, 154}, {0, 7, 142}}}),
    [](const ::testing::TestParamInfo<CALLCASE>& I) { return std::string(I.param.NAME); });

// A var argument must have the parameter's size, or the routine would read
// and write past it: a char (1 byte) for a subrange with character bounds
// (2 bytes), and the other way round, are refused; the calls are compiled.
TEST(Calls, VarArgumentsOfAnotherSizeAreRefused) {
  EXPECTMAINCODE("program p;\ntype lower = 'a'..'z';\nvar x: lower; c: char;\n"
                 "procedure w(var l: lower); begin end;\nprocedure k(var d: char); begin end;\nbegin\n"
                 "w(c);\nk(x);\nw(x)\nend.\n",
                 "B5 00 03 30 10 09 BE 01 30 10 08 BE 02 30 10 08 BE 01 A1", {{7, 5, 142}, {8, 5, 142}});
}

// Mark level differences: c (level 4) calls a (declared at 1), b (at 2) and
// itself (at 3), and stores into the main program three levels out.
TEST(CallLevels, ThreeDeepNesting) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "var i: integer;\n"
      "procedure a;\n"
      "procedure b;\n"
      "procedure c;\n"
      "begin a; b; c; i := 1 end;\n"
      "begin c end;\n"
      "begin b end;\n"
      "begin a end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 3), "B5 00 00 33 BE 01 32 BE 02 31 BE 03 01 83 08 A1");
  EXPECTSAMECODE(CODEOF(R, 2), "B5 00 00 30 BE 03 A1");
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 02 30 BE 01 A1");
}

TEST(CallLevels, RecursionAndExit) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure d; begin d; exit end;\n"
      "begin d end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 00 31 BE 01 A1 A1");
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 00 30 BE 01 A1");
}

// A function whose result type was refused or is unknown still gets a mark
// with a 2-byte result and no FRB; the assignments store nothing.
TEST(FunctionMark, RejectedResultTypeCountsTwoBytes) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "type s = set of 0..7;\n"
      "var i: integer;\n"
      "function f: s; begin end;\n"
      "function g; begin end;\n"
      "function h: nosuch; begin end;\n"
      "begin i := f; i := g; i := h end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{4, 14, 120}, {5, 12, 123}, {6, 19, 104}})) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 02 40 02 BE 01 40 02 BE 02 40 02 BE 03 A1");
}

// A record value parameter given an expression (succ of a record, refused):
// a temporary of 4 bytes above x (10) ends at 14, its address is passed, and
// the main frame grows to 8.
TEST(StructuredArgument, ExpressionGetsTemporary) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "type r = record a, b: integer end;\n"
      "var x: r;\n"
      "procedure q(v: r); begin end;\n"
      "begin q(succ(x)) end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{5, 16, 125}})) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 08 30 10 0A 10 0E BE 01 A1");
}

}  // namespace
