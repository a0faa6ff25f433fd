// The three executables called as users call them: help, version, wrong
// calls, missing files, files named like options, and the editor form of the
// compiler's diagnostics.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

// Each test gets an empty folder, and SHELL runs its commands there and leaves the two output
// streams in OUT and ERR. Files made by one call stay for the next calls of the same test, which
// the tests rely on, and TearDown removes them.
class CommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once apart. Tests within one process reuse
    // the same path one after another, so SetUp clears it first.
    DIR = fs::temp_directory_path() / ("korvalen-cli-" + std::to_string(::getpid()));
    fs::remove_all(DIR);
    fs::create_directories(DIR);
  }
  void TearDown() override { fs::remove_all(DIR); }

  // Runs COMMAND in DIR with an empty standard input; OUT and ERR get what it wrote.
  int SHELL(const std::string& COMMAND) {
    // The redirections belong to COMMAND, the last part of the && chain, so the two text files
    // land in DIR. With /dev/null as input, a program that prompts meets end of file instead of
    // waiting for a terminal.
    const int STATUS = std::system(("cd '" + DIR.string() + "' && " + COMMAND +
                                    " </dev/null >stdout.txt 2>stderr.txt").c_str());
    OUT = READFILE(DIR / "stdout.txt");
    ERR = READFILE(DIR / "stderr.txt");
    // -1 stands for a shell that did not exit normally. No test expects it, so such an end fails
    // the comparison.
    return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
  }

  fs::path DIR;
  std::string OUT, ERR;
};

// Without a newline, find gives npos and substr returns the whole text; an empty text stays empty.
std::string FIRSTLINE(const std::string& TEXT) { return TEXT.substr(0, TEXT.find('\n')); }

