// korvalen-run as a user calls it, in a folder of its own: the loader's
// refusals and their exit statuses, the source map beside the object file,
// the trace and the profile, the standard streams.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/objtext.h"

namespace fs = std::filesystem;

namespace {

// Lines with runs of blanks collapsed: column widths are not part of what
// these tests hold the output to.
std::vector<std::string> LINESOF(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::istringstream FROM(TEXT);
  for (std::string LINE; std::getline(FROM, LINE);) {
    std::istringstream WORDS(LINE);
    std::string COLLAPSED;
    for (std::string W; WORDS >> W;) COLLAPSED += (COLLAPSED.empty() ? "" : " ") + W;
    LINES.push_back(COLLAPSED);
  }
  return LINES;
}

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    DIR = fs::temp_directory_path() / ("korvalen-run-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(DIR);
    fs::create_directories(DIR);
  }
  void TearDown() override { fs::remove_all(DIR); }

  int SHELL(const std::string& COMMAND) {
    const int STATUS = std::system(("cd '" + DIR.string() + "' && " + COMMAND).c_str());
    return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
  }
  // Compiles NAME.pas in DIR, with a map when MAP.
  void COMPILES(const std::string& NAME, const std::string& SOURCE, bool MAP = true) {
    WRITEFILE(DIR / (NAME + ".pas"), SOURCE);
    ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' " + (MAP ? "-g " : "") + NAME + ".pas >/dev/null"), 0);
  }
  // Runs korvalen-run with ARGS, INPUT on standard input.
  int RUNS(const std::string& ARGS, const std::string& INPUT = "", const std::string& OUTPUT = "stdout.txt") {
    WRITEFILE(DIR / "stdin.txt", INPUT);
    const int STATUS =
        SHELL("timeout 20 '" + std::string(KORVALEN_RUN_BIN) + "' " + ARGS + " <stdin.txt >" + OUTPUT + " 2>stderr.txt");
    OUT = READFILE(DIR / "stdout.txt");
    ERR = READFILE(DIR / "stderr.txt");
    return STATUS;
  }

  fs::path DIR;
  std::string OUT, ERR;
};

// A wrong call names what is wrong, then shows the usage line.
TEST_F(Runner, WrongCallsShowTheUsage) {
  WRITEFILE(DIR / "p.obp", OBJECTFILE("p", {0xB5, 0, 0, 0xA1}));
  const std::string USAGE =
      "usage: korvalen-run [--trace] [--profile] [--steps N] [--memory N] [--diagnostics=gnu]\n"
      "                    [--color=WHEN] [--help] [--version] [--] FILE.obp\n"
      "       korvalen-run --debug [--input FILE] [-x FILE] [--steps N] [--memory N] [--] FILE.obp\n";
  for (const char* ARGS : {"", "--fast p.obp", "p.obp p.obp", "--steps", "--steps x p.obp", "--steps -1 p.obp",
                           "--diagnostics=xml p.obp", "--trace=1 p.obp", "--color=yes p.obp",
                           "--memory 9215 p.obp", "--memory 65537 p.obp", "--memory 16k p.obp"}) {
    EXPECT_EQ(RUNS(ARGS), 2) << ARGS;
    EXPECT_EQ(ERR.rfind("korvalen-run: ", 0), 0u) << ARGS << ": " << ERR;
    EXPECT_TRUE(ERR.ends_with("\n" + USAGE)) << ARGS << ": " << ERR;
  }
  // --steps 0 is no limit, as in the playground's step box.
  EXPECT_EQ(RUNS("--steps 0 p.obp"), 0);
  EXPECT_EQ(ERR, "");
}

TEST_F(Runner, RefusesWhatItCannotRun) {
  fs::create_directories(DIR / "folder.obp");
  WRITEFILE(DIR / "failed.obp", "P1010000\n");
  // The data record's check byte is one too high.
  WRITEFILE(DIR / "bad.obp", "P400p       AF\nP105B50000A1A5\nP9\n");
  WRITEFILE(DIR / "nomain.obp", OBJECTPART(1, "q", {0xB5, 0, 0, 0xA1}) + "P9\n");
  const struct {
    const char* FILE;
    int STATUS;
    const char* LINE;
  } CASES[] = {
      {"absent.obp", 2, "korvalen-run: cannot read absent.obp\n"},
      {"folder.obp", 2, "korvalen-run: cannot read folder.obp\n"},
      {"failed.obp", 1, "korvalen-run: failed.obp: the compilation failed (the object file ends in P1010000)\n"},
      {"bad.obp", 1, "korvalen-run: bad.obp: line 2: check byte does not match\n"},
      {"nomain.obp", 1, "korvalen-run: nomain.obp: no main program (routine 0)\n"},
  };
  for (const auto& C : CASES) {
    EXPECT_EQ(RUNS(C.FILE), C.STATUS) << C.FILE;
    EXPECT_EQ(ERR, C.LINE);
    EXPECT_EQ(OUT, "");
  }
}

