// Whole programs that Free Pascal cannot judge: they use otherwise, the
// keyboard file, status, release or an external routine, or rely on this
// machine's own rules (default field widths, the blank fill of strings).
// Each expected output is worked out by hand beside its program.
#include "endtoend/corpus.h"

#include <filesystem>

#include "support/files.h"

std::vector<PROGRAMCASE> HANDPROGRAMS() {
  std::vector<PROGRAMCASE> CASES;

  // Default widths: 6 for an integer, 1 for a char, the length for a string.
  // i = 1: "     1"; 2 and 4 have no label and take the otherwise part:
  // "-     2", "-     4"; 3: "c". Then -5, x, yz and 32767 in their widths
  // (a first item cannot begin with a sign, hence 0 - 5).
  CASES.push_back({"otherwise_and_default_widths",
                   "program widths(output);\n"
                   "var i: integer;\n"
                   "begin\n"
                   "  for i := 1 to 4 do\n"
                   "    case i of\n"
                   "      1: write(i);\n"
                   "      3: write('c')\n"
                   "    otherwise write('-', i)\n"
                   "    end;\n"
                   "  writeln;\n"
                   "  writeln(0 - 5, 'x', 'yz', 32767)\n"
                   "end.\n",
                   "", "     1-     2c-     4\n    -5xyz 32767\n"});

  // keyboard and input share standard input: x from the keyboard, y from
  // input, 42 from the keyboard after the blank; readln passes " rest" and
  // the line end. Then the keyboard gives A, B and the line end (10).
  CASES.push_back({"keyboard_shares_standard_input",
                   "program keys(input, output);\n"
                   "var a, b: char; n: integer;\n"
                   "begin\n"
                   "  read(keyboard, a);\n"
                   "  read(b);\n"
                   "  read(keyboard, n);\n"
                   "  readln;\n"
                   "  writeln(a, b, n:4);\n"
                   "  while not eof(keyboard) do begin read(keyboard, a); write(ord(a):4) end;\n"
                   "  writeln\n"
                   "end.\n",
                   "xy 42 rest\nAB\n", "xy  42\n  65  66  10\n"});

  // status: 1 after reset of a missing file, 0 after rewrite, close and a
  // reset by a name with trailing blanks. The file holds "    12    30" and
  // "end": the two integers give 42, readln passes the line end (status 0),
  // "end" is copied up to its line end, readln passes that (0), and one more
  // readln finds nothing left (4), where eof holds.
  CASES.push_back({"status_of_file_operations",
                   "program stat(output);\n"
                   "var f, g: text; c: char; n, total: integer;\n"
                   "begin\n"
                   "  reset(f, 'absent.txt');\n"
                   "  writeln(status(f):2);\n"
                   "  rewrite(g, 'data.txt');\n"
                   "  writeln(status(g):2);\n"
                   "  writeln(g, 12, 30);\n"
                   "  writeln(g, 'end');\n"
                   "  close(g);\n"
                   "  writeln(status(g):2);\n"
                   "  reset(f, 'data.txt   ');\n"
                   "  writeln(status(f):2);\n"
                   "  total := 0;\n"
                   "  read(f, n); total := total + n;\n"
                   "  read(f, n); total := total + n;\n"
                   "  readln(f);\n"
                   "  writeln(status(f):2, total:4);\n"
                   "  while not eoln(f) do begin read(f, c); write(c) end;\n"
                   "  readln(f);\n"
                   "  writeln(status(f):2);\n"
                   "  readln(f);\n"
                   "  writeln(status(f):2);\n"
                   "  if eof(f) then writeln('eof')\n"
                   "end.\n",
                   "", " 1\n 0\n 0\n 0\n 0  42\nend 0\n 4\neof\n"});

  // release(p) keeps p's block and frees every later one: after a, b, c and
  // release(a), d takes b's place while a keeps its value. Releasing a again
  // frees d; b and c are made anew in the same places, and release(b) frees
  // c, whose place the next new gives.
  CASES.push_back({"release_frees_later_blocks",
                   "program rel(output);\n"
                   "type link = ^node; node = record v: integer; next: link end;\n"
                   "var a, b, c, d: link;\n"
                   "begin\n"
                   "  new(a); new(b); new(c);\n"
                   "  a^.v := 1; b^.v := 2; c^.v := 3;\n"
                   "  release(a);\n"
                   "  new(d);\n"
                   "  if d = b then writeln('after a') else writeln('elsewhere');\n"
                   "  d^.v := 4;\n"
                   "  writeln(a^.v:2, d^.v:2);\n"
                   "  release(a); new(b); new(c);\n"
                   "  if b = d then writeln('again');\n"
                   "  release(b);\n"
                   "  new(d);\n"
                   "  if d = c then writeln('c reused')\n"
                   "end.\n",
                   "", "after a\n 1 4\nagain\nc reused\n"});

  // No external routine exists on the desktop: the call is a run-time error
  // after the first line is out.
  CASES.push_back({"external_routine_ends_the_run",
                   "program ext(output);\n"
                   "procedure beep(n: integer); extern = 300;\n"
                   "begin\n"
                   "  writeln('before');\n"
                   "  beep(5);\n"
                   "  writeln('after')\n"
                   "end.\n",
                   "", "before\n", true, RUNFAILED});

  // Strings shorter than the variable are filled with blanks: 'ab' and the
  // character 'x' into six places, the two-character t and the
  // one-character u (an address, not a character) likewise.
  CASES.push_back({"strings_filled_with_blanks",
                   "program fill(output);\n"
                   "var s: array[1..6] of char; t: array[1..2] of char; u: array[1..1] of char;\n"
                   "begin\n"
                   "  s := 'ab';\n"
                   "  writeln('[', s, ']');\n"
                   "  s := 'x';\n"
                   "  writeln('[', s, ']');\n"
                   "  t := 'yz';\n"
                   "  s := t;\n"
                   "  writeln('[', s, ']');\n"
                   "  u[1] := 'q';\n"
                   "  s := u;\n"
                   "  writeln('[', s, ']')\n"
                   "end.\n",
                   "", "[ab    ]\n[x     ]\n[yz    ]\n[q     ]\n"});

  // The file a write statement selected stays selected through its items:
  // shout, called for the first item, writes its line to output; status(f)
  // selects f for itself. Both items still go to f, which holds " 42 0".
  CASES.push_back({"file_selection_survives_the_items",
                   "program sel(output);\n"
                   "var f: text; c: char;\n"
                   "function shout(n: integer): integer;\n"
                   "begin writeln('called'); shout := n * 2 end;\n"
                   "begin\n"
                   "  rewrite(f, 'sel.txt');\n"
                   "  writeln(f, shout(21):3, status(f):2);\n"
                   "  close(f);\n"
                   "  reset(f, 'sel.txt');\n"
                   "  while not eoln(f) do begin read(f, c); write(c) end;\n"
                   "  writeln\n"
                   "end.\n",
                   "", "called\n 42 0\n"});

  // The examples that Free Pascal cannot build, read from examples/. linked:
  // 1, 4, 9, 16, 25 pushed in turn make the list 25 16 9 4 1; reversed, it
  // prints in the order pushed, each in 4 columns, then release frees it.
  // report: the title line and ten rows make 11 lines in report.txt; each
  // readln passes one, so the count is 11.
  CASES.push_back({"example_linked", READFILE(std::filesystem::path(KORVALEN_EXAMPLES) / "linked.pas"), "",
                   "   1   4   9  16  25\n"});
  CASES.push_back({"example_report", READFILE(std::filesystem::path(KORVALEN_EXAMPLES) / "report.pas"), "",
                   "report.txt holds 11 lines\n"});
  return CASES;
}
