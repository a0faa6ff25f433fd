// The whole run: naming, heading, summary, end records, repeated runs in one
// process, and the executable's handling of files it cannot use.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "driver/compiler.h"
#include "objfile/disasm.h"
#include "objfile/objreader.h"
#include "support/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

// Only the executable prints this. Consoles captured through COMPILETEXT start directly with the
// messages.
const std::string BANNER = "Korvalen compiler V1.4 Tallowmere version August 2020\n\n";
const std::string HEADER = "\f\n\nKorvalen V1.4 Source listing     ";

TEST(BaseName, CutsTheFileNamePartAtItsFirstDot) {
  const struct {
    const char* SOURCE;
    const char* OBJECT;
  } CASES[] = {
      {"prog.pas", "prog.obp"},
      {"src.test.pas", "src.obp"},
      {"dir.v2/prog.pas", "dir.v2/prog.obp"},
      {"./hello.pas", "./hello.obp"},
      {"../work/x.pas", "../work/x.obp"},
      {".hidden.pas", ".hidden.obp"},
      {"a/.hidden", "a/.hidden.obp"},
      {"noext", "noext.obp"},
      {"dir.v2/noext", "dir.v2/noext.obp"},
  };
  for (const auto& C : CASES) {
    EXPECT_EQ(OBJECTNAME(C.SOURCE), C.OBJECT) << C.SOURCE;
  }
}

TEST(Run, SuccessfulRunWritesSummaryAndEndRecord) {
  const COMPILATION R = COMPILETEXT("program p(input, output);\nbegin\nend.\n", "p.pas");
  EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(R.OBJECT, "P400p       AF\nP105B50000A1A4\nP9\n");
  EXPECT_EQ(R.CONSOLE, "\nKorvalen Compilation successful\n");
  EXPECT_EQ(R.LISTING, HEADER + "p.pas               " + "               Page    1\n\n\n"
                           "    1: program p(input, output);\n"
                           "    2: begin\n"
                           "    3: end.\n"
                           "\n"
                           " Korvalen Compilation successful\n");
}

TEST(Run, ErrorsEndTheObjectFileWithTheFailureRecord) {
  const COMPILATION R = COMPILETEXT("program 5;\nbegin end.\n");
  EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(R.OBJECT, "P400        FF\nP105B50000A1A4\nP1010000\n");
  // Error 2 stands at the look-ahead after the 5: the ";" in column 10.
  EXPECT_EQ(R.CONSOLE,
            "\n    1: program 5;\n"
            " ****          ^2\n"
            "             2 = Syntax: identifier expected             \n"
            "\n\n Korvalen Compilation :    1 errors \n");
  EXPECT_NE(R.LISTING.find("\n Korvalen Compilation :    1 errors \n"), std::string::npos);
}

TEST(Run, HeadingWithoutNameLosesNothingAfterItsSemicolon) {
  // The ";" right after "program" ends the heading; reading on past it would
  // swallow the rest of the source looking for another.
  const COMPILATION R = COMPILETEXT("program;\nbegin end.\n");
  EXPECT_EQ(R.OBJECT, "P400        FF\nP105B50000A1A4\nP1010000\n");
  EXPECT_NE(R.CONSOLE.find("2 = Syntax: identifier expected"), std::string::npos);
  EXPECT_EQ(R.CONSOLE.find("Premature END"), std::string::npos);
}

TEST(Run, HeadingWithoutSemicolonRunsToPrematureEnd) {
  const COMPILATION R = COMPILETEXT("program p\nbegin end.\n");
  EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(R.OBJECT, "P1010000\n");
  EXPECT_EQ(R.CONSOLE, "\nPremature END of source file\n");
  EXPECT_EQ(R.LISTING.substr(R.LISTING.size() - 31), "\n\nPremature END of source file\n");
}

TEST(Run, EmptySourceIsPrematureEnd) {
  const COMPILATION R = COMPILETEXT("");
  EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(R.OBJECT, "P1010000\n");
  EXPECT_EQ(R.CONSOLE, "\nPremature END of source file\n");
}

