/*
 * Builds whole Pascal programs in memory: four kinds with a requested line count and four shapes
 * set by a size. GENSOURCE raises the count to the kind's minimum and hands it to that kind's
 * generator, which subtracts a fixed overhead and fills the rest. Each generator owns a TEXTOUT
 * and sends its lines through LINE, which enforces the length limit. The overhead constants must
 * agree with the lines really written, or the program misses its count. Random choices come from
 * an engine seeded with a constant inside the function, so calls share no random state.
 */
#include "gen/sources.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Characters the compiler keeps of a line; a longer one would be cut.
constexpr std::size_t LINELIMIT = 120;

// The text being built, with its line count.
struct TEXTOUT {
  std::string TEXT;
  long LINES = 0;

  // S must hold one line without its newline, since the generators count one line per call. The
  // length is checked before the newline is added, so 120 characters pass and 121 throw.
  void LINE(const std::string& S) {
    if (S.size() > LINELIMIT) throw std::logic_error("generated line longer than 120: " + S);
    TEXT += S;
    TEXT += '\n';
    LINES += 1;
  }
};

// The attribute has the compiler check the arguments as it does for printf, so a std::string must
// be passed with c_str(). It stands on a declaration of its own because GCC takes no attribute
// after the declarator of a definition.
std::string FMT(const char* FORMAT, ...) __attribute__((format(printf, 1, 2)));
std::string FMT(const char* FORMAT, ...) {
  // Longer results are cut at 511 characters, which is still far over the limit that LINE checks.
  char BUFFER[512];
  va_list ARGS;
  va_start(ARGS, FORMAT);
  std::vsnprintf(BUFFER, sizeof BUFFER, FORMAT, ARGS);
  va_end(ARGS);
  return BUFFER;
}

// Fixed-seed randomness: the same text on every run and machine.
using RANDOM = std::mt19937_64;

// Walks from the back and swaps each place with a random one at or before it. It is written out
// because the standard fixes the numbers mt19937_64 gives but not how std::shuffle uses them, so
// library versions could give different orders. Vectors of no or one element stay as they are.
template <typename T>
void SHUFFLE(std::vector<T>& V, RANDOM& R) {
  for (std::size_t I = V.size(); I > 1; --I) std::swap(V[I - 1], V[R() % I]);
}

// ---------------------------------------------------------------- code kind

// The global declarations every routine works on.
const char* const CODEHEADER[] = {
    "program bench(output);",
    "{ Generated: routines with statements of every kind. }",
    "const",
    "  lim = 10;",
    "  greet = 'generated';",
    "type",
    "  color = (red, green, blue, cyan);",
    "  small = 0..63;",
    "  cells = array[1..10] of integer;",
    "  grid = array[1..4, 1..4] of char;",
    "  node = ^item;",
    "  item = record",
    "    key: integer;",
    "    tag: char;",
    "    next: node",
    "  end;",
    "  digits = set of small;",
    "  name8 = packed array[1..8] of char;",
    "var",
    "  gi, gj, gk: integer;",
    "  gc: char;",
    "  gb: boolean;",
    "  gcol: color;",
    "  ga: cells;",
    "  gg: grid;",
    "  gs: digits;",
    "  gp, gq: node;",
    "  gn: name8;",
};
// Taken from the array, so a line added to the header also moves MINLINES and the space left for
// routines. It is 28 now.
constexpr long CODEHEADERLINES = sizeof CODEHEADER / sizeof CODEHEADER[0];
// Has to match the lines GENCODE writes after the last routine, from begin to the final end.
constexpr long CODEMAINLINES = 10;
constexpr long PROCOVERHEAD = 7;  // heading, var part, begin, end
constexpr long FUNCOVERHEAD = 9;  // the same, the first and the result assignment
// What one CODEGROUP call writes: 30 fixed lines and one from the choice at its end. A statement
// line added there must be counted here, or every routine with a group gets too long.
constexpr long CODEGROUPLINES = 31;
// Sets how many routines share the lines. Once MAXROUTINES is reached the routines grow instead:
// 1000000 lines give 200 routines, 199 of 4999 lines and a last one of 5161.
constexpr long LINESPERROUTINE = 60;
constexpr long MAXROUTINES = 200;  // below the 255 routine numbers

