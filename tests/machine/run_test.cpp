// Whole programs run two ways: compiled here and executed on the model of
// the target machine, and compiled by Free Pascal (Turbo Pascal mode, 16-bit
// integer) and executed natively. The printed text must be the same. Every
// integer is written with an explicit width, since the default widths of the
// two systems differ; booleans are never written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/harness.h"
#include "support/machine.h"

namespace {

// One Pascal program that is put through both compilers. Both members point to string literals,
// which last for the whole run, so the copies that the test framework makes of a case stay valid.
struct PROGRAMCASE {
  // Becomes the last part of the test's name, so it has to be unique in the table and made of
  // letters, digits and underscores, as GoogleTest demands of parameter names.
  const char* NAME;
  // The complete source, handed unchanged to both compilers, so it may use only what the two of
  // them accept.
  const char* TEXT;
};

// No expected output is stored here, because the native run supplies it. A new entry should read
// no input, end with exit status 0 and keep its arithmetic within 16 bits: fact is called up to 7,
// giving 5040, while 8 would give 40320, past 32767. Results can be worked out by hand when the
// two sides differ. In LoopsOfEveryKind the first loop adds 1, 2, 4 and so on to 64, leaving s =
// 127 and i = 128; taking off 37 until i is negative then passes 91, 54 and 17 and ends at -20.
const std::vector<PROGRAMCASE> PROGRAMS = {
    {"DivModAndPrecedence", R"(program arith(output);
var a, b, c: integer;
begin
  a := 17; b := -5; c := 3;
  writeln(a div c:4, a mod c:4, b div c:4, b mod c:4);
  writeln(a div b:4, a mod b:4, -a div c:4, (-a) mod c:4, (0 - 7) div 2:4);
  writeln(a + b * c:6, (a + b) * c:6, a - b - c:6, a - (b - c):6);
  writeln(a * b div c:6, a * (b div c):6, -a + b:6, 100 div 7 mod 4 - (a * 2):6);
  writeln(32767 - 1:7, -32767 - 1:7, 1000 * 30:7, -300 * 100:7)
end.
)"},
    {"BooleanLogic", R"(program logic(output);
var p, q, r: boolean; i, n: integer;
begin
  n := 0;
  for i := 0 to 7 do
  begin
    p := odd(i); q := odd(i div 2); r := odd(i div 4);
    if (p and q) or not r then write('T') else write('F');
    if not (p or q) and r then write('T') else write('F');
    if (p <> q) = r then write('T') else write('F');
    if p and not q or r and not p then n := n + 1;
    write(' ')
  end;
  writeln;
  writeln(n:3);
  if (3 < 5) and (5 <= 5) and (6 >= 6) and (7 > 2) and (4 <> 3) and not (2 = 3) then
    writeln('compare');
  if (5 < 3) or (3 > 3) or (2 >= 3) or (3 <= 2) then writeln('wrong') else writeln('false arm')
end.
)"},
    {"LoopsOfEveryKind", R"(program loops(output);
var i, s: integer; c: char;
begin
  s := 0; i := 1;
  while i <= 100 do begin s := s + i; i := i * 2 end;
  writeln(s:5, i:5);
  repeat i := i - 37 until i < 0;
  writeln(i:5);
  while i > 0 do i := 0;
  for i := 10 downto 7 do write(i:3);
  writeln;
  for i := 5 to 4 do write('never');
  for i := 3 downto 4 do write('never');
  for c := 'a' to 'f' do write(c);
  for c := 'Z' downto 'V' do write(c);
  for c := 'q' to 'q' do write(c);
  writeln;
  s := 0;
  for i := -3 to 3 do s := s * 2 + i;
  writeln(s:6);
  s := 0;
  for i := 1 to 4 do
    for c := 'a' to 'c' do
      s := s + i * (ord(c) - 96);
  writeln(s:6)
end.
)"},
    {"NestedRoutinesReachOuterFrames", R"(program nest(output);
var g: integer;
procedure bump(k: integer);
begin g := g + k * 100 end;
procedure outer(a: integer);
var x: integer;
  procedure middle(b: integer);
  var y: integer;
    procedure inner(c: integer);
      procedure core;
      begin g := g + a + b + c; x := x + 1 end;
    begin
      core; y := y * 2;
      bump(1);
      writeln('inner ', g:5, x:4, y:4, c:4)
    end;
  begin
    y := b;
    inner(b + 1);
    inner(b + 2);
    writeln('middle ', y:4, a:4)
  end;
begin
  x := 0;
  middle(a * 10);
  middle(a * 20);
  writeln('outer ', x:4)
end;
begin
  g := 0;
  outer(1);
  outer(2);
  writeln('main ', g:5)
end.
)"},
    {"VarParameters", R"(program varpar(output);
type vec = array[1..5] of integer;
var a, b, i: integer; c: char; arr: vec;
procedure swap(var x, y: integer);
var t: integer;
begin t := x; x := y; y := t end;
procedure setch(var ch: char; n: integer);
begin ch := chr(ord('a') + n) end;
procedure fill(var v: vec; k: integer);
var i: integer;
begin for i := 1 to 5 do v[i] := i * k end;
procedure twice(var x: integer);
begin x := x * 2 end;
procedure passon(var z: integer);
begin twice(z); twice(z) end;
begin
  a := 3; b := 9; swap(a, b); writeln(a:3, b:3);
  setch(c, 4); writeln(c);
  fill(arr, 3);
  for i := 1 to 5 do write(arr[i]:4);
  writeln;
  swap(arr[2], arr[5]); twice(arr[1]); passon(b);
  for i := 1 to 5 do write(arr[i]:4);
  writeln;
  writeln(b:4)
end.
)"},
    {"StructuredValueParametersAreCopies", R"(program valcopy(output);
type vec = array[1..4] of integer;
     pt = record x, y: integer; tag: char end;
var v: vec; p: pt; i: integer;
procedure showv(w: vec);
var i: integer;
begin for i := 1 to 4 do write(w[i]:4); writeln end;
procedure changev(w: vec);
var i: integer;
begin for i := 1 to 4 do w[i] := -w[i]; showv(w) end;
procedure changep(q: pt; d: integer);
begin
  q.x := q.x + d; q.y := q.y - d; q.tag := 'Q';
  writeln(q.x:4, q.y:4, ' ', q.tag)
end;
procedure both(c: char; w: vec; q: pt);
begin
  w[2] := 0; q.tag := c;
  writeln(w[1] + w[2] + w[3]:4, ' ', q.tag, q.x:4)
end;
begin
  for i := 1 to 4 do v[i] := i * i;
  p.x := 5; p.y := 7; p.tag := 'P';
  changev(v); showv(v);
  changep(p, 10); writeln(p.x:4, p.y:4, ' ', p.tag);
  both('z', v, p); showv(v); writeln(p.tag)
end.
)"},
    {"RecursiveFunctions", R"(program recur(output);
var i: integer;
function fact(n: integer): integer;
begin if n <= 1 then fact := 1 else fact := n * fact(n - 1) end;
function fib(n: integer): integer;
begin if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2) end;
function gcd(a, b: integer): integer;
begin if b = 0 then gcd := a else gcd := gcd(b, a mod b) end;
function ack(m, n: integer): integer;
begin
  if m = 0 then ack := n + 1
  else if n = 0 then ack := ack(m - 1, 1)
  else ack := ack(m - 1, ack(m, n - 1))
end;
begin
  for i := 0 to 7 do write(fact(i):6);
  writeln;
  for i := 0 to 15 do write(fib(i):5);
  writeln;
  writeln(gcd(1071, 462):5, gcd(17, 5):5, fact(fib(4)) + fib(fact(3)):6);
  writeln(ack(2, 3):5)
end.
)"},
    {"CharAndBooleanFunctionResults", R"(program frb(output);
var i: integer; c: char;
function upper(ch: char): char;
begin
  if (ch >= 'a') and (ch <= 'z') then upper := chr(ord(ch) - 32) else upper := ch
end;
function isvowel(ch: char): boolean;
begin isvowel := (ch = 'a') or (ch = 'e') or (ch = 'i') or (ch = 'o') or (ch = 'u') end;
function nextch(ch: char; k: integer): char;
begin nextch := chr(ord(ch) + k) end;
begin
  for c := 'a' to 'l' do
    if isvowel(c) then write(upper(c)) else write(c);
  writeln;
  writeln(upper(nextch('a', 2)), nextch(upper('x'), 1), ord(upper('q')):4);
  i := 0;
  for c := 'a' to 'z' do
    if not isvowel(c) and (upper(c) <> c) then i := i + 1;
  writeln(i:4)
end.
)"},
    {"CaseStatements", R"(program cases(output);
var i: integer; c: char;
begin
  for i := 0 to 13 do
  begin
    case i of
      1: write('one ');
      2, 3: write('two-three ');
      9, 5, 7: write('odd ');
      10: begin write('ten'); write(' ') end;
      12: ;
    else write('x', i:1, ' ')
    end
  end;
  writeln;
  for c := 'a' to 'h' do
    case c of
      'a', 'e': write('V');
      'c': write('C');
      'h', 'g': write('G')
    end;
  writeln;
  for i := 1 to 3 do
    case i * 100 of
      100: write('hundred');
      300: write(' three hundred')
    end;
  writeln;
  for i := -3 to 1 do
    case i of
      -2: write('minus two ');
      -1, 1: write('one off ')
    else write('other ')
    end;
  writeln
end.
)"},
    {"Sets", R"(program sets(output);
type small = set of 0..63;
var a, b, c: small; i, j, n: integer;
procedure show(s: small);
var k: integer;
begin for k := 0 to 63 do if k in s then write(k:3); writeln end;
begin
  i := 3; j := 10;
  a := [1, 2, i, i + j, 40, 41, 42, 43, 63];
  b := [j, j + 1, 12, 13, j + 4, 15, 2, 60];
  show(a); show(b); show(a + b); show(a - b); show(a * b);
  c := [];
  for n := 0 to 20 do if odd(n) and not (n in a) then c := c + [n];
  show(c);
  show([0, 1, 2, 3, 4, 62] - [i]);
  if [1, 2] <= a then writeln('sub');
  if a >= [63] then writeln('sup');
  if a * b = [2, 13] then writeln('eq');
  if not (5 in a) and (42 in a) and (c <> b) then writeln('in')
end.
)"},
    {"EnumerationsWithSuccPredOrd", R"(program enums(output);
type color = (red, green, blue, yellow, black);
var c, d: color; cnt: array[color] of integer; s: set of color;
function name(k: color): char;
begin
  case k of
    red: name := 'r';
    green: name := 'g';
    blue: name := 'b';
    yellow: name := 'y';
    black: name := 'k'
  end
end;
begin
  for c := red to black do cnt[c] := ord(c) * 10;
  c := succ(red); d := pred(black);
  writeln(ord(c):3, ord(d):3, name(succ(c)), name(pred(d)));
  s := [red, blue, yellow, black];
  for c := black downto red do
  begin
    write(name(c));
    if c in s then write('+') else write('-')
  end;
  writeln;
  c := green; d := c;
  while d < black do d := succ(d);
  writeln(cnt[blue] + cnt[d]:4, ord(d) - ord(c):3);
  if (red < blue) and (succ(green) = blue) then writeln('order')
end.
)"},
    {"ArraysOfArrays", R"(program matrix(output);
type row = array[1..4] of integer;
     mat = array[1..3] of row;
var m: mat; t: array[1..4, 1..3] of integer; i, j: integer;
    grid: array[0..2] of array['a'..'c'] of char;
    c: char;
begin
  for i := 1 to 3 do for j := 1 to 4 do m[i][j] := i * 10 + j;
  for i := 1 to 3 do for j := 1 to 4 do t[j, i] := m[i, j];
  for j := 1 to 4 do
  begin
    for i := 1 to 3 do write(t[j][i]:4);
    writeln
  end;
  m[2] := m[3]; m[3, 1] := 0;
  for i := 1 to 3 do write(m[i, 1]:4, m[i][4]:4);
  writeln;
  for i := 0 to 2 do for c := 'a' to 'c' do grid[i, c] := chr(ord(c) + i);
  for i := 2 downto 0 do
  begin
    for c := 'a' to 'c' do write(grid[i][c]);
    write(' ')
  end;
  writeln
end.
)"},
    {"RecordsWithVariantParts", R"(program variant(output);
type kind = (circle, rect, tri);
     shape = record
       id: integer;
       case k: kind of
         circle: (r: integer);
         rect: (w, h: integer);
         tri: (a, b, c: integer; name: char)
     end;
var s: array[1..3] of shape; i: integer; t: shape;
function area(x: shape): integer;
begin
  case x.k of
    circle: area := 3 * x.r * x.r;
    rect: area := x.w * x.h;
    tri: area := (x.a + x.b + x.c) div 2
  end
end;
begin
  s[1].id := 1; s[1].k := circle; s[1].r := 4;
  s[2].id := 2; s[2].k := rect; s[2].w := 6; s[2].h := 7;
  s[3].id := 3; s[3].k := tri; s[3].a := 3; s[3].b := 4; s[3].c := 5; s[3].name := 'T';
  for i := 1 to 3 do writeln(s[i].id:2, ord(s[i].k):2, area(s[i]):5);
  t := s[3]; t.a := 10;
  writeln(area(t):5, area(s[3]):5, t.name, s[3].name);
  s[2].w := 9; writeln(s[2].w:3, s[2].h:3)
end.
)"},
    {"PointersAndLinkedLists", R"(program lists(output);
type link = ^node;
     node = record val: integer; next: link end;
var head, p, q: link; i, sum: integer;
procedure push(var h: link; v: integer);
var n: link;
begin new(n); n^.val := v; n^.next := h; h := n end;
function count(l: link): integer;
var k: integer;
begin
  k := 0;
  while l <> nil do begin k := k + 1; l := l^.next end;
  count := k
end;
begin
  head := nil;
  writeln(count(head):3);
  for i := 1 to 6 do push(head, i * i);
  p := head; sum := 0;
  while p <> nil do begin write(p^.val:4); sum := sum + p^.val; p := p^.next end;
  writeln;
  writeln(sum:5, count(head):3);
  p := head; head := nil;
  while p <> nil do begin q := p^.next; p^.next := head; head := p; p := q end;
  p := head;
  while p <> nil do begin write(p^.val:4); p := p^.next end;
  writeln;
  head^.next^.val := 99;
  writeln(head^.next^.val:4, head^.val:4);
  if head^.next^.next <> head then writeln('distinct')
end.
)"},
    {"StringsInCharArrays", R"(program strs(output);
type name = array[1..5] of char;
var a, b: name; line: array[1..12] of char; i: integer;
procedure show(n: name);
begin write('[', n, ']') end;
begin
  a := 'hello'; b := 'world';
  writeln(a, ' ', b);
  show(a); show(b); writeln;
  line := 'abcdefghijkl';
  for i := 1 to 6 do line[i * 2] := '-';
  writeln(line);
  writeln(line:15, '|', a:7, '|', 'x':3, '|');
  b := a; b[1] := 'j'; writeln(a, b);
  if a = b then writeln('wrong') else writeln('differ')
end.
)"},
    {"ChrOrdOdd", R"(program chrord(output);
var i: integer; c: char;
begin
  for i := 65 to 75 do write(chr(i));
  writeln;
  for c := '0' to '9' do
    if odd(ord(c)) then write(ord(c) - ord('0'):2) else write(c:2);
  writeln;
  i := ord('z') - ord('a');
  writeln(i:4, ord(chr(i + 40)):4, chr(ord('A') + i));
  if odd(-3) and not odd(-4) and odd(32767) then writeln('odd')
end.
)"},
    {"SortSearchWithExitFromLoop", R"(program sortit(output);
type vec = array[1..10] of integer;
var v: vec; i: integer;
procedure sort(var a: vec; n: integer);
var i, j, t: integer; done: boolean;
begin
  i := n;
  repeat
    done := true;
    for j := 1 to i - 1 do
      if a[j] > a[j + 1] then
      begin t := a[j]; a[j] := a[j + 1]; a[j + 1] := t; done := false end;
    i := i - 1
  until done or (i < 2)
end;
function find(var a: vec; x: integer): integer;
var k: integer;
begin
  find := 0;
  for k := 1 to 10 do
    if a[k] = x then begin find := k; exit end
end;
begin
  for i := 1 to 10 do v[i] := (i * 37) mod 11 - 5;
  for i := 1 to 10 do write(v[i]:4);
  writeln;
  sort(v, 10);
  for i := 1 to 10 do write(v[i]:4);
  writeln;
  writeln(find(v, 3):4, find(v, 42):4, find(v, -4):4)
end.
)"},
    {"ForwardMutualRecursionAndHalt", R"(program mutual(output);
var i: integer;
function iseven(n: integer): boolean; forward;
function isodd(n: integer): boolean;
begin if n = 0 then isodd := false else isodd := iseven(n - 1) end;
function iseven;
begin if n = 0 then iseven := true else iseven := isodd(n - 1) end;
begin
  for i := 0 to 9 do if iseven(i) then write('e') else write('o');
  writeln;
  writeln('before halt');
  halt;
  writeln('after halt')
end.
)"},
};

