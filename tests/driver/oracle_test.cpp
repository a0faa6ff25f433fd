// Free Pascal as an independent judge: for programs in the part of the
// language both compilers share, this compiler accepts exactly those that
// Free Pascal (in its Turbo Pascal mode, with 16-bit integers) accepts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

const std::string HEAD =
    "program t(input, output);\n"
    "type color = (red, green, blue); rec = record a: integer; b: char end; link = ^rec;\n"
    "var i, j: integer; c: char; b: boolean; s: set of 0..63; col: color; r: rec; p: link;\n"
    "  m: array[1..3, 1..2] of integer;\n";

struct ORACLECASE {
  const char* NAME;
  std::string TEXT;  // declarations and statements after HEAD
  // the verdict both compilers must reach
  bool VALID;
};

// A refused case should hold a single error, so that the refusal can be put down to the rule in
// its name: in "begin i := b end." all is declared, and only the assignment of a boolean to an
// integer is wrong.
const ORACLECASE CASES[] = {
    {"arithmetic and control",
     "begin i := 3; j := -i * (i + 2) div 2 mod 7;\n"
     "if (i > j) and not b then j := 1 else j := 2;\n"
     "while i > 0 do i := i - 1; repeat i := i + 1 until i >= 10;\n"
     "for i := 3 downto 1 do m[i, 1] := i end.\n",
     true},
    {"routines",
     "procedure q(x: integer; var y: integer); forward;\n"
     "function f(n: integer): integer;\n"
     "begin if n <= 1 then f := 1 else f := n * f(n - 1) end;\n"
     "procedure q; begin y := x * 2 end;\n"
     "procedure outer(k: integer);\n"
     "  procedure inner; begin k := k + 1 end;\n"
     "begin inner; writeln(k) end;\n"
     "begin q(3, j); j := f(4); outer(j) end.\n",
     true},
    {"records, pointers, sets, enumerations",
     "begin new(p); p^.a := 5; p^.b := 'x'; r := p^; r.a := r.a + 1;\n"
     "s := [1, 3, i]; if 3 in s then s := s - [3] + [5];\n"
     "col := succ(red); if col = green then c := chr(ord('a') + 1);\n"
     "case col of red: i := 1; green, blue: i := 2 else i := 0 end;\n"
     "if p <> nil then b := odd(i) end.\n",
     true},
    {"text output", "begin write(i:3, c, 'abc':5, ' '); writeln; writeln('done') end.\n", true},
    {"boolean into integer", "begin i := b end.\n", false},
    {"undeclared name", "begin k := 1 end.\n", false},
    {"too many arguments", "procedure q(x: integer); begin end;\nbegin q(1, 2) end.\n", false},
    {"constant for a var parameter", "procedure q(var x: integer); begin end;\nbegin q(1) end.\n", false},
    {"integer condition", "begin if i then j := 1 end.\n", false},
    {"index of the wrong type", "begin m['x', 1] := 1 end.\n", false},
    {"no such field", "begin r.z := 1 end.\n", false},
    {"integer against char", "begin b := i = 'x' end.\n", false},
    {"declared twice", "var i: char;\nbegin end.\n", false},
    {"dereferenced integer", "begin i^ := 1 end.\n", false},
    {"missing then", "begin if b j := 1 end.\n", false},
    {"record compared by order", "begin b := r < r end.\n", false},
    {"set of records", "type bad = set of rec;\nbegin end.\n", false},
};

// Runs Free Pascal on TEXT in a folder of its own; true when it compiles.
bool FPCACCEPTS(const std::string& TEXT, const fs::path& DIR) {
  fs::create_directories(DIR);
  // The unnamed stream is destroyed at the end of this statement, which writes out and closes
  // t.pas before fpc reads it. Opening it truncates the previous case's text.
  std::ofstream(DIR / "t.pas") << TEXT;
  // -FE. puts the compiler's output into DIR, the current folder after cd.
  const std::string COMMAND = "cd '" + DIR.string() + "' && fpc -Mtp -FE. t.pas >fpc.log 2>&1";
  return std::system(COMMAND.c_str()) == 0;
}

TEST(Oracle, AcceptsWhatFreePascalAccepts) {
  if (std::system("command -v fpc >/dev/null 2>&1") != 0) GTEST_SKIP() << "fpc is not installed";
  const fs::path DIR = fs::temp_directory_path() / ("korvalen-oracle-" + std::to_string(::getpid()));
  // One folder serves all cases in turn.
  for (const ORACLECASE& C : CASES) {
    const std::string TEXT = HEAD + C.TEXT;
    // Free Pascal must confirm VALID first; only then does comparing this compiler with VALID
    // compare the two compilers. A mismatch ends the test at once and leaves DIR, with t.pas and
    // fpc.log, for inspection.
    ASSERT_EQ(FPCACCEPTS(TEXT, DIR), C.VALID) << C.NAME << ": the case itself is not what it claims";
    const COMPILATION R = COMPILETEXT(TEXT);
    // An object text ending in the P9 record is the sign of acceptance. A mismatch either way
    // fails, but the loop goes on to the remaining cases.
    EXPECT_EQ(R.OBJECT.ends_with("P9\n"), C.VALID) << C.NAME << "\n" << R.CONSOLE;
  }
  fs::remove_all(DIR);
}

}  // namespace
