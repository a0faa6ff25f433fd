// The benchmark programs (benchmarks/programs) at a small size: each prints
// what its Lua twin prints (the expected lines come from lua5.4 and agree
// with Free Pascal's build of the same source), and the fast form of the
// code runs each as the plain loop does: the same output, the same counts
// of every opcode, and a step limit stops both on the same instruction.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/running.h"

namespace {

struct BENCHCASE {
  const char* NAME;
  const char* EXPECTED;  // the Lua twin's line for the input "3"
};

const BENCHCASE CASES[] = {
    {"loop", "   315\n"},  {"fib", "   281\n"},     {"sieve", "  1899\n"}, {"sets", "   103\n"},
    {"list", "  1167\n"},  {"strings", "    61\n"}, {"bubble", "  7021\n"},
};

std::string SOURCEOF(const std::string& NAME) {
  std::ifstream FROM(std::string(KORVALEN_SOURCE_DIR) + "/benchmarks/programs/" + NAME + ".pas");
  std::ostringstream TEXT;
  TEXT << FROM.rdbuf();
  return TEXT.str();
}

RUNOPTIONS PLAINOPTIONS(RUNOPTIONS OPTIONS) {
  OPTIONS.PLAIN = true;
  return OPTIONS;
}

TEST(BenchmarkPrograms, PrintWhatTheirLuaTwinsPrint) {
  for (const BENCHCASE& C : CASES) {
    const std::string SOURCE = SOURCEOF(C.NAME);
    ASSERT_FALSE(SOURCE.empty()) << C.NAME;
    RUNOPTIONS UNLIMITED = TESTOPTIONS();
    UNLIMITED.STEPS = 0;  // the fast form's loop without a budget
    const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", UNLIMITED);
    const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", PLAINOPTIONS(TESTOPTIONS()));
    EXPECT_EQ(FAST.REPORT.STATUS, RUNENDED) << C.NAME << ": " << FAST.REPORT.MESSAGE;
    EXPECT_EQ(FAST.OUTPUT, C.EXPECTED) << C.NAME;
    EXPECT_EQ(PLAIN.OUTPUT, C.EXPECTED) << C.NAME;
    EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << C.NAME;
    EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << C.NAME;
    EXPECT_EQ(FAST.REPORT.STDPROCS, PLAIN.REPORT.STDPROCS) << C.NAME;
  }
}

// korvalen-run leaves the fast form uncounted: the same lines, statuses and
// error messages as a counted run, a run-time error inside a call included.
TEST(BenchmarkPrograms, AnUncountedRunEndsAsACountedOne) {
  std::vector<std::pair<std::string, std::string>> PROGRAMS;
  for (const BENCHCASE& C : CASES) PROGRAMS.emplace_back(C.NAME, SOURCEOF(C.NAME));
  PROGRAMS.emplace_back("divide",
                        "program divide(output);\n"
                        "var k: integer;\n"
                        "function f(n: integer): integer; begin f := 10 div n end;\n"
                        "begin\n"
                        "  for k := 2 downto 0 do writeln(f(k))\n"
                        "end.\n");
  for (const auto& [NAME, SOURCE] : PROGRAMS) {
    RUNOPTIONS COUNTED = TESTOPTIONS();
    COUNTED.STEPS = 0;
    RUNOPTIONS UNCOUNTED = COUNTED;
    UNCOUNTED.COUNTS = false;
    const PROGRAMRUN A = RUNSOURCE(SOURCE, "3\n", NAME + ".pas", COUNTED);
    const PROGRAMRUN B = RUNSOURCE(SOURCE, "3\n", NAME + ".pas", UNCOUNTED);
    EXPECT_EQ(B.OUTPUT, A.OUTPUT) << NAME;
    EXPECT_EQ(B.REPORT.STATUS, A.REPORT.STATUS) << NAME;
    EXPECT_EQ(B.REPORT.MESSAGE, A.REPORT.MESSAGE) << NAME;
    EXPECT_EQ(B.REPORT.CALLERS, A.REPORT.CALLERS) << NAME;
    if (NAME == "divide") {
      EXPECT_EQ(B.OUTPUT, "     5\n    10\n") << NAME;
      EXPECT_EQ(B.REPORT.STATUS, RUNFAILED) << NAME;
    }
  }
}

// Limits that end inside a straight run, on its first instruction and on a
// transfer alike: the fast form hands over to the plain loop at the entry
// it cannot pay for.
TEST(BenchmarkPrograms, StepLimitStopsTheFastFormWhereItStopsThePlainLoop) {
  for (const BENCHCASE& C : CASES) {
    const std::string SOURCE = SOURCEOF(C.NAME);
    for (const long long LIMIT : {1LL, 2LL, 7LL, 100LL, 1001LL, 12345LL, 99999LL}) {
      RUNOPTIONS OPTIONS = TESTOPTIONS();
      OPTIONS.STEPS = LIMIT;
      const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", OPTIONS);
      const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "3\n", std::string(C.NAME) + ".pas", PLAINOPTIONS(OPTIONS));
      EXPECT_EQ(FAST.REPORT.STATUS, PLAIN.REPORT.STATUS) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.MESSAGE, PLAIN.REPORT.MESSAGE) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.OUTPUT, PLAIN.OUTPUT) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << C.NAME << " " << LIMIT;
      EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << C.NAME << " " << LIMIT;
    }
  }
}