TEST(Run, NothingCarriesOverBetweenRuns) {
  // A uses routines, files, forward pointers, a case table and has errors;
  // B takes more routine and file numbers and stops in the middle of a nested
  // routine's expression, leaving levels, scopes and open routines behind.
  const std::string A =
      "program a;\n{ comment }\ntype p = ^r; r = record n: integer; l: p end;\n"
      "var f: text; q: p; i: integer;\n"
      "procedure s(var k: integer); begin k := k + 1 end;\n"
      "function g(x: integer): char; begin g := chr(x) end;\n"
      "begin new(q); s(i); case i of 1: i := 2; 3: writeln(f, g(i)) end;\n"
      "x := 'abcdefghij' ! 99999 end.\n";
  const std::string B =
      "program b; var f1, f2, f3: text;\n"
      "procedure o; procedure m; procedure n; begin if ((((1 + \n" + std::string(70, '!') + "\n";
  const COMPILATION FIRST = COMPILETEXT(A, "a.pas");
  const COMPILATION OTHER = COMPILETEXT(B, "b.pas");
  const COMPILATION AGAIN = COMPILETEXT(A, "a.pas");
  EXPECT_NE(FIRST.LISTING, OTHER.LISTING);
  EXPECT_NE(OTHER.CONSOLE.find("Premature END"), std::string::npos);
  EXPECT_EQ(FIRST.OBJECT, AGAIN.OBJECT);
  EXPECT_EQ(FIRST.LISTING, AGAIN.LISTING);
  EXPECT_EQ(FIRST.CONSOLE, AGAIN.CONSOLE);
}

TEST(Run, FailedListingWritesNoSummaryAndNoEndRecord) {
  std::istringstream SOURCE("program p;\nbegin end.\n");
  std::ostringstream OBJECT, CONSOLE;
  std::ostringstream LISTING;
  LISTING.setstate(std::ios::badbit);  // as a full disk leaves it
  const COMPILERESULT R = COMPILE(SOURCE, "p.pas", OBJECT, LISTING, CONSOLE);
  EXPECT_EQ(R.STATUS, EXITIOFAILURE);
  EXPECT_EQ(R.FAILURE.rfind("p.lst: ", 0), 0u) << R.FAILURE;
  EXPECT_EQ(OBJECT.str().find("P9"), std::string::npos);
  EXPECT_EQ(CONSOLE.str().find("Compilation"), std::string::npos);
}

// The executable, run in a fresh folder of its own.
class Executable : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path as well as the process id, so each test has a folder of
    // its own.
    DIR = fs::temp_directory_path() / ("korvalen-driver-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(DIR);
    fs::create_directories(DIR);
  }
  void TearDown() override { fs::remove_all(DIR); }

  // Runs the compiler with ARGS in DIR, feeding INPUT on standard input.
  int RUNS(const std::string& ARGS, const std::string& INPUT = "") {
    // Input goes through a file, so the default empty INPUT gives the compiler end of file at
    // once.
    WRITE("stdin.txt", INPUT);
    // timeout ends a compiler that hangs and returns 124, a status no test expects, so a hang
    // becomes a failure instead of stopping the suite.
    const std::string COMMAND = "cd '" + DIR.string() + "' && timeout 20 '" + KORVALEN_BIN + "' " + ARGS +
                                " <stdin.txt >stdout.txt 2>stderr.txt";
    const int STATUS = std::system(COMMAND.c_str());
    OUT = READ("stdout.txt");
    return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
  }
  void WRITE(const std::string& NAME, const std::string& TEXT) { WRITEFILE(DIR / NAME, TEXT); }
  std::string READ(const std::string& NAME) { return READFILE(DIR / NAME); }
  // symlink_status looks at the link itself, so a link whose target is missing also counts as
  // existing.
  bool EXISTS(const std::string& NAME) { return fs::exists(fs::symlink_status(DIR / NAME)); }

  fs::path DIR;
  std::string OUT;
};

TEST_F(Executable, CompilesTheNamedFileBesideIt) {
  fs::create_directories(DIR / "dir.v2");
  WRITE("dir.v2/prog.pas", "program prog;\nbegin end.\n");
  EXPECT_EQ(RUNS("dir.v2/prog.pas"), 0);
  EXPECT_EQ(OUT, BANNER + "\nKorvalen Compilation successful\n");
  // prog: 112 + 114 + 111 + 103 + 4 blanks = 568, check 255 - 56 = C7.
  EXPECT_EQ(READ("dir.v2/prog.obp"), "P400prog    C7\nP105B50000A1A4\nP9\n");
  EXPECT_NE(READ("dir.v2/prog.lst").find("    1: program prog;\n"), std::string::npos);
}

