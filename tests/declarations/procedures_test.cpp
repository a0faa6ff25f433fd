// Procedure and function headings: parameter layout, routine numbers,
// forward and external routines, nesting limits and the recovery of broken
// headings. Frame sizes and addresses are read back from the code that the
// bodies and callers get; every expected byte is worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "objfile/disasm.h"
#include "objfile/objreader.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

std::vector<int> NUMBERSINFILE(const COMPILATION& R) {
  std::vector<int> OUT;
  for (const OBJROUTINE& E : READOBJECT(R.OBJECT).ROUTINES) OUT.push_back(E.NUMBER);
  return OUT;
}

std::string NAMEOF(const COMPILATION& R, int NUMBER) {
  const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
  const OBJROUTINE* E = FINDROUTINE(IMAGE, NUMBER);
  return E == nullptr ? "<none>" : E->NAME;
}

// A: integer slot ends at 8, B (var char) at 10, C (array of 10) slot at 12
// and its copy at 22; the local X follows at 24, so the frame is 18 bytes.
// CH (char) takes a 2-byte slot at 8, N follows at 10.
TEST(ParameterLayout, SlotsCopiesAndLocals) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "type arr = array[1..10] of char;\n"
      "procedure q(a: integer; var b: char; c: arr);\n"
      "var x: integer;\n"
      "begin a := 1; b := 'x'; c[1] := 'y'; x := a end;\n"
      "procedure r(ch: char; n: integer);\n"
      "begin n := ord(ch) end;\n"
      "begin end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECT_EQ(CODEOF(R, 1),
            "B5 00 12 "              // frame 24 - 6
            "10 16 60 0C B7 00 0A "  // copy of c: to 22 from the address in slot 12
            "01 80 08 "              // a := 1
            "60 0A A0 00 78 9D "     // b := 'x' through the address in slot 10
            "10 16 00 A2 A0 00 79 9D "  // c[1] := 'y' in the copy
            "60 08 80 18 "           // x := a
            "A1");
  EXPECTSAMECODE(CODEOF(R, 2), "B5 00 04 50 08 80 0A A1");
}

// Headings are numbered in the order they are written, nested ones
// included; bodies reach the file innermost first.
TEST(RoutineNumbers, HeadingOrderWithNesting) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure a;\n"
      "procedure b; begin end;\n"
      "begin b end;\n"
      "procedure c; begin end;\n"
      "begin a; c end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECT_EQ(NUMBERSINFILE(R), (std::vector<int>{2, 1, 3, 0}));
  EXPECT_EQ(NAMEOF(R, 1), "a       ");
  EXPECT_EQ(NAMEOF(R, 2), "b       ");
  EXPECT_EQ(NAMEOF(R, 3), "c       ");
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 00 30 BE 02 A1");
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 00 30 BE 01 30 BE 03 A1");
}

// The completing heading takes no number and repeats no list; the body sees
// x at 8 and y (var) at 10, and its local z follows them at 12.
TEST(ForwardDeclaration, CompletionKeepsParameters) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure f(x: integer; var y: integer); forward;\n"
      "procedure g; var k: integer; begin f(1, k) end;\n"
      "procedure f; var z: integer; begin z := x; y := z end;\n"
      "begin end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECT_EQ(NUMBERSINFILE(R), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(NAMEOF(R, 1), "f       ");
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 06 60 08 80 0C 60 0A 60 0C 9E A1");
  EXPECTSAMECODE(CODEOF(R, 2), "B5 00 02 31 01 10 08 BE 01 A1");
}

struct HEADINGCASE {
  const char* NAME;
  std::string DECLARATIONS;  // from line 2 on; "begin end." follows
  std::vector<ERR> ERRORS;
};

class HeadingErrors : public ::testing::TestWithParam<HEADINGCASE> {};