// Small programs for the fused forms at their edges: calls of every form
// the fast form takes whole (no argument, a constant, a frame word moved by
// a constant, an outer routine's), set membership of elements outside the
// set's range, negative and positive values divided by constants,
// characters compared and an element's index moved by constants, and a
// large frame's variables.
// The expected lines are Free Pascal's. The last reads variables before
// it sets them, which show the bytes the caller's items left below the top:
// what it prints is the plain loop's, which has no other judge.
struct FIXTURE {
  const char* NAME;
  const char* SOURCE;
  const char* EXPECTED;  // nullptr: as the plain loop prints
};

const FIXTURE FIXTURES[] = {
    {"calls",
        "program calls(output);\n"
        "var t, k: integer;\n"
        "procedure bump; begin t := t + 1 end;\n"
        "function twice(n: integer): integer; begin twice := n + n end;\n"
        "function down(n: integer): integer;\n"
        "  function inner(m: integer): integer; begin inner := m - n end;\n"
        "begin if n <= 0 then down := 0 else down := 1 + down(n - 2) + inner(n + 3) end;\n"
        "begin\n"
        "  t := 0;\n"
        "  for k := 1 to 5 do begin bump; t := t + twice(7) + twice(k) + down(k) end;\n"
        "  writeln(t:6)\n"
        "end.\n",
     "   141\n"},
    {"setsdiv",
        "program setsdiv(output);\n"
        "var s: set of 0..63;\n"
        "    i, n, q, r, m: integer;\n"
        "begin\n"
        "  s := [1, 5, 63];\n"
        "  n := 0;\n"
        "  for i := -3 to 70 do if i in s then n := n + i;\n"
        "  m := -32767 - 1;\n"
        "  q := m div (-1);\n"
        "  r := m mod (-1);\n"
        "  writeln(n:6, q:7, r:3);\n"
        "  for i := -7 to 7 do begin q := i div 3; r := i mod (-3); write(q:3, r:3) end;\n"
        "  writeln\n"
        "end.\n",
     "    69 -32768  0\n -2 -1 -2  0 -1 -2 -1 -1 -1  0  0 -2  0 -1  0  0  0  1  0  2  1  0  1  1  1  2  2  0  2  1\n"},
    {"chars",
        "program chars(output);\n"
        "type t20 = array[1..20] of char;\n"
        "var s: t20;\n"
        "    c: char;\n"
        "    i, n: integer;\n"
        "begin\n"
        "  s := 'an example of vowels';\n"
        "  n := 0;\n"
        "  for i := 1 to 19 do\n"
        "  begin\n"
        "    c := s[i + 1];\n"
        "    if (c = 'a') or (c = 'e') or (c = 'o') then n := n + 1;\n"
        "    if s[i + 1] = 'x' then n := n + 100\n"
        "  end;\n"
        "  writeln(n:6)\n"
        "end.\n",
     "   106\n"},
    {"wide",
        "program wide(output);\n"
        "var a: array[0..300] of boolean;\n"
        "    k, p, n: integer;\n"
        "begin\n"
        "  for k := 0 to 300 do a[k] := true;\n"
        "  p := 7; k := 3; n := 0;\n"
        "  while k <= 300 do begin a[k] := false; k := k + p end;\n"
        "  for k := 0 to 300 do if a[k] then n := n + 1;\n"
        "  writeln(n:6)\n"
        "end.\n",
     "   258\n"},
    {"leftover",
        "program leftover(output);\n"
        "var k: integer;\n"
        "function peek(n: integer): integer; var a, b, c: integer; begin peek := a + 3 * b + 7 * c + n end;\n"
        "procedure show; var a, b, c, d: integer; begin writeln(a:7, b:7, c:7, d:7) end;\n"
        "begin\n"
        "  for k := 1 to 3 do begin writeln(peek(k + 2):7, peek(k - 1):7, peek(k):7, peek(9):7); show end\n"
        "end.\n",
     nullptr},
};