// Odd numbers give p001, p003 and so on, even ones f002, f004, so the name alone tells which form
// of call fits.
std::string ROUTINENAME(long K) { return FMT("%c%03ld", K % 2 == 1 ? 'p' : 'f', K); }

// Routine K (procedures odd, functions even) calls the last procedure and
// the last function declared up to itself, recursion included.
long LASTPROC(long K) { return K % 2 == 1 ? K : K - 1; }
// Gives 0 for routine 1, as the first function is f002. Callers test for that and write a plain
// assignment instead of a call.
long LASTFUNC(long K) { return K % 2 == 0 ? K : K - 1; }

// One group of statements of every kind, on the locals x, n, c, i, t, d, q
// of routine K; G varies the constants from group to group.
void CODEGROUP(TEXTOUT& OUT, long K, long G) {
  OUT.LINE(FMT("  t := n * 3 + x div 2 - gi mod 7 + %ld;", G % 97));
  OUT.LINE("  if (t > lim) and not gb then");
  OUT.LINE("    t := t - lim");
  OUT.LINE("  else");
  OUT.LINE(FMT("    t := t + %ld;", G % 9 + 1));
  OUT.LINE("  i := 0;");
  OUT.LINE("  while (i < lim) and (x > -1000) do");
  OUT.LINE("  begin");
  OUT.LINE("    i := i + 1; x := x - i * 2");
  OUT.LINE("  end;");
  OUT.LINE("  repeat");
  OUT.LINE("    t := t - 2; gk := gk + t");
  OUT.LINE("  until t <= 0;");
  OUT.LINE(FMT("  for i := 1 to lim do ga[i] := ga[i] + i * %ld;", G % 5 + 2));
  OUT.LINE("  for i := lim downto 1 do x := (x + ga[i]) mod 1000;");
  OUT.LINE("  case gcol of");
  OUT.LINE("    red: d := 'r';");
  OUT.LINE("    green, blue: d := chr(ord(c) + 1)");
  OUT.LINE("  else");
  OUT.LINE("    d := c");
  OUT.LINE("  end;");
  OUT.LINE("  case x mod 4 of");
  OUT.LINE(FMT("    0, 1: gi := gi + 1; 2: gj := gj - %ld;", G % 13 + 1));
  OUT.LINE("    3: begin gk := gk + x; gb := not gb end");
  OUT.LINE("  end;");
  // G % 60 + 4 stays within 4..63, so the element always fits small, the base type of gs.
  OUT.LINE(FMT("  gs := gs + [i, 3, %ld]; gb := (t in gs) or odd(x) and (d <> 'z');", G % 60 + 4));
  OUT.LINE("  new(q); q^.key := x; q^.tag := d; q^.next := gp; gp := q;");
  OUT.LINE("  if gp <> nil then gq := gp^.next; gg[1 + i mod 4, 2] := gc; gcol := pred(blue);");
  OUT.LINE(FMT("  write('%s:', x:6, ' ', d); writeln(greet, gn, t:4);", ROUTINENAME(K).c_str()));
  // The procedures take their first parameter by var, so a variable has to stand there; the
  // functions take a value, and the call below can pass an expression.
  OUT.LINE(FMT("  if gb then %s(gi, t, d);", ROUTINENAME(LASTPROC(K)).c_str()));
  // Both branches write exactly one line, which keeps the group at CODEGROUPLINES for routine 1
  // too.
  if (LASTFUNC(K) > 0)
    OUT.LINE(FMT("  x := %s(t mod 100, d) + 1;", ROUTINENAME(LASTFUNC(K)).c_str()));
  else
    OUT.LINE("  x := ord(c) + n;");
}

