// The three executables called as users call them: help, version, wrong
// calls, missing files, files named like options, and the editor form of the
// compiler's diagnostics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    DIR = fs::temp_directory_path() / ("korvalen-cli-" + std::to_string(::getpid()));
    fs::remove_all(DIR);
    fs::create_directories(DIR);
  }
  void TearDown() override { fs::remove_all(DIR); }

  // Runs COMMAND in DIR with an empty standard input; OUT and ERR get what it wrote.
  int SHELL(const std::string& COMMAND) {
    const int STATUS = std::system(("cd '" + DIR.string() + "' && " + COMMAND +
                                    " </dev/null >stdout.txt 2>stderr.txt").c_str());
    OUT = READFILE(DIR / "stdout.txt");
    ERR = READFILE(DIR / "stderr.txt");
    return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
  }

  fs::path DIR;
  std::string OUT, ERR;
};

std::string FIRSTLINE(const std::string& TEXT) { return TEXT.substr(0, TEXT.find('\n')); }

const std::string PROGRAM = "program p(output);\nbegin writeln('ok') end.\n";
struct CALL {
  const char* WHAT;
  std::string ARGS;
  int STATUS;
  bool ONERR;  // the first line expected is standard error's, else standard output's
  std::string FIRST;  // how the first line begins
};

TEST_F(CommandLine, EachExecutableAnswersTheUsualCalls) {
  WRITEFILE(DIR / "-x.pas", PROGRAM);
  WRITEFILE(DIR / "p.pas", PROGRAM);
  ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' p.pas"), 0);
  fs::copy_file(DIR / "p.obp", DIR / "-x.obp");
  const std::string BANNER = "Korvalen compiler V1.4 Tallowmere version August 2020";
  const struct {
    const char* BINARY;
    std::vector<CALL> CALLS;
  } TABLE[] = {
      {KORVALEN_BIN,
       {
           {"no argument: the prompt, and no name", "", 1, false, BANNER},
           {"help", "--help", 0, false, "usage: korvalen [-g] [-q] [-o NAME] [--diagnostics=gnu] [--color=WHEN] [--error-status]"},
           {"version", "--version", 0, false, "korvalen (Korvalen) 1.4"},
           {"unknown option", "--fast p.pas", 2, true, "korvalen: unknown option --fast"},
           {"option value", "--diagnostics=xml p.pas", 2, true, "korvalen: --diagnostics takes gnu"},
           {"two files", "p.pas p.pas", 2, true, "korvalen: more than one file"},
           {"missing file", "nosuch.pas", 1, false, BANNER},
           {"a name like an option is an option", "-x.pas", 2, true, "korvalen: unknown option -x.pas"},
           {"after --", "-- -x.pas", 0, false, BANNER},
           {"with a path", "./-x.pas", 0, false, BANNER},
       }},
      {KORVALEN_DUMP_BIN,
       {
           {"no argument", "", 2, true, "korvalen-dump: no object file"},
           {"help", "--help", 0, false, "usage: korvalen-dump [--help] [--version] [--] FILE.obp"},
           {"version", "--version", 0, false, "korvalen-dump (Korvalen) 1.4"},
           {"unknown option", "-v p.obp", 2, true, "korvalen-dump: unknown option -v"},
           {"missing file", "nosuch.obp", 2, true, "korvalen-dump: cannot read nosuch.obp"},
           {"after --", "-- -x.obp", 0, false, "routine   0  p         entry 0000"},
       }},
      {KORVALEN_RUN_BIN,
       {
           {"no argument", "", 2, true, "korvalen-run: no object file"},
           {"help", "--help", 0, false,
            "usage: korvalen-run [--trace] [--profile] [--steps N] [--diagnostics=gnu] [--color=WHEN]"},
           {"version", "--version", 0, false, "korvalen-run (Korvalen) 1.4"},
           {"unknown option", "--fast p.obp", 2, true, "korvalen-run: unknown option --fast"},
           {"missing file", "nosuch.obp", 2, true, "korvalen-run: cannot read nosuch.obp"},
           {"after --", "-- -x.obp", 0, false, "ok"},
       }},
  };
  for (const auto& EXECUTABLE : TABLE)
    for (const CALL& C : EXECUTABLE.CALLS) {
      const int STATUS = SHELL(std::string("'") + EXECUTABLE.BINARY + "' " + C.ARGS);
      EXPECT_EQ(STATUS, C.STATUS) << EXECUTABLE.BINARY << ": " << C.WHAT;
      EXPECT_EQ(FIRSTLINE(C.ONERR ? ERR : OUT).substr(0, C.FIRST.size()), C.FIRST)
          << EXECUTABLE.BINARY << ": " << C.WHAT << "\n" << OUT << ERR;
    }
  // A wrong call ends with the usage; a name after "--" was compiled.
  SHELL(std::string("'") + KORVALEN_BIN + "' --fast");
  EXPECT_TRUE(ERR.ends_with("\n                [--help] [--version] [--] [FILE]\n")) << ERR;
  EXPECT_TRUE(fs::exists(DIR / "-x.lst"));
}

// Errors on two lines, in the form editors read: the column is that of the
// first character of the symbol at fault, a tab moving to the next stop of 8.
TEST_F(CommandLine, DiagnosticsForEditorsChangeNothingElse) {
  const std::string SOURCE =
      "program p;\n"
      "var i: integer;\n"
      "begin\n"
      "  i := jj + kkk;\n"
      "\t \tx := 1\n"
      "end.\n";
  WRITEFILE(DIR / "d.pas", SOURCE);
  ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' d.pas"), 0);
  const std::string PLAINOUT = OUT, PLAINOBJECT = READFILE(DIR / "d.obp"), PLAINLISTING = READFILE(DIR / "d.lst");
  EXPECT_EQ(ERR, "");
  ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' --diagnostics=gnu d.pas"), 0);
  EXPECT_EQ(ERR,
            "d.pas:4:8: error: Identifier not declared [104]\n"
            "d.pas:4:13: error: Identifier not declared [104]\n"
            "d.pas:5:17: error: Identifier not declared [104]\n");
  EXPECT_EQ(OUT, PLAINOUT);
  EXPECT_EQ(READFILE(DIR / "d.obp"), PLAINOBJECT);
  EXPECT_EQ(READFILE(DIR / "d.lst"), PLAINLISTING);
}

// With the source map, a run-time error reads as an editor expects too.
TEST_F(CommandLine, RunTimeErrorsForEditors) {
  WRITEFILE(DIR / "z.pas",
            "program z(output);\n"
            "var i: integer;\n"
            "begin\n"
            "  i := 0;\n"
            "  writeln(10 div i:3)\n"
            "end.\n");
  ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' -g z.pas"), 0);
  EXPECT_EQ(SHELL(std::string("'") + KORVALEN_RUN_BIN + "' --diagnostics=gnu z.obp"), 3);
  EXPECT_EQ(ERR, "z.pas:5: error: run-time error: division by zero\n");
}

}  // namespace