TEST(FusedForms, RunAsTheirPartsRunInThePlainLoop) {
  for (const FIXTURE& X : FIXTURES) {
    RUNOPTIONS UNLIMITED = TESTOPTIONS();
    UNLIMITED.STEPS = 0;
    const PROGRAMRUN FAST = RUNSOURCE(X.SOURCE, "", std::string(X.NAME) + ".pas", UNLIMITED);
    const PROGRAMRUN PLAIN = RUNSOURCE(X.SOURCE, "", std::string(X.NAME) + ".pas", PLAINOPTIONS(TESTOPTIONS()));
    EXPECT_EQ(FAST.REPORT.STATUS, RUNENDED) << X.NAME << ": " << FAST.REPORT.MESSAGE;
    EXPECT_EQ(FAST.OUTPUT, PLAIN.OUTPUT) << X.NAME;
    if (X.EXPECTED != nullptr) {
      EXPECT_EQ(PLAIN.OUTPUT, X.EXPECTED) << X.NAME;
    }
    EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << X.NAME;
    EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << X.NAME;
    for (const long long LIMIT : {1LL, 3LL, 10LL, 57LL, 400LL, 2222LL}) {
      RUNOPTIONS OPTIONS = TESTOPTIONS();
      OPTIONS.STEPS = LIMIT;
      const PROGRAMRUN F = RUNSOURCE(X.SOURCE, "", std::string(X.NAME) + ".pas", OPTIONS);
      const PROGRAMRUN P = RUNSOURCE(X.SOURCE, "", std::string(X.NAME) + ".pas", PLAINOPTIONS(OPTIONS));
      EXPECT_EQ(F.REPORT.MESSAGE, P.REPORT.MESSAGE) << X.NAME << " " << LIMIT;
      EXPECT_EQ(F.OUTPUT, P.OUTPUT) << X.NAME << " " << LIMIT;
      EXPECT_EQ(F.REPORT.STEPS, P.REPORT.STEPS) << X.NAME << " " << LIMIT;
      EXPECT_EQ(F.REPORT.OPCODES, P.REPORT.OPCODES) << X.NAME << " " << LIMIT;
    }
  }
}