// Runs COMMAND with standard output and standard error on one new
// pseudo-terminal, as in a terminal window; returns all it showed (the
// terminal writes each line end as CR LF).
std::string ONTERMINAL(const std::string& COMMAND) {
  int MASTER = -1;
  const pid_t CHILD = ::forkpty(&MASTER, nullptr, nullptr, nullptr);
  if (CHILD == 0) {
    ::execl("/bin/sh", "sh", "-c", COMMAND.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string SHOWN;
  if (CHILD < 0) return SHOWN;
  char BUFFER[4096];
  for (;;) {
    const ssize_t N = ::read(MASTER, BUFFER, sizeof BUFFER);
    if (N > 0) SHOWN.append(BUFFER, static_cast<std::size_t>(N));
    else if (N < 0 && errno == EINTR) continue;
    else break;  // EIO once the child has closed its side
  }
  ::close(MASTER);
  ::waitpid(CHILD, nullptr, 0);
  return SHOWN;
}

const std::string PROGRAM = "program p(output);\nbegin writeln('ok') end.\n";
// One call and its expected answer. ARGS is pasted into the shell command unquoted, so it may hold
// several words or none.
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
            "usage: korvalen-run [--trace] [--profile] [--steps N] [--memory N] [--diagnostics=gnu]"},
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

// Colour as gcc gives it: on a terminal unless NO_COLOR is set, never into
// a file unless asked for.
TEST_F(CommandLine, DiagnosticsAreColouredOnATerminal) {
  WRITEFILE(DIR / "d.pas", "program p;\nbegin\n  x := 1\nend.\n");
  const std::string IN = "cd '" + DIR.string() + "' && ", BIN = std::string("'") + KORVALEN_BIN + "' -q ";
  const std::string COLOURED = "\33[01m\33[Kd.pas:3:3: \33[m\33[K\33[01;31m\33[Kerror:\33[m\33[K Identifier not declared [\33[01;31m\33[K104\33[m\33[K]";
  const std::string PLAIN = "d.pas:3:3: error: Identifier not declared [104]";
  const std::string AUTO = ONTERMINAL(IN + "NO_COLOR= " + BIN + "--diagnostics=gnu d.pas");
  EXPECT_NE(AUTO.find(COLOURED + "\r\n"), std::string::npos) << AUTO;
  const std::string NOCOLOR = ONTERMINAL(IN + "NO_COLOR=1 " + BIN + "--diagnostics=gnu d.pas");
  EXPECT_NE(NOCOLOR.find(PLAIN + "\r\n"), std::string::npos) << NOCOLOR;
  EXPECT_EQ(NOCOLOR.find('\33'), std::string::npos) << NOCOLOR;
  const std::string NEVER = ONTERMINAL(IN + "NO_COLOR= " + BIN + "--diagnostics=gnu --color=never d.pas");
  EXPECT_EQ(NEVER.find('\33'), std::string::npos) << NEVER;
  ASSERT_EQ(SHELL(BIN + "--diagnostics=gnu d.pas"), 0);
  EXPECT_EQ(ERR, PLAIN + "\n");
  ASSERT_EQ(SHELL(BIN + "--diagnostics=gnu --color=always d.pas"), 0);
  EXPECT_EQ(ERR, COLOURED + "\n");
  EXPECT_EQ(SHELL(BIN + "--color=sometimes d.pas"), 2);
}

// On a terminal, a run-time error after output that did not end its line
// starts on a line of its own; into files, standard error is left as it is.
TEST_F(CommandLine, RunTimeErrorStartsItsOwnLineOnATerminal) {
  WRITEFILE(DIR / "w.pas", "program w(output);\nvar i: integer;\nbegin\n  i := 0;\n  write('partial');\n  i := 1 div i\nend.\n");
  WRITEFILE(DIR / "l.pas", "program l(output);\nvar i: integer;\nbegin\n  i := 0;\n  writeln('whole');\n  i := 1 div i\nend.\n");
  ASSERT_EQ(SHELL(std::string("'") + KORVALEN_BIN + "' -q w.pas && '" + KORVALEN_BIN + "' -q l.pas"), 0);
  const std::string RUN = "cd '" + DIR.string() + "' && '" + KORVALEN_RUN_BIN + "' ";
  const std::string ERROR = "korvalen-run: run-time error: division by zero";
  EXPECT_EQ(ONTERMINAL(RUN + "w.obp").substr(0, 9 + ERROR.size()), "partial\r\n" + ERROR);
  EXPECT_EQ(ONTERMINAL(RUN + "l.obp").substr(0, 7 + ERROR.size()), "whole\r\n" + ERROR);
  EXPECT_EQ(SHELL(std::string("'") + KORVALEN_RUN_BIN + "' w.obp"), 3);
  EXPECT_EQ(OUT, "partial");
  EXPECT_EQ(ERR.rfind(ERROR, 0), 0u) << ERR;
}

// -o puts the outputs under another name, -q leaves the banner and a
// success's summary out, --error-status gives make a status to act on.
TEST_F(CommandLine, OutputNamesQuietRunsAndTheErrorStatus) {
  const std::string BIN = std::string("'") + KORVALEN_BIN + "' ";
  WRITEFILE(DIR / "p.pas", PROGRAM);
  WRITEFILE(DIR / "bad.pas", "program b;\nbegin\n  x := 1\nend.\n");
  WRITEFILE(DIR / "cut.pas", "program c;\nbegin\n");
  fs::create_directories(DIR / "build");
  EXPECT_EQ(SHELL(BIN + "-g -o build/prog p.pas"), 0);
  for (const char* MADE : {"build/prog.obp", "build/prog.lst", "build/prog.map"}) EXPECT_TRUE(fs::exists(DIR / MADE)) << MADE;
  EXPECT_FALSE(fs::exists(DIR / "p.obp"));
  EXPECT_NE(READFILE(DIR / "build/prog.map").find("\nsource p.pas\n"), std::string::npos);
  EXPECT_EQ(SHELL(BIN + "-o build/other.obp p.pas"), 0);
  EXPECT_TRUE(fs::exists(DIR / "build/other.obp"));
  EXPECT_TRUE(fs::exists(DIR / "build/other.lst"));
  // A source that would be one of the new outputs is refused, untouched.
  WRITEFILE(DIR / "self.obp", PROGRAM);
  EXPECT_EQ(SHELL(BIN + "-o self self.obp"), 2);
  EXPECT_NE(OUT.find("self.obp: the source is its own output self.obp"), std::string::npos) << OUT;
  EXPECT_EQ(READFILE(DIR / "self.obp"), PROGRAM);
  EXPECT_EQ(SHELL(BIN + "-o nowhere/p p.pas"), 2);
  EXPECT_EQ(SHELL(BIN + "-o build/ p.pas"), 2);

  EXPECT_EQ(SHELL(BIN + "-q p.pas"), 0);
  EXPECT_EQ(OUT, "");
  EXPECT_EQ(SHELL(BIN + "-q bad.pas"), 0);
  EXPECT_EQ(OUT,
            "\n    3:   x := 1\n ****    ^104\n           104 = Identifier not declared                 \n\n\n"
            " Korvalen Compilation :    1 errors \n");
  const struct {
    const char* ARGS;
    int STATUS;
  } STATUSES[] = {
      {"--error-status p.pas", 0}, {"--error-status bad.pas", 1}, {"--error-status cut.pas", 1},
      {"--error-status absent.pas", 1}, {"bad.pas", 0}, {"cut.pas", 0},
  };
  for (const auto& C : STATUSES) EXPECT_EQ(SHELL(BIN + C.ARGS), C.STATUS) << C.ARGS;
  // Without a file, and a premature end, told on standard error too.
  EXPECT_EQ(SHELL(BIN + "--diagnostics=gnu absent.pas"), 1);
  EXPECT_EQ(ERR, "korvalen: absent.pas: No such file\n");
  EXPECT_EQ(SHELL(BIN + "--diagnostics=gnu cut.pas"), 0);
  EXPECT_EQ(ERR, "cut.pas:2:6: error: Premature END of source file\n");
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
