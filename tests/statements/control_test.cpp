// If, while, repeat and for statements: the jump layout and its targets.
// The main program's code starts at address 0 with its 3-byte ENT, so the
// first statement byte is at address 3; the targets below count from there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect.h"

namespace {

struct CONTROLCASE {
  const char* STATEMENT;
  const char* CODE;
};

// i at 8, b at 9
constexpr const char* IB = "var i: integer; b: boolean;";
// i at 8, k at 10
constexpr const char* IK = "var i: integer; k: integer;";

TEST(ControlTest, Conditionals) {
  const std::vector<CONTROLCASE> CASES = {
      // the false jump leads to the first byte after the then part (11)
      {"if b then i := 1", "50 09 B1 00 0B 01 80 08"},
      // false jump to the else part (14), jump over it to the end (17)
      {"if b then i := 1 else i := 2", "50 09 B1 00 0E 01 80 08 B2 00 11 02 80 08"},
      // empty then part: else at 11, end at 14
      {"if b then else i := 2", "50 09 B1 00 0B B2 00 0E 02 80 08"},
      // the else belongs to the inner if (else at 19); both ends at 22
      {"if b then if b then i := 1 else i := 2", "50 09 B1 00 16 50 09 B1 00 13 01 80 08 B2 00 16 02 80 08"},
  };
  for (const CONTROLCASE& C : CASES) EXPECTCODE(IB, C.STATEMENT, C.CODE);
}

TEST(ControlTest, WhileAndRepeat) {
  const std::vector<CONTROLCASE> CASES = {
      // back to the load of b at 3, out to 17
      {"while b do i := i + 1", "50 09 B1 00 11 60 08 01 A2 80 08 B2 00 03"},
      {"while true do i := 0", "01 B1 00 0D 00 80 08 B2 00 03"},
      // no forward jump; the false jump goes back to the first statement
      {"repeat i := 1; i := 2 until b", "01 80 08 02 80 08 50 09 B1 00 03"},
      {"repeat until b", "50 09 B1 00 03"},
  };
  for (const CONTROLCASE& C : CASES) EXPECTCODE(IB, C.STATEMENT, C.CODE);
}

TEST(ControlTest, ForLoops) {
  // address, start, limit, mode; loop-entry jump to FOR; FOR back to the body
  EXPECTCODE(IK, "for i := 1 to 10 do k := i", "10 08 01 0A 01 B2 00 0F 60 08 80 0A 91 00 0B");
  // integer downward: mode 5; an empty body puts FOR right after the entry
  // jump, both at 12
  EXPECTCODE(IK, "for i := k downto 1 do ;", "10 08 60 0A 01 05 B2 00 0C 91 00 0C");
  // c at 7, k at 9: a 1-byte control variable downward, mode 4
  EXPECTCODE("var c: char; k: integer;", "for c := 'z' downto 'a' do k := 1",
             "10 07 A0 00 7A A0 00 61 04 B2 00 12 01 80 09 91 00 0F");
}

// Eight 5-byte assignments of 1000 make a body of 40 bytes: the forward jump
// has left the 30-byte code buffer when its target is known, so the object
// text carries a fix-up record for its operand and the loaded code holds the
// target.
std::string LONGBODY(const char* TARGET) {
  std::string S = "begin";
  for (int N = 0; N < 8; ++N) S += std::string(N == 0 ? " " : "; ") + TARGET + " := 1000";
  return S + " end";
}

std::string REPEATED(const char* STORE, int COUNT) {
  std::string S;
  for (int N = 0; N < COUNT; ++N) S += std::string(" A0 03 E8 ") + STORE;
  return S;
}

TEST(ControlTest, ForwardJumpsPatchedAfterTheBufferWasWritten) {
  {
    SCOPED_TRACE("if");
    // false jump at 5, operand at 6; the end is 8 + 40 = 48
    const COMPILED C = COMPILEMAIN(PROGRAM(IB, "if b then " + LONGBODY("i")));
    EXPECTSAMECODE(C.CODE, "50 09 B1 00 30" + REPEATED("80 08", 8));
    // location 0006, value 0030: 255 - (6 + 48) = C9
    EXPECT_NE(C.OUTPUT.OBJECT.find("\nP200060030C9\n"), std::string::npos) << C.OUTPUT.OBJECT;
    EXPECT_EQ(C.IMAGE.END, ENDSUCCESS);
  }
  {
    SCOPED_TRACE("for");
    // entry jump at 8, operand at 9; body 11..50, FOR at 51
    const COMPILED C = COMPILEMAIN(PROGRAM(IK, "for i := 1 to 10 do " + LONGBODY("k")));
    EXPECTSAMECODE(C.CODE, "10 08 01 0A 01 B2 00 33" + REPEATED("80 0A", 8) + " 91 00 0B");
    // location 0009, value 0033: 255 - (9 + 51) = C3
    EXPECT_NE(C.OUTPUT.OBJECT.find("\nP200090033C3\n"), std::string::npos) << C.OUTPUT.OBJECT;
    EXPECT_EQ(C.IMAGE.END, ENDSUCCESS);
  }
}

}  // namespace