TEST_P(HeadingErrors, ReportedAtTheirColumns) {
  const HEADINGCASE& C = GetParam();
  const COMPILATION R = COMPILETEXT("program p;\n" + C.DECLARATIONS + "begin end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(C.ERRORS)) << R.LISTING;
}

INSTANTIATE_TEST_SUITE_P(
    Headings, HeadingErrors,
    ::testing::Values(
        HEADINGCASE{"RepeatedList",
                    "procedure f(x: integer); forward;\n"
                    "procedure f(y: integer); begin end;\n",
                    {{3, 13, 119}}},
        HEADINGCASE{"ProcedureCompletedAsFunction",
                    "procedure f; forward;\n"
                    "function f: integer; begin end;\n",
                    {{3, 11, 160}, {3, 11, 101}}},
        HEADINGCASE{"FunctionCompletedAsProcedure",
                    "function f: integer; forward;\n"
                    "procedure f; begin end;\n",
                    {{3, 12, 160}, {3, 12, 101}}},
        HEADINGCASE{"DeclaredTwice",
                    "procedure f; begin end;\n"
                    "procedure f; begin end;\n",
                    {{3, 12, 160}, {3, 12, 101}}},
        HEADINGCASE{"ForwardAgain",
                    "procedure f; forward;\n"
                    "procedure f; forward;\n",
                    {{3, 21, 161}}},
        HEADINGCASE{"ExternOnCompletion",
                    "procedure f; forward;\n"
                    "procedure f; extern = 5;\n",
                    {{3, 20, 161}}},
        HEADINGCASE{"MissingResultType", "function f; begin end;\n", {{2, 12, 123}}},
        HEADINGCASE{"CompletionWithoutResultType",
                    "function f: integer; forward;\n"
                    "function f; begin f := 1 end;\n",
                    {}},
        HEADINGCASE{"RepeatedResultType",
                    "function f: integer; forward;\n"
                    "function f: integer; begin end;\n",
                    {{3, 20, 122}}},
        HEADINGCASE{"SetResult",
                    "type s = set of 0..7;\n"
                    "function f: s; begin end;\n",
                    {{3, 14, 120}}},
        HEADINGCASE{"ArrayResult",
                    "type a = array[1..2] of char;\n"
                    "function f: a; begin end;\n",
                    {{3, 14, 120}}},
        HEADINGCASE{"ExternWithoutEquals", "procedure e; extern 7;\n", {{2, 22, 51}}},
        HEADINGCASE{"ExternWithoutNumber", "procedure e; extern = x;\n", {{2, 24, 106}}},
        HEADINGCASE{"ExternExtraSymbols", "procedure e; extern = 7 foo (bar) 1;\n", {}},
        HEADINGCASE{"ForwardNeverCompletedNorCalled", "procedure f; forward;\n", {}}),
    [](const ::testing::TestParamInfo<HEADINGCASE>& I) { return std::string(I.param.NAME); });

// An external routine takes a number, is called by the number written after
// "extern =" with the argument byte count pushed and no mark, and has no body.
TEST(ExternalRoutine, CalledByItsOwnNumber) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure e(x: integer); extern = 300;\n"
      "procedure q; begin end;\n"
      "procedure e2; extern = 7 foo (bar) 1;\n"
      "begin e(5); q; e2 end.\n");
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECT_EQ(NUMBERSINFILE(R), (std::vector<int>{2, 0}));
  EXPECT_EQ(NAMEOF(R, 2), "q       ");
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 00 05 02 BB 01 2C 30 BE 02 00 BB 00 07 A1");
}

// Eleven nested procedures bring the bodies to level 12; a function declared
// in the innermost one exceeds the limit, and everything of it stays at
// level 12: parameter, local and result all in the current frame.
TEST(NestingLimit, ThirteenthLevelStaysAtTwelve) {
  std::string SOURCE = "program p;\n";
  for (int K = 1; K <= 11; ++K) SOURCE += "procedure r" + std::to_string(K) + ";\n";
  SOURCE += "function r12(a: integer): integer; var v: integer; begin v := a; r12 := v end;\n";
  for (int K = 1; K <= 11; ++K) SOURCE += "begin end;\n";
  SOURCE += "begin end.\n";
  const COMPILATION R = COMPILETEXT(SOURCE);
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{13, 14, 173}})) << R.LISTING;
  EXPECT_EQ(NAMEOF(R, 12), "r12     ");
  EXPECTSAMECODE(CODEOF(R, 12), "B5 00 04 60 08 80 0A 60 0A 80 00 A1");
}

// A variable section after a routine's final semicolon: error 6, and the
// section with the statements after it is a further block of the same
// routine, announced by a second entry record with its number.
TEST(RoutineBlock, SectionAfterFinalSemicolonIsFurtherBlock) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure q;\n"
      "begin end;\n"
      "var x: integer;\n"
      "begin x := 1 end;\n"
      "begin end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{4, 4, 6}})) << R.LISTING;
  const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
  const std::vector<OBJPIECE> PIECES = ROUTINEPIECES(IMAGE);
  ASSERT_EQ(PIECES.size(), 3u);
  std::vector<std::string> CODES;
  for (const OBJPIECE& P : PIECES)
    CODES.push_back(HEXOF(std::vector<std::uint8_t>(IMAGE.CODE.begin() + P.START,
                                                           IMAGE.CODE.begin() + P.END)));
  EXPECT_EQ(PIECES[0].NUMBER, 1);
  EXPECT_EQ(PIECES[1].NUMBER, 1);
  EXPECT_EQ(PIECES[1].NAME, "q       ");
  EXPECT_EQ(PIECES[2].NUMBER, 0);
  EXPECT_EQ(CODES, (std::vector<std::string>{"B5 00 00 A1", "B5 00 02 01 80 08 A1", "B5 00 00 A1"}));
}

