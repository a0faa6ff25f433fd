/*
 * Tests the compiler and the machine against rules that must hold whatever source or object text
 * comes in; a check returns an empty string when they hold, or a description of the first one
 * broken. CHECKCOMPILE compiles a source twice and holds the object file, listing and console
 * against one another. CHECKMACHINE reads an object text and runs its image twice under a step
 * limit. CHECKCOMPILEDRUN joins them by passing the object of a successful compilation on to
 * CHECKMACHINE, and TOKENSOURCE turns raw bytes into text made of the language's words.
 */
#include "fuzz/checks.h"

#include <sstream>

#include "driver/compiler.h"
#include "listing/warnings.h"
#include "machine/machine.h"
#include "objfile/disasm.h"
#include "objfile/objreader.h"

namespace {

// WARNINGSET 0 compiles without warnings; warnings never change what is written.
COMPILATION COMPILED(const std::string& SOURCE, WARNINGBITS WARNINGSET = DEFAULTWARNINGS) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.WARNINGSET = WARNINGSET;
  return COMPILESTRING(SOURCE, "fuzz.pas", OPTIONS);
}

// The errors the listing shows, from its marker lines (" **** " then a caret
// or comma before each number); OVERFLOWED when a line showed 200.
long long LISTEDERRORS(const std::string& LISTING, bool& OVERFLOWED) {
  long long COUNT = 0;
  OVERFLOWED = false;
  std::istringstream LINES(LISTING);
  std::string LINE;
  while (std::getline(LINES, LINE)) {
    if (LINE.rfind(" **** ", 0) != 0) continue;
    // Separators are counted, not digits: " **** ^103,104" gives 2.
    for (std::size_t I = 0; I < LINE.size(); ++I) {
      if (LINE[I] != '^' && LINE[I] != ',') continue;
      COUNT += 1;
      if (LINE.compare(I + 1, 3, "200") == 0) OVERFLOWED = true;
    }
  }
  return COUNT;
}

// The count in the summary line, or -1 without one.
long long SUMMARYCOUNT(const std::string& TEXT) {
  const std::string HEAD = " Korvalen Compilation : ";
  // The last heading is taken, since a listing also holds source text that could contain the same
  // words. std::stoll stops at the first character after the number.
  const std::size_t AT = TEXT.rfind(HEAD);
  if (AT == std::string::npos) return -1;
  return std::stoll(TEXT.substr(AT + HEAD.size()));
}

// The vocabulary of TOKENSOURCE: every word, symbol and literal form, a few
// names (two alike in their first 8 characters), and stray characters.
constexpr const char* TOKENS[] = {
    "program", "const", "type", "var", "procedure", "function", "forward", "extern", "begin", "end",
    "if", "then", "else", "case", "of", "otherwise", "while", "do", "repeat", "until", "for", "to",
    "downto", "array", "record", "set", "packed", "div", "mod", "and", "or", "not", "in", "nil",
    "integer", "char", "boolean", "text", "true", "false", "input", "output", "keyboard",
    "read", "readln", "write", "writeln", "reset", "rewrite", "close", "new", "release", "exit",
    "halt", "ord", "chr", "odd", "succ", "pred", "eof", "eoln", "status",
    "a", "b", "c", "i", "j", "p", "q", "r", "s", "t", "x", "y", "f", "g", "abcdefgh1", "abcdefgh2",
    ";", ":", ",", ".", "..", ":=", "=", "<>", "<", "<=", ">", ">=", "+", "-", "*", "(", ")", "[",
    "]", "^", "0", "1", "2", "7", "255", "32767", "32768", "$FF", "$FFFF", "$10000", "'x'", "'ab'",
    "'abcdefghij'", "''", "{ c }", "(* c *)", "\n", "\t", "\f", "@"};
// A byte picks a word by its remainder, so reordering or extending the table changes the text that
// existing inputs produce.
constexpr std::size_t NTOKENS = sizeof TOKENS / sizeof TOKENS[0];

}  // namespace