// Failure messages name the program instead of dumping its bytes.
void PrintTo(const PROGRAMCASE& P, std::ostream* OS) { *OS << P.NAME; }

// The shell's own lookup exits with 0 only when it finds fpc on the search path. Its output is
// discarded, so the answer comes from the exit status alone and nothing is compiled to get it.
bool FPCAVAILABLE() { return std::system("command -v fpc >/dev/null 2>&1") == 0; }

// Compiles TEXT with Free Pascal in a scratch folder and runs it; false with
// the compiler's log in OUT when the compilation fails.
bool RUNFPC(const std::string& TEXT, std::string& OUT) {
  namespace fs = std::filesystem;
  // mkdtemp needs the six X at the very end of the name and replaces them with characters that
  // make it unique. Tests running at the same time therefore don't overwrite each other's t.pas, t
  // and out.txt.
  std::string TEMPLATE = (fs::temp_directory_path() / "machine-fpc-XXXXXX").string();
  // The name is changed in place, which is why TEMPLATE is a modifiable string and data() is
  // passed instead of c_str(). On failure no folder exists yet, so this early return has nothing
  // to remove.
  if (mkdtemp(TEMPLATE.data()) == nullptr) {
    OUT = "cannot make a scratch folder";
    return false;
  }
  // Taken only after mkdtemp has succeeded, since before that TEMPLATE still holds the pattern and
  // not the name of the folder.
  const fs::path DIR = TEMPLATE;
  WRITEFILE(DIR / "t.pas", TEXT);
  // Each std::system call starts a new shell, so a change of folder doesn't carry over and both
  // commands need this prefix. The quotes keep a path with blanks in one piece, and && stops the
  // command from running elsewhere if the cd fails.
  const std::string CD = "cd '" + DIR.string() + "' && ";
  // -Mtp selects the Turbo Pascal mode and -FE. puts the executable into the current folder, which
  // the prefix has made the scratch folder. The executable is called t after t.pas, whatever name
  // the program heading gives. Standard error is redirected after standard output, so both end up
  // in fpc.log.
  bool OK = std::system((CD + "fpc -Mtp -FE. t.pas >fpc.log 2>&1").c_str()) == 0;
  if (OK) {
    // Only standard output is captured, as that is the text to be compared. A nonzero exit, such
    // as Free Pascal gives after a run-time error, makes the result false even though the
    // compilation went well. The plain halt in ForwardMutualRecursionAndHalt exits with 0 and so
    // counts as a good run.
    OK = std::system((CD + "./t >out.txt").c_str()) == 0;
    // Read whether or not the run succeeded, so that after a failed run the caller can show what
    // was printed up to that point.
    OUT = READFILE(DIR / "out.txt");
  } else {
    OUT = READFILE(DIR / "fpc.log");
  }
  // Has to follow the reads above, because the log and the output exist only in this folder. OUT
  // already holds its own copy of the text.
  fs::remove_all(DIR);
  return OK;
}