TEST_F(Executable, WritesTheSourceMapOnlyWithG) {
  WRITE("prog.pas", "program prog;\nbegin end.\n");
  EXPECT_EQ(RUNS("prog.pas"), 0);
  EXPECT_FALSE(EXISTS("prog.map"));
  const std::string OBJECT = READ("prog.obp"), LISTING = READ("prog.lst");
  EXPECT_EQ(RUNS("-g prog.pas"), 0);
  EXPECT_EQ(OUT, BANNER + "\nKorvalen Compilation successful\n");
  EXPECT_EQ(READ("prog.obp"), OBJECT);
  EXPECT_EQ(READ("prog.lst"), LISTING);
  // ENT and RET both come after the symbols of line 2; the checksum is the
  // CRC-32 of the code B5 00 00 A1 (as zlib computes it).
  EXPECT_EQ(READ("prog.map"),
            "korvalen map 2\nsource prog.pas\nroutine 0 1 0000 prog\nline 0000 0004 2\nchecksum AA39F2CA\ncode 0004\n");
  // With -g and no name, the prompt asks for it.
  WRITE("other.pas", "begin end.\n");
  EXPECT_EQ(RUNS("-g", "other.pas\n"), 0);
  EXPECT_TRUE(EXISTS("other.map"));
}

TEST_F(Executable, AsksForTheNameWithoutArgument) {
  // The blank in the name checks that the whole input line is taken as the file name, not just its
  // first word.
  WRITE("my prog.pas", "begin end.\n");
  EXPECT_EQ(RUNS("", "my prog.pas\n"), 0);
  // The line break after the prompt is the one that starts the summary; input read from a file is
  // not echoed.
  EXPECT_EQ(OUT, BANNER + "Korvalen object file to load> \nKorvalen Compilation successful\n");
  // A source without a heading is no error: the name is eight blanks, check byte FF, and the file
  // ends with the success record P9.
  EXPECT_EQ(READ("my prog.obp"), "P400        FF\nP105B50000A1A4\nP9\n");
}

TEST_F(Executable, MissingFileWritesNothing) {
  EXPECT_EQ(RUNS("absent.pas"), 1);
  EXPECT_EQ(OUT, BANNER + "No such file\n");
  // Neither output file may be created when the source cannot be opened.
  EXPECT_FALSE(EXISTS("absent.obp"));
  EXPECT_FALSE(EXISTS("absent.lst"));
  // Standard input already at its end: an empty name.
  EXPECT_EQ(RUNS(""), 1);
  // Nothing was typed, so the message follows the prompt on the same line.
  EXPECT_EQ(OUT, BANNER + "Korvalen object file to load> No such file\n");
}

TEST_F(Executable, RefusesSourcesItCannotUse) {
  fs::create_directories(DIR / "folder.pas");
  // Nothing ever writes to this pipe, so a plain blocking open for reading would wait until the
  // timeout in RUNS.
  ASSERT_EQ(::mkfifo((DIR / "pipe.pas").c_str(), 0600), 0);
  // The object name made from x.obp is x.obp again, so compiling it would overwrite the source.
  WRITE("x.obp", "P9\n");
  // y.pas leads to y.lst, which is also the listing's name. The two names differ, so the clash
  // shows only when the link is followed. The target is relative to the link's folder and need not
  // exist yet.
  fs::create_symlink("y.lst", DIR / "y.pas");
  WRITE("y.lst", "begin end.\n");
  const struct {
    const char* ARG;
    const char* NAMED;
  } CASES[] = {{"folder.pas", "folder.pas: "}, {"pipe.pas", "pipe.pas: "}, {"x.obp", "x.obp: "}, {"y.pas", "y.pas: "}};
  for (const auto& C : CASES) {
    // A source that exists but cannot be used ends with 2, while a missing one ends with 1.
    EXPECT_EQ(RUNS(C.ARG), 2) << C.ARG;
    EXPECT_EQ(OUT.rfind(BANNER + C.NAMED, 0), 0u) << OUT;
    EXPECT_EQ(std::count(OUT.begin(), OUT.end(), '\n'), 3) << OUT;  // banner, one line
  }
  EXPECT_FALSE(EXISTS("folder.obp"));
  EXPECT_FALSE(EXISTS("pipe.obp"));
  // The two sources that share a file with an output must keep their text.
  EXPECT_EQ(READ("x.obp"), "P9\n");
  EXPECT_EQ(READ("y.lst"), "begin end.\n");
}

