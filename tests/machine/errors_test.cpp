// What a whole program cannot show against Free Pascal: how each run-time
// error ends a run (its line on standard error, the source line, routine and
// code address, exit status 3), the step limit, status after a failed reset,
// bad object code, and runs that leave nothing behind for the next one.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "objfile/disasm.h"
#include "support/objtext.h"
#include "support/running.h"

namespace {

// The code address of the one instruction of the object that the listing
// shows as TEXT ("DVI", "CSP RDC"), found in the compiler's disassembly.
std::string ADDRESSOF(const std::string& OBJECT, const std::string& TEXT) {
  std::istringstream FROM(DISASSEMBLE(READOBJECT(OBJECT)));
  std::string LINE, FOUND;
  int MATCHES = 0;
  while (std::getline(FROM, LINE)) {
    std::istringstream WORDS(LINE);
    std::vector<std::string> W;
    for (std::string S; WORDS >> S;) W.push_back(S);
    if (W.size() < 2 || W[0].size() != 4) continue;
    std::size_t K = 1;
    while (K < W.size() && W[K].size() == 2 && std::isxdigit(static_cast<unsigned char>(W[K][0])) &&
           std::isxdigit(static_cast<unsigned char>(W[K][1])))
      ++K;
    std::string INSTRUCTION;
    for (std::size_t I = K; I < W.size(); ++I) INSTRUCTION += (I > K ? " " : "") + W[I];
    if (INSTRUCTION == TEXT) {
      FOUND = W[0];
      ++MATCHES;
    }
  }
  EXPECT_EQ(MATCHES, 1) << TEXT;
  return FOUND;
}

struct ERRORCASE {
  const char* WHAT;
  const char* SOURCE;
  const char* INPUT;
  const char* MESSAGE;      // the error's own words
  int LINE;                 // where the source map places it
  const char* ROUTINE;
  const char* INSTRUCTION;  // the instruction at fault, as listed
  const char* OUTPUT;       // what the program wrote before
};

const ERRORCASE ERRORS[] = {
    {"div by zero",
     "program t(output);\nvar a, b: integer;\nbegin\n  a := 0;\n  b := 7 div a\nend.\n", "",
     "division by zero", 5, "t", "DVI", ""},
    {"mod by zero",
     "program t(output);\nvar a, b: integer;\nbegin\n  a := 0;\n  b := 7 mod a\nend.\n", "",
     "mod by zero", 5, "t", "MOD", ""},
    {"set element above 63",
     "program t(output);\nvar a: integer; s: set of 0..63;\nbegin\n  a := 70;\n  s := [a]\nend.\n", "",
     "set element 70 outside 0..63", 5, "t", "SGS", ""},
    {"nil dereference",
     "program t(output);\ntype link = ^node; node = record v: integer; next: link end;\n"
     "var p: link; i: integer;\nbegin\n  p := nil;\n  i := p^.v\nend.\n", "",
     "nil pointer dereference", 6, "t", "INDW", ""},
    {"release of nil",
     "program t(output);\ntype link = ^integer;\nvar p: link;\nbegin\n  p := nil;\n  release(p)\nend.\n", "",
     "release of nil", 6, "t", "CSP REL", ""},
    {"recursion without end",
     "program t(output);\nprocedure r;\nvar k: integer;\nbegin\n  k := 1;\n  r\nend;\nbegin\n  r\nend.\n", "",
     "stack overflow: the stack ran into the heap", 6, "r", "MST ld=1", ""},
    {"heap exhausted",
     "program t(output);\ntype big = array[1..1000] of integer; ptr = ^big;\nvar p: ptr; i: integer;\n"
     "begin\n  for i := 1 to 100 do\n    new(p)\nend.\n", "",
     "heap exhausted by new of 2000 bytes", 6, "t", "CSP NEW", ""},
    {"external routine",
     "program t(output);\nprocedure beep(n: integer); extern = 300;\nbegin\n  writeln('one');\n  beep(5)\nend.\n", "",
     "call of external routine 300, which does not exist here", 5, "t", "CXP 300", "one\n"},
    {"read past the end of input",
     "program t(input, output);\nvar c: char;\nbegin\n  read(c)\nend.\n", "",
     "read past the end of file input", 4, "t", "CSP RDC", ""},
    {"no integer in the input",
     "program t(input, output);\nvar i: integer;\nbegin\n  read(i)\nend.\n", "  abc",
     "no integer to read in file input: 'a' found", 4, "t", "CSP RDI", ""},
    {"integer too large in the input",
     "program t(input, output);\nvar i: integer;\nbegin\n  read(i)\nend.\n", "40000\n",
     "integer read from file input outside -32768..32767", 4, "t", "CSP RDI", ""},
    {"write to a file never opened",
     "program t(output);\nvar f: text;\nbegin\n  writeln('a');\n  write(f, 'xy')\nend.\n", "",
     "file 4 is not open for writing", 5, "t", "CSP WRS", "a\n"},
    // status reports the failed reset; reading the file is then an error.
    {"read from a file whose reset failed",
     "program t(output);\nvar f: text; c: char;\nbegin\n  reset(f, 'absent.txt');\n  writeln(status(f):2);\n"
     "  read(f, c)\nend.\n", "",
     "file 4 (absent.txt) is not open for reading", 6, "t", "CSP RDC", " 1\n"},
    {"close of a file never opened",
     "program t(output);\nvar f: text;\nbegin\n  close(f)\nend.\n", "",
     "file 4 is not open", 4, "t", "CSP CLO", ""},
};

TEST(RunTimeErrors, NameTheErrorTheLineTheRoutineAndTheAddress) {
  for (const ERRORCASE& C : ERRORS) {
    const SCRATCHFOLDER FOLDER;
    const PROGRAMRUN R = RUNSOURCE(C.SOURCE, C.INPUT);
    ASSERT_NE(R.REPORT.STATUS, RUNREFUSED) << C.WHAT << "\n" << R.COMPILED.LISTING;
    const std::string EXPECTED = std::string("korvalen-run: run-time error: ") + C.MESSAGE + " at line " +
                                 std::to_string(C.LINE) + " of t.pas (routine " + C.ROUTINE + ", code address " +
                                 ADDRESSOF(R.COMPILED.OBJECT, C.INSTRUCTION) + ")";
    EXPECT_EQ(R.REPORT.STATUS, RUNFAILED) << C.WHAT;
    EXPECT_EQ(R.REPORT.MESSAGE, EXPECTED) << C.WHAT;
    // The callers of a routine at fault follow the line (traceback_test).
    EXPECT_EQ(R.ERRORS.substr(0, R.ERRORS.find('\n') + 1), EXPECTED + "\n") << C.WHAT;
    EXPECT_EQ(R.OUTPUT, C.OUTPUT) << C.WHAT;
  }
}

// A freed block lies above the heap top: new gave the first block at the
// heap's base (code, then 16 pad bytes, from address 256) and the second 4
// bytes above it.
TEST(RunTimeErrors, FreedBlockIsOutsideTheAllocatedMemory) {
  const PROGRAMRUN R = RUNSOURCE(
      "program t(output);\ntype link = ^node; node = record v: integer; next: link end;\n"
      "var p, q: link;\nbegin\n  new(p);\n  new(q);\n  release(p);\n  q^.v := 7\nend.\n");
  const int SECOND = 256 + static_cast<int>(READOBJECT(R.COMPILED.OBJECT).CODE.size()) + 16 + 4;
  char HEX[8];
  std::snprintf(HEX, sizeof HEX, "%04X", SECOND);
  EXPECT_EQ(R.REPORT.MESSAGE, std::string("korvalen-run: run-time error: dereference of address ") + HEX +
                                  " outside the allocated memory at line 8 of t.pas (routine t, code address " +
                                  ADDRESSOF(R.COMPILED.OBJECT, "STIW") + ")");
}

// ENT takes one step, then each round of the loop three: LDCS 1 at 0003,
// FJP, UJP back. The 1001st instruction, which the limit stops, is the
// first of a round.
TEST(RunTimeErrors, StepLimitStopsAnEndlessLoop) {
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = 1000;
  const PROGRAMRUN R = RUNSOURCE("program t(output);\nbegin\n  while true do ;\n  writeln('never')\nend.\n", "",
                                 "t.pas", OPTIONS);
  EXPECT_EQ(R.REPORT.STATUS, RUNFAILED);
  EXPECT_EQ(R.REPORT.MESSAGE,
            "korvalen-run: run-time error: step limit reached at line 3 of t.pas (routine t, code address 0003)");
  EXPECT_EQ(R.REPORT.STEPS, 1000);
  EXPECT_EQ(R.OUTPUT, "");
}

// Code no compiler writes. Each is ENT 0 and then the bytes at fault, from
// code address 0003.
TEST(RunTimeErrors, BadObjectCodeStopsTheRun) {
  const struct {
    const char* WHAT;
    std::vector<std::uint8_t> CODE;
    const char* MESSAGE;
  } CASES[] = {
      {"unused opcode", {0xB5, 0, 0, 0xC3, 0xA1}, "unknown opcode C3 (routine p, code address 0003)"},
      {"LODW with level difference 13", {0xB5, 0, 0, 0x6D, 0x08, 0xA1}, "unknown opcode 6D (routine p, code address 0003)"},
      {"ADI on an empty stack", {0xB5, 0, 0, 0xA2, 0xA1}, "evaluation stack underflow (routine p, code address 0003)"},
      {"jump beyond the code", {0xB5, 0, 0, 0xB2, 0x01, 0x00}, "jump outside the code (routine p, code address 0003)"},
      {"no return at the end", {0xB5, 0, 0, 0x00}, "execution ran past the end of the code (routine p, code address 0004)"},
      {"call of a routine without entry", {0xB5, 0, 0, 0x30, 0xBE, 0x05, 0xA1},
       "call of routine 5, which has no entry (routine p, code address 0004)"},
      {"call without a mark", {0xB5, 0, 0, 0xBE, 0x00, 0xA1},
       "call of routine 0 without a mark (routine p, code address 0003)"},
      {"main program reaching one level out", {0xB5, 0, 0, 0x61, 0x08, 0xA1},
       "level difference 1 reaches beyond the main program (routine p, code address 0003)"},
      {"store into the code", {0xB5, 0, 0, 0xA0, 0x01, 0x00, 0x00, 0x9D, 0xA1},
       "store into the code at address 0100 (routine p, code address 0007)"},
      {"LDCM longer than the code", {0xB5, 0, 0, 0xBC, 0x40, 0x41}, "LDCM runs past the end of the code (routine p, code address 0003)"},
      {"XJP table longer than the code", {0xB5, 0, 0, 0x00, 0xB6, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0xA1},
       "XJP table runs past the end of the code (routine p, code address 0004)"},
      {"file number 9", {0xB5, 0, 0, 0x09, 0xC2, 0xA1}, "there is no file number 9 (routine p, code address 0004)"},
      {"standard procedure without a file", {0xB5, 0, 0, 0xBD, 0x06, 0xA1}, "no file selected (routine p, code address 0003)"},
  };
  for (const auto& C : CASES) {
    STRINGIO IO;
    const RUNREPORT R = RUNIMAGE(READOBJECT(OBJECTFILE("p", C.CODE)), nullptr, IO.IO, TESTOPTIONS());
    EXPECT_EQ(R.STATUS, RUNFAILED) << C.WHAT;
    EXPECT_EQ(R.MESSAGE, std::string("korvalen-run: run-time error: ") + C.MESSAGE) << C.WHAT;
  }
}

// Without a map, or with one written for another object, the line is not named.
TEST(RunTimeErrors, WithoutAMatchingMapOnlyRoutineAndAddress) {
  const char* const SOURCE = "program t(output);\nvar a, b: integer;\nbegin\n  a := 0;\n  b := 7 div a\nend.\n";
  const PROGRAMRUN MAPPED = RUNSOURCE(SOURCE);
  const OBJIMAGE IMAGE = READOBJECT(MAPPED.COMPILED.OBJECT);
  const std::string EXPECTED = "korvalen-run: run-time error: division by zero (routine t, code address " +
                               ADDRESSOF(MAPPED.COMPILED.OBJECT, "DVI") + ")";
  STRINGIO IO;
  EXPECT_EQ(RUNIMAGE(IMAGE, nullptr, IO.IO, TESTOPTIONS()).MESSAGE, EXPECTED);
  SOURCEMAP OTHER = READMAP("korvalen map 1\nsource other.pas\nroutine 0 1 0000 t\nline 0000 0003 1\ncode 0003\n");
  EXPECT_EQ(RUNIMAGE(IMAGE, &OTHER, IO.IO, TESTOPTIONS()).MESSAGE, EXPECTED);
}

// A smaller memory (a small target's, korvalen-run --memory) keeps the
// layout: code may take all but 256 + 16 + 8192 bytes of it, and the stack
// starts at its top, so deep recursion that fits 64 KiB overflows 16 KiB.
TEST(RunTimeErrors, ASmallerMemoryHasLessRoom) {
  RUNOPTIONS SMALL = TESTOPTIONS();
  SMALL.MEMORY = 16384;
  std::vector<std::uint8_t> CODE = {0xB5, 0, 0, 0xA1};
  CODE.resize(16384 - 8464, 0x00);  // never run
  STRINGIO FITS;
  EXPECT_EQ(LOADANDRUN(OBJECTFILE("p", CODE), nullptr, "p.obp", FITS.IO, SMALL).STATUS, RUNENDED);
  CODE.push_back(0x00);
  STRINGIO LARGE;
  const RUNOUTCOME REFUSED = LOADANDRUN(OBJECTFILE("p", CODE), nullptr, "p.obp", LARGE.IO, SMALL);
  EXPECT_EQ(REFUSED.STATUS, RUNREFUSED);
  EXPECT_EQ(REFUSED.ERRORLINE, "korvalen-run: p.obp: code of 7921 bytes does not fit the memory (at most 7920)");
  STRINGIO WHOLE;
  EXPECT_EQ(LOADANDRUN(OBJECTFILE("p", CODE), nullptr, "p.obp", WHOLE.IO, TESTOPTIONS()).STATUS, RUNENDED);

  // 2 000 calls of at least 8 bytes each: 16 000 bytes of stack.
  const COMPILATION DEEP = COMPILESTRING(
      "program d(output);\nprocedure r(n: integer);\nbegin if n > 0 then r(n - 1) end;\nbegin r(2000); write('done') end.\n",
      "d.pas");
  STRINGIO BIG, LITTLE;
  EXPECT_EQ(LOADANDRUN(DEEP.OBJECT, nullptr, "d.obp", BIG.IO, TESTOPTIONS()).STATUS, RUNENDED);
  EXPECT_EQ(BIG.OUTPUT.str(), "done");
  const RUNOUTCOME OVER = LOADANDRUN(DEEP.OBJECT, nullptr, "d.obp", LITTLE.IO, SMALL);
  EXPECT_EQ(OVER.STATUS, RUNFAILED);
  EXPECT_EQ(OVER.ERRORLINE.rfind("korvalen-run: run-time error: stack overflow: the stack ran into the heap", 0), 0u)
      << OVER.ERRORLINE;
  EXPECT_EQ(LITTLE.OUTPUT.str(), "");
}

// The load-and-run entry: the lines korvalen-run writes, as values and on
// the run's standard error, for a refused file, a map of another program,
// and a run-time error named by its own map.
TEST(RunTimeErrors, LoadAndRunGivesTheLinesItWrites) {
  const std::string SOURCE = "program t(output);\nvar a: integer;\nbegin\n  write('x');\n  a := 7 div (a - a)\nend.\n";
  TEXTOPTIONS WITHMAP;
  WITHMAP.MAP = true;
  const COMPILATION C = COMPILESTRING(SOURCE, "t.pas", WITHMAP);
  const COMPILATION OTHER = COMPILESTRING("program t(output);\nbegin write('y') end.\n", "t.pas", WITHMAP);
  RUNOPTIONS GNU = TESTOPTIONS();
  GNU.GNUFORM = true;

  STRINGIO MAPPED;
  const RUNOUTCOME OWN = LOADANDRUN(C.OBJECT, &C.MAP, "t.obp", MAPPED.IO, GNU);
  EXPECT_EQ(OWN.STATUS, RUNFAILED);
  EXPECT_EQ(OWN.ERRORLINE, "t.pas:5: error: run-time error: division by zero");
  EXPECT_TRUE(OWN.NOTES.empty());
  EXPECT_EQ(MAPPED.OUTPUT.str(), "x");
  EXPECT_EQ(MAPPED.ERRORS.str(), OWN.ERRORLINE + "\n");

  STRINGIO STALE;
  const RUNOUTCOME WRONG = LOADANDRUN(C.OBJECT, &OTHER.MAP, "t.obp", STALE.IO, GNU);
  EXPECT_EQ(WRONG.NOTES, (std::vector<std::string>{"korvalen-run: t.map was not written with t.obp; not used"}));
  EXPECT_EQ(WRONG.ERRORLINE.rfind("korvalen-run: run-time error: division by zero (routine t, code address ", 0), 0u)
      << WRONG.ERRORLINE;
  EXPECT_EQ(STALE.ERRORS.str(), WRONG.NOTES[0] + "\n" + WRONG.ERRORLINE + "\n");

  STRINGIO FAILED;
  const RUNOUTCOME REFUSED = LOADANDRUN(COMPILESTRING("program t;\nbegin x end.\n", "t.pas").OBJECT, nullptr, "t.obp",
                                        FAILED.IO, GNU);
  EXPECT_EQ(REFUSED.STATUS, RUNREFUSED);
  EXPECT_EQ(REFUSED.ERRORLINE, "korvalen-run: t.obp: the compilation failed (the object file ends in P1010000)");
  EXPECT_EQ(FAILED.OUTPUT.str(), "");
  EXPECT_EQ(MAPBESIDE("dir/p.obp"), "dir/p.map");
  EXPECT_EQ(MAPBESIDE("p.bin"), "p.bin.map");
}

// Standard input that notes what standard output had received each time the
// machine asked it for more.
class PROBEDINPUT : public std::streambuf {
 public:
  PROBEDINPUT(const std::ostringstream& OUT, std::vector<std::string> CHUNKS) : OUT(OUT), CHUNKS(std::move(CHUNKS)) {}
  std::vector<std::string> SEEN;

