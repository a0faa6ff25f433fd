// The object-file dump: disassembly of hand-written files, the loader's rules
// it verifies, and the korvalen-dump executable's exit statuses.
// Every check byte below is worked out by hand: the record's byte values,
// check byte included, add up to 255 modulo 256.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "objfile/disasm.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// Entry records. "sq": 1 + 115 + 113 + 6*32 = 421, 421 mod 256 = 165, check 90.
const std::string ENTRYSQ = "P401sq      5A\n";
// "demo": 0 + 100 + 101 + 109 + 111 + 4*32 = 549, mod 256 = 37, check 218.
const std::string ENTRYDEMO = "P400demo    DA\n";
// "p": 112 + 7*32 = 336, mod 256 = 80, check 175.
const std::string ENTRYP = "P400p       AF\n";
// B5 00 00 A1 (ENT 0, RET): 5 + 181 + 161 = 347, mod 256 = 91, check 164.
const std::string TINY = "P105B50000A1A4\n";

// Routine 1 sq at 0000 (21 bytes):
//   0000 B5 00 02  ENT 2          0003 62 08  LODW ld=2 d=8
//   0005 B6 FF FF 00 01 00 14     XJP min=-1 max=1, otherwise 0014
//   000C 00 12 / 000E 00 00 / 0010 00 13   entries for -1, 0, 1
//   0012 A1  0013 A1  0014 A1
// Sum 22 + 1522 = 1544, mod 256 = 8, check 247.
// Routine 0 demo at 0015 (39 bytes), split inside LDCP:
//   0015 B5 00 04 ENT 4; 0018 30 MST; 0019 BE 01 CUP 1; 001B BC 02 68 69 LDCM 'hi';
//   001F 02 LDCS 2; 0020 BD 02 CSP WRS; 0022 BA 50 00 00 00 00 00 00 01 LDCP [1,3,63];
//   002B 10 06 LDA; 002D A0 01 2C LDCI 300; 0030 91 00 2B FOR; 0033 C4 00 03 00 05 MOVF;
//   0038 B2 00 15 UJP; 003B A1 RET
// First record 15 + 1202 = 1217, mod 256 = 193, check 62; second 26 + 1060 = 1086,
// mod 256 = 62, check 193.
const std::string GOODFILE = ENTRYSQ +
                             "P116"
                             "B50002"
                             "6208"
                             "B6FFFF00010014"
                             "001200000013"
                             "A1A1A1"
                             "F7\n" +
                             ENTRYDEMO +
                             "P10F"
                             "B50004"
                             "30"
                             "BE01"
                             "BC026869"
                             "02"
                             "BD02"
                             "BA"
                             "3E\n"
                             "P11A"
                             "5000000000000001"
                             "1006"
                             "A0012C"
                             "91002B"
                             "C400030005"
                             "B20015"
                             "A1"
                             "C1\n"
                             "P9\n";

// The listing's lines with runs of blanks collapsed, so expectations do not
// depend on column widths.
std::vector<std::string> LINESOF(const std::string& LISTING) {
  std::vector<std::string> LINES;
  std::istringstream FROM(LISTING);
  std::string LINE;
  while (std::getline(FROM, LINE)) {
    std::istringstream WORDS(LINE);
    std::string WORD, COLLAPSED;
    while (WORDS >> WORD) COLLAPSED += (COLLAPSED.empty() ? "" : " ") + WORD;
    LINES.push_back(COLLAPSED);
  }
  return LINES;
}

TEST(DisasmTest, GoodFileListsRoutinesAndDecodesOperands) {
  const DUMPRESULT R = DUMPOBJECT(GOODFILE);
  EXPECT_EQ(R.REASON, "");
  const std::vector<std::string> LINES = LINESOF(R.LISTING);
  // In listing order: the routine table, then the pieces by address.
  const std::vector<std::string> EXPECTED = {
      "routine 1 sq entry 0000 length 21",
      "routine 0 demo entry 0015 length 39",
      "end P9",
      "code of routine 1 sq at 0000",
      "0000 B5 00 02 ENT 2",
      "0003 62 08 LODW ld=2 d=8",
      "0005 B6 FF FF 00 01 00 14 XJP min=-1 max=1 else -> 0014",
      "000C 00 12 case -1 -> 0012",
      "000E 00 00 case 0 none",
      "0010 00 13 case 1 -> 0013",
      "0012 A1 RET",
      "code of routine 0 demo at 0015",
      "0015 B5 00 04 ENT 4",
      "0018 30 MST ld=0",
      "0019 BE 01 CUP 1 sq",
      "001B BC 02 68 69 LDCM 2 'hi'",
      "001F 02 LDCS 2",
      "0020 BD 02 CSP WRS",
      "0022 BA 50 00 00 00 00 00 00 01 LDCP [1,3,63]",
      "002B 10 06 LDA ld=0 d=6",
      "002D A0 01 2C LDCI 300",
      "0030 91 00 2B FOR -> 002B",
      "0033 C4 00 03 00 05 MOVF n=3 m=5",
      "0038 B2 00 15 UJP -> 0015",
      "003B A1 RET",
  };
  std::size_t AT = 0;
  for (const std::string& WANT : EXPECTED) {
    while (AT < LINES.size() && LINES[AT] != WANT) ++AT;
    ASSERT_LT(AT, LINES.size()) << "missing or out of order: " << WANT << "\n" << R.LISTING;
  }
  // Nothing else is listed: 9 code lines of routine 1 (with its table) and 13 of routine 0.
  int CODELINES = 0;
  for (const std::string& L : LINES)
    if (L.size() > 5 && L[4] == ' ' && std::all_of(L.begin(), L.begin() + 4, [](char C) { return std::isxdigit(C); }))
      ++CODELINES;
  EXPECT_EQ(CODELINES, 9 + 13) << R.LISTING;
}