// Routine numbers are one byte in the object code: the first heading that
// would take 256 or more is reported, once for the whole program; an
// external routine's number is its own and does not count. Whether a heading
// is external shows only at its directive, so the report stands at the
// symbol after the heading's ";" (here "begin").
TEST(RoutineNumbers, PastTwoHundredFiftyFiveReportedOnce) {
  std::string SOURCE = "program p;\n";
  for (int N = 1; N <= 257; ++N) SOURCE += "procedure a" + std::to_string(N) + "; begin end;\n";
  SOURCE += "begin end.\n";
  const COMPILATION R = COMPILETEXT(SOURCE);
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{257, 22, 183}}));
}

TEST(RoutineNumbers, ExternalDoesNotCountAsTooMany) {
  std::string SOURCE = "program p;\n";
  for (int N = 1; N <= 255; ++N) SOURCE += "procedure a" + std::to_string(N) + "; begin end;\n";
  SOURCE += "procedure e; extern = 5;\n";  // number 256, line 257
  SOURCE += "procedure b; begin end;\n";   // number 257, line 258
  SOURCE += "procedure c; begin end;\n";
  SOURCE += "begin end.\n";
  const COMPILATION R = COMPILETEXT(SOURCE);
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{258, 19, 183}}));
}

// A text parameter is refused at its type; it keeps a 2-byte slot without a
// type (no copy area), so n follows at 10.
TEST(ParameterLayout, FileParameterRefused) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure q(f: text; n: integer);\n"
      "begin n := 1 end;\n"
      "begin end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 20, 186}})) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 04 01 80 0A A1");
}

// A group whose type is missing still takes its 2-byte slots: c at 12.
TEST(ParameterLayout, GroupWithoutTypeKeepsSlots) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure q(a, b: ; c: integer);\n"
      "begin c := 1 end;\n"
      "begin end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 20, 2}})) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 06 01 80 0C A1");
}

// 32 set parameters fill 256 bytes, so the var parameter's slot ends at 264:
// its address is fetched through LDAW and INDW, not the one-byte LODW.
TEST(ParameterLayout, VarParameterSlotBeyond255) {
  std::string SOURCE = "program p;\ntype st = set of 0..7;\nprocedure q(";
  for (int N = 1; N <= 32; ++N) SOURCE += "s" + std::to_string(N) + (N % 8 == 0 ? ",\n" : ", ");
  SOURCE.resize(SOURCE.size() - 2);  // the last separator
  SOURCE += ": st; var v: integer);\nbegin v := 1 end;\nbegin end.\n";
  const COMPILATION R = COMPILETEXT(SOURCE);
  EXPECT_TRUE(MARKERSIN(R.LISTING).empty()) << R.LISTING;
  EXPECTSAMECODE(CODEOF(R, 1), "B5 01 02 20 01 08 9B 01 9E A1");
}

// A heading without a name gets a record of its own: eight blank characters,
// the next number, a normal block; the following routine is number 2.
TEST(RoutineBlock, NamelessHeadingCompiles) {
  const COMPILATION R = COMPILETEXT(
      "program p;\n"
      "procedure ; var x: integer; begin x := 1 end;\n"
      "procedure q; begin end;\n"
      "begin q end.\n");
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR({{2, 12, 2}})) << R.LISTING;
  EXPECT_EQ(NAMEOF(R, 1), "        ");
  EXPECTSAMECODE(CODEOF(R, 1), "B5 00 02 01 80 08 A1");
  EXPECT_EQ(NAMEOF(R, 2), "q       ");
  EXPECTSAMECODE(CODEOF(R, 0), "B5 00 00 30 BE 02 A1");
}

struct FORWARDCASE {
  const char* NAME;
  std::string SOURCE;
  std::vector<ERR> ERRORS;
};

class UncompletedForward : public ::testing::TestWithParam<FORWARDCASE> {};

// Reported at the end of the block that declares the routine, once per
// routine that was called, however often; an uncalled one stays silent.
TEST_P(UncompletedForward, ReportedWhenCalled) {
  const COMPILATION R = COMPILETEXT(GetParam().SOURCE);
  EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(GetParam().ERRORS)) << R.LISTING;
}

INSTANTIATE_TEST_SUITE_P(
    Forward, UncompletedForward,
    ::testing::Values(
        FORWARDCASE{"MainBlock",
                    "program p;\n"
                    "procedure f; forward;\n"
                    "procedure g; forward;\n"
                    "procedure h(x: integer); forward;\n"
                    "begin f; h(1); f end.\n",
                    {{5, 22, 117}, {5, 22, 117}}},
        FORWARDCASE{"NestedBlock",
                    "program p;\n"
                    "procedure q;\n"
                    "procedure f; forward;\n"
                    "begin f end;\n"
                    "begin q end.\n",
                    {{4, 13, 117}}},
        FORWARDCASE{"CompletedAfterCall",
                    "program p;\n"
                    "procedure f; forward;\n"
                    "procedure g; begin f end;\n"
                    "procedure f; begin end;\n"
                    "begin g end.\n",
                    {}}),
    [](const ::testing::TestParamInfo<FORWARDCASE>& I) { return std::string(I.param.NAME); });

}  // namespace