TEST_F(Runner, RunsWithStandardInputAndOutput) {
  COMPILES("echo", "program echo(input, output);\nvar c: char;\nbegin\n  write('> ');\n"
                   "  while not eoln do begin read(c); write(c) end;\n  writeln('.')\nend.\n");
  EXPECT_EQ(RUNS("echo.obp", "hello\nworld\n"), 0);
  EXPECT_EQ(OUT, "> hello.\n");
  EXPECT_EQ(ERR, "");
  // A run-time error comes after all the output written before it.
  COMPILES("half", "program half(output);\nvar i: integer;\nbegin\n  for i := 2 downto 0 do writeln(10 div i:3)\nend.\n");
  EXPECT_EQ(RUNS("half.obp"), 3);
  EXPECT_EQ(OUT, "  5\n 10\n");
  EXPECT_EQ(ERR.rfind("korvalen-run: run-time error: division by zero at line 4 of half.pas (routine half, code address ", 0), 0u) << ERR;
  EXPECT_EQ(std::count(ERR.begin(), ERR.end(), '\n'), 1);
}

TEST_F(Runner, MapBesideTheObjectNamesTheLine) {
  const std::string SOURCE = "program zero(output);\nvar a: integer;\nbegin\n  a := 0;\n  a := 1 div a\nend.\n";
  COMPILES("zero", SOURCE, false);
  EXPECT_EQ(RUNS("zero.obp"), 3);
  EXPECT_EQ(ERR.find(" at line "), std::string::npos) << ERR;
  EXPECT_NE(ERR.find("(routine zero, code address "), std::string::npos) << ERR;
  COMPILES("zero", SOURCE);
  EXPECT_EQ(RUNS("zero.obp"), 3);
  EXPECT_NE(ERR.find("division by zero at line 5 of zero.pas (routine zero"), std::string::npos) << ERR;
  // A map left from another program is not used, and the user is told.
  COMPILES("zero", "program zero(output);\nbegin\n  writeln(1 div 0)\nend.\n", false);
  EXPECT_EQ(RUNS("zero.obp"), 3);
  EXPECT_EQ(ERR.rfind("korvalen-run: zero.map was not written with zero.obp; not used\n"
                      "korvalen-run: run-time error: division by zero (routine zero, code address ", 0), 0u)
      << ERR;
}

// The three-line program's code: 0000 ENT 0; 0003 LDCS 2, 0004 SFIL select
// output; 0005 LDCM 'hi', whose characters lie at 256 + 7; 0009 LDCS 2 (the
// width), 000A LDCS 2 (the length), 000B CSP WRS, 000D CSP WLN; 000F RET.
// ENT belongs to line 1 (begin), RET to line 3 (end), the rest to line 2.
TEST_F(Runner, TraceAndProfileOfAThreeLineProgram) {
  COMPILES("hi", "begin\n  writeln('hi')\nend.\n");
  EXPECT_EQ(RUNS("--trace --profile hi.obp"), 0);
  EXPECT_EQ(OUT, "hi\n");
  const std::vector<std::string> EXPECTED = {
      "0000 0 ENT 0 top -",
      "0003 0 LDCS 2 top -",
      "0004 0 SFIL top 2",
      "0005 0 LDCM 2 'hi' top -",
      "0009 0 LDCS 2 top 263",
      "000A 0 LDCS 2 top 2",
      "000B 0 CSP WRS top 2",
      "000D 0 CSP WLN top -",
      "000F 0 RET top -",
      "profile: 9 instructions",
      "by routine:",
      "9 0",
      "by line of hi.pas:",
      "7 2",
      "1 1",
      "1 3",
  };
  EXPECT_EQ(LINESOF(ERR), EXPECTED) << ERR;
}

TEST_F(Runner, StepLimitEndsAnEndlessProgram) {
  COMPILES("spin", "program spin(output);\nbegin\n  writeln('start');\n  while true do ;\nend.\n");
  EXPECT_EQ(RUNS("--steps 5000 spin.obp"), 3);
  EXPECT_EQ(OUT, "start\n");
  EXPECT_NE(ERR.find("step limit reached at line 4 of spin.pas"), std::string::npos) << ERR;
}

// Output that cannot be written is reported once the program has ended.
TEST_F(Runner, FailedStandardOutputIsReported) {
  COMPILES("say", "program say(output);\nbegin\n  writeln('words')\nend.\n");
  EXPECT_EQ(RUNS("say.obp", "", "/dev/full"), 2);
  EXPECT_EQ(ERR, "korvalen-run: standard output: write failed\n");
}

// Files named by reset and rewrite are found where korvalen-run runs.
TEST_F(Runner, FilesAreNamedFromTheCurrentFolder) {
  fs::create_directories(DIR / "sub");
  COMPILES("sub/copy", "program copy(output);\nvar f, g: text; c: char;\nbegin\n  reset(f, 'in.txt');\n"
                       "  rewrite(g, 'sub/out.txt');\n  while not eof(f) do begin read(f, c); write(g, c) end;\n"
                       "  close(g);\n  writeln(status(f):2, status(g):2)\nend.\n");
  WRITEFILE(DIR / "in.txt", "two\nlines\n");
  EXPECT_EQ(RUNS("sub/copy.obp"), 0);
  EXPECT_EQ(OUT, " 0 0\n");
  EXPECT_EQ(READFILE(DIR / "sub/out.txt"), "two\nlines\n");
}

}  // namespace