// The fixture keeps no state. It only carries the parameter, so each entry of PROGRAMS is a test
// of its own and can fail or be run without the others.
class WholeProgram : public ::testing::TestWithParam<PROGRAMCASE> {};

// The stages run in order: compile here, run on the machine model, then compile and run natively,
// and compare last. Each earlier stage ends the test when it fails, so a difference in the final
// comparison means that both runs finished and printed different text.
TEST_P(WholeProgram, PrintsWhatFreePascalPrints) {
  // GTEST_SKIP returns from the test body, so without fpc the steps below aren't carried out and
  // the test is reported as skipped, not as passed.
  if (!FPCAVAILABLE()) GTEST_SKIP() << "fpc is not installed";
  const PROGRAMCASE& P = GetParam();

  RUN R = COMPILETEXT(P.TEXT);
  // The status can't be used here, because a source with errors also gives EXITCOMPILED. What
  // tells them apart is the end of the object text: P9 after a good compilation, P1010000 after a
  // faulty one. The size is tested first because for a shorter text, say 2 characters, size() - 3
  // would wrap round to a huge position and compare would throw std::out_of_range.
  ASSERT_TRUE(R.OBJECT.size() >= 3 && R.OBJECT.compare(R.OBJECT.size() - 3, 3, "P9\n") == 0)
      << "compilation failed:\n" << R.LISTING;
  // Run with the default input and step limit; the endless loop test below passes both explicitly.
  MACHINERUN M = RUNOBJECTTEXT(R.OBJECT);
  // Must hold before the comparison, since a run that broke off has only part of its output. The
  // message adds that part, which shows how far the program got.
  ASSERT_TRUE(M.OK) << M.ERROR << "\noutput so far:\n" << M.OUTPUT;

  // Holds the program's output after a good run, but the compiler's log or the reason for the
  // failure otherwise, so the same string serves as the failure message.
  std::string NATIVE;
  ASSERT_TRUE(RUNFPC(P.TEXT, NATIVE)) << "Free Pascal run failed:\n" << NATIVE;
  // The texts must agree in every character, blanks and line ends included, so a wrong field width
  // fails just as a wrong value does.
  EXPECT_EQ(M.OUTPUT, NATIVE);
}