std::string CHECKCOMPILE(const std::string& SOURCE) {
  // The second run has every warning on, the first only the default ones.
  const COMPILATION A = COMPILED(SOURCE);
  // Running after A in the same process also shows state that the first compilation left behind.
  const COMPILATION B = COMPILED(SOURCE, ALLWARNINGS);
  if (A.OBJECT != B.OBJECT || A.LISTING != B.LISTING || A.CONSOLE != B.CONSOLE || A.DIAGNOSTICS != B.DIAGNOSTICS)
    return "a second run in the same process, with every warning, wrote other files";
  if (A.RESULT.STATUS != EXITCOMPILED) return "in-memory files failed: " + A.RESULT.FAILURE;

  // The end record must stand on a line of its own, hence the leading newline; the second test
  // admits an object that is nothing but that record.
  const bool SUCCESS = A.OBJECT.ends_with("\nP9\n") || A.OBJECT == "P9\n";
  if (!SUCCESS && !A.OBJECT.ends_with("P1010000\n")) return "the object file has no end record";
  OBJIMAGE IMAGE;
  try {
    // A failed compilation's object must be readable too; only a successful one has its code
    // verified below.
    IMAGE = READOBJECT(A.OBJECT);
  } catch (const OBJFORMATERROR& E) {
    return std::string("the object file does not read back: ") + E.what();
  }
  if (SUCCESS) {
    try {
      VERIFYOBJECT(IMAGE);
    } catch (const OBJCODEERROR& E) {
      return std::string("the code does not verify: ") + E.what();
    }
  }

  const bool SAYSSUCCESS = A.CONSOLE.ends_with("Korvalen Compilation successful\n") &&
                           A.LISTING.ends_with(" Korvalen Compilation successful\n");
  // A premature end counts as failure but is excused from the comparison of counts below.
  const bool PREMATURE = A.LISTING.ends_with("Premature END of source file\n");
  if (SUCCESS != SAYSSUCCESS) return "the end record and the summary disagree";
  if (PREMATURE && SUCCESS) return "a premature end claims success";

  bool OVERFLOWED;
  const long long LISTED = LISTEDERRORS(A.LISTING, OVERFLOWED);
  if (!SUCCESS && !PREMATURE) {
    const long long COUNT = SUMMARYCOUNT(A.LISTING);
    if (COUNT != SUMMARYCOUNT(A.CONSOLE)) return "console and listing count differently";
    // After a 200 the summary may exceed what is listed: with 10 listed, 12 passes and 9 does not.
    // Otherwise the two must be equal. A summary missing from both outputs gives -1, which fails
    // either way.
    if (OVERFLOWED ? COUNT < LISTED : COUNT != LISTED) return "the summary's count is not the errors listed";
  }
  if (SUCCESS && LISTED != 0) return "a successful compilation lists errors";
  return "";
}

std::string TOKENSOURCE(const std::uint8_t* DATA, std::size_t SIZE) {
  std::string TEXT;
  std::size_t COLUMN = 0;
  for (std::size_t I = 0; I < SIZE; ++I) {
    const std::string_view TOKEN = TOKENS[DATA[I] % NTOKENS];
    // Lines stay within the 120 characters that are compiled.
    if (COLUMN + TOKEN.size() > 100) {
      TEXT += '\n';
      COLUMN = 0;
    }
    TEXT.append(TOKEN);
    TEXT += ' ';
    // COLUMN includes the blank after the token. At column 97 "end" still fits, making 101
    // characters with its blank; at 98 it moves to a new line.
    COLUMN = TOKEN == "\n" ? 0 : COLUMN + TOKEN.size() + 1;
  }
  return TEXT;
}

namespace {

constexpr long long FUZZSTEPS = 200000;
// Has signed numbers, letters, an empty line and a last line without a newline, so reads meet each
// of these.
const char* const FUZZINPUT = "12 -7 x\nabc\n\n32767 y";

struct MACHINERUN {
  RUNREPORT REPORT;
  std::string OUTPUT, ERRORS;
};

MACHINERUN RUNONCE(const OBJIMAGE& IMAGE) {
  // Each run gets its own streams, so the second starts from the same unread input and empty
  // outputs.
  STRINGIO IO(FUZZINPUT);
  IO.IO.HOSTFILES = false;
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = FUZZSTEPS;
  MACHINERUN R;
  R.REPORT = RUNIMAGE(IMAGE, nullptr, IO.IO, OPTIONS);
  R.OUTPUT = IO.OUTPUT.str();
  R.ERRORS = IO.ERRORS.str();
  return R;
}

}  // namespace

std::string CHECKMACHINE(const std::string& OBJECTTEXT) {
  OBJIMAGE IMAGE;
  try {
    IMAGE = READOBJECT(OBJECTTEXT);
  } catch (const OBJFORMATERROR&) {
    return "";  // refused before it runs
  }
  // An image that cannot be loaded is a proper refusal, not a finding, and must not reach RUNONCE.
  if (!LOADPROBLEM(IMAGE).empty()) return "";
  const MACHINERUN A = RUNONCE(IMAGE);
  const MACHINERUN B = RUNONCE(IMAGE);
  if (A.REPORT.STATUS != RUNENDED && A.REPORT.STATUS != RUNFAILED) return "a run ended with another status";
  if (A.REPORT.STEPS > FUZZSTEPS) return "a run went past its step limit";
  // Holds both ways: a failed run needs the message prefix, and an ended run must not have it.
  if ((A.REPORT.STATUS == RUNFAILED) != (A.REPORT.MESSAGE.rfind("korvalen-run: run-time error: ", 0) == 0))
    return "a run-time error without its message, or the reverse";
  if (A.OUTPUT != B.OUTPUT || A.ERRORS != B.ERRORS || A.REPORT.STATUS != B.REPORT.STATUS ||
      A.REPORT.STEPS != B.REPORT.STEPS || A.REPORT.OPCODES != B.REPORT.OPCODES)
    return "a second run of the same image went otherwise";
  return "";
}

std::string CHECKCOMPILEDRUN(const std::string& SOURCE) {
  const COMPILATION A = COMPILED(SOURCE);
  // Sources with errors pass here without a run; an object that does not read back passes too, as
  // CHECKCOMPILE is what reports it.
  if (!A.OBJECT.ends_with("P9\n")) return "";
  return CHECKMACHINE(A.OBJECT);
}