// Recursion until the stack meets the heap: the call that takes its mark
// and argument at once finds no room, and the plain loop's MSTF reports the
// overflow at the same address, with the same counts, in the full memory and
// in the smallest.
TEST(FusedForms, AFusedCallThatOverflowsTheStackFailsAsThePlainOne) {
  const char* const SOURCE =
        "program deep(output);\n"
        "var n: integer;\n"
        "function f(n: integer): integer; begin f := f(n + 1) + 1 end;\n"
        "begin\n"
        "  writeln('start');\n"
        "  n := f(1);\n"
        "  writeln(n)\n"
        "end.\n";
  for (const int MEMORY : {0, 9216}) {
    RUNOPTIONS OPTIONS = TESTOPTIONS();
    OPTIONS.MEMORY = MEMORY;
    const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "", "deep.pas", OPTIONS);
    const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "", "deep.pas", PLAINOPTIONS(OPTIONS));
    EXPECT_EQ(FAST.REPORT.STATUS, RUNFAILED) << MEMORY;
    EXPECT_NE(FAST.REPORT.MESSAGE.find("stack overflow"), std::string::npos) << FAST.REPORT.MESSAGE;
    EXPECT_EQ(FAST.REPORT.MESSAGE, PLAIN.REPORT.MESSAGE) << MEMORY;
    EXPECT_EQ(FAST.OUTPUT, "start\n") << MEMORY;
    EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS) << MEMORY;
    EXPECT_EQ(FAST.REPORT.OPCODES, PLAIN.REPORT.OPCODES) << MEMORY;
  }
}

// Functions called among the items of a writeln write to another file,
// some from calls nested below them, one among the items of its own
// writeln to that file, some not at all: each writeln goes on
// with standard output, and the file gets every line (its count is printed
// at the end). Free Pascal prints the same lines. Whole and under step
// limits, on the fast form and on the plain loop.
TEST(FusedForms, ACallThatSelectsAnotherFileGivesItsCallerItsOwnBack) {
  const SCRATCHFOLDER FOLDER;
  const char* const SOURCE =
        "program sel(output);\n"
        "var f: text; k, t: integer;\n"
        "function g(n: integer): integer; begin writeln(f, 'g', n:2); g := n * 2 end;\n"
        "function h(n: integer): integer; begin if n > 0 then h := g(n) + h(n - 1) else h := 0 end;\n"
        "function quiet(n: integer): integer; begin quiet := n + 1 end;\n"
        "function b(n: integer): integer; begin writeln(f, 'b', n:2); b := n + 10 end;\n"
        "function a(n: integer): integer; begin writeln(f, 'a', b(n):3); a := n * 3 end;\n"
        "begin\n"
        "  rewrite(f, 'sel.txt');\n"
        "  writeln('a', g(1):3, ' b', h(3):3, ' c', quiet(4):3);\n"
        "  writeln('d', a(2):3, quiet(a(1)):3);\n"
        "  t := 0;\n"
        "  for k := 1 to 3 do t := t + h(k);\n"
        "  writeln('t', t:3, quiet(g(5)):3);\n"
        "  close(f);\n"
        "  reset(f, 'sel.txt');\n"
        "  t := 0;\n"
        "  while not eof(f) do begin readln(f); t := t + 1 end;\n"
        "  close(f);\n"
        "  writeln('lines', t:3)\n"
        "end.\n";
  RUNOPTIONS UNLIMITED = TESTOPTIONS();
  UNLIMITED.STEPS = 0;
  const PROGRAMRUN FAST = RUNSOURCE(SOURCE, "", "sel.pas", UNLIMITED);
  const PROGRAMRUN PLAIN = RUNSOURCE(SOURCE, "", "sel.pas", PLAINOPTIONS(TESTOPTIONS()));
  EXPECT_EQ(FAST.OUTPUT, "a  2 b 12 c  5\nd  6  4\nt 20 11\nlines 15\n") << FAST.REPORT.MESSAGE;
  EXPECT_EQ(PLAIN.OUTPUT, FAST.OUTPUT);
  EXPECT_EQ(FAST.REPORT.STEPS, PLAIN.REPORT.STEPS);
  for (const long long LIMIT : {40LL, 95LL, 150LL, 333LL}) {
    RUNOPTIONS OPTIONS = TESTOPTIONS();
    OPTIONS.STEPS = LIMIT;
    const PROGRAMRUN F = RUNSOURCE(SOURCE, "", "sel.pas", OPTIONS);
    const PROGRAMRUN P = RUNSOURCE(SOURCE, "", "sel.pas", PLAINOPTIONS(OPTIONS));
    EXPECT_EQ(F.REPORT.MESSAGE, P.REPORT.MESSAGE) << LIMIT;
    EXPECT_EQ(F.OUTPUT, P.OUTPUT) << LIMIT;
  }
}

}  // namespace