// Single statements that fill a routine up to its share of lines.
void CODEPAD(TEXTOUT& OUT, long P) {
  static const char* const PADS[] = {
      "  x := x + 1;", "  t := t - x div 3;", "  d := c; gc := d;", "  gb := not gb;",
      "  gi := gi + t;",
  };
  // P is the line's place in the routine body, so after one group the first pad is entry 31 % 5 =
  // 1.
  OUT.LINE(PADS[P % 5]);
}

// Writes exactly SHARE lines, provided SHARE covers the overhead: first as many whole groups as
// fit, then pads. With a SHARE of 60 a procedure has 53 body lines, one group and 22 pads, and a
// function has 51, one group and 20 pads.
void CODEROUTINE(TEXTOUT& OUT, long K, long SHARE) {
  const bool ISPROC = K % 2 == 1;
  const std::string NAME = ROUTINENAME(K);
  const long BODY = std::max(0L, SHARE - (ISPROC ? PROCOVERHEAD : FUNCOVERHEAD));
  if (ISPROC) {
    OUT.LINE("procedure " + NAME + "(var x: integer; n: integer; c: char);");
    OUT.LINE("var");
    OUT.LINE("  i, t: integer;");
  } else {
    OUT.LINE("function " + NAME + "(n: integer; c: char): integer;");
    OUT.LINE("var");
    OUT.LINE("  i, t, x: integer;");
  }
  OUT.LINE("  d: char;");
  OUT.LINE("  q: node;");
  OUT.LINE("begin");
  // In a procedure x is a parameter, but here it is a local and needs a value before the shared
  // group and pad statements read it.
  if (!ISPROC) OUT.LINE("  x := n;");
  long G = 0;
  // K * 31 + G gives the first groups of neighbouring routines different constants.
  for (; (G + 1) * CODEGROUPLINES <= BODY; ++G) CODEGROUP(OUT, K, K * 31 + G);
  for (long P = G * CODEGROUPLINES; P < BODY; ++P) CODEPAD(OUT, P);
  if (!ISPROC) OUT.LINE("  " + NAME + " := x");
  OUT.LINE("end;");
}