TEST_F(Executable, FullDiskIsReportedNotSummarised) {
  WRITE("prog.pas", "program prog;\nbegin end.\n");
  // Linux lets /dev/full be opened but fails each write with "no space left". TearDown removes the
  // link and not the device, since remove_all does not follow links.
  fs::create_symlink("/dev/full", DIR / "prog.obp");
  EXPECT_EQ(RUNS("prog.pas"), 2);
  EXPECT_EQ(OUT, BANNER + "prog.obp: No space left on device\n");
}

}  // namespace

namespace {

// Every bundled example compiles without an error into an object file that
// the loader's checks accept.
TEST(Examples, CompileCleanlyAndVerify) {
  int SEEN = 0;
  for (const auto& ENTRY : fs::directory_iterator(KORVALEN_EXAMPLES)) {
    if (ENTRY.path().extension() != ".pas") continue;
    SEEN += 1;
    const COMPILATION R = COMPILETEXT(READFILE(ENTRY.path()), ENTRY.path().filename().string());
    EXPECT_EQ(R.RESULT.STATUS, EXITCOMPILED) << ENTRY.path();
    EXPECT_EQ(R.CONSOLE, "\nKorvalen Compilation successful\n") << ENTRY.path();
    const DUMPRESULT DUMP = DUMPOBJECT(R.OBJECT);
    EXPECT_EQ(DUMP.REASON, "") << ENTRY.path();
    EXPECT_EQ(READOBJECT(R.OBJECT).END, ENDSUCCESS) << ENTRY.path();
  }
  EXPECT_GE(SEEN, 6);
}

}  // namespace

namespace {

// The entry on strings: everything korvalen writes for a program with
// errors and a map, the diagnostics as values, the object file's name.
TEST(CompileString, GivesEveryOutputAndTheDiagnostics) {
  TEXTOPTIONS WITHMAP;
  WITHMAP.MAP = true;
  const COMPILATION C =
      COMPILESTRING("program p;\nvar i: integer;\nbegin\n\ti := jj;\n  i := 1\nend.\n", "dir.v2/prog.pas", WITHMAP);
  EXPECT_EQ(C.RESULT.STATUS, EXITCOMPILED);
  EXPECT_EQ(C.RESULT.ERRORS, 1);
  EXPECT_EQ(C.OBJECTNAME, "dir.v2/prog.obp");
  EXPECT_EQ(C.DIAGNOSTICS, (std::vector<DIAGNOSTIC>{{104, 4, 14, "Identifier not declared"}}));
  EXPECT_TRUE(C.OBJECT.ends_with("\nP1010000\n"));
  EXPECT_EQ(C.MAP.rfind("korvalen map 2\nsource dir.v2/prog.pas\n", 0), 0u) << C.MAP;
  // The caret stands under the last character of jj, a tab counting 8.
  EXPECT_NE(C.LISTING.find("\n **** " + std::string(15, ' ') + "^104\n"), std::string::npos) << C.LISTING;
  EXPECT_TRUE(C.CONSOLE.ends_with(" Korvalen Compilation :    1 errors \n")) << C.CONSOLE;
  // A premature end is a diagnostic of its own, numbered 0.
  const COMPILATION CUT = COMPILESTRING("program p;\nbegin\n", "p.pas");
  EXPECT_TRUE(CUT.RESULT.PREMATURE);
  EXPECT_EQ(CUT.DIAGNOSTICS, (std::vector<DIAGNOSTIC>{{0, 2, 6, "Premature END of source file"}}));
  EXPECT_EQ(CUT.MAP, "");
}

}  // namespace