 protected:
  std::streamsize xsgetn(char* TO, std::streamsize N) override {
    SEEN.push_back(OUT.str());
    if (NEXT == CHUNKS.size()) return 0;
    const std::string& C = CHUNKS[NEXT++];
    const std::streamsize K = std::min<std::streamsize>(N, static_cast<std::streamsize>(C.size()));
    std::copy(C.begin(), C.begin() + K, TO);
    return K;
  }

 private:
  const std::ostringstream& OUT;
  std::vector<std::string> CHUNKS;
  std::size_t NEXT = 0;
};

// Each prompt is out before the machine waits for the answer, as a typist
// at a terminal needs; what a read already holds needs no new wait.
TEST(Machine, PromptIsOutBeforeInputIsRead) {
  const OBJIMAGE IMAGE = READOBJECT(COMPILETEXT(
      "program ask(input, output);\nvar a, b: integer;\nbegin\n  write('first? ');\n  read(a);\n"
      "  write('second? ');\n  read(b);\n  writeln(a + b:4)\nend.\n").OBJECT);
  std::ostringstream OUT, ERR;
  PROBEDINPUT PROBE(OUT, {"3 4\n"});
  std::istream FROM(&PROBE);
  RUNIO IO;
  IO.INPUT = &FROM;
  IO.OUT = &OUT;
  IO.ERR = &ERR;
  EXPECT_EQ(RUNIMAGE(IMAGE, nullptr, IO, TESTOPTIONS()).STATUS, RUNENDED);
  EXPECT_EQ(OUT.str(), "first? second?    7\n");
  // Asked once: the one line holds both numbers.
  ASSERT_EQ(PROBE.SEEN.size(), 1u);
  EXPECT_EQ(PROBE.SEEN[0], "first? ");

  std::ostringstream OUT2;
  PROBEDINPUT LINES(OUT2, {"3\n", "4\n"});
  std::istream IN2(&LINES);
  IO.INPUT = &IN2;
  IO.OUT = &OUT2;
  RUNIMAGE(IMAGE, nullptr, IO, TESTOPTIONS());
  EXPECT_EQ(LINES.SEEN, (std::vector<std::string>{"first? ", "first? second? "}));
}

// Program A, then B, then A again: the second run of A sees nothing of the
// first two, its memory, heap, files and counts all start afresh.
TEST(Machine, RunsLeaveNothingBehind) {
  const SCRATCHFOLDER FOLDER;
  const char* const A =
      "program a(input, output);\ntype link = ^node; node = record v: integer; next: link end;\n"
      "var head, p: link; i, n, sum: integer; f: text;\n"
      "begin\n  head := nil;\n  read(n);\n  for i := 1 to n do begin new(p); p^.v := i; p^.next := head; head := p end;\n"
      "  sum := 0; p := head;\n  while p <> nil do begin sum := sum + p^.v; p := p^.next end;\n"
      "  rewrite(f, 'a.txt'); writeln(f, sum); close(f);\n  writeln(sum:6, status(f):2)\nend.\n";
  const char* const B =
      "program b(output);\nvar big: array[1..300] of integer; i: integer; f: text;\n"
      "begin\n  for i := 1 to 300 do big[i] := -i;\n  reset(f, 'none.txt');\n  writeln(big[300]:6, status(f):2)\nend.\n";
  const PROGRAMRUN FIRST = RUNSOURCE(A, "20\n");
  const PROGRAMRUN OTHER = RUNSOURCE(B);
  const PROGRAMRUN AGAIN = RUNSOURCE(A, "20\n");
  EXPECT_EQ(FIRST.OUTPUT, "   210 0\n");
  EXPECT_EQ(OTHER.OUTPUT, "  -300 1\n");
  EXPECT_EQ(AGAIN.OUTPUT, FIRST.OUTPUT);
  EXPECT_EQ(AGAIN.REPORT.STATUS, RUNENDED);
  EXPECT_EQ(AGAIN.REPORT.STEPS, FIRST.REPORT.STEPS);
  EXPECT_EQ(AGAIN.REPORT.OPCODES, FIRST.REPORT.OPCODES);
  EXPECT_EQ(AGAIN.REPORT.STDPROCS, FIRST.REPORT.STDPROCS);
}

}  // namespace