std::string GENCODE(long LINES) {
  TEXTOUT OUT;
  for (const char* L : CODEHEADER) OUT.LINE(L);
  // The floor is an empty procedure, the smallest routine that can be written, and equals what
  // MINLINES leaves for this kind.
  const long AVAILABLE = std::max(PROCOVERHEAD, LINES - CODEHEADERLINES - CODEMAINLINES);
  const long ROUTINES = std::clamp(AVAILABLE / LINESPERROUTINE, 1L, MAXROUTINES);
  // The division's remainder goes to the last routine. For 3000 lines, 2962 are available: 49
  // routines, 48 of them with 60 lines and the last with 2962 - 2880 = 82.
  const long SHARE = AVAILABLE / ROUTINES;
  for (long K = 1; K <= ROUTINES; ++K)
    CODEROUTINE(OUT, K, K < ROUTINES ? SHARE : AVAILABLE - SHARE * (ROUTINES - 1));
  OUT.LINE("begin");
  OUT.LINE("  gi := 0; gj := 0; gk := 0;");
  OUT.LINE("  gc := 'a'; gb := false; gcol := red;");
  OUT.LINE("  gs := []; gp := nil; gq := nil;");
  OUT.LINE("  gn := 'abcdefgh';");
  OUT.LINE("  for gi := 1 to lim do ga[gi] := gi;");
  // Calling the last procedure and function is enough to refer to all routines, since each
  // routine's groups name itself and the one before it.
  OUT.LINE(FMT("  %s(gi, 5, 'q');", ROUTINENAME(LASTPROC(ROUTINES)).c_str()));
  if (LASTFUNC(ROUTINES) > 0)
    OUT.LINE(FMT("  gk := %s(7, 'z');", ROUTINENAME(LASTFUNC(ROUTINES)).c_str()));
  else
    OUT.LINE("  gk := 7;");
  OUT.LINE("  writeln('done ', gi:6, gj:6, gk:6)");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// --------------------------------------------------------- declarations kind

void CONSTLINE(TEXTOUT& OUT, long I) {
  // One letter and seven padded digits make 8 characters, and the padding makes numeric order
  // alphabetical as well.
  const std::string NAME = FMT("c%07ld", I);
  // The pattern repeats every eight constants. The last two forms refer back to the first of their
  // own eight, an integer that is already declared: c0000007 = -c0000001 and c0000008 = c0000001.
  // The remainders keep the numbers within 16 bits.
  switch ((I - 1) % 8) {
    case 0: OUT.LINE(FMT("  %s = %ld;", NAME.c_str(), I % 30000)); break;
    case 1: OUT.LINE(FMT("  %s = -%ld;", NAME.c_str(), I % 1000 + 1)); break;
    case 2: OUT.LINE(FMT("  %s = $%lX;", NAME.c_str(), I % 0x7FFF)); break;
    case 3: OUT.LINE(FMT("  %s = '%c';", NAME.c_str(), static_cast<char>('a' + I % 26))); break;
    case 4: OUT.LINE(FMT("  %s = 'abcdefgh';", NAME.c_str())); break;
    case 5: OUT.LINE(FMT("  %s = 'a longer string of text %ld';", NAME.c_str(), I)); break;
    case 6: OUT.LINE(FMT("  %s = -c%07ld;", NAME.c_str(), I - 6)); break;
    default: OUT.LINE(FMT("  %s = c%07ld;", NAME.c_str(), I - 7)); break;
  }
}

void TYPELINE(TEXTOUT& OUT, long J) {
  const std::string NAME = FMT("t%07ld", J);
  // Also a cycle of eight, in which references go backwards only: t0000004 is an array of
  // t0000001, t0000005 has a field of it, and t0000006 points to t0000005. Reordering the cases
  // breaks these distances.
  switch ((J - 1) % 8) {
    case 0: OUT.LINE(FMT("  %s = 1..%ld;", NAME.c_str(), J % 1000 + 2)); break;
    case 1: OUT.LINE(FMT("  %s = 'a'..'z';", NAME.c_str())); break;
    case 2: OUT.LINE(FMT("  %s = array[1..8] of integer;", NAME.c_str())); break;
    case 3: OUT.LINE(FMT("  %s = array[0..3] of t%07ld;", NAME.c_str(), J - 3)); break;
    case 4:
      OUT.LINE(FMT("  %s = record a, b: integer; c: char; d: t%07ld end;", NAME.c_str(), J - 4));
      break;
    case 5: OUT.LINE(FMT("  %s = ^t%07ld;", NAME.c_str(), J - 1)); break;
    case 6: OUT.LINE(FMT("  %s = set of 0..63;", NAME.c_str())); break;
    default: OUT.LINE(FMT("  %s = packed array[1..16] of char;", NAME.c_str())); break;
  }
}

constexpr long DECLOVERHEAD = 9;

std::string GENDECLARATIONS(long LINES) {
  TEXTOUT OUT;
  // At least one constant and one type remain, and the main program needs that first constant,
  // c0000001. An odd line goes to the types: 1000 lines leave 991, which become 495 constants and
  // 496 types.
  const long BOTH = std::max(2L, LINES - DECLOVERHEAD);
  const long CONSTS = BOTH / 2, TYPES = BOTH - CONSTS;
  OUT.LINE("program decls(output);");
  OUT.LINE("{ Generated: constants and types, names in sorted order. }");
  OUT.LINE("const");
  for (long I = 1; I <= CONSTS; ++I) CONSTLINE(OUT, I);
  OUT.LINE("type");
  for (long J = 1; J <= TYPES; ++J) TYPELINE(OUT, J);
  OUT.LINE("var");
  OUT.LINE("  v: integer;");
  OUT.LINE("begin");
  OUT.LINE("  v := c0000001");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// ------------------------------------------------------------- comments kind

const char* const WORDS[] = {
    "the",    "value",  "of",      "each",   "line",    "is",     "kept",   "here",
    "because", "a",     "routine", "reads",  "it",      "once",   "and",    "writes",
    "count",  "table",  "entry",   "when",   "done",    "first",  "last",   "next",
    "record", "field",  "sorted",  "order",  "number",  "label",  "page",   "listing",
};
constexpr std::size_t WORDCOUNT = sizeof WORDS / sizeof WORDS[0];

// Words filling at most WIDTH characters (one word at least).
std::string PROSE(RANDOM& R, std::size_t WIDTH) {
  // The first word is taken without looking at WIDTH, so WIDTH should be at least 7, the longest
  // word in the table.
  std::string S = WORDS[R() % WORDCOUNT];
  for (;;) {
    const char* W = WORDS[R() % WORDCOUNT];
    // The word that no longer fits has already been drawn and is dropped. Each draw moves the
    // engine on, so a change to the table or to the number of draws alters all the text that
    // follows.
    if (S.size() + 1 + std::char_traits<char>::length(W) > WIDTH) return S;
    S += ' ';
    S += W;
  }
}

// Nine comment lines in three forms: braces, a tab, and a block over four lines.
void COMMENTBLOCK(TEXTOUT& OUT, RANDOM& R) {
  // The width is drawn before PROSE runs and draws its words, so the order of draws is the same
  // with every compiler. The widest line of the block can reach 4 + 109 + 2 = 115 characters,
  // close to the limit of 120.
  OUT.LINE("  { " + PROSE(R, 40 + R() % 60) + " }");
  OUT.LINE("\t{ " + PROSE(R, 30 + R() % 40) + " }");
  OUT.LINE("  (* " + PROSE(R, 50 + R() % 50));
  OUT.LINE("     " + PROSE(R, 50 + R() % 50));
  OUT.LINE("     " + PROSE(R, 50 + R() % 50));
  OUT.LINE("     " + PROSE(R, 20 + R() % 40) + " *)");
  OUT.LINE("  { " + PROSE(R, 60 + R() % 50) + " }");
  OUT.LINE("  { " + PROSE(R, 20 + R() % 80) + " }");
  OUT.LINE("  {" + PROSE(R, 10 + R() % 90) + "}");
}

constexpr long COMMENTOVERHEAD = 5;
// One constant and the nine lines of COMMENTBLOCK.
constexpr long COMMENTBLOCKLINES = 10;

std::string GENCOMMENTS(long LINES) {
  TEXTOUT OUT;
  RANDOM R(14);
  const long BODY = std::max(1L, LINES - COMMENTOVERHEAD);
  // Rounded down, so whole blocks never pass BODY once it is 10 or more. For 100 lines BODY is 95:
  // nine blocks take 90 lines and the loop after them writes the other 5.
  const long BLOCKS = std::max(1L, BODY / COMMENTBLOCKLINES);
  OUT.LINE("program notes(output);");
  OUT.LINE("{ Generated: nine lines of comments to every line of declaration. }");
  OUT.LINE("const");
  long WRITTEN = 0;
  for (long B = 1; B <= BLOCKS; ++B) {
    OUT.LINE(FMT("  k%07ld = %ld; { %s }", B, B % 30000, PROSE(R, 10 + R() % 40).c_str()));
    WRITTEN += 1;
    // Fails only when BODY is below 10. Then the single block is just its constant, and the filler
    // lines below make up the count.
    if (WRITTEN + 9 <= BODY) {
      COMMENTBLOCK(OUT, R);
      WRITTEN += 9;
    }
  }
  for (; WRITTEN < BODY; ++WRITTEN) OUT.LINE("  { " + PROSE(R, 20 + R() % 80) + " }");
  OUT.LINE("begin");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// --------------------------------------------------------------- errors kind

// Statement lines that each draw several diagnostics and end at their own
// semicolon, so no error is carried over to the next line.
void ERRORLINE(TEXTOUT& OUT, long I) {
  // The names starting with u, v and w are declared nowhere, and each carries its line's own
  // number, so no line repeats an unknown name from another. The doubled percent sign in the last
  // form comes out as one.
  switch (I % 6) {
    case 0: OUT.LINE(FMT("  u%07ld := 40000 # %ld;", I, I % 100)); break;
    case 1: OUT.LINE(FMT("  gi := 'abc' + 99999 * gc + u%07ld;", I)); break;
    case 2: OUT.LINE("  if gi then gj := 'xy' else gc := 5;"); break;
    case 3: OUT.LINE(FMT("  gc := gi div ) + 77777 @ %ld;", I % 1000)); break;
    case 4: OUT.LINE(FMT("  for gc := 1 to 'z' do gi := gb + gc * w%07ld;", I)); break;
    default: OUT.LINE(FMT("  while gc do gi := [1] + gj %% v%07ld;", I)); break;
  }
}

constexpr long ERROROVERHEAD = 7;

std::string GENERRORS(long LINES) {
  TEXTOUT OUT;
  OUT.LINE("program faults(output);");
  OUT.LINE("var");
  OUT.LINE("  gi, gj: integer;");
  OUT.LINE("  gc: char;");
  OUT.LINE("  gb: boolean;");
  OUT.LINE("begin");
  const long BODY = std::max(1L, LINES - ERROROVERHEAD);
  // Every call writes one line, so the text has exactly BODY statement lines, and the six forms
  // take turns from the first.
  for (long I = 0; I < BODY; ++I) ERRORLINE(OUT, I);
  OUT.LINE("end.");
  return OUT.TEXT;
}

}  // namespace

// The only table of kind names: KINDBYNAME searches through it, so a name changed here also
// changes what the command line accepts.
const char* KINDNAME(SOURCEKIND KIND) {
  switch (KIND) {
    case SOURCEKIND::CODE: return "code";
    case SOURCEKIND::DECLARATIONS: return "decls";
    case SOURCEKIND::COMMENTS: return "comments";
    case SOURCEKIND::ERRORS: return "errors";
  }
  return "?";
}

// KIND is set only when true is returned. The search runs over ALLKINDS, so a new kind has to be
// added there before its name is found.
bool KINDBYNAME(const std::string& NAME, SOURCEKIND& KIND) {
  for (SOURCEKIND K : ALLKINDS)
    if (NAME == KINDNAME(K)) {
      KIND = K;
      return true;
    }
  return false;
}

// Each sum is the kind's overhead plus the least body its generator accepts: 45, 11, 6 and 8
// lines. A generator's own lower bound has to stay equal to the body counted here.
long MINLINES(SOURCEKIND KIND) {
  switch (KIND) {
    case SOURCEKIND::CODE: return CODEHEADERLINES + CODEMAINLINES + PROCOVERHEAD;
    case SOURCEKIND::DECLARATIONS: return DECLOVERHEAD + 2;
    case SOURCEKIND::COMMENTS: return COMMENTOVERHEAD + 1;
    case SOURCEKIND::ERRORS: return ERROROVERHEAD + 1;
  }
  return 0;
}

std::string GENSOURCE(SOURCEKIND KIND, long LINES) {
  // Zero, negative and too small counts all become the smallest program; from there on the
  // generators give exactly LINES lines.
  LINES = std::max(LINES, MINLINES(KIND));
  switch (KIND) {
    case SOURCEKIND::CODE: return GENCODE(LINES);
    case SOURCEKIND::DECLARATIONS: return GENDECLARATIONS(LINES);
    case SOURCEKIND::COMMENTS: return GENCOMMENTS(LINES);
    case SOURCEKIND::ERRORS: return GENERRORS(LINES);
  }
  return "";
}

std::string GENFULLSIZE() { return GENSOURCE(SOURCEKIND::CODE, FULLSIZELINES); }

std::string GENCASELABELS(long LABELS) {
  TEXTOUT OUT;
  RANDOM R(32768);
  std::vector<long> VALUES(static_cast<std::size_t>(std::max(0L, LABELS)));
  // Up to 32768 labels the values start at 0 and end at 32767 at most. Above that they start at
  // -32768: 40000 labels run from -32768 to 7231, and label 65537 is -32768 again.
  const long OFFSET = LABELS > 32768 ? 32768 : 0;
  for (long I = 0; I < LABELS; ++I) VALUES[I] = I % 65536 - OFFSET;
  SHUFFLE(VALUES, R);
  OUT.LINE("program cases(output);");
  OUT.LINE("var x, y: integer;");
  OUT.LINE("begin");
  OUT.LINE("  x := 0;");
  OUT.LINE("  case x of");
  // Each line is one case element of eight labels, the last one shorter when the count is no
  // multiple of 8. Even eight labels of six characters, such as -32768, stay well below the line
  // limit.
  for (std::size_t I = 0; I < VALUES.size(); I += 8) {
    std::string S = "    ";
    for (std::size_t K = I; K < std::min(VALUES.size(), I + 8); ++K)
      S += FMT(K == I ? "%ld" : ", %ld", VALUES[K]);
    OUT.LINE(S + FMT(": y := %zu;", I / 8 % 1000));
  }
  OUT.LINE("  end");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// Each chain has TYPES + 1 types, as a0 and b0 point to integer and come on top. With 3, x has
// type a3 and y has b3, and three assignments follow. Each type refers to the one just declared,
// so there are no forward references.
std::string GENPOINTERCHAINS(long TYPES) {
  TEXTOUT OUT;
  OUT.LINE("program chains(output);");
  OUT.LINE("type");
  for (char CHAIN : {'a', 'b'}) {
    OUT.LINE(FMT("  %c0 = ^integer;", CHAIN));
    for (long I = 1; I <= TYPES; ++I) OUT.LINE(FMT("  %c%ld = ^%c%ld;", CHAIN, I, CHAIN, I - 1));
  }
  OUT.LINE(FMT("var x: a%ld; y: b%ld;", TYPES, TYPES));
  OUT.LINE("begin");
  for (long I = 0; I < TYPES; ++I) OUT.LINE("  x := y;");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// Shuffles the indexes 0 to COUNT - 1, so each name appears exactly once. A constant's value comes
// from its index and not from its place in the text: k0031234 is 1234 wherever it lands.
std::string GENRANDOMCONSTANTS(long COUNT) {
  TEXTOUT OUT;
  RANDOM R(80000);
  std::vector<long> ORDER(static_cast<std::size_t>(std::max(0L, COUNT)));
  for (long I = 0; I < COUNT; ++I) ORDER[I] = I;
  SHUFFLE(ORDER, R);
  OUT.LINE("program consts(output);");
  OUT.LINE("const");
  for (long I : ORDER) OUT.LINE(FMT("  k%07ld = %ld;", I, I % 30000));
  OUT.LINE("begin");
  OUT.LINE("end.");
  return OUT.TEXT;
}

// All headings come first, from the outside in, and then the bodies from the inside out, which is
// how nested Pascal functions close. Only f001 is ever called; the inner functions are there to be
// compiled.
std::string GENDEEPFUNCTIONS(int DEPTH, int ASSIGNMENTS) {
  TEXTOUT OUT;
  // Indentation stops growing so that deep lines are not cut.
  auto INDENT = [](int D) { return std::string(static_cast<std::size_t>(std::min(D, 20)) * 2, ' '); };
  OUT.LINE("program deep(output);");
  OUT.LINE("var r: integer;");
  // Parameters named apart: past the scope limit they share one scope.
  for (int D = 1; D <= DEPTH; ++D)
    OUT.LINE(INDENT(D - 1) + FMT("function f%03d(n%03d: integer): integer;", D, D));
  // The innermost body must directly follow its own heading, and each later body belongs to the
  // next function outwards. For a DEPTH of 2 the order is heading f001, heading f002, body of
  // f002, body of f001.
  for (int D = DEPTH; D >= 1; --D) {
    const std::string PAD = INDENT(D - 1);
    OUT.LINE(PAD + "begin");
    for (int A = 0; A < ASSIGNMENTS; ++A)
      OUT.LINE(PAD + FMT("  f%03d := n%03d + %d; f001 := n%03d - %d;", D, D, A, D, A));
    OUT.LINE(PAD + FMT("  f%03d := n%03d", D, D));
    OUT.LINE(PAD + "end;");
  }
  OUT.LINE("begin");
  OUT.LINE("  r := f001(1)");
  OUT.LINE("end.");
  return OUT.TEXT;
}
