// The decoder's limits, each as a pair: a level difference of 12 decodes in
// every group that packs one, 13 is no instruction; a jump to a routine's last
// instruction is taken, one to the byte after the routine is refused.
// Every file is written by hand. A data record's check byte makes its byte
// values, check included, add up to 255 modulo 256; the sums are given.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "objfile/disasm.h"

namespace {

// "p": 112 + 7*32 = 336, mod 256 = 80, check 175.
const std::string ENTRYP = "P400p       AF\n";
// "sq": 1 + 115 + 113 + 6*32 = 421, mod 256 = 165, check 90.
const std::string ENTRYSQ = "P401sq      5A\n";
// B5 00 00 A1 (ENT 0, RET): 5 + 181 + 161 = 347, mod 256 = 91, check 164.
const std::string TINY = "P105B50000A1A4\n";

// The listing's lines with runs of blanks collapsed.
std::vector<std::string> COLLAPSEDLINES(const std::string& LISTING) {
  std::vector<std::string> LINES;
  std::istringstream FROM(LISTING);
  for (std::string LINE; std::getline(FROM, LINE);) {
    std::istringstream WORDS(LINE);
    std::string WORD, COLLAPSED;
    while (WORDS >> WORD) COLLAPSED += (COLLAPSED.empty() ? "" : " ") + WORD;
    LINES.push_back(COLLAPSED);
  }
  return LINES;
}

bool LISTS(const DUMPRESULT& R, const std::string& LINE) {
  const std::vector<std::string> LINES = COLLAPSEDLINES(R.LISTING);
  for (const std::string& L : LINES)
    if (L == LINE) return true;
  return false;
}

// One file; LISTED is a line its listing must hold (bytes that do not decode
// are listed raw, marked ??); REASON is the start of the fault, empty when the
// file is accepted.
struct DECODERCASE {
  const char* WHAT;
  std::string FILE;
  std::string LISTED;
  std::string REASON;
};

void EXPECTVERDICTS(const std::vector<DECODERCASE>& CASES) {
  for (const DECODERCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const DUMPRESULT R = DUMPOBJECT(C.FILE);
    if (C.REASON.empty()) {
      EXPECT_EQ(R.REASON, "");
    } else {
      EXPECT_EQ(R.REASON.rfind(C.REASON, 0), 0u) << "got \"" << R.REASON << "\"";
    }
    EXPECT_TRUE(LISTS(R, C.LISTED)) << C.LISTED << "\n" << R.LISTING;
  }
}

// The main program B5 00 00 (ENT 0), the instruction at 0003, then A1 (RET):
// 181 + 161 = 342 of every sum below comes from ENT and RET.
TEST(DecoderLimitTest, LevelDifferenceTwelveDecodesThirteenDoesNot) {
  const std::vector<DECODERCASE> CASES = {
      // 1C 06: count 7, 7 + 342 + 28 + 6 = 383, mod 256 = 127, check 128.
      {"LDA ld=12", ENTRYP + "P107B500001C06A180\nP9\n", "0003 1C 06 LDA ld=12 d=6", ""},
      // 384, mod 256 = 128, check 127.
      {"LDA ld=13", ENTRYP + "P107B500001D06A17F\nP9\n", "0003 1D 06 A1 ??", "address 0003: unknown opcode 1D"},
      // 2C 01 00: count 8, 8 + 342 + 44 + 1 = 395, mod 256 = 139, check 116.
      {"LDAW ld=12", ENTRYP + "P108B500002C0100A174\nP9\n", "0003 2C 01 00 LDAW ld=12 d=256", ""},
      // 396, mod 256 = 140, check 115.
      {"LDAW ld=13", ENTRYP + "P108B500002D0100A173\nP9\n", "0003 2D 01 00 A1 ??", "address 0003: unknown opcode 2D"},
      // 3C: count 6, 6 + 342 + 60 = 408, mod 256 = 152, check 103.
      {"MST ld=12", ENTRYP + "P106B500003CA167\nP9\n", "0003 3C MST ld=12", ""},
      // 409, mod 256 = 153, check 102.
      {"MST ld=13", ENTRYP + "P106B500003DA166\nP9\n", "0003 3D A1 ??", "address 0003: unknown opcode 3D"},
      // 4C 02: count 7, 7 + 342 + 76 + 2 = 427, mod 256 = 171, check 84.
      {"MSTF ld=12", ENTRYP + "P107B500004C02A154\nP9\n", "0003 4C 02 MSTF ld=12 size=2", ""},
      // 428, mod 256 = 172, check 83.
      {"MSTF ld=13", ENTRYP + "P107B500004D02A153\nP9\n", "0003 4D 02 A1 ??", "address 0003: unknown opcode 4D"},
      // 5C 06: count 7, 7 + 342 + 92 + 6 = 447, mod 256 = 191, check 64.
      {"LODB ld=12", ENTRYP + "P107B500005C06A140\nP9\n", "0003 5C 06 LODB ld=12 d=6", ""},
      // 448, mod 256 = 192, check 63.
      {"LODB ld=13", ENTRYP + "P107B500005D06A13F\nP9\n", "0003 5D 06 A1 ??", "address 0003: unknown opcode 5D"},
      // 6C 06: count 7, 7 + 342 + 108 + 6 = 463, mod 256 = 207, check 48.
      {"LODW ld=12", ENTRYP + "P107B500006C06A130\nP9\n", "0003 6C 06 LODW ld=12 d=6", ""},
      // 464, mod 256 = 208, check 47.
      {"LODW ld=13", ENTRYP + "P107B500006D06A12F\nP9\n", "0003 6D 06 A1 ??", "address 0003: unknown opcode 6D"},
      // 7C 06: count 7, 7 + 342 + 124 + 6 = 479, mod 256 = 223, check 32.
      {"STOB ld=12", ENTRYP + "P107B500007C06A120\nP9\n", "0003 7C 06 STOB ld=12 d=6", ""},
      // 480, mod 256 = 224, check 31.
      {"STOB ld=13", ENTRYP + "P107B500007D06A11F\nP9\n", "0003 7D 06 A1 ??", "address 0003: unknown opcode 7D"},
      // 8C 06: count 7, 7 + 342 + 140 + 6 = 495, mod 256 = 239, check 16.
      {"STOW ld=12", ENTRYP + "P107B500008C06A110\nP9\n", "0003 8C 06 STOW ld=12 d=6", ""},
      // 496, mod 256 = 240, check 15.
      {"STOW ld=13", ENTRYP + "P107B500008D06A10F\nP9\n", "0003 8D 06 A1 ??", "address 0003: unknown opcode 8D"},
      // In LDCS the low bits are the constant: 13 and 15 are instructions.
      // 0D: count 6, 6 + 342 + 13 = 361, mod 256 = 105, check 150.
      {"LDCS 13", ENTRYP + "P106B500000DA196\nP9\n", "0003 0D LDCS 13", ""},
      // 363, mod 256 = 107, check 148.
      {"LDCS 15", ENTRYP + "P106B500000FA194\nP9\n", "0003 0F LDCS 15", ""},
  };
  EXPECTVERDICTS(CASES);
}

// Jumps at 0003. The main program B5 00 00, the jump, A1 is 7 bytes: its last
// instruction is the RET at 0006 and 0007 is past its end.
TEST(DecoderLimitTest, JumpToTheLastInstructionButNotPastIt) {
  const std::string PAST = " is not the start of an instruction of routine ";
  const std::vector<DECODERCASE> CASES = {
      // B2 00 06: count 8, 8 + 342 + 178 + 6 = 534, mod 256 = 22, check 233.
      {"UJP to the RET", ENTRYP + "P108B50000B20006A1E9\nP9\n", "0003 B2 00 06 UJP -> 0006", ""},
      // 535, mod 256 = 23, check 232.
      {"UJP past the end", ENTRYP + "P108B50000B20007A1E8\nP9\n", "0003 B2 00 07 UJP -> 0007",
       "address 0003: UJP target 0007" + PAST + "0"},
      // B1 00 06: 8 + 342 + 177 + 6 = 533, mod 256 = 21, check 234.
      {"FJP to the RET", ENTRYP + "P108B50000B10006A1EA\nP9\n", "0003 B1 00 06 FJP -> 0006", ""},
      // 534, mod 256 = 22, check 233.
      {"FJP past the end", ENTRYP + "P108B50000B10007A1E9\nP9\n", "0003 B1 00 07 FJP -> 0007",
       "address 0003: FJP target 0007" + PAST + "0"},
      // 91 00 06: 8 + 342 + 145 + 6 = 501, mod 256 = 245, check 10.
      {"FOR to the RET", ENTRYP + "P108B50000910006A10A\nP9\n", "0003 91 00 06 FOR -> 0006", ""},
      // 502, mod 256 = 246, check 9.
      {"FOR past the end", ENTRYP + "P108B50000910007A109\nP9\n", "0003 91 00 07 FOR -> 0007",
       "address 0003: FOR target 0007" + PAST + "0"},
      // The last instruction is the jump itself, B5 00 00 B2 00 xx (6 bytes):
      // it may jump to its own start, not to its last byte nor past it.
      // count 7, 7 + 181 + 178 + 3 = 369, mod 256 = 113, check 142.
      {"UJP to itself as the last instruction", ENTRYP + "P107B50000B200038E\nP9\n", "0003 B2 00 03 UJP -> 0003",
       ""},
      // 371, mod 256 = 115, check 140.
      {"UJP to its own last byte", ENTRYP + "P107B50000B200058C\nP9\n", "0003 B2 00 05 UJP -> 0005",
       "address 0003: UJP target 0005" + PAST + "0"},
      // 372, mod 256 = 116, check 139.
      {"UJP past it", ENTRYP + "P107B50000B200068B\nP9\n", "0003 B2 00 06 UJP -> 0006", "address 0003: UJP target 0006" + PAST + "0"},
      // XJP 1..1 at 0003..000B, RET at 000C: B5 00 00 B6 00 01 00 01 oo oo ee ee A1,
      // count 14, 14 + 342 + 182 + 1 + 1 = 540 before the slot and the entry.
      // Otherwise slot 000C: 552, mod 256 = 40, check 215.
      {"XJP otherwise on the RET", ENTRYP + "P10EB50000B600010001000C0000A1D7\nP9\n",
       "0003 B6 00 01 00 01 00 0C XJP min=1 max=1 else -> 000C", ""},
      // 000D: 553, mod 256 = 41, check 214.
      {"XJP otherwise past the end", ENTRYP + "P10EB50000B600010001000D0000A1D6\nP9\n",
       "0003 B6 00 01 00 01 00 0D XJP min=1 max=1 else -> 000D",
       "address 0003: XJP otherwise target 000D" + PAST + "0"},
      // Entry 000C: 552, check 215.
      {"XJP entry on the RET", ENTRYP + "P10EB50000B6000100010000000CA1D7\nP9\n", "000A 00 0C case 1 -> 000C", ""},
      // Entry 000D: 553, check 214.
      {"XJP entry past the end", ENTRYP + "P10EB50000B6000100010000000DA1D6\nP9\n", "000A 00 0D case 1 -> 000D",
       "address 0003: XJP table target 000D" + PAST + "0"},
      // Routine 1 is the same 7 bytes at 0000..0006; the main program follows
      // at 0007, so the byte past routine 1 is an instruction, of another routine.
      {"UJP to the RET, another routine after it", ENTRYSQ + "P108B50000B20006A1E9\n" + ENTRYP + TINY + "P9\n",
       "0003 B2 00 06 UJP -> 0006", ""},
      {"UJP to the next routine's first instruction", ENTRYSQ + "P108B50000B20007A1E8\n" + ENTRYP + TINY + "P9\n",
       "0003 B2 00 07 UJP -> 0007", "address 0003: UJP target 0007" + PAST + "1"},
  };
  EXPECTVERDICTS(CASES);
}

}  // namespace
