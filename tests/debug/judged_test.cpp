// What the debugger shows is what the program holds: at a line's first
// statement, each time it is reached, every probed designator's value as
// print gives it is compared with what a copy of the program that writelns
// the same designators there prints under Free Pascal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "debug/debug_support.h"
#include "machine/state.h"
#include "support/running.h"

namespace {

struct PROBE {
  const char* WHAT;
  std::string SOURCE;  // a file of tests/programs, or the text itself
  int LINE;            // where the designators are looked at (and written)
  std::vector<std::string> NAMES;  // "ord " before one of an enumeration: Free Pascal writes its number
};

// A line end in SOURCE marks it as the program itself; otherwise it names a file. A file that
// cannot be read gives an empty text, which the test refuses.
std::string PROGRAMTEXT(const std::string& SOURCE) {
  if (SOURCE.find('\n') != std::string::npos) return SOURCE;
  std::ifstream FROM(std::string(KORVALEN_PROGRAMS) + "/" + SOURCE);
  std::stringstream TEXT;
  TEXT << FROM.rdbuf();
  return TEXT.str();
}

// The copy: writeln('@', a, '|', b, ...); before the line's first statement.
std::string WRITINGCOPY(const std::string& TEXT, const PROBE& P) {
  std::istringstream FROM(TEXT);
  std::string OUT, L;
  for (int N = 1; std::getline(FROM, L); ++N) {
    if (N == P.LINE) {
      std::string W = "writeln('@'";
      // The names k and ord hue give writeln('@', k, '|', ord(hue)).
      for (std::size_t I = 0; I < P.NAMES.size(); ++I)
        W += (I == 0 ? ", " : ", '|', ") + (P.NAMES[I].starts_with("ord ") ? "ord(" + P.NAMES[I].substr(4) + ")" : P.NAMES[I]);
      // The write goes in front of the statement on the same line, so LINE must hold a statement
      // in a begin-end sequence: after a bare then or do, the write would become the controlled
      // statement in its place.
      const std::size_t AT = L.find_first_not_of(' ');
      L.insert(AT, W + "); ");
    }
    OUT += L + "\n";
  }
  return OUT;
}

// Both sides of the comparison pass through this, since Free Pascal writes Boolean values in
// capitals.
std::string LOWER(std::string T) {
  for (char& C : T) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return T;
}

// print's value as writeln writes it: a character without its quotes.
std::string ASWRITTEN(const DEBUGSESSION& S, const std::string& NAME, const FRAMEVIEW& F) {
  const bool ORD = NAME.starts_with("ord ");
  PLACE WHERE;
  std::string WHY;
  // Failures come back in angle brackets, so the mismatch shows the reason in place of the value.
  if (!LOCATE(S, F, ORD ? NAME.substr(4) : NAME, WHERE, WHY)) return "<" + WHY + ">";
  std::string V = VALUETEXT(S, WHERE);
  if (ORD) {
    // Type numbers count from 1. The position in NAMES is the ordinal: green in (red, green, blue)
    // gives 1.
    const MAPTYPE& T = S.MAP.TYPES[static_cast<std::size_t>(WHERE.TYPE - 1)];
    const auto IT = std::find(T.NAMES.begin(), T.NAMES.end(), V);
    return IT == T.NAMES.end() ? "<" + V + ">" : std::to_string(IT - T.NAMES.begin());
  }
  if (V.size() >= 3 && V.front() == '\'' && V.back() == '\'') {
    V = V.substr(1, V.size() - 2);
    // Quotes inside are doubled. A single quote printed as four quotes is two after the outer pair
    // goes, then one; stepping AT past the kept quote stops it pairing with the next.
    for (std::size_t AT = 0; (AT = V.find("''", AT)) != std::string::npos; ++AT) V.erase(AT, 1);
  }
  return LOWER(V);
}

const char* const NESTED =
    "program judge(output);\n"
    "type color = (red, green, blue);\n"
    "  node = record key: integer; tag: char; next: ^node end;\n"
    "var head, p: ^node; k, total: integer; hue: color; flag: boolean; word: array [1..4] of char;\n"
    "procedure outer(depth: integer);\n"
    "var local: integer;\n"
    "  procedure inner(step: integer);\n"
    "  begin\n"
    "    total := total + step * depth;\n"  // 9
    "    local := local + step\n"
    "  end;\n"
    "begin\n"
    "  local := depth;\n"
    "  inner(depth);\n"
    "  inner(1)\n"
    "end;\n"
    "begin\n"
    "  head := nil; total := 0; hue := red; flag := false;\n"
    "  word := 'abcd';\n"
    "  for k := 1 to 4 do begin\n"
    "    new(p); p^.key := k * k; p^.tag := word[k]; p^.next := head; head := p;\n"
    "    if k mod 2 = 0 then hue := succ(hue);\n"
    "    flag := not flag;\n"  // 23
    "    outer(k)\n"
    "  end;\n"
    "  writeln(total)\n"
    "end.\n";

const PROBE PROBES[] = {
    {"a var array parameter and its index", "bubble.pas", 26, {"i", "t", "nswap", "npass", "top", "moved", "v[i]", "n"}},
    {"variant records in an array", "m_variant.pas", 24, {"i", "s[1].id", "s[1].r", "s[2].w", "s[2].h", "s[3].c", "s[3].name", "ord s[3].k"}},
    {"pointers and var parameters", "linklist.pas", 19, {"x", "m", "q^.value", "q^.mark", "i", "v"}},
    {"the enclosing routine's frame and the globals", NESTED, 9,
     {"step", "depth", "local", "total", "k", "flag", "ord hue", "head^.key", "head^.tag"}},
    {"a loop in the main program", NESTED, 23, {"k", "flag", "ord hue", "p^.key", "p^.tag", "word[k]", "total"}},
};

TEST(Judged, PrintAgreesWithFreePascal) {
  if (!FPCAVAILABLE()) GTEST_SKIP() << "fpc is not installed";
  for (const PROBE& P : PROBES) {
    const std::string TEXT = PROGRAMTEXT(P.SOURCE);
    ASSERT_FALSE(TEXT.empty()) << P.WHAT;
    std::string FPCOUT;
    ASSERT_TRUE(RUNFPC(WRITINGCOPY(TEXT, P), "", FPCOUT)) << P.WHAT << "\n" << FPCOUT;
    std::vector<std::string> EXPECTED;
    std::istringstream LINES(FPCOUT);
    // The program's own output is dropped by the missing @, so it must have ended its line before
    // a probe writes.
    for (std::string L; std::getline(LINES, L);)
      if (L.starts_with("@")) EXPECTED.push_back(LOWER(L.substr(1)));

    // The session runs the unchanged text; only Free Pascal gets the copy.
    DEBUGGED D(TEXT);
    ASSERT_TRUE(D.OPENED) << D.WHY;
    const BREAKPOINT* B = BREAKLINE(D.S, P.LINE);
    ASSERT_NE(B, nullptr);
    // A breakpoint can move to a later statement, where the values would no longer match the
    // copy's.
    ASSERT_EQ(B->LINE, P.LINE) << P.WHAT;
    std::vector<std::string> SHOWN;
    // Any other stop, the program's end or an error, leaves the loop; stopping early leaves SHOWN
    // shorter than EXPECTED.
    for (STOPINFO STOP = RESUME(D.S, RESUMECONTINUE); STOP.REASON == STOPPEDBREAKPOINT; STOP = RESUME(D.S, RESUMECONTINUE)) {
      const FRAMEVIEW F = FRAMES(D.S).front();
      std::string L;
      for (std::size_t I = 0; I < P.NAMES.size(); ++I) L += (I == 0 ? "" : "|") + ASWRITTEN(D.S, P.NAMES[I], F);
      SHOWN.push_back(L);
    }
    // Two empty lists would compare equal if the line were never reached.
    EXPECT_FALSE(EXPECTED.empty()) << P.WHAT;
    EXPECT_EQ(SHOWN, EXPECTED) << P.WHAT;
  }
}

}  // namespace