// One instruction alone reads as its listing line without address and
// bytes, and a piece's end cuts an instruction as in the listing.
TEST(DisasmTest, OneInstructionAsListed) {
  const OBJIMAGE IMAGE = READOBJECT(GOODFILE);
  const std::vector<OBJPIECE> PIECES = ROUTINEPIECES(IMAGE);
  ASSERT_EQ(PIECES.size(), 2u);
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[0], 0x0003), "LODW  ld=2 d=8");
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[0], 0x0005), "XJP   min=-1 max=1 else -> 0014");
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[0], 0x0012), "RET");
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[1], 0x0019), "CUP   1 sq");
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[1], 0x0033), "MOVF  n=3 m=5");
  // MOVF at 0033 is 5 bytes; a piece ending at 0036 cuts it.
  const OBJPIECE SHORT{0, "demo    ", 0x0015, 0x0036};
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, SHORT, 0x0033), "?? MOVF runs past the end of routine 0");
  EXPECT_EQ(INSTRUCTIONTEXT(IMAGE, PIECES[0], 0x0015), "?? outside routine 1");
}

// One file and the start of the reason it must produce ("" for a good file).
struct VERIFYCASE {
  const char* WHAT;
  std::string FILE;
  std::string REASON;
};

TEST(DisasmTest, VerificationNamesTheFault) {
  const std::vector<VERIFYCASE> CASES = {
      {"minimal file", ENTRYP + TINY + "P9\n", ""},
      {"check byte one too high", ENTRYP + "P105B50000A1A5\nP9\n", "line 2: check byte"},
      {"no end record", ENTRYP + TINY, "line 3: no end record"},
      {"code before the first entry record", TINY + ENTRYP + TINY + "P9\n", "address 0000:"},
      // B5 00 00 B2 00 01 A1: 8 + 181 + 178 + 1 + 161 = 529, mod 256 = 17, check 238.
      {"jump into the middle of ENT", ENTRYP + "P108B50000B20001A1EE\nP9\n", "address 0003: UJP target 0001"},
      // B5 00 00 30 BE 05 A1: 8 + 181 + 48 + 190 + 5 + 161 = 593, mod 256 = 81, check 174.
      {"call of routine 5 without entry", ENTRYP + "P108B5000030BE05A1AE\nP9\n", "address 0004: CUP calls routine 5"},
      // Routine 1 is B5 00 00 A0 00 (LDCI missing its low byte): 6 + 181 + 160 = 347, check 164.
      // The next routine's bytes follow, so only the piece's end shows the fault.
      {"LDCI past the routine end", ENTRYSQ + "P106B50000A000A4\n" + ENTRYP + TINY + "P9\n",
       "address 0003: LDCI runs past the end of routine 1"},
      // B5 00 00 C3 A1: 6 + 181 + 195 + 161 = 543, mod 256 = 31, check 224.
      {"unused opcode C3", ENTRYP + "P106B50000C3A1E0\nP9\n", "address 0003: unknown opcode C3"},
      // B5 00 00 5D 06 A1 (LODB at level difference 13): 7 + 181 + 93 + 6 + 161 = 448, mod 256 = 192, check 63.
      {"packed group with level 13", ENTRYP + "P107B500005D06A13F\nP9\n", "address 0003: unknown opcode 5D"},
      // B5 00 00 B6 00 02 00 01 00 00 A1: 12 + 181 + 182 + 2 + 1 + 161 = 539, mod 256 = 27, check 228.
      {"XJP max below min", ENTRYP + "P10CB50000B6000200010000A1E4\nP9\n", "address 0003: XJP max 1 below min 2"},
      // XJP 1..1, no otherwise, entry 0001: 14 + 181 + 182 + 1 + 1 + 1 + 161 = 541, mod 256 = 29, check 226.
      {"XJP entry into the middle of ENT", ENTRYP + "P10EB50000B60001000100000001A1E2\nP9\n", "address 0003: XJP"},
      // The same with entry 000C, the RET after the table: 541 - 1 + 12 = 552, mod 256 = 40, check 215.
      {"XJP without otherwise, entry on RET", ENTRYP + "P10EB50000B6000100010000000CA1D7\nP9\n", ""},
      // Routine 1 twice: the second piece (0004..000A) jumps to 0000, which lies in the first.
      // B5 00 00 B2 00 00 A1: 8 + 181 + 178 + 161 = 528, mod 256 = 16, check 239.
      {"jump into the other piece of routine 1", ENTRYSQ + TINY + ENTRYSQ + "P108B50000B20000A1EF\nP9\n",
       "address 0007: UJP target 0000"},
      // The same jumping to its own start 0004: 528 + 4 = 532, mod 256 = 20, check 235.
      {"jump within the second piece of routine 1", ENTRYSQ + TINY + ENTRYSQ + "P108B50000B20004A1EB\nP9\n", ""},
  };
  for (const VERIFYCASE& C : CASES) {
    const DUMPRESULT R = DUMPOBJECT(C.FILE);
    if (C.REASON.empty()) {
      EXPECT_EQ(R.REASON, "") << C.WHAT;
    } else {
      EXPECT_EQ(R.REASON.rfind(C.REASON, 0), 0u) << C.WHAT << ": got \"" << R.REASON << "\"";
    }
  }
}