// The function at the end replaces the default numbering with the program's name, giving for
// example Programs/WholeProgram.PrintsWhatFreePascalPrints/Sets, which can be picked with a test
// filter.
INSTANTIATE_TEST_SUITE_P(Programs, WholeProgram, ::testing::ValuesIn(PROGRAMS),
                         [](const ::testing::TestParamInfo<PROGRAMCASE>& I) { return std::string(I.param.NAME); });

// A program that never ends must come back as a failed run, not hang the
// test, so a fault that loops forever is reported.
TEST(Machine, EndlessLoopStopsAtTheStepLimit) {
  // The semicolon straight after do makes the loop body empty, so the writeln stands behind the
  // loop and is reached only if the loop wrongly ends.
  RUN R = COMPILETEXT("program spin(output);\nbegin\n  while true do ;\n  writeln('never')\nend.\n");
  // The third argument is the step limit. This test uses the machine model alone, so it also runs
  // where fpc is not installed.
  MACHINERUN M = RUNOBJECTTEXT(R.OBJECT, "", 10000);
  EXPECT_FALSE(M.OK);
  // A failed run by itself isn't enough, since another run-time error would also clear OK. Only
  // part of the message is looked for, so the words around it may change.
  EXPECT_NE(M.ERROR.find("step limit"), std::string::npos) << M.ERROR;
  // Shows that control never got past the loop: any exit from it would have printed the word.
  EXPECT_EQ(M.OUTPUT, "");
}

}  // namespace
