// The command-line debugger driven by scripts, as with -x FILE: each
// transcript (the answers and the program's output in between) is worked
// out by hand from the program's text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "debug/debug_support.h"
#include "support/running.h"

namespace {

// Lines numbered as the transcripts name them.
const char* const SHAPES =
    "program shapes(output);\n"                                           // 1
    "type color = (red, green, blue);\n"                                  // 2
    "  cell = record v: integer; c: char; next: ^cell end;\n"             // 3
    "var a: array [1..12] of integer;\n"                                  // 4
    "  s: set of color;\n"                                                // 5
    "  name: array [1..5] of char;\n"                                     // 6
    "  p, q: ^cell;\n"                                                    // 7
    "  k: integer;\n"                                                     // 8
    "  hue: color;\n"                                                     // 9
    "procedure fill(n: integer);\n"                                       // 10
    "var i: integer;\n"                                                   // 11
    "begin\n"                                                             // 12
    "  for i := 1 to n do a[i] := i * i\n"                                // 13
    "end;\n"                                                              // 14
    "begin\n"                                                             // 15
    "  hue := green;\n"                                                   // 16
    "  s := [red, blue];\n"                                               // 17
    "  name := 'hello';\n"                                                // 18
    "  new(p); p^.v := 7; p^.c := 'x'; p^.next := nil;\n"                 // 19
    "  new(q); q^.v := 8; q^.c := 'y'; q^.next := p;\n"                   // 20
    "  fill(12);\n"                                                       // 21
    "  k := 3;\n"                                                         // 22
    "  writeln(a[k])\n"                                                   // 23
    "end.\n";                                                             // 24

// f recurses from line 6 down to n = 0, where line 5 divides by it.
const char* const DIVIDER =
    "program tb(output);\n"                                   // 1
    "var x: integer;\n"                                       // 2
    "function f(n: integer): integer;\n"                      // 3
    "begin\n"                                                 // 4
    "  if n = 0 then f := 10 div n\n"                         // 5
    "  else f := f(n - 1) + 1\n"                              // 6
    "end;\n"                                                  // 7
    "begin\n"                                                 // 8
    "  x := 3;\n"                                             // 9
    "  writeln(f(x))\n"                                       // 10
    "end.\n";                                                 // 11

struct SCRIPTCASE {
  const char* WHAT;
  const char* SOURCE;
  const char* SCRIPT;
  const char* TRANSCRIPT;
  int STATUS;
};

const SCRIPTCASE SCRIPTS[] = {
    // Integers are written 6 wide by default.
    // Every kind of value: a long array cut after 10 of its 12 elements,
    // an element, a chain of pointers, a record, a character array, a set,
    // an enumeration; an index from a variable, out of range while k is 0.
    {"values in Pascal's terms", SHAPES,
     "break 22\nrun\nprint a\nprint a[3]\nprint q^.next^.v\nprint p^\nprint name\nprint s\nprint hue\n"
     "print p^.next\nprint a[k]\nnext\nprint a[k]\ncontinue\n",
     "breakpoint 1 at line 22\n"
     "breakpoint 1, shapes at line 22\n"
     "=>  22    k := 3;\n"
     "a = (1, 4, 9, 16, 25, 36, 49, 64, 81, 100, ... 2 more)\n"
     "a[3] = 9\n"
     "q^.next^.v = 7\n"
     "p^ = (v = 7, c = 'x', next = nil)\n"
     "name = 'hello'\n"
     "s = [red, blue]\n"
     "hue = green\n"
     "p^.next = nil\n"
     "print: index 0 outside 1..12\n"
     "shapes at line 23\n"
     "=>  23    writeln(a[k])\n"
     "a[k] = 9\n"
     "     9\n"
     "the program ended (status 0)\n",
     0},
    // A routine's breakpoint is its first statement; finish returns to just
    // after the call, which is where line 22 starts; the watch stops after
    // the store into k, at line 23's first instruction.
    {"routines, the call chain, finish, watch, delete", SHAPES,
     "break fill\nrun\nbacktrace\nprint n\nfinish\nprint a[12]\nwatch k\ncontinue\n"
     "delete 1\ndelete 5\ninfo breakpoints\ncontinue\nquit\n",
     "breakpoint 1 at line 13\n"
     "breakpoint 1, fill at line 13\n"
     "=>  13    for i := 1 to n do a[i] := i * i\n"
     "#0  fill at line 13\n"
     "#1  shapes at line 21\n"
     "n = 12\n"
     "shapes at line 22\n"
     "=>  22    k := 3;\n"
     "a[12] = 144\n"
     "watch 1: k = 0\n"
     "watch 1: k changed from 0 to 3\n"
     "shapes at line 23\n"
     "=>  23    writeln(a[k])\n"
     "deleted breakpoint 1\n"
     "delete: no breakpoint 5\n"
     "no breakpoints\n"
     "     9\n"
     "the program ended (status 0)\n",
     0},
    // Wrong commands get a message and the session goes on; a breakpoint
    // on a line without a statement (the end of fill) moves to the next
    // statement, line 16.
    {"wrong commands and a breakpoint moved", SHAPES,
     "print k\nfrobnicate now\nbreak 99\nbreak nowhere\nprint a[13]\nprint hue.v\nprint p^\nprint k[1]\nprint 3\n"
     "break 14\nfinish\nrun\nrun\nnext\nprint hue\n",
     "k = 0\n"
     "unknown command 'frobnicate now'; help lists the commands\n"
     "break: no statement starts on line 99 or after it\n"
     "break: no routine named nowhere\n"
     "print: index 13 outside 1..12\n"
     "print: only a record has fields\n"
     "print: nil pointer dereference\n"
     "print: only an array takes an index\n"
     "print: a name was expected\n"
     "breakpoint 1 at line 16\n"
     "finish: the main program has no caller\n"
     "breakpoint 1, shapes at line 16\n"
     "=>  16    hue := green;\n"
     "run: the program is running already; continue goes on\n"
     "shapes at line 17\n"
     "=>  17    s := [red, blue];\n"
     "hue = green\n",
     0},
    // The error stops the run with f's frame and its callers' in place.
    {"a run-time error keeps the frames", DIVIDER,
     "run\nprint n\nbacktrace\nnext\n",
     "run-time error: division by zero\n"
     "f at line 5\n"
     "=>   5    if n = 0 then f := 10 div n\n"
     "n = 0\n"
     "#0  f at line 5\n"
     "#1  f at line 6\n"
     "#2  f at line 6\n"
     "#3  f at line 6\n"
     "#4  tb at line 10\n"
     "next: the program has ended\n",
     3},
    // step goes into f (its first statement, line 5), then to the else
    // part on line 6 and into the next call. f(2)'s frame sees its
    // parameter and its result, 0 until assigned. finish out of f(2) meets
    // the division in f(0) first, and stops there.
    {"step into calls; finish stopped by an error", DIVIDER,
     "break 10\nrun\nstep\nprint n\nstep\nstep\ninfo locals\nbacktrace\nfinish\nprint n\nlist\n",
     "breakpoint 1 at line 10\n"
     "breakpoint 1, tb at line 10\n"
     "=>  10    writeln(f(x))\n"
     "f at line 5\n"
     "=>   5    if n = 0 then f := 10 div n\n"
     "n = 3\n"
     "f at line 6\n"
     "=>   6    else f := f(n - 1) + 1\n"
     "f at line 5\n"
     "=>   5    if n = 0 then f := 10 div n\n"
     "n = 2\n"
     "f = 0\n"
     "#0  f at line 5\n"
     "#1  f at line 6\n"
     "#2  tb at line 10\n"
     "run-time error: division by zero\n"
     "f at line 5\n"
     "=>   5    if n = 0 then f := 10 div n\n"
     "n = 0\n"
     "     1  program tb(output);\n"
     "     2  var x: integer;\n"
     "     3  function f(n: integer): integer;\n"
     "     4  begin\n"
     "=>   5    if n = 0 then f := 10 div n\n"
     "     6    else f := f(n - 1) + 1\n"
     "     7  end;\n"
     "     8  begin\n"
     "     9    x := 3;\n"
     "    10    writeln(f(x))\n"
     "    11  end.\n",
     3},
    // finish stops just after the call, before r is stored on line 8.
    {"finish returns to just after the call",
     "program sq(output);\nvar r: integer;\nfunction twice(v: integer): integer;\nbegin\n  twice := v + v\nend;\n"
     "begin\n  r := twice(4);\n  writeln(r)\nend.\n",
     "break twice\nrun\nfinish\nprint r\nnext\nprint r\ncontinue\n",
     "breakpoint 1 at line 5\n"
     "breakpoint 1, twice at line 5\n"
     "=>   5    twice := v + v\n"
     "sq at line 8\n"
     "=>   8    r := twice(4);\n"
     "r = 0\n"
     "sq at line 9\n"
     "=>   9    writeln(r)\n"
     "r = 8\n"
     "     8\n"
     "the program ended (status 0)\n",
     0},
};

TEST(CommandLine, ScriptsGiveTheirTranscripts) {
  for (const SCRIPTCASE& C : SCRIPTS) {
    int STATUS = -1;
    EXPECT_EQ(TRANSCRIPT(C.SOURCE, C.SCRIPT, &STATUS), C.TRANSCRIPT) << C.WHAT;
    EXPECT_EQ(STATUS, C.STATUS) << C.WHAT;
  }
}

// The executable: -x for the commands, --input for the program's input,
// and the refusals of a wrong call or a missing map.
TEST(CommandLine, KorvalenRunDebug) {
  const SCRATCHFOLDER FOLDER;
  std::ofstream("echo.pas") << "program echo(input, output);\nvar c: char;\nbegin\n  read(c);\n  writeln(c)\nend.\n";
  std::ofstream("in.txt") << "z\n";
  std::ofstream("cmds.txt") << "break 5\nrun\nprint c\ncontinue\n";
  ASSERT_EQ(std::system(KORVALEN_BIN " -q -g echo.pas >/dev/null"), 0);
  const auto RUN = [](const std::string& ARGS) {
    const int S = std::system((std::string(KORVALEN_RUN_BIN) + " " + ARGS + " >out.txt 2>err.txt </dev/null").c_str());
    return WEXITSTATUS(S);
  };
  const auto READ = [](const char* NAME) {
    std::ifstream FROM(NAME);
    std::stringstream TEXT;
    TEXT << FROM.rdbuf();
    return TEXT.str();
  };
  EXPECT_EQ(RUN("--debug --input in.txt -x cmds.txt echo.obp"), 0);
  EXPECT_EQ(READ("out.txt"), "breakpoint 1 at line 5\nbreakpoint 1, echo at line 5\n=>   5    writeln(c)\nc = 'z'\nz\n"
                             "the program ended (status 0)\n");
  EXPECT_EQ(RUN("-x cmds.txt echo.obp"), 2);
  EXPECT_EQ(READ("err.txt").substr(0, READ("err.txt").find('\n')), "korvalen-run: --input and -x go with --debug");
  std::filesystem::remove("echo.map");
  EXPECT_EQ(RUN("--debug -x cmds.txt echo.obp"), 1);
  EXPECT_EQ(READ("err.txt"), "korvalen-run: --debug needs the map echo.map (korvalen -g)\n");
}

}  // namespace