// A bad record still leaves the records before it listed; a bad instruction
// leaves the ones before it decoded.
TEST(DisasmTest, MalformedFileListsWhatCouldBeRead) {
  const DUMPRESULT BADRECORD = DUMPOBJECT(ENTRYP + TINY + ENTRYSQ + "P105B50000A1A5\nP9\n");
  const std::vector<std::string> A = LINESOF(BADRECORD.LISTING);
  EXPECT_EQ(BADRECORD.REASON.rfind("line 4:", 0), 0u) << BADRECORD.REASON;
  EXPECT_NE(std::find(A.begin(), A.end(), "0003 A1 RET"), A.end()) << BADRECORD.LISTING;
  EXPECT_NE(std::find(A.begin(), A.end(), "end missing"), A.end()) << BADRECORD.LISTING;

  const DUMPRESULT BADCODE = DUMPOBJECT(ENTRYP + "P106B50000C3A1E0\nP9\n");
  const std::vector<std::string> B = LINESOF(BADCODE.LISTING);
  EXPECT_NE(std::find(B.begin(), B.end(), "0000 B5 00 00 ENT 0"), B.end()) << BADCODE.LISTING;
  EXPECT_NE(std::find(B.begin(), B.end(), "0003 C3 A1 ??"), B.end()) << BADCODE.LISTING;
}

// The executable, run on files in a folder of its own.
class DumpExecutable : public ::testing::Test {
 protected:
  void SetUp() override {
    DIR = fs::temp_directory_path() / ("korvalen-dump-" + std::to_string(::getpid()));
    fs::create_directories(DIR);
  }
  void TearDown() override { fs::remove_all(DIR); }

  int RUNS(const std::string& ARGS) {
    const std::string COMMAND = "cd '" + DIR.string() + "' && timeout 20 '" + KORVALEN_DUMP_BIN + "' " + ARGS +
                                " >stdout.txt 2>stderr.txt";
    const int STATUS = std::system(COMMAND.c_str());
    OUT = READ("stdout.txt");
    ERR = READ("stderr.txt");
    return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
  }
  void WRITE(const std::string& NAME, const std::string& TEXT) { WRITEFILE(DIR / NAME, TEXT); }
  std::string READ(const std::string& NAME) { return READFILE(DIR / NAME); }

  fs::path DIR;
  std::string OUT, ERR;
};

TEST_F(DumpExecutable, ExitStatusTellsGoodBadAndUsage) {
  WRITE("good.obp", GOODFILE);
  WRITE("bad.obp", ENTRYP + "P108B50000B20001A1EE\nP9\n");
  EXPECT_EQ(RUNS("good.obp"), 0) << ERR;
  EXPECT_NE(OUT.find("CUP   1 sq"), std::string::npos) << OUT;
  EXPECT_EQ(ERR, "");
  EXPECT_EQ(RUNS("bad.obp"), 1);
  EXPECT_NE(ERR.find("address 0003"), std::string::npos) << ERR;
  EXPECT_NE(OUT.find("ENT"), std::string::npos) << OUT;
  EXPECT_EQ(RUNS(""), 2);
  EXPECT_EQ(RUNS("missing.obp"), 2);
}

}  // namespace
